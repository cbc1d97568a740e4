// A whole session of server packets through the game logic, so that packets meet the states earlier ones made:
// a world, avatars spawned in it and moving, tiles hit, refreshed and edited, drops, an inventory, dialogs and
// delayed calls. The input is a sequence of records (FuzzRecords.h, which also mutates them): a step, then one
// packet as the connection receives it. Control texts go to the logic's text handler and update packets through
// the record reader to its dispatch, as the connection hands them over. A step of 0 leaves the next packet to the
// same frame, as packets that arrive together are handled; otherwise the clock moves by step x step ms and the
// app runs a frame. The session ends with a frame that is also drawn (with no GL context nothing reaches a
// screen, while everything up to the GL calls runs).
//
// One app serves every input, holding the local server's item table. A session starts in a small world of
// that table, with an empty inventory, no gems, no dialog or menu over the world and no call pending from the
// session before; its own world packet replaces that world.
//
// Each session is a logon of its own: a new connection attempt (the item chain of the session before ends), no
// cached item data, and for 3 inputs in 4 (by the low bits of the first byte) the server's acceptance of the logon,
// which asks for the item data as a server's does when the cache does not match; an input's item data is then
// taken and what follows it runs: the item table, the check of the item files and their downloads. Acceptances in
// the input are taken the same way. No input reaches the network: the address service and the content host are
// empty names, which no request connects to.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "source/CacheFolder.h"
#include "source/net/ConnectFlow.h"
#include "tests/fuzz/FuzzGame.h"
#include "tests/fuzz/FuzzRecords.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/PreciseClock.h"

namespace
{
// The world every session starts in: a floor of dirt under a crate.
constexpr uint32_t kStartWidth = 6;
constexpr uint32_t kStartHeight = 4;

App* g_app = nullptr;
std::vector<uint8_t> g_items;
std::vector<uint8_t> g_startWorld;
std::vector<uint8_t> g_logonAccepted;
double g_clockMs = 1000.0;

double Clock() { return g_clockMs; }

// The game's handler of the logon acceptance, with the content host taken out.
void AcceptLogon(VariantList* list)
{
    if (list)
        CheckItemData(list->Get(0).GetUint32(), std::string(), list->Get(2).GetString());
}

// "OnInitialLogonAccepted" as the local server sends it, naming no content host.
std::vector<uint8_t> LogonAcceptedPacket()
{
    const std::vector<uint8_t> call = RemoteCall("OnInitialLogonAccepted")
                                          .Uint32(1, ItemDataWriter::Hash(g_items))
                                          .String(2, "")
                                          .String(3, kLocalContentPath)
                                          .Bytes();
    ServerUpdateRecord record;
    record.packetType = kServerRemoteCallType;
    record.flags = kServerExtraDataFlag;
    record.extraDataLength = uint32_t(call.size());
    return WriteUpdatePacket(record, call);
}

std::vector<uint8_t> StartWorldPacket()
{
    std::vector<ServerTile> tiles(kStartWidth * kStartHeight);
    for (uint32_t x = 0; x < kStartWidth; x++)
        tiles[x + (kStartHeight - 1) * kStartWidth].foreground = uint16_t(TestItem::Dirt);
    tiles[2 + (kStartHeight - 2) * kStartWidth].foreground = uint16_t(TestItem::Crate);
    ServerUpdateRecord record;
    record.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
    const std::vector<uint8_t> blob = WorldBlobWriter::Write("START", kStartWidth, kStartHeight, tiles, {}, 0);
    record.flags = kServerExtraDataFlag;
    record.extraDataLength = uint32_t(blob.size());
    return WriteUpdatePacket(record, blob);
}

void Frame(double ms)
{
    g_clockMs += ms;
    g_app->UpdateFrame();
}

// What the session before left behind goes: its pending calls, the dialogs and menus it opened over the world
// (the HUD stays), its item table, inventory and gems, its world and avatars.
void StartSession(GameLogicComponent& logic, bool acceptLogon)
{
    if (MessageManagerInstance())
        MessageManagerInstance()->DeleteAllMessages();
    StartConnection();
    std::remove(GetCachePath(ConnectFlow::kItemDataFile).c_str());
    if (Entity* gui = g_app->GetEntityRoot()->FindEntityByName("GUI"))
        for (Entity* child : gui->GetChildren())
            if (child->GetName() != "WorldSpecificGUI")
                child->MarkForDeletion();
    // Dialogs open and closing sit beside the HUD; a closing one waits for a call dropped above.
    if (Entity* world = g_app->GetEntityRoot()->FindEntityByName("WorldSpecificGUI"))
        for (Entity* child : world->GetChildren())
            if (child->GetName() != "GameMenu")
                child->MarkForDeletion();
    g_app->GetItemInfoManager().Load(g_items.data(), g_items.size());
    logic.GetPlayerItems() = PlayerItems(&g_app->GetItemInfoManager());
    VariantList noGems(Variant(int32_t(0)));
    (*logic.GetFunction("OnSetBux"))(&noGems);
    DeliverServerPacket(logic, g_startWorld.data(), g_startWorld.size());
    Frame(16);
    if (acceptLogon)
        DeliverServerPacket(logic, g_logonAccepted.data(), g_logonAccepted.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPreciseClockOverride(&Clock);
    g_app = StartFuzzGame();
    g_app->SetServiceAddress("", 0);
    // The game makes its cache folder through the platform, which the fake backend only records.
    std::filesystem::create_directories(std::filesystem::path(GetCachePath(ConnectFlow::kItemDataFile)).parent_path());
    GameLogicInstance()->GetFunction("OnInitialLogonAccepted")->Connect(&AcceptLogon);
    g_items = ItemDataWriter::Write(LocalItems(false));
    g_startWorld = StartWorldPacket();
    g_logonAccepted = LogonAcceptedPacket();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    StartSession(*GameLogicInstance(), size == 0 || (data[0] & 3) != 3);
    for (const FuzzRecord& record : ReadFuzzRecords(data, size))
    {
        DeliverServerPacket(*GameLogicInstance(), record.bytes.data(), record.bytes.size());
        if (record.head != 0)
            Frame(double(record.head) * record.head);
    }
    Frame(16);
    g_app->RenderFrame();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateFuzzRecords(data, size, maxSize, seed);
}
