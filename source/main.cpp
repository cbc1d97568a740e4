#include "audio/AudioManager.h"
#include "core/Services.h"
#include "gamepad/GamepadManager.h"
#include "platform/MainLoop.h"
#include "platform/SdlBackend.h"

int main(int argc, char** argv)
{
    SdlBackend backend;
    const int status = RunVantorMain(argc, argv, backend);
    // The sound and pad devices go before the window system they live in.
    AudioManagerInstance()->Kill();
    GamepadManagerInstance()->Kill();
    backend.ShutdownVideo();
    return status;
}
