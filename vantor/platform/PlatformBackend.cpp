#include "vantor/platform/PlatformBackend.h"

#include "vantor/platform/SdlBackend.h"

namespace
{
PlatformBackend* installedBackend = nullptr;
}

void InstallPlatformBackend(PlatformBackend* backend) { installedBackend = backend; }

PlatformBackend& GetPlatformBackend()
{
    if (installedBackend)
        return *installedBackend;
    static SdlBackend fallback;
    return fallback;
}
