// Whole received packets through the client's receive path with the game logic present: control texts to its
// text handler, update packets (kind 4) through the record reader to its dispatch, and the delayed calls they
// post delivered by the next frame. The calls that would start network traffic are cut off here; without the
// logon acceptance there is no content host, so item data names no place to download from.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "tests/support/FakeBackend.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/platform/PlatformBackend.h"

namespace
{
App* g_app = nullptr;
std::string g_folder;

void Quiet(const char*) {}
void RemoveFolder() { std::filesystem::remove_all(g_folder); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/vantor-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        abort();
    g_folder = folder;
    atexit(RemoveFolder);
    SetDebugOutputSink(&Quiet);
    InstallPlatformBackend(new FakeBackend());
    g_app = static_cast<App*>(BaseAppInstance());
    g_app->SetPasswordKeyFile(g_folder + "/save.key");
    g_app->UpdateFrame();
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic)
        abort();
    logic->GetFunction("OnReconnect")->DisconnectAll();
    logic->GetFunction("OnInitialLogonAccepted")->DisconnectAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    GameLogicComponent* logic = GameLogicInstance();
    switch (static_cast<NetMessageKind>(GetMessageKind(data, size)))
    {
    case NetMessageKind::ControlText:
        logic->HandleTextMessage(GetTextMessage(data, size));
        break;
    case NetMessageKind::UpdatePacket:
    {
        KrellUpdatePacket record;
        if (GetUpdatePacket(data, size, record))
            logic->HandleUpdatePacket(record);
        break;
    }
    default:
        break;
    }
    g_app->UpdateFrame();
    return 0;
}
