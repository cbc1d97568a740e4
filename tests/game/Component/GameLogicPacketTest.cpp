#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/game/Component/GameLogicTestSupport.h"
#include "vantor/core/MessageManager.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct DispatchRow
{
    int type;
    const char* withoutWorld;  // a line (debugger output) or null for none
    const char* withWorld;
};

TEST_F(GameLogicTest, EveryUpdateTypeReachesItsReceiver)
{
    Spawn("spawn|avatar\nnetID|2\n");
    const std::vector<DispatchRow> rows = {
        {0, "Not built yet: DeliverStatePacket (type 0)", "Not built yet: DeliverStatePacket (type 0)"},
        {3, nullptr, "Not built yet: ApplyTileEdit (type 3)"},
        {5, nullptr, "Not built yet: RefreshTile (type 5)"},
        {6, nullptr, "Not built yet: RefreshTileList (type 6)"},
        {8, nullptr, "Not built yet: ApplyTileHit (type 8)"},
        {9, "Not built yet: ReadInventory (3 bytes)", "Not built yet: ReadInventory (3 bytes)"},
        {12, nullptr, "Not built yet: ApplyTreeUpdate (type 12)"},
        {13, nullptr, "Not built yet: RemoveInventoryItem 2 x 0"},
        {14, nullptr, "Not built yet: ApplyDroppedObjectChange (type 14)"},
        {15, nullptr, "Not built yet: ApplyLockArea (type 15)"},
        {16, "Not built yet: ReceiveItemData (3 bytes)", "Not built yet: ReceiveItemData (3 bytes)"},
    };
    for (bool world : {false, true})
    {
        if (world)
        {
            LoadWorld();
            Spawn("spawn|avatar\nnetID|2\n");
        }
        for (const DispatchRow& row : rows)
        {
            SCOPED_TRACE(std::to_string(row.type) + (world ? " with a world" : " without a world"));
            log.Clear();
            Handle(ReceivedRecord(static_cast<UpdatePacketType>(row.type), 2, 2, {1, 2, 3}));
            const char* expected = world ? row.withWorld : row.withoutWorld;
            if (expected)
                EXPECT_TRUE(log.HasLine(expected)) << log.Output();
            else
                EXPECT_FALSE(log.Contains("Not built yet")) << log.Output();
        }
    }
    // An avatar state for an id that names no object is ignored.
    log.Clear();
    Handle(ReceivedRecord(UpdatePacketType::AvatarState, 40));
    EXPECT_FALSE(log.Contains("DeliverStatePacket"));
}

