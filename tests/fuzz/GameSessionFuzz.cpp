// A whole session of server packets through the game logic, so that packets meet the states earlier ones made:
// a world, avatars spawned in it and moving, tiles hit, refreshed and edited, drops, an inventory, dialogs and
// delayed calls. The input is a sequence of records
//   u8 step, u16 length (little-endian), then length bytes: one packet as the connection receives it
// (a record cut short ends the session). Control texts go to the logic's text handler and update packets through
// the record reader to its dispatch, as the connection hands them over. A step of 0 leaves the next packet to the
// same frame, as packets that arrive together are handled; otherwise the clock moves by step x step ms and the
// app runs a frame. The session ends with a frame that is also drawn (with no GL context nothing reaches a
// screen, while everything up to the GL calls runs).
//
// One app serves every input, holding the local server's item table. A session starts in a small world of
// that table, with an empty inventory, no gems, no dialog or menu over the world and no call pending from the
// session before; its own world packet replaces that world. The calls that would start network traffic are cut
// off; without the logon acceptance there is no content host, so item data names no place to download from.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/PreciseClock.h"

namespace
{
// The world every session starts in: a floor of dirt under a crate.
constexpr uint32_t kStartWidth = 6;
constexpr uint32_t kStartHeight = 4;

App* g_app = nullptr;
std::string g_folder;
std::vector<uint8_t> g_startWorld;
double g_clockMs = 1000.0;

void Quiet(const char*) {}
void RemoveFolder() { std::filesystem::remove_all(g_folder); }
double Clock() { return g_clockMs; }

std::vector<uint8_t> StartWorldPacket()
{
    std::vector<ServerTile> tiles(kStartWidth * kStartHeight);
    for (uint32_t x = 0; x < kStartWidth; x++)
        tiles[x + (kStartHeight - 1) * kStartWidth].foreground = uint16_t(TestItem::Dirt);
    tiles[2 + (kStartHeight - 2) * kStartWidth].foreground = uint16_t(TestItem::Crate);
    ServerUpdateRecord record;
    record.packetType = 4;
    const std::vector<uint8_t> blob = WorldBlobWriter::Write("START", kStartWidth, kStartHeight, tiles, {}, 0);
    record.flags = kServerExtraDataFlag;
    record.extraDataLength = uint32_t(blob.size());
    return WriteUpdatePacket(record, blob);
}

void Deliver(GameLogicComponent& logic, const uint8_t* packet, size_t size)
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

void Frame(double ms)
{
    g_clockMs += ms;
    g_app->UpdateFrame();
}

// What the session before left behind goes: its pending calls, the dialogs and menus it opened over the world
// (the HUD stays), its inventory and gems, its world and avatars.
void StartSession(GameLogicComponent& logic)
{
    if (MessageManagerInstance())
        MessageManagerInstance()->DeleteAllMessages();
    if (Entity* gui = g_app->GetEntityRoot()->FindEntityByName("GUI"))
        for (Entity* child : gui->GetChildren())
            if (child->GetName() != "WorldSpecificGUI")
                child->MarkForDeletion();
    if (Entity* world = g_app->GetEntityRoot()->FindEntityByName("WorldSpecificGUI"))
        for (const char* name : {"GenericDialog", "PlayerPick", "InputMenu"})
            if (Entity* opened = world->FindEntityByName(name))
                opened->MarkForDeletion();
    logic.GetPlayerItems() = PlayerItems(&g_app->GetItemInfoManager());
    VariantList noGems(Variant(int32_t(0)));
    (*logic.GetFunction("OnSetBux"))(&noGems);
    Deliver(logic, g_startWorld.data(), g_startWorld.size());
    Frame(16);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/vantor-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        abort();
    g_folder = folder;
    atexit(RemoveFolder);
    SetDebugOutputSink(&Quiet);
    SetPreciseClockOverride(&Clock);
    InstallPlatformBackend(new FakeBackend());
    g_app = static_cast<App*>(BaseAppInstance());
    g_app->SetPasswordKeyFile(g_folder + "/save.key");
    g_app->UpdateFrame();
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic)
        abort();
    logic->GetFunction("OnReconnect")->DisconnectAll();
    logic->GetFunction("OnInitialLogonAccepted")->DisconnectAll();
    const std::vector<uint8_t> items = ItemDataWriter::Write(LocalItems(false));
    g_app->GetItemInfoManager().Load(items.data(), items.size());
    g_startWorld = StartWorldPacket();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    StartSession(*GameLogicInstance());
    ByteReader reader(data, size);
    while (true)
    {
        const uint8_t step = reader.ReadU8();
        const uint16_t length = reader.ReadU16();
        const uint8_t* packet = reader.Take(length);
        if (reader.Failed())
            break;
        Deliver(*GameLogicInstance(), packet, length);
        if (step != 0)
            Frame(double(step) * step);
    }
    Frame(16);
    g_app->RenderFrame();
    return 0;
}
