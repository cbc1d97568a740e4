/*
 * Tests of how the game logic runs remote calls from the server. Each test builds an argument list
 * with RemoteCall and passes it to Call, which wraps it in a RemoteCall update record with a delay
 * and a target netId and hands it straight to the logic's update handler. The tests then check the
 * console, the log, the save variables, the net objects or the GUI entities. Time moves only when
 * the fixture's manual clock is advanced and Step runs a frame, so each delayed call is watched by
 * stepping in small, fixed increments until it runs.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "source/Avatar/NetAvatar.h"
#include "source/Server/NetObjectManager.h"
#include "source/render/WorldCamera.h"
#include "source/Component/TextManager.h"
#include "source/gui/GemCounter.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// Only ever compared against the console lines and the log, to show that the password argument is
// never written out.
const char* const kPassword = "s3cret-Pa55";

TEST_F(GameLogicTest, ConsoleMessageAtOnceLaterOrAtTheNextDelivery)
{
    Call(RemoteCall("OnConsoleMessage").String(1, "now"), -1);
    EXPECT_TRUE(ConsoleHas("now"));

    // Tick reads time on the same timing system the message manager queues on, so postedAt and
    // ranAt are on one scale.
    const TimingSystem timing = app()->GetPreferredTiming();
    const uint32_t postedAt = Tick(timing);
    Call(RemoteCall("OnConsoleMessage").String(1, "later"), 500);
    EXPECT_FALSE(ConsoleHas("later"));
    uint32_t ranAt = 0;
    // Up to 200 frames of 5 ms each, 1000 ms in all, stopping at the first frame that shows the
    // line.
    for (int i = 0; i < 200 && ranAt == 0; i++)
    {
        clock.Advance(5);
        Step();
        if (ConsoleHas("later"))
            ranAt = Tick(timing);
    }
    // A call due at postedAt + 500 is seen at the first frame after that. The 20 ms upper margin
    // allows for frame granularity, e.g. due at 500 and first seen at 505.
    EXPECT_GE(ranAt, postedAt + 500);
    EXPECT_LE(ranAt, postedAt + 500 + 20);

    // A negative delay other than -1 would never come due; it runs at the next delivery.
    Call(RemoteCall("OnConsoleMessage").String(1, "next"), -7);
    EXPECT_FALSE(ConsoleHas("next"));
    Step();
    EXPECT_TRUE(ConsoleHas("next"));
}

TEST_F(GameLogicTest, UnknownNameDoesNothing)
{
    const size_t lines = console->lines.size();
    // Snapshot of the queue, so the delayed call with delay 10 can be shown never to have been
    // queued.
    const size_t pending = MessageManagerInstance()->GetPendingCount(app()->GetPreferredTiming());
    Call(RemoteCall("OnSelfDestruct").String(1, "x"), -1);
    Call(RemoteCall("OnSelfDestruct").String(1, "x"), 10);
    EXPECT_EQ(console->lines.size(), lines);
    EXPECT_EQ(MessageManagerInstance()->GetPendingCount(app()->GetPreferredTiming()), pending);
    // The unknown name appears nowhere in the log either.
    EXPECT_FALSE(log.Contains("OnSelfDestruct"));
}

// name is used both as the trace label and inside the expected log line. call carries arguments of
// a kind the handler does not read.
struct WrongKindsRow
{
    const char* name;
    ServerVariantList call;
};

TEST_F(GameLogicTest, WrongArgumentKindsAreDroppedAndTheNextCallWorks)
{
    const std::vector<WrongKindsRow> rows = {
        {"OnConsoleMessage", RemoteCall("OnConsoleMessage").Uint32(1, 5)},
        {"OnSpawn", RemoteCall("OnSpawn").Float(1, 1.0f)},
        {"OnTalkBubble", RemoteCall("OnTalkBubble").String(1, "5").String(2, "hi")},
        {"OnZoomCamera", RemoteCall("OnZoomCamera").Uint32(1, 3).Uint32(2, 10)},
        {"OnZoomCamera", RemoteCall("OnZoomCamera").Float(1, 3.0f).Float(2, 10.0f)},
        {"SetHasQuillID", RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "name").Uint32(3, 7)},
        {"OnInitialLogonAccepted", RemoteCall("OnInitialLogonAccepted").String(1, "123")},
        {"OnSetBux", RemoteCall("OnSetBux").Uint32(1, 40)},
    };
    for (const WrongKindsRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        log.Clear();
        // Sent with delay -1 and no target netId.
        Call(row.call);
        EXPECT_TRUE(
            log.HasLine(std::string("Server called ") + row.name + " with arguments of the wrong kinds, ignoring"));
    }
    // None of the rejected rows left any trace: no account, no gems and no saved name.
    EXPECT_FALSE(logic().HasAccount());
    EXPECT_EQ(logic().GetGems(), 0u);
    EXPECT_EQ(app()->GetSaveVars().FindVariable("krellid_name"), nullptr);

    // The same value as an Int32 is accepted, so the earlier rejections did not block later calls.
    Call(RemoteCall("OnSetBux").Int32(1, 40));
    EXPECT_EQ(logic().GetGems(), 40u);
    // Missing trailing arguments read as 0 or "".
    Call(RemoteCall("OnTalkBubble"));
    // An empty list is not a kind mismatch. The target netId reads as 0, and the handler fails
    // only to find that avatar.
    EXPECT_TRUE(log.HasLine("Unable to find netObj 0"));
}

TEST_F(GameLogicTest, UnreadableListIsIgnored)
{
    // Extra bytes the list reader cannot parse are dropped with a log line.
    Handle(ReceivedRecord(UpdatePacketType::RemoteCall, -1, -1, {2, 0, 2, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_TRUE(log.HasLine("Error reading function packet, ignoring"));
    log.Clear();
    // A RemoteCall record with no extra data at all fails to read the same way.
    Handle(ReceivedRecord(UpdatePacketType::RemoteCall, -1, -1));
    EXPECT_TRUE(log.HasLine("Error reading function packet, ignoring"));
}

TEST_F(GameLogicTest, CallToAMissingNetObjectWarnsAndOneThatExistsIsPosted)
{
    // netId 77 does not exist yet, so the call does not run. Instead, one console warning names
    // the function, its parameters and the netId.
    Call(RemoteCall("OnConsoleMessage").String(1, "hello"), -1, 77);
    EXPECT_FALSE(ConsoleHas("`ohello"));
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`4WARNING: ```oServer wants to call OnConsoleMessage with the parms of Parm 0: "
                                     "hello on netObj 77, but it doesn't exist``");

    Spawn("spawn|avatar\nnetID|77\n");
    // Both calls target the avatar. Neither runs before the next frame, even the one with delay
    // -1.
    Call(RemoteCall("OnNameChanged").String(1, "Later"), 250, 77);
    Call(RemoteCall("OnSetPos").Vector2(1, 32, 64), -1, 77);
    NetBase* avatar = logic().GetNetObjects().Get(77);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->GetPos(), Vector2(0, 0));
    // Delay -1 runs at the next delivery, 250 ms a quarter second later.
    Step();
    EXPECT_EQ(avatar->GetPos(), Vector2(32, 64));
    EXPECT_EQ(avatar->GetName(), "");
    // Up to 60 frames of 5 ms, 300 ms in all, covering the 250 ms delay.
    for (int i = 0; i < 60 && avatar->GetName().empty(); i++)
    {
        clock.Advance(5);
        Step();
    }
    EXPECT_EQ(avatar->GetName(), "Later");
}

TEST_F(GameLogicTest, AccountCallStoresTheAccountAndNeverLogsThePassword)
{
    // Aimed at netId 12, which does not exist, so the call only produces a warning. Parameter 2 of
    // that warning is masked as "(hidden)", and nothing is stored.
    Call(RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "Quill").String(3, kPassword), -1, 12);
    EXPECT_FALSE(logic().HasAccount());
    ASSERT_FALSE(console->lines.empty());
    EXPECT_NE(console->lines.back().find("Parm 2: (hidden)"), std::string::npos);

    // Without a target, the flag, name and password are stored in the save variables, and the flag
    // value 1 becomes krellid_checkbox.
    Call(RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "Quill").String(3, kPassword));
    EXPECT_TRUE(logic().HasAccount());
    EXPECT_EQ(app()->GetSaveVar("krellid_name")->GetString(), "Quill");
    EXPECT_EQ(app()->GetSaveVar("krellid_password")->GetString(), kPassword);
    EXPECT_EQ(app()->GetSaveVar("krellid_checkbox")->GetUint32(), 1u);

    // Every console line and the whole log are searched for the password text.
    for (const std::string& line : console->lines)
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    EXPECT_FALSE(log.Contains(kPassword));

    // A flag of 0 says there is no account and leaves the stored one alone.
    Call(RemoteCall("SetHasQuillID").Uint32(1, 0));
    EXPECT_FALSE(logic().HasAccount());
    EXPECT_EQ(app()->GetSaveVar("krellid_name")->GetString(), "Quill");
}

TEST_F(GameLogicTest, GemsFromTheServer)
{
    Call(RemoteCall("OnSetBux").Int32(1, 1234));
    EXPECT_EQ(logic().GetGems(), 1234u);
    // No HUD, no counter: the count is kept all the same.
    EXPECT_EQ(GetRenderBux(), nullptr);
    // A negative count is stored as 0.
    Call(RemoteCall("OnSetBux").Int32(1, -5));
    EXPECT_EQ(logic().GetGems(), 0u);
}

TEST_F(GameLogicTest, WorldSelectAndFailedEntryReachTheirReceivers)
{
    // The window the player clicks in.
    SetScreenSizeAndOrientation(1024, 768, 3);
    // Loading a world puts the arcade touch handler in place; the menu request must remove it.
    LoadWorld();
    ASSERT_NE(logic().GetParent()->FindComponentByName("TouchHandlerArcade"), nullptr);
    // The menu text is lines of pipe-separated fields. The default entry is HOME, which is saved
    // as lastworld.
    Call(RemoteCall("OnRequestWorldSelectMenu").String(1, "default|HOME\nadd_floater|PARK|2|1\n"));
    Entity* menu = app()->GetEntityRoot()->FindEntityByName("WorldSelectMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetParent()->GetName(), "GUI");
    EXPECT_EQ(app()->GetSaveVar("lastworld")->GetString(), "HOME");
    EXPECT_TRUE(log.HasLine("Game menu killed"));
    EXPECT_EQ(logic().GetParent()->FindComponentByName("TouchHandlerArcade"), nullptr);

    Entity* start = menu->FindEntityByName("Start");
    ASSERT_NE(start, nullptr);
    // The player's click, once the screen has slid in.
    PlayerInput player(backend, [this] {
        clock.Advance(20);
        Step();
    });
    player.Frames(30);
    EXPECT_TRUE(player.Press(start, "Enter World"));
    // Pressing Enter World disables Start until the server answers.
    EXPECT_EQ(start->FindComponentByName("Button2D")->GetVar("disabled")->GetUint32(), 1u);
    // The failure answer enables Start again within a few frames.
    Call(RemoteCall("OnFailedToEnterWorld"));
    for (int i = 0; i < 5; i++)
        Step();
    EXPECT_EQ(start->FindComponentByName("Button2D")->GetVar("disabled")->GetUint32(), 0u);

    // The world arrives: the screen slides away.
    LoadWorld();
    EXPECT_EQ(app()->GetEntityRoot()->FindEntityByName("WorldSelectMenu"), nullptr);
    EXPECT_EQ(menu->GetName(), "WorldSelectDeleting");
}

TEST_F(GameLogicTest, DialogRequestIsIgnoredWhileADialogIsOpen)
{
    Entity* root = app()->GetEntityRoot();
    // While an entity named GenericDialog exists, dialog requests are dropped.
    Entity* dialog = root->AddChild(new Entity("GenericDialog"));
    Call(RemoteCall("OnDialogRequest").String(1, "add_label|Hello\n"));
    EXPECT_TRUE(log.HasLine("Ignoring dialog request"));
    EXPECT_EQ(root->FindEntityByName("scroll_child"), nullptr);
    // Removing it lets the next request build a dialog.
    root->DetachChild(dialog, true);

    Entity* menu = root->AddChild(new Entity("WorldSelectMenu"));
    EntityComponent* button = menu->AddChild(new Entity("START"))->AttachComponent(new Button2DComponent());
    // With the world select menu up, the request disables the menu's START button. It builds the
    // dialog under a new DialogParent inside the menu, beside a WorldFader.
    Call(RemoteCall("OnDialogRequest").String(1, "add_label|Hello\n"));
    EXPECT_EQ(button->GetVar("disabled")->GetUint32(), 1u);
    Entity* parent = menu->FindEntityByName("DialogParent");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetParent(), menu);
    Entity* fader = parent->FindEntityByName("WorldFader");
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->GetParent(), parent);
    Entity* built = root->FindEntityByName("GenericDialog");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetParent(), parent);
}

// One OnSpawn description and the state it should leave behind.
struct SpawnRow
{
    const char* name;
    const char* description;
    // When set, this line must appear in the log.
    const char* expectedLine;  // null: the avatar below is created
    // The net id the logic should report for its local avatar, or -1 for none.
    int32_t localNetId;
    int32_t netId;  // -1: nothing is created
    // Width and height of colrect, e.g. colrect|2|4|22|34 gives 22 - 2 by 34 - 4, that is 20 x 30.
    // It falls back to 50 x 50 when missing, empty or too large.
    Vector2 size;
    Vector2 pos;
    const char* avatarName;
    int32_t userId = 0;  // a missing "userID" reads 0
};

// Joins the logic fixture with a SpawnRow parameter, so each row runs as its own test.
class SpawnTable : public GameLogicTest, public ::testing::WithParamInterface<SpawnRow>
{};

TEST_P(SpawnTable, CreatesTheAvatar)
{
    const SpawnRow& row = GetParam();
    Spawn(row.description);
    if (row.expectedLine)
        EXPECT_TRUE(log.HasLine(row.expectedLine)) << log.Output();
    EXPECT_EQ(logic().GetLocalAvatarNetId(), row.localNetId);
    // A row either creates exactly one object or none at all.
    EXPECT_EQ(logic().GetNetObjects().GetCount(), row.netId < 0 ? 0u : 1u);
    if (row.netId < 0)
        return;
    NetBase* avatar = logic().GetNetObjects().Get(row.netId);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->GetSize(), row.size);
    EXPECT_EQ(avatar->GetPos(), row.pos);
    EXPECT_EQ(avatar->GetName(), row.avatarName);
    // Only rows that spawn an avatar reach here, which is what the cast relies on. The avatar is
    // local exactly when its id is the local one.
    EXPECT_EQ(static_cast<NetAvatar*>(avatar)->IsLocal(), row.localNetId == row.netId);
    EXPECT_EQ(static_cast<NetAvatar*>(avatar)->GetUserId(), row.userId);
}

// The lambda names each test after its row's name field. Positions are accepted from -1024 to 9216
// inclusive, and -1025 is refused. A country code is rejected before any flag load is tried, while
// the valid-looking zz only fails to load its texture.
INSTANTIATE_TEST_SUITE_P(
    Rows, SpawnTable,
    ::testing::Values(
        SpawnRow{"NotAnAvatar", "spawn|object\nnetID|3\n", nullptr, -1, -1, {}, {}, ""},
        SpawnRow{"Local",
                 "spawn|avatar\nnetID|3\nuserID|9\ncolrect|0|0|20|30\nposXY|100|200\nname|Bob\ncountry|zz\n"
                 "type|local\n",
                 "ResourceManager::GetSurfaceResource: Unable to load interface/flags/zz.qvtex", 3, 3, {20, 30},
                 {100, 200}, "Bob", 9},
        SpawnRow{"Remote", "spawn|avatar\nnetID|4\ntype|remote\ncolrect|2|4|22|34\nposXY|5|6\n", nullptr, -1, 4,
                 {20, 30}, {5, 6}, ""},
        SpawnRow{"MissingKeys", "spawn|avatar\nnetID|0\n", nullptr, -1, 0, {50, 50}, {0, 0}, ""},
        SpawnRow{"MissingNetId", "spawn|avatar\ntype|local\n", "OnSpawn without a usable netID, ignoring it", -1, -1,
                 {}, {}, ""},
        SpawnRow{"NegativeNetId", "spawn|avatar\nnetID|-1\n", "OnSpawn without a usable netID, ignoring it", -1, -1,
                 {}, {}, ""},
        SpawnRow{"TextNetId", "spawn|avatar\nnetID|abc\n", "OnSpawn without a usable netID, ignoring it", -1, -1, {},
                 {}, ""},
        SpawnRow{"HugeColrect", "spawn|avatar\nnetID|5\ncolrect|0|0|300|30\n",
                 "OnSpawn of netID 5 has a collision size of 300 x 30; keeping 50 x 50", -1, 5, {50, 50}, {0, 0}, ""},
        SpawnRow{"EmptyColrect", "spawn|avatar\nnetID|5\ncolrect|10|10|10|40\n", nullptr, -1, 5, {50, 50}, {0, 0},
                 ""},
        SpawnRow{"NanPosition", "spawn|avatar\nnetID|5\nposXY|nan|4\n",
                 "OnSpawn of netID 5 at nan, 4, outside the world; ignoring it", -1, -1, {}, {}, ""},
        SpawnRow{"FarPosition", "spawn|avatar\nnetID|5\ntype|local\nposXY|3000000000|4\n",
                 "OnSpawn of netID 5 at 3e+09, 4, outside the world; ignoring it", -1, -1, {}, {}, ""},
        SpawnRow{"EdgesOfTheRange", "spawn|avatar\nnetID|5\nposXY|-1024|9216\n", nullptr, -1, 5, {50, 50},
                 {-1024, 9216}, ""},
        SpawnRow{"JustOutsideTheRange", "spawn|avatar\nnetID|5\nposXY|-1025|0\n",
                 "OnSpawn of netID 5 at -1025, 0, outside the world; ignoring it", -1, -1, {}, {}, ""},
        SpawnRow{"BadCountry", "spawn|avatar\nnetID|5\ncountry|../x\n",
                 "Country code ../x of netID 5 is no country code, showing no flag", -1, 5, {50, 50}, {0, 0}, ""}),
    [](const ::testing::TestParamInfo<SpawnRow>& info) { return std::string(info.param.name); });

// Spawning a second local avatar marks the first deleted and moves the local id. The first is no
// longer counted as spawned.
TEST_F(GameLogicTest, NewestSpawnWinsAndRemoveClearsTheLocalAvatar)
{
    Spawn("spawn|avatar\nnetID|3\ntype|local\n");
    NetBase* first = logic().GetNetObjects().Get(3);
    Spawn("spawn|avatar\nnetID|4\ntype|local\n");
    ASSERT_NE(first, nullptr);
    // Marked, so only one local avatar sends; gone after the next update.
    EXPECT_TRUE(first->IsDeleted());
    EXPECT_EQ(logic().GetLocalAvatarNetId(), 4);
    EXPECT_FALSE(logic().HasSpawned(3));

    NetBase* second = logic().GetNetObjects().Get(4);
    // Respawning netId 4 as remote replaces the object. This deletes the old local one and clears
    // the local id, while id 4 stays spawned.
    Spawn("spawn|avatar\nnetID|4\ntype|remote\n");
    EXPECT_TRUE(second->IsDeleted());
    EXPECT_EQ(logic().GetLocalAvatarNetId(), -1);
    EXPECT_TRUE(logic().HasSpawned(4));
    ASSERT_NE(logic().GetNetObjects().Get(4), nullptr);
    EXPECT_FALSE(static_cast<NetAvatar*>(logic().GetNetObjects().Get(4))->IsLocal());
    // One frame removes the marked objects, leaving only the remote avatar.
    Step();
    EXPECT_EQ(logic().GetNetObjects().GetCount(), 1u);

    Spawn("spawn|avatar\nnetID|6\ntype|local\n");
    Call(RemoteCall("OnRemove").String(1, "netID|6\n"));
    EXPECT_EQ(logic().GetLocalAvatarNetId(), -1);
    EXPECT_FALSE(logic().HasSpawned(6));
    // Removing an unknown netID only warns on the console.
    Call(RemoteCall("OnRemove").String(1, "netID|99\n"));
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`4WARNING: ```oUnable to deliver message to netID 99``");
}

TEST_F(GameLogicTest, TalkBubbleLosesItsEmoticons)
{
    Spawn("spawn|avatar\nnetID|5\n");
    // Emoticons are cut out and the spaces around them stay: "hi ", " " and " there" give "hi
    // there".
    Call(RemoteCall("OnTalkBubble").Uint32(1, 5).String(2, "hi :) >:( there").Uint32(3, 1).Uint32(4, 1));
    ASSERT_NE(logic().GetNetObjects().Get(5), nullptr);
    EXPECT_EQ(static_cast<NetAvatar*>(logic().GetNetObjects().Get(5))->GetFace(), 1);
    const std::vector<Bubble>& bubbles = logic().GetTextManager().GetBubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0].talkNetId, 5);
    ASSERT_EQ(bubbles[0].lines.size(), 1u);
    EXPECT_EQ(bubbles[0].lines[0].text, "hi   there");
    EXPECT_EQ(bubbles[0].lines[0].kind, 1);
    // A text that is only emoticons adds no line.
    Call(RemoteCall("OnTalkBubble").Uint32(1, 5).String(2, ":)"));
    EXPECT_EQ(bubbles[0].lines.size(), 1u);
    // A bubble for a missing avatar is logged and not added.
    Call(RemoteCall("OnTalkBubble").Uint32(1, 6).String(2, "hi"));
    EXPECT_TRUE(log.HasLine("Unable to find netObj 6"));
    EXPECT_EQ(bubbles.size(), 1u);
}

TEST_F(GameLogicTest, LeavingTheWorldRemovesTheBubbles)
{
    Spawn("spawn|avatar\nnetID|5\n");
    Call(RemoteCall("OnTalkBubble").Uint32(1, 5).String(2, "hello"));
    ASSERT_EQ(logic().GetTextManager().GetBubbles().size(), 1u);
    // Leaving the world also clears every talk bubble.
    logic().ResetWorld(true);
    EXPECT_TRUE(logic().GetTextManager().GetBubbles().empty());
}
TEST_F(GameLogicTest, NoAvatarAndNoStateWithoutAWorldAndNoneAfterLeavingIt)
{
    ASSERT_TRUE(ConnectToServer());
    // Counts received update packets longer than 4 bytes with 0 at index 4, which is the test's
    // mark of an avatar state.
    auto statesSent = [&] {
        size_t states = 0;
        for (const ReceivedGamePacket& packet : server().ReceivedOfKind(kServerUpdatePacket))
            states += packet.bytes.size() > 4 && packet.bytes[4] == 0;
        return states;
    };
    // One second of game time in 25 ms frames, pumping the server after each.
    auto frames = [&] {
        for (int i = 0; i < 40; i++)
        {
            clock.Advance(25);
            Step();
            servers.Pump();
        }
    };
    // A spawn while world select shows (the server opened a dialog, no world): no avatar, nothing sent.
    Call(RemoteCall("OnSpawn").String(1, "spawn|avatar\nnetID|3\ntype|local\nposXY|40|0\n"));
    EXPECT_TRUE(log.HasLine("OnSpawn of netID 3 with no world loaded, ignoring it")) << log.Output();
    EXPECT_EQ(logic().GetLocalAvatar(), nullptr);
    EXPECT_EQ(logic().GetNetObjects().GetCount(), 0u);
    frames();
    EXPECT_EQ(statesSent(), 0u);

    LoadWorld();
    Call(RemoteCall("OnSpawn").String(1, "spawn|avatar\nnetID|3\ntype|local\nposXY|40|0\n"));
    ASSERT_NE(logic().GetLocalAvatar(), nullptr);
    // Drive runs frames until the predicate holds or gives up, naming what it waited for.
    EXPECT_TRUE(Drive("the avatar's first state", [&] { return statesSent() > 0; }));

    // Leaving the world takes the local avatar with it: its states stop.
    Call(RemoteCall("OnRequestWorldSelectMenu").String(1, "default|START\n"));
    EXPECT_EQ(logic().GetLocalAvatar(), nullptr);
    EXPECT_EQ(logic().GetLocalAvatarNetId(), -1);
    // The first second flushes anything already in flight. Only packets received after the clear
    // count.
    frames();
    server().ClearReceived();
    frames();
    EXPECT_EQ(statesSent(), 0u);
}

TEST_F(GameLogicTest, TheCameraFollowsWhereTheAvatarIsInThisFrame)
{
    SetScreenSizeAndOrientation(1024, 768, 0);
    // 100 x 40 empty tiles (3200 x 1280): the camera is clamped by no edge near the avatar.
    Handle(ReceivedRecord(UpdatePacketType::WorldData, -1, 0,
                          WorldBlobWriter::Write("WIDE", 100, 40, std::vector<ServerTile>(4000), {}, 0)));
    // A 100 x 40 tile world is 3200 x 1280, so at x 1600 the avatar is far from any edge that
    // would clamp the camera.
    Call(RemoteCall("OnSpawn").String(1, "spawn|avatar\nnetID|3\ntype|local\ncolrect|0|0|20|30\nposXY|1600|600\n"));
    NetAvatar* avatar = logic().GetLocalAvatar();
    ASSERT_NE(avatar, nullptr);
    // ZoomCamera takes a change, so passing 2 minus the current zoom sets the zoom to exactly 2.
    logic().ZoomCamera(2.0f - logic().GetZoom(), true);
    // Falling, it moves every frame; the view (512 x 384 at zoom 2) stays centred on its corner.
    float lastY = avatar->GetPos().y;
    int moves = 0;
    for (int i = 0; i < 30; i++)
    {
        clock.Advance(20);
        Step();
        const Vector2 pos = avatar->GetPos();
        moves += pos.y != lastY;
        lastY = pos.y;
        const Vector2 camera = logic().GetWorldCamera()->GetPosition();
        // A 1024 x 768 screen at zoom 2 shows 512 x 384. Centring the avatar's corner at x 1600
        // gives 1600 - 256 = 1344 for x, and 384 / 2 = 192 above it for y.
        EXPECT_FLOAT_EQ(camera.x, 1344) << i;
        EXPECT_FLOAT_EQ(camera.y, pos.y - 192) << i;
    }
    // Proves the avatar actually fell, so the camera was tracking a moving target.
    EXPECT_GT(moves, 20);
}

TEST_F(GameLogicTest, DelayedCallsKeepTheArgumentKindCheck)
{
    const std::vector<WrongKindsRow> rows = {
        {"OnConsoleMessage", RemoteCall("OnConsoleMessage").Uint32(1, 5)},
        {"OnZoomCamera", RemoteCall("OnZoomCamera").Uint32(1, 3).Uint32(2, 10)},
        {"SetHasQuillID", RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "name").Uint32(3, 7)},
        {"OnSetBux", RemoteCall("OnSetBux").Uint32(1, 40)},
    };
    const TimingSystem timing = app()->GetPreferredTiming();
    // Wrong kinds are caught when a call is posted, so none of the delayed rows reach the queue.
    const size_t pending = MessageManagerInstance()->GetPendingCount(timing);
    for (const WrongKindsRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        log.Clear();
        Call(row.call, 200);
        EXPECT_TRUE(
            log.HasLine(std::string("Server called ") + row.name + " with arguments of the wrong kinds, ignoring"));
    }
    EXPECT_EQ(MessageManagerInstance()->GetPendingCount(timing), pending);
    // A well-typed delayed call is queued and runs within the 300 ms stepped below.
    Call(RemoteCall("OnSetBux").Int32(1, 40), 200);
    for (int i = 0; i < 30; i++)
    {
        clock.Advance(10);
        Step();
    }
    EXPECT_EQ(logic().GetGems(), 40u);
    EXPECT_FALSE(logic().HasAccount());
    EXPECT_EQ(app()->GetSaveVars().FindVariable("krellid_name"), nullptr);
}

TEST_F(GameLogicTest, DelayedCallOfAnEndedConnectionAttemptIsDropped)
{
    Call(RemoteCall("OnSetBux").Int32(1, 40), 200);
    Call(RemoteCall("OnConsoleMessage").String(1, "too late"), 250);
    // The server logs us off before they come due.
    logic().HandleTextMessage("action|logoff\n");
    for (int i = 0; i < 40; i++)
    {
        clock.Advance(10);
        Step();
    }
    EXPECT_EQ(logic().GetGems(), 0u);
    EXPECT_FALSE(ConsoleHas("too late"));
    EXPECT_TRUE(log.HasLine("Dropping OnSetBux of ended connection attempt 0"));
    EXPECT_TRUE(log.HasLine("Dropping OnConsoleMessage of ended connection attempt 0"));
}

TEST_F(GameLogicTest, ServerZoomOutsideItsRangeIsIgnored)
{
    struct Row
    {
        float zoom;
        bool accepted;
    };
    // Zooms from 0.1 to 20 inclusive are accepted. NaN, infinity, zero, negatives and anything
    // outside that range are refused.
    const Row rows[] = {
        {0.1f, true},   {20.0f, true},  {10.5f, true},  {1.0f, true},
        {1e-9f, false}, {0.09f, false}, {20.5f, false}, {1e9f, false},
        {0.0f, false},  {-2.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.zoom);
        // Resetting to 3 before each row makes a refused zoom visible as an unchanged 3.
        logic().ZoomCamera(3.0f - logic().GetZoom(), true);
        log.Clear();
        Call(RemoteCall("OnZoomCamera").Float(1, row.zoom).Uint32(2, 0));
        if (row.accepted)
        {
            EXPECT_FLOAT_EQ(logic().GetZoom(), row.zoom);
        }
        else
        {
            EXPECT_FLOAT_EQ(logic().GetZoom(), 3.0f);
            EXPECT_TRUE(log.Contains("Ignoring camera zoom"));
        }
    }
}
}  // namespace