TEST_F(GameLogicTest, TileEditWithoutAWorldSaysSo)
{
    Handle(ReceivedRecord(UpdatePacketType::TileEdit, 2, 2));
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`oNo worldedit, ignoring packet``");
}

TEST_F(GameLogicTest, TypesTheClientDoesNotHandleAreWarnedAbout)
{
    for (int type : {2, 7, 10, 11, 17, 200})
    {
        Handle(ReceivedRecord(static_cast<UpdatePacketType>(type)));
        ASSERT_FALSE(console->lines.empty());
        EXPECT_EQ(console->lines.back(), "`4WARNING: ```oServer sent game packet type " + std::to_string(type) +
                                             ", we don't know how to handle it yet.``");
    }
}

TEST_F(GameLogicTest, InventoryClosesTheOverlay)
{
    Handle(ReceivedRecord(UpdatePacketType::InventoryData, -1, 0, {1, 0}));
    EXPECT_TRUE(log.HasLine("Not built yet: CloseInitConnection"));
}

TEST_F(GameLogicTest, WorldDataSendsTheSkinColourOnceAndStartsTheQuietTime)
{
    ASSERT_TRUE(ConnectToServer());
    app()->GetSaveVar("sendSkinColor")->Assign(uint32_t(1));
    app()->GetSaveVar("skinColor")->Assign(uint32_t(4294967295u));
    LoadWorld();
    EXPECT_TRUE(log.HasLine("Not built yet: ReleaseArcadeDirections"));
    EXPECT_TRUE(log.HasLine("Game menu created"));
    EXPECT_TRUE(log.HasLine("Not built yet: LoadWorld (3 bytes)"));
    EXPECT_TRUE(log.Contains("Took 0 ms to perform map load and processing - ("));
    EXPECT_TRUE(logic().HasWorld());
    EXPECT_EQ(app()->GetSaveVar("sendSkinColor")->GetUint32(), 0u);
    // The second world keeps the HUD and sends no colour.
    log.Clear();
    LoadWorld();
    EXPECT_FALSE(log.Contains("Game menu created"));
    EXPECT_TRUE(log.HasLine("Game menu killed"));

    ASSERT_TRUE(Drive("the skin colour", [&] { return !server().ReceivedOfKind(kServerActionText).empty(); }));
    for (int i = 0; i < 20; i++)
    {
        servers.Pump();
        Step();
    }
    const std::vector<ReceivedGamePacket> texts = server().ReceivedOfKind(kServerActionText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text(), "action|setSkin\ncolor|4294967295\n");
    EXPECT_TRUE(texts[0].reliable);
}

// ---- Control texts ----

TEST_F(GameLogicTest, ControlTexts)
{
    logic().HandleTextMessage("action|log\nmsg|Hello %s%d\n");
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`oHello %s%d``");
    EXPECT_TRUE(log.Contains("Hello %s%d"));

    MessageManager& messages = *MessageManagerInstance();
    const size_t pending = messages.GetPendingCount(TimingSystem::Game);
    logic().HandleTextMessage("action|play_music\nfile|audio/tune.ogg\n");
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending + 1);
    Step();
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);

    for (const char* unsafe : {"../../etc/passwd", "/tmp/x.ogg", ""})
    {
        log.Clear();
        logic().HandleTextMessage(std::string("action|play_music\nfile|") + unsafe + "\n");
        logic().HandleTextMessage(std::string("action|play_sfx\nfile|") + unsafe + "\n");
        EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending) << unsafe;
        EXPECT_TRUE(log.Contains("which is no safe name")) << unsafe;
    }
    logic().HandleTextMessage("action|play_music\nfile|stop\n");
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);

    // The sound waits for its delay on the game clock; a negative delay counts as none.
    logic().HandleTextMessage("action|play_sfx\nfile|audio/click.wav\ndelayMS|300\n");
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending + 1);
    clock.Advance(250);
    Step();
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending + 1);
    for (int i = 0; i < 20 && messages.GetPendingCount(TimingSystem::Game) > pending; i++)
    {
        clock.Advance(10);
        Step();
    }
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);
    logic().HandleTextMessage("action|play_sfx\nfile|audio/click.wav\ndelayMS|-5000\n");
    Step();
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);

    logic().HandleTextMessage("action|add_notification\nmsg|hi\n");
    log.Clear();
    logic().HandleTextMessage("action|dance\nmsg|x\n");
    EXPECT_TRUE(log.HasLine("Unknown server message: action|dance\nmsg|x\n"));
    logic().HandleTextMessage("msg|no action\n");
    EXPECT_TRUE(log.HasLine("ERROR: bad net game message"));
}

TEST_F(GameLogicTest, LogoffDropsTheConnectionWithoutAReconnect)
{
    ASSERT_TRUE(ConnectToServer());
    bool reconnected = false;
    logic().GetFunction("OnReconnect")->Connect([&](VariantList*) { reconnected = true; });
    server().SendText(kServerControlText, "action|logoff\n");
    ASSERT_TRUE(Drive("the drop", [&] { return client().GetState() == ENetClientState::Disconnected; }));
    EXPECT_EQ(client().GetPeer(), nullptr);
    EXPECT_FALSE(client().connected);
    ASSERT_TRUE(Drive("the server sees it", [&] { return server().GetDisconnectCount() == 1; }));
    for (int i = 0; i < 40; i++)
    {
        clock.Advance(100);
        Step();
    }
    EXPECT_FALSE(reconnected);
    EXPECT_EQ(client().GetState(), ENetClientState::Disconnected);
}

TEST_F(GameLogicTest, LogonFailQuitsAndLaterFramesRunWithoutAPeer)
{
    ASSERT_TRUE(ConnectToServer());
    LoadWorld();
    Entity* root = app()->GetEntityRoot();
    root->AddChild(new Entity("GameMenu"));
    root->AddChild(new Entity("BuxEnt"));
    server().SendText(kServerControlText, "action|logon_fail\n");
    ASSERT_TRUE(Drive("the quit text", [&] { return !server().ReceivedOfKind(kServerControlText).empty(); }));
    EXPECT_EQ(server().ReceivedOfKind(kServerControlText)[0].Text(), "action|quit");
    ASSERT_TRUE(Drive("the host gone", [&] { return client().GetState() == ENetClientState::Idle; }));
    EXPECT_EQ(client().GetPeer(), nullptr);
    for (int i = 0; i < 800; i++)
    {
        clock.Advance(10);
        Step();
    }
    EXPECT_FALSE(logic().IsLagWarningShown());
}

