#include "vantor/audio/AudioManager.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/SdlBackend.h"

int main(int argc, char** argv)
{
    SdlBackend backend;
    const int status = RunVantorMain(argc, argv, backend);
    // The sound and pad devices go before the window system they live in.
    AudioManagerInstance()->Kill();
    GamepadManagerInstance()->Kill();
    backend.ShutdownVideo();
    InstallPlatformBackend(nullptr);
    return status;
}
