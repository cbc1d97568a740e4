#include "vantor/platform/VideoModes.h"

#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
std::vector<VideoModeRecord>& Table()
{
    static std::vector<VideoModeRecord> table;
    return table;
}
}  // namespace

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
    GetPlatformBackend().GetDesktopSize(desktopWidth, desktopHeight);

    // Filled once; a second fill replaces the table rather than doubling it.
    Table().clear();
    RegisterVideoMode("Windows", 1024, 768, 0, 0);
    RegisterVideoMode("Windows Wide", 1280, 800, 0, 0);
    RegisterVideoMode("Windows Native", desktopWidth, desktopHeight, 0, 0);
    RegisterVideoMode("OSX", 1024, 768, 2, 0);
    RegisterVideoMode("OSX Wide", 1280, 800, 2, 0);
    RegisterVideoMode("iPhone", 320, 480, 1, 0);
    RegisterVideoMode("iPhone Landscape", 480, 320, 1, 1);
    RegisterVideoMode("iPad", 768, 1024, 1, 0);
    RegisterVideoMode("iPad Landscape", 1024, 768, 1, 1);
    RegisterVideoMode("iPhone4", 640, 960, 1, 0);
    RegisterVideoMode("iPhone4 Landscape", 960, 640, 1, 1);
    RegisterVideoMode("iPhone5", 640, 1136, 1, 0);
    RegisterVideoMode("iPhone5 Landscape", 1136, 640, 1, 1);
    RegisterVideoMode("iPad HD", 1536, 2048, 1, 0);
    RegisterVideoMode("iPad HD Landscape", 2048, 1536, 1, 1);
    RegisterVideoMode("Pre", 320, 480, 6, 0);
    RegisterVideoMode("Pre Landscape", 480, 320, 6, 0);
    RegisterVideoMode("Pixi", 320, 400, 6, 0);
    RegisterVideoMode("Pre 3", 480, 800, 6, 0);
    RegisterVideoMode("Pre 3 Landscape", 800, 480, 6, 0);
    RegisterVideoMode("Touchpad", 768, 1024, 6, 0);
    RegisterVideoMode("Touchpad Landscape", 1024, 768, 6, 0);
    RegisterVideoMode("G1", 320, 480, 4, 0);
    RegisterVideoMode("G1 Landscape", 480, 320, 4, 0);
    RegisterVideoMode("Nexus One", 480, 800, 4, 0);
    RegisterVideoMode("Nexus One Landscape", 800, 480, 4, 0);
    RegisterVideoMode("Droid Landscape", 854, 480, 4, 0);
    RegisterVideoMode("Xoom Landscape", 1280, 800, 4, 0);
    RegisterVideoMode("Xoom", 800, 1280, 4, 0);
    RegisterVideoMode("Galaxy Tab 7.7 Landscape", 1024, 600, 4, 0);
    RegisterVideoMode("Galaxy Tab 10.1 Landscape", 1280, 800, 4, 0);
    RegisterVideoMode("Xperia Play Landscape", 854, 480, 4, 0);
    RegisterVideoMode("Playbook", 600, 1024, 7, 0);
    RegisterVideoMode("Playbook Landscape", 1024, 600, 7, 0);
    RegisterVideoMode("Flash", 640, 480, 8, 0);

    SelectVideoMode("iPhone Landscape");
    GetPlatformApp().BeforeVideoInit();
}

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

const std::vector<VideoModeRecord>& GetVideoModeTable() { return Table(); }

void ClearVideoModeTable() { Table().clear(); }