// ---- The client's update packets ----

std::vector<uint8_t> Golden(uint8_t type, uint32_t flags, int32_t item, int32_t tileX, int32_t tileY)
{
    std::vector<uint8_t> bytes = {4, 0, 0, 0, type, 0, 0, 0};
    PutU32(bytes, 0);  // netId
    PutU32(bytes, 0);  // value
    PutU32(bytes, flags);
    PutU32(bytes, 0);  // floatValue
    PutU32(bytes, static_cast<uint32_t>(item));
    for (int i = 0; i < 5; i++)
        PutU32(bytes, 0);  // x, y, speedX, speedY, reserved
    PutU32(bytes, static_cast<uint32_t>(tileX));
    PutU32(bytes, static_cast<uint32_t>(tileY));
    PutU32(bytes, 0);  // extraDataLength
    bytes.push_back(0);
    return bytes;
}

TEST_F(GameLogicTest, SendersWriteTheirRecords)
{
    ASSERT_TRUE(ConnectToServer());
    // A tile edit needs the local avatar.
    logic().SendTileEdit(5, 7, 2, true);
    Spawn("spawn|avatar\nnetID|8\ntype|local\n");
    logic().SendTileEdit(5, 7, 2, true);
    logic().SendTileEdit(5, 7, 2, false);
    logic().SendTileUse(12, 3);
    logic().SendItemActivate(42);
    uint32_t collectTime = 0;
    logic().CollectObject(0x12345, 64, 96, collectTime);
    EXPECT_NE(collectTime, 0u);
    EXPECT_TRUE(log.HasLine("Not built yet: AddPendingFlags 8 0x4000"));
    logic().CollectObject(0x12345, 64, 96, collectTime);

    ASSERT_TRUE(Drive("five records", [&] { return server().ReceivedOfKind(kServerUpdatePacket).size() >= 5; }));
    for (int i = 0; i < 20; i++)
    {
        servers.Pump();
        Step();
    }
    const std::vector<ReceivedGamePacket> got = server().ReceivedOfKind(kServerUpdatePacket);
    const std::vector<std::vector<uint8_t>> expected = {
        Golden(3, 0x10, 2, 5, 7), Golden(3, 0, 2, 5, 7),        Golden(7, 0, 0, 12, 3),
        Golden(10, 0, 42, 0, 0),  Golden(11, 0, 0x12345, 0, 0),
    };
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(got[i].bytes.size(), 61u);
        EXPECT_EQ(got[i].bytes, expected[i]) << "record " << i;
        EXPECT_TRUE(got[i].reliable);
    }
}

TEST_F(GameLogicTest, SendersWithoutAPeerSendNothing)
{
    Spawn("spawn|avatar\nnetID|8\ntype|local\n");
    logic().SendTileEdit(1, 1, 2, false);
    logic().SendTileUse(1, 1);
    logic().SendItemActivate(2);
    logic().SendSkinColor();
    EXPECT_EQ(client().GetPeer(), nullptr);
}

// ---- Zoom and sound ----

float Zoom(GameLogicComponent& logic) { return logic.GetZoom(); }

TEST_F(GameLogicTest, ZoomTable)
{
    SetScreenSizeAndOrientation(1024, 768, 0);
    EXPECT_FLOAT_EQ(logic().DefaultZoom(), 2.0f);
    Call(RemoteCall("OnZoomCamera").Float(1, 10000.0f).Uint32(2, 1000));
    for (int i = 0; i < 100; i++)
    {
        clock.Advance(10);
        Step();
    }
    EXPECT_FLOAT_EQ(Zoom(logic()), 2.0f);

    logic().ZoomCamera(-10, true);
    EXPECT_FLOAT_EQ(Zoom(logic()), 0.16f);

    Call(RemoteCall("OnZoomCamera").Float(1, 10.5f).Uint32(2, 0));
    EXPECT_FLOAT_EQ(Zoom(logic()), 10.5f);
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        Call(RemoteCall("OnZoomCamera").Float(1, bad).Uint32(2, 0));
        EXPECT_FLOAT_EQ(Zoom(logic()), 10.5f) << bad;
    }
    EXPECT_TRUE(log.Contains("Ignoring camera zoom"));
    logic().ZoomCamera(100, false);
    EXPECT_FLOAT_EQ(Zoom(logic()), 8.8f);

    // The pinch zooms by three times the current zoom times the pinch amount.
    logic().ZoomCamera(2.0f - Zoom(logic()), true);
    VariantList pinch(Variant(), Variant(0.1f));
    (*logic().GetParent()->GetFunction("OnPinchMod"))(&pinch);
    EXPECT_FLOAT_EQ(Zoom(logic()), 2.6f);

    SetScreenSizeAndOrientation(320, 480, 0);
    EXPECT_FLOAT_EQ(logic().DefaultZoom(), 1.0f);
    SetScreenSizeAndOrientation(480, 320, 0);
    EXPECT_FLOAT_EQ(logic().DefaultZoom(), 1.0f);
}

