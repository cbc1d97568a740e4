/*
 * Holds the installed PlatformApp; GetPlatformApp returns it, or the app from GetBaseAppLink while
 * none is installed.
 */
#include "vantor/platform/PlatformApp.h"

PlatformApp& GetBaseAppLink();

namespace
{
PlatformApp* installedApp = nullptr;
}

void InstallPlatformApp(PlatformApp* app) { installedApp = app; }

PlatformApp& GetPlatformApp()
{
    if (installedApp)
        return *installedApp;
    return GetBaseAppLink();
}
