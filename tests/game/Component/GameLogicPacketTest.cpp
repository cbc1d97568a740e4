/*
 * Tests how the game logic dispatches server update records and control texts, writes its own
 * outgoing records, and manages camera zoom, positioned sound volume and the lag warning. Most
 * tests use the `GameLogicTest` fixture. They either call the logic directly, or connect through
 * the test server and drive frames with `Step`, `Drive` and a manual clock. Assertions read the
 * captured log, the console lines, the message queue and the packets the server received. Timing
 * checks allow a margin of one frame step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "source/Avatar/NetAvatar.h"
#include "source/Server/NetObjectManager.h"
#include "source/net/ConnectFlow.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{

// When `withoutWorld` or `withWorld` is null, the test only checks that the record did not hit a
// "Not built yet" path.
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
        {0, nullptr, nullptr},
        {9, "Inventory data damaged, ignoring it", "Inventory data damaged, ignoring it"},
        {13, nullptr, "Error, can't remove item 2 from inventory, they don't have it"},
        // The item-data receipt: nobody asked for the data here.
        {16, "Ignoring 3 bytes of item data nobody asked for", "Ignoring 3 bytes of item data nobody asked for"},
    };
    // The same rows run twice, first without a world and then after loading one. Each pass clears
    // the log so the lines from one row cannot satisfy another.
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
            // Each record carries net id 2, item 2 and three extra bytes. That is why type 16
            // reports 3 bytes and type 13 names item 2.
            Handle(ReceivedRecord(static_cast<UpdatePacketType>(row.type), 2, 2, {1, 2, 3}));
            const char* expected = world ? row.withWorld : row.withoutWorld;
            if (expected)
                EXPECT_TRUE(log.HasLine(expected)) << log.Output();
            else
                EXPECT_FALSE(log.Contains("Not built yet")) << log.Output();
        }
    }
    // A reset state places its avatar; one for an id that names no object is ignored.
    KrellUpdatePacket state = ReceivedRecord(UpdatePacketType::AvatarState, 2);
    // With the reset flag set, the avatar is placed at the state's coordinates. An unknown net id
    // must leave no log output at all.
    state.flags = FlagBit(UpdatePacketFlag::Reset);
    state.x = 64;
    state.y = 32;
    Handle(state);
    ASSERT_NE(logic().GetNetObjects().Get(2), nullptr);
    EXPECT_EQ(logic().GetNetObjects().Get(2)->GetPos(), Vector2(64, 32));
    log.Clear();
    state.netId = 40;
    Handle(state);
    EXPECT_EQ(log.Output(), "");
}

TEST_F(GameLogicTest, TileEditWithoutAWorldSaysSo)
{
    Handle(ReceivedRecord(UpdatePacketType::TileEdit, 2, 2));
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`oNo worldedit, ignoring packet``");
}

TEST_F(GameLogicTest, TypesTheClientDoesNotHandleAreWarnedAbout)
{
    // These types, including the out-of-range 200, each print a warning to the console that
    // contains their number.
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
    // The connect flow's overlay, waiting on the (silent) address service.
    StartConnection();
    Entity* root = app()->GetEntityRoot();
    ASSERT_NE(root->FindEntityByName("InitConnection"), nullptr);
    // `StartConnection` shows the `InitConnection` overlay. Inventory data (here the bytes {1, 0},
    // which give a header of 1) then schedules its removal 500 ms later. The upper bound allows
    // one frame of 50 ms.
    Handle(ReceivedRecord(UpdatePacketType::InventoryData, -1, 0, {1, 0}));
    EXPECT_EQ(logic().GetPlayerItems().GetHeader(), 1);
    const uint32_t at = Tick(app()->GetPreferredTiming());
    ASSERT_TRUE(Drive("the overlay gone", [&] { return root->FindEntityByName("InitConnection") == nullptr; }));
    const uint32_t gone = Tick(app()->GetPreferredTiming());
    EXPECT_GE(gone, at + 500);
    EXPECT_LE(gone, at + 500 + 50);
}

TEST_F(GameLogicTest, ConnectFlowLeavesTheWorld)
{
    // The window the player clicks in.
    SetScreenSizeAndOrientation(1024, 768, 3);
    LoadWorld();
    ASSERT_TRUE(logic().HasWorld());
    log.Clear();
    // Starting a connection drops the current world and kills the game menu.
    StartConnection();
    EXPECT_FALSE(logic().HasWorld());
    EXPECT_TRUE(log.HasLine("Game menu killed"));

    // Cancel takes the HUD too, and the world touches.
    LoadWorld();
    log.Clear();
    Entity* cancel = app()->GetEntityRoot()->FindEntityByName("Cancel");
    ASSERT_NE(cancel, nullptr);
    // The player's click, once the overlay has slid in.
    PlayerInput player(backend, [this] {
        clock.Advance(20);
        Step();
    });
    // 30 frames of 20 ms (600 ms) let the overlay slide in, so the Cancel button can be hit.
    // Pressing it must drop the world again and remove the arcade touch handler.
    player.Frames(30);
    EXPECT_TRUE(player.Press(cancel, "Cancel"));
    EXPECT_FALSE(logic().HasWorld());
    EXPECT_TRUE(log.HasLine("Game menu killed"));
    EXPECT_EQ(logic().GetParent()->FindComponentByName("TouchHandlerArcade"), nullptr);
}

TEST_F(GameLogicTest, WorldDataSendsTheSkinColourOnceAndStartsTheQuietTime)
{
    ASSERT_TRUE(ConnectToServer());
    // `sendSkinColor` at 1 makes the world load send the colour once and reset the flag to 0. The
    // colour 4294967295 is the largest uint32 and is sent as its decimal text.
    app()->GetSaveVar("sendSkinColor")->Assign(uint32_t(1));
    app()->GetSaveVar("skinColor")->Assign(uint32_t(4294967295u));
    LoadWorld();
    EXPECT_TRUE(log.HasLine("Game menu created"));
    EXPECT_TRUE(log.Contains("Took 0 ms to perform map load and processing - ("));
    EXPECT_TRUE(logic().HasWorld());
    EXPECT_EQ(app()->GetSaveVar("sendSkinColor")->GetUint32(), 0u);
    // The second world keeps the HUD and sends no colour.
    log.Clear();
    LoadWorld();
    EXPECT_FALSE(log.Contains("Game menu created"));
    EXPECT_TRUE(log.HasLine("Game menu killed"));

    ASSERT_TRUE(Drive("the skin colour", [&] { return !server().ReceivedOfKind(kServerActionText).empty(); }));
    // 20 more pumped frames give a second send the chance to show up before the count of one is
    // asserted.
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

TEST_F(GameLogicTest, BadUpdatePacketsFromTheServerAreDroppedAndTheConnectionStays)
{
    ASSERT_TRUE(ConnectToServer());
    ServerUpdateRecord record;
    record.packetType = kServerRemoteCallType;
    record.flags = kServerExtraDataFlag;
    // Each length claims more extra data than follows. 0xFFFFFFC4 plus the 60 header bytes is
    // exactly 2^32, which wraps a 32-bit sum to 0. With the 59-byte cut record, that makes four
    // records that must each be logged and dropped while the connection stays up.
    for (uint32_t length : {4u, 0xFFFFFFC4u, 0xFFFFFFF0u})
    {
        record.extraDataLength = length;
        ASSERT_TRUE(server().SendBytes(WriteUpdatePacket(record, {})));
    }
    std::vector<uint8_t> short59 = WriteUpdatePacket(ServerUpdateRecord(), {});
    short59.resize(59);
    ASSERT_TRUE(server().SendBytes(short59));
    ASSERT_TRUE(server().SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, "still here")));
    ASSERT_TRUE(Drive("the next call", [&] { return ConsoleHas("still here"); }));
    EXPECT_EQ(log.Count("Got bad krell packet\n"), 4u);
    EXPECT_EQ(client().GetState(), ENetClientState::Connected);
}

TEST_F(GameLogicTest, TalkTestSaysOneOfItsLinesNowAndThen)
{
    ASSERT_TRUE(ConnectToServer());
    app()->SetTalkTest(true);
    // One frame in a thousand talks: 30000 frames leave about e^-30 of a chance of silence.
    DriveLimits limits;
    limits.maxSteps = 30000;
    limits.sleepUs = 0;
    ASSERT_TRUE(Drive(
        "a talk-test line", [&] { return !server().ReceivedOfKind(kServerActionText).empty(); }, limits));
    const ReceivedGamePacket line = server().ReceivedOfKind(kServerActionText)[0];
    const std::vector<std::string> lines = {"Hello from the talk test", "Is anyone here?", "Nice world!",
                                            "Testing, one two three"};
    bool known = false;
    for (const std::string& text : lines)
        known = known || line.Text() == "action|input\n|text|" + text;
    EXPECT_TRUE(known) << line.Text();
    EXPECT_TRUE(line.reliable);
}

// ---- Control texts ----

TEST_F(GameLogicTest, ControlTexts)
{
    logic().HandleTextMessage("action|log\nmsg|Hello %s%d\n");
    ASSERT_FALSE(console->lines.empty());
    // `%s%d` reaches both the console and the log unchanged, so the message is not used as a
    // format string.
    EXPECT_EQ(console->lines.back(), "`oHello %s%d``");
    EXPECT_TRUE(log.Contains("Hello %s%d"));

    // Only the control texts' own messages are counted: the screens' pending ones go first.
    MessageManager& messages = *MessageManagerInstance();
    messages.DeleteAllMessages();
    const size_t pending = 0;
    // A music request queues exactly one game-clock message, and a single `Step` delivers it.
    logic().HandleTextMessage("action|play_music\nfile|audio/tune.ogg\n");
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending + 1);
    Step();
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);

    // Parent-relative, absolute and empty file names are refused with a log line and queue
    // nothing, for music and sound effects alike.
    for (const char* unsafe : {"../../etc/passwd", "/tmp/x.ogg", ""})
    {
        log.Clear();
        logic().HandleTextMessage(std::string("action|play_music\nfile|") + unsafe + "\n");
        logic().HandleTextMessage(std::string("action|play_sfx\nfile|") + unsafe + "\n");
        EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending) << unsafe;
        EXPECT_TRUE(log.Contains("which is no safe name")) << unsafe;
    }
    // "stop" is accepted but queues no message.
    logic().HandleTextMessage("action|play_music\nfile|stop\n");
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);

    // The sound waits for its delay on the game clock; a negative delay counts as none.
    logic().HandleTextMessage("action|play_sfx\nfile|audio/click.wav\ndelayMS|300\n");
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending + 1);
    // After 250 ms of the 300 ms delay the sound is still pending. It must go out within the next
    // 200 ms of 10 ms steps.
    clock.Advance(250);
    Step();
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending + 1);
    for (int i = 0; i < 20 && messages.GetPendingCount(TimingSystem::Game) > pending; i++)
    {
        clock.Advance(10);
        Step();
    }
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);
    // A negative delay is treated as none, so the next `Step` delivers it.
    logic().HandleTextMessage("action|play_sfx\nfile|audio/click.wav\ndelayMS|-5000\n");
    Step();
    EXPECT_EQ(messages.GetPendingCount(TimingSystem::Game), pending);

    logic().HandleTextMessage("action|add_notification\nmsg|hi\n");
    log.Clear();
    logic().HandleTextMessage("action|dance\nmsg|x\n");
    EXPECT_TRUE(log.HasLine("Unknown server message: action|dance\nmsg|x\n"));
    logic().HandleTextMessage("msg|no action\n");
    // A text with no `action` key is reported as malformed rather than as an unknown action.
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
    // 40 steps of 100 ms give 4 s in which a reconnect could fire. The callback must stay unused
    // and the client must stay disconnected.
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
    // The menu and `BuxEnt` entities are what let the lag warning appear. This check shows that
    // frames run after the peer is gone do not show it.
    root->AddChild(new Entity("GameMenu"));
    root->AddChild(new Entity("BuxEnt"));
    server().SendText(kServerControlText, "action|logon_fail\n");
    ASSERT_TRUE(Drive("the quit", [&] { return client().GetState() == ENetClientState::Quitting; }));
    const uint32_t quitAt = Tick(TimingSystem::System);
    ASSERT_TRUE(Drive("the host gone", [&] { return client().GetState() == ENetClientState::Idle; }));
    const uint32_t goneAt = Tick(TimingSystem::System);
    // Each step moves the clock 10 ms.
    EXPECT_GE(goneAt, quitAt + 500 - 10);
    EXPECT_LE(goneAt, quitAt + 500 + 20);
    EXPECT_EQ(client().GetPeer(), nullptr);
    ASSERT_TRUE(Drive("the quit text", [&] { return !server().ReceivedOfKind(kServerControlText).empty(); }));
    EXPECT_EQ(server().ReceivedOfKind(kServerControlText)[0].Text(), "action|quit");
    // 800 steps of 10 ms (8 s) run with no peer. These frames must not touch the missing peer, and
    // the lag warning stays off.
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
    // The record is 8 bytes for the kind (4) and the type byte, then 13 four-byte fields (52
    // bytes), then one trailing byte. That gives 61 bytes, the size the sender test asserts.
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
    // The first collect sets `collectTime` and pending flag 0x4000 on the avatar. The second call,
    // with that same time, sends no second type 11 record.
    logic().CollectObject(0x12345, 64, 96, collectTime);
    EXPECT_NE(collectTime, 0u);
    ASSERT_NE(logic().GetLocalAvatar(), nullptr);
    EXPECT_EQ(logic().GetLocalAvatar()->GetPendingFlags(), 0x4000u);
    logic().CollectObject(0x12345, 64, 96, collectTime);

    // The local avatar's own states (type 0) go alongside.
    auto requests = [this] {
        std::vector<ReceivedGamePacket> out;
        for (const ReceivedGamePacket& packet : server().ReceivedOfKind(kServerUpdatePacket))
            if (packet.bytes.size() > 4 && packet.bytes[4] != 0)
                out.push_back(packet);
        return out;
    };
    ASSERT_TRUE(Drive("five records", [&] { return requests().size() >= 5; }));
    // Extra frames after the fifth record let any unexpected sixth one arrive before the sizes are
    // compared.
    for (int i = 0; i < 20; i++)
    {
        servers.Pump();
        Step();
    }
    const std::vector<ReceivedGamePacket> got = requests();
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
    // None of these calls may open a connection; the peer stays null.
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
    // The clock advances in 10 ms steps, so `ms` is rounded down to a multiple of 10.
    const auto run = [this](int ms) {
        for (int i = 0; i < ms / 10; i++)
        {
            clock.Advance(10);
            Step();
        }
    };
    SetScreenSizeAndOrientation(1024, 768, 0);
    EXPECT_FLOAT_EQ(logic().DefaultZoom(), 2.0f);
    ASSERT_FLOAT_EQ(Zoom(logic()), 1.0f);
    // The server's default zoom eases over its second, not earlier.
    Call(RemoteCall("OnZoomCamera").Float(1, 10000.0f).Uint32(2, 1000));
    run(500);
    EXPECT_GT(Zoom(logic()), 1.1f);
    EXPECT_LT(Zoom(logic()), 1.9f);
    run(520);
    EXPECT_FLOAT_EQ(Zoom(logic()), 2.0f);

    // Subtracting 10 from 2 ends at 0.16, not below zero.
    logic().ZoomCamera(-10, true);
    EXPECT_FLOAT_EQ(Zoom(logic()), 0.16f);

    Call(RemoteCall("OnZoomCamera").Float(1, 10.5f).Uint32(2, 0));
    run(20);
    EXPECT_FLOAT_EQ(Zoom(logic()), 10.5f);
    // Zero, negative, NaN and infinite zooms are logged and ignored, so 10.5 stays.
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        Call(RemoteCall("OnZoomCamera").Float(1, bad).Uint32(2, 0));
        run(20);
        EXPECT_FLOAT_EQ(Zoom(logic()), 10.5f) << bad;
    }
    EXPECT_TRUE(log.Contains("Ignoring camera zoom"));
    // Not instant: eased over 400 ms.
    logic().ZoomCamera(100, false);
    run(200);
    EXPECT_LT(Zoom(logic()), 10.5f);
    EXPECT_GT(Zoom(logic()), 8.8f);
    run(220);
    EXPECT_FLOAT_EQ(Zoom(logic()), 8.8f);

    // The pinch zooms by three times the current zoom times the pinch amount, at once.
    logic().ZoomCamera(2.0f - Zoom(logic()), true);
    // The second variant is the pinch amount. From zoom 2, 2 + 3 x 2 x 0.1 = 2.6.
    VariantList pinch(Variant(), Variant(0.1f));
    (*logic().GetParent()->GetFunction("OnPinchMod"))(&pinch);
    EXPECT_FLOAT_EQ(Zoom(logic()), 2.6f);

    // At 320 x 480 the default is 1 in both orientations, against 2 at 1024 x 768.
    SetScreenSizeAndOrientation(320, 480, 0);
    EXPECT_FLOAT_EQ(logic().DefaultZoom(), 1.0f);
    SetScreenSizeAndOrientation(480, 320, 0);
    EXPECT_FLOAT_EQ(logic().DefaultZoom(), 1.0f);
}

TEST_F(GameLogicTest, ServerZoomReplacesARunningZoom)
{
    // Through the connection, so each call runs inside the frame's update, beside the running zoom.
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server().SendRemoteCall(RemoteCall("OnZoomCamera").Float(1, 4.0f).Uint32(2, 1000)));
    ASSERT_TRUE(Drive("the eased zoom under way", [&] { return Zoom(logic()) > 1.05f; }));
    ASSERT_TRUE(server().SendRemoteCall(RemoteCall("OnZoomCamera").Float(1, 3.0f).Uint32(2, 0)));
    ASSERT_TRUE(Drive("the zoom at once", [&] { return Zoom(logic()) == 3.0f; }));
    // The instant 3.0 stopped the earlier 1000 ms ease to 4.0. The 300 ms ease to 1.5 must then be
    // the last one, with no resumed older ease, so after 1.2 s the zoom reads exactly 1.5.
    ASSERT_TRUE(server().SendRemoteCall(RemoteCall("OnZoomCamera").Float(1, 1.5f).Uint32(2, 300)));
    const uint32_t from = Tick(app()->GetPreferredTiming());
    ASSERT_TRUE(Drive("1.2 s later", [&] { return Tick(app()->GetPreferredTiming()) > from + 1200; }));
    EXPECT_FLOAT_EQ(Zoom(logic()), 1.5f);
}

struct VolumeRow
{
    const char* name;
    float x, y;
    float volume;
    // The volume is not clamped and can go negative.
    bool plays;  // a volume below 0 starts no sound; 0 still plays
};

TEST(PositionedSoundVolume, FallsWithDistanceFromTheViewCentre)
{
    // A 640 x 480 view at (100, 50): centre (420, 290).
    const Rect view(100, 50, 740, 530);
    // Horizontally the volume falls linearly to 0 at half the width plus 192 (320 + 192 = 512), so
    // 256 gives 0.5. Vertically it reaches 0 at the full height plus 192 (480 + 192 = 672). Going
    // 8 px past the side edge gives -8/512.
    const std::vector<VolumeRow> rows = {
        {"centre", 420, 290, 1.0f, true},
        {"side edge", 420 + 320 + 192, 290, 0.0f, true},
        {"other side edge", 420 - 320 - 192, 290, 0.0f, true},
        {"half way", 420 + 256, 290, 0.5f, true},
        {"below by h + 192", 420, 290 + 672, 0.0f, true},
        {"below by half of h + 192", 420, 290 + 336, 0.5f, true},
        {"a little beyond the side edge", 420 + 320 + 200, 290, -8.0f / 512, false},
    };
    for (const VolumeRow& row : rows)
    {
        const float volume = PositionedSoundVolume(view, row.x, row.y);
        EXPECT_NEAR(volume, row.volume, 1e-5f) << row.name;
        EXPECT_EQ(volume >= 0.0f, row.plays) << row.name;
    }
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
    // A 400 ms round trip counts as lag, but nothing may show during the first 6400 ms after the
    // world load.
    peer->lastRoundTripTime = 400;
    const uint32_t loadedAt = Tick(app()->GetPreferredTiming());
    while (Tick(app()->GetPreferredTiming()) < loadedAt + 6400)
    {
        clock.Advance(100);
        Step();
        ASSERT_FALSE(logic().IsLagWarningShown());
    }
    // Within 500 ms after the quiet time the warning appears. It sits under `BuxEnt`'s y of 10,
    // offset by a thirteenth of the screen height.
    for (int i = 0; i < 5; i++)
    {
        clock.Advance(100);
        Step();
    }
    ASSERT_TRUE(logic().IsLagWarningShown());
    Entity* warning = menu->FindEntityByName("NetworkWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetVar("alignment")->GetUint32(), 3u);
    EXPECT_NE(warning->FindComponentByName("OverlayRender"), nullptr);
    EXPECT_NE(warning->FindComponentByName("Blink"), nullptr);
    EXPECT_FLOAT_EQ(warning->GetVar("pos2d")->GetVector2().y, 10 + GetScreenHeightF() / 13);

    // A round trip of 300 hides the warning and 301 shows it again, so the cut-off is strictly
    // above 300.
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
    // Seven seconds at a 1000 ms round trip pass the quiet time, yet with no `GameMenu` the
    // warning stays hidden. Once the HUD entities exist, the next step shows it.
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
