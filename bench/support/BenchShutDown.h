#pragma once
// Ends a bench program's app the way the main loop does, then its audio, controllers and window, so the next
// measurement (or the process's end) starts from nothing.

#include "vantor/audio/AudioManager.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/SdlBackend.h"

inline void ShutDownBenchApp(SdlBackend& backend)
{
    ShutDown();
    AudioManagerInstance()->Kill();
    GamepadManagerInstance()->Kill();
    backend.ShutdownVideo();
    InstallPlatformBackend(nullptr);
}