struct VolumeRow
{
    const char* name;
    float x, y;
    float volume;
};

TEST(PositionedSoundVolume, FallsWithDistanceFromTheViewCentre)
{
    // A 640 x 480 view at (100, 50): centre (420, 290).
    const Rect view(100, 50, 740, 530);
    const std::vector<VolumeRow> rows = {
        {"centre", 420, 290, 1.0f},
        {"side edge", 420 + 320 + 192, 290, 0.0f},
        {"other side edge", 420 - 320 - 192, 290, 0.0f},
        {"half way", 420 + 256, 290, 0.5f},
        {"below by h + 192", 420, 290 + 672, 0.0f},
        {"below by half of h + 192", 420, 290 + 336, 0.5f},
    };
    for (const VolumeRow& row : rows)
        EXPECT_NEAR(PositionedSoundVolume(view, row.x, row.y), row.volume, 1e-5f) << row.name;
    EXPECT_LT(PositionedSoundVolume(view, 420 + 320 + 200, 290), 0.0f);
}

// ---- The lag warning ----

TEST_F(GameLogicTest, LagWarningFollowsTheRoundTripAfterTheQuietTime)
{
    ASSERT_TRUE(ConnectToServer());
    Entity* root = app()->GetEntityRoot();
    LoadWorld();
    // Stand-ins with a known position replace the HUD the world load built (taken away at once, not later).
    for (Entity* gameMenu = root->FindEntityByName("GameMenu"); gameMenu; gameMenu = root->FindEntityByName("GameMenu"))
        gameMenu->GetParent()->DetachChild(gameMenu, true);
    Entity* menu = root->AddChild(new Entity("GameMenu"));
    root->AddChild(new Entity("BuxEnt"))->GetVar("pos2d")->Assign(Vector2(900, 10));
    // The server is no longer pumped from here on, so no acknowledgement changes the round-trip time.
    ENetPeer* peer = client().GetPeer();
    ASSERT_NE(peer, nullptr);
    peer->lastRoundTripTime = 400;
    const uint32_t loadedAt = Tick(app()->GetPreferredTiming());
    while (Tick(app()->GetPreferredTiming()) < loadedAt + 6400)
    {
        clock.Advance(100);
        Step();
        ASSERT_FALSE(logic().IsLagWarningShown());
    }
    for (int i = 0; i < 5; i++)
    {
        clock.Advance(100);
        Step();
    }
    ASSERT_TRUE(logic().IsLagWarningShown());
    Entity* warning = menu->FindEntityByName("NetworkWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetVar("alignment")->GetUint32(), 3u);
    EXPECT_FLOAT_EQ(warning->GetVar("pos2d")->GetVector2().y, 10 + GetScreenHeightF() / 13);

    peer->lastRoundTripTime = 300;
    Step();
    EXPECT_FALSE(logic().IsLagWarningShown());
    EXPECT_TRUE(warning->IsMarkedForDeletion());

    peer->lastRoundTripTime = 301;
    Step();
    EXPECT_TRUE(logic().IsLagWarningShown());
    // Without a peer there is nothing to measure.
    client().DropConnectionNow();
    Step();
    EXPECT_FALSE(logic().IsLagWarningShown());
}

TEST_F(GameLogicTest, LagWarningWaitsForTheHud)
{
    ASSERT_TRUE(ConnectToServer());
    LoadWorld();
    // The world load built the HUD; take it away again.
    app()->GetEntityRoot()->MarkChildrenForDeletionByName("GameMenu", true);
    Step();
    client().GetPeer()->lastRoundTripTime = 1000;
    for (int i = 0; i < 70; i++)
    {
        clock.Advance(100);
        Step();
    }
    EXPECT_FALSE(logic().IsLagWarningShown());
    app()->GetEntityRoot()->AddChild(new Entity("GameMenu"));
    app()->GetEntityRoot()->AddChild(new Entity("BuxEnt"));
    client().GetPeer()->lastRoundTripTime = 1000;
    Step();
    EXPECT_TRUE(logic().IsLagWarningShown());
}
}  // namespace
