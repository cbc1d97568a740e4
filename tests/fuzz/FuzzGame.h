#pragma once

// The game as the fuzz targets that feed it received packets set it up, made once: a private working folder for
// the files it writes (removed at exit), its log discarded, the fake platform backend, and the app after its
// first frame with the server's calls that would start network traffic cut off (without the logon acceptance
// there is no content host, so item data names no place to download from).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/support/FakeBackend.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/platform/PlatformBackend.h"

// The log goes nowhere, or to standard error with VANTOR_FUZZ_LOG set (a replay that checks what a seed reached).
inline void DiscardFuzzGameLog(const char*) {}
inline void PrintFuzzGameLog(const char* line) { std::fprintf(stderr, "%s\n", line); }

inline App* StartFuzzGame()
{
    EnterFuzzFolder();
    SetDebugOutputSink(std::getenv("VANTOR_FUZZ_LOG") ? &PrintFuzzGameLog : &DiscardFuzzGameLog);
    InstallPlatformBackend(new FakeBackend());
    App* app = static_cast<App*>(BaseAppInstance());
    app->SetPasswordKeyFile(FuzzFolder() + "/save.key");
    app->UpdateFrame();
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic)
        abort();
    logic->GetFunction("OnReconnect")->DisconnectAll();
    logic->GetFunction("OnInitialLogonAccepted")->DisconnectAll();
    return app;
}

// A whole received packet as the connection hands it to the game logic: control texts to its text handler,
// update packets (kind 4) through the record reader to its dispatch; other kinds are not the logic's.
inline void DeliverServerPacket(GameLogicComponent& logic, const uint8_t* packet, size_t size)
{
    switch (static_cast<NetMessageKind>(GetMessageKind(packet, size)))
    {
    case NetMessageKind::ControlText:
        logic.HandleTextMessage(GetTextMessage(packet, size));
        break;
    case NetMessageKind::UpdatePacket:
    {
        KrellUpdatePacket record;
        if (GetUpdatePacket(packet, size, record))
            logic.HandleUpdatePacket(record);
        break;
    }
    default:
        break;
    }
}
