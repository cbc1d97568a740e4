/*
 * Holds the single installed PlatformBackend; GetPlatformBackend returns it, and with none
 * installed it writes one line to stderr and aborts, since there is no fallback.
 */
#include "vantor/platform/PlatformBackend.h"

#include <cstdio>
#include <cstdlib>

namespace
{
PlatformBackend* installedBackend = nullptr;
}

void InstallPlatformBackend(PlatformBackend* backend) { installedBackend = backend; }

PlatformBackend& GetPlatformBackend()
{
    if (!installedBackend)
    {
        std::fprintf(stderr, "No platform backend installed: main installs the SDL backend, tests a fake\n");
        std::abort();
    }
    return *installedBackend;
}
