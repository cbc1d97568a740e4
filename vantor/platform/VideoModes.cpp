/*
 * Keeps one process-wide table of named screen modes and applies a chosen one to the platform
 * state. FillVideoModeTable reads the desktop size from the backend and rebuilds the table. It
 * then selects "iPhone Landscape" and only afterwards calls the app's BeforeVideoInit.
 * SelectVideoMode finds a record by exact name and passes its size, platform id and orientation
 * override to the platform state. After ClearVideoModeTable, every selection fails until the table
 * is filled again.
 */
#include "vantor/platform/VideoModes.h"

#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// A function-local static is built on first use, so callers in other files' static initialisers
// still find it constructed.
std::vector<VideoModeRecord>& Table()
{
    static std::vector<VideoModeRecord> table;
    return table;
}
}  // namespace

// No duplicate check. SelectVideoMode takes the first record with a name, so a later record under
// the same name is never chosen.
void RegisterVideoMode(const std::string& name, int32_t width, int32_t height, int32_t platformId,
                       int32_t orientationOverride)
{
    VideoModeRecord record;
    record.name = name;
    record.width = width;
    record.height = height;
    record.platformId = platformId;
    record.orientationOverride = orientationOverride;
    Table().push_back(record);
}

void FillVideoModeTable()
{
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    // Read before the table is cleared. "Windows Native" takes whatever size the backend reports,
    // or 0 by 0 if it sets neither value.
    GetPlatformBackend().GetDesktopSize(desktopWidth, desktopHeight);

    // Filled once; a second fill replaces the table rather than doubling it.
    Table().clear();
    RegisterVideoMode("Windows", 1024, 768, PlatformId::Windows, 0);
    RegisterVideoMode("Windows Wide", 1280, 800, PlatformId::Windows, 0);
    RegisterVideoMode("Windows Native", desktopWidth, desktopHeight, PlatformId::Windows, 0);
    RegisterVideoMode("OSX", 1024, 768, PlatformId::Osx, 0);
    RegisterVideoMode("OSX Wide", 1280, 800, PlatformId::Osx, 0);
    RegisterVideoMode("iPhone", 320, 480, PlatformId::IPhone, 0);
    // Only the iPhone-platform landscape modes carry orientation override 1. The WebOs, Android
    // and Playbook landscape modes carry 0 and differ from their portrait modes only in width and
    // height.
    RegisterVideoMode("iPhone Landscape", 480, 320, PlatformId::IPhone, 1);
    RegisterVideoMode("iPad", 768, 1024, PlatformId::IPhone, 0);
    RegisterVideoMode("iPad Landscape", 1024, 768, PlatformId::IPhone, 1);
    RegisterVideoMode("iPhone4", 640, 960, PlatformId::IPhone, 0);
    RegisterVideoMode("iPhone4 Landscape", 960, 640, PlatformId::IPhone, 1);
    RegisterVideoMode("iPhone5", 640, 1136, PlatformId::IPhone, 0);
    RegisterVideoMode("iPhone5 Landscape", 1136, 640, PlatformId::IPhone, 1);
    RegisterVideoMode("iPad HD", 1536, 2048, PlatformId::IPhone, 0);
    RegisterVideoMode("iPad HD Landscape", 2048, 1536, PlatformId::IPhone, 1);
    RegisterVideoMode("Pre", 320, 480, PlatformId::WebOs, 0);
    RegisterVideoMode("Pre Landscape", 480, 320, PlatformId::WebOs, 0);
    RegisterVideoMode("Pixi", 320, 400, PlatformId::WebOs, 0);
    RegisterVideoMode("Pre 3", 480, 800, PlatformId::WebOs, 0);
    RegisterVideoMode("Pre 3 Landscape", 800, 480, PlatformId::WebOs, 0);
    RegisterVideoMode("Touchpad", 768, 1024, PlatformId::WebOs, 0);
    RegisterVideoMode("Touchpad Landscape", 1024, 768, PlatformId::WebOs, 0);
    RegisterVideoMode("G1", 320, 480, PlatformId::Android, 0);
    RegisterVideoMode("G1 Landscape", 480, 320, PlatformId::Android, 0);
    RegisterVideoMode("Nexus One", 480, 800, PlatformId::Android, 0);
    RegisterVideoMode("Nexus One Landscape", 800, 480, PlatformId::Android, 0);
    RegisterVideoMode("Droid Landscape", 854, 480, PlatformId::Android, 0);
    RegisterVideoMode("Xoom Landscape", 1280, 800, PlatformId::Android, 0);
    RegisterVideoMode("Xoom", 800, 1280, PlatformId::Android, 0);
    RegisterVideoMode("Galaxy Tab 7.7 Landscape", 1024, 600, PlatformId::Android, 0);
    RegisterVideoMode("Galaxy Tab 10.1 Landscape", 1280, 800, PlatformId::Android, 0);
    RegisterVideoMode("Xperia Play Landscape", 854, 480, PlatformId::Android, 0);
    RegisterVideoMode("Playbook", 600, 1024, PlatformId::Playbook, 0);
    RegisterVideoMode("Playbook Landscape", 1024, 600, PlatformId::Playbook, 0);
    RegisterVideoMode("Flash", 640, 480, PlatformId::Flash, 0);

    // Runs before BeforeVideoInit, so the app's hook already sees a 480 by 320 window and the
    // iPhone platform id.
    SelectVideoMode("iPhone Landscape");
    GetPlatformApp().BeforeVideoInit();
}

// Linear search. When no name matches, the error is logged and the window size, platform id and
// orientation stay as they were.
bool SelectVideoMode(const std::string& name)
{
    for (const VideoModeRecord& record : Table())
    {
        if (record.name != name)
            continue;
        SetWindowPixelSize(record.width, record.height);
        OverridePlatformId(record.platformId);
        SetOrientationOverride(record.orientationOverride);
        return true;
    }
    ReportError("Don't have %s registered as a video mode.", name.c_str());
    return false;
}

// The reference stays valid, but a fill or clear changes what it holds, and registering while
// iterating it invalidates the iterators.
const std::vector<VideoModeRecord>& GetVideoModeTable() { return Table(); }

void ClearVideoModeTable() { Table().clear(); }
