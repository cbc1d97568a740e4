#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/gui/GemCounter.h"
#include "tests/game/Component/GameLogicTestSupport.h"

namespace
{
const char* const kPassword = "s3cret-Pa55";

TEST_F(GameLogicTest, ConsoleMessageAtOnceLaterOrAtTheNextDelivery)
{
    Call(RemoteCall("OnConsoleMessage").String(1, "now"), -1);
    EXPECT_TRUE(ConsoleHas("now"));

    const TimingSystem timing = app()->GetPreferredTiming();
    const uint32_t postedAt = Tick(timing);
    Call(RemoteCall("OnConsoleMessage").String(1, "later"), 500);
    EXPECT_FALSE(ConsoleHas("later"));
    uint32_t ranAt = 0;
    for (int i = 0; i < 200 && ranAt == 0; i++)
    {
        clock.Advance(5);
        Step();
        if (ConsoleHas("later"))
            ranAt = Tick(timing);
    }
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
    const size_t pending = MessageManagerInstance()->GetPendingCount(app()->GetPreferredTiming());
    Call(RemoteCall("OnSelfDestruct").String(1, "x"), -1);
    Call(RemoteCall("OnSelfDestruct").String(1, "x"), 10);
    EXPECT_EQ(console->lines.size(), lines);
    EXPECT_EQ(MessageManagerInstance()->GetPendingCount(app()->GetPreferredTiming()), pending);
    EXPECT_FALSE(log.Contains("OnSelfDestruct"));
}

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
        Call(row.call);
        EXPECT_TRUE(
            log.HasLine(std::string("Server called ") + row.name + " with arguments of the wrong kinds, ignoring"));
    }
    EXPECT_FALSE(logic().HasAccount());
    EXPECT_EQ(logic().GetGems(), 0u);
    EXPECT_EQ(app()->GetSaveVars().FindVariable("krellid_name"), nullptr);

    Call(RemoteCall("OnSetBux").Int32(1, 40));
    EXPECT_EQ(logic().GetGems(), 40u);
    // Missing trailing arguments read as 0 or "".
    Call(RemoteCall("OnTalkBubble"));
    EXPECT_TRUE(log.HasLine("Unable to find netObj 0"));
}

TEST_F(GameLogicTest, UnreadableListIsIgnored)
{
    Handle(ReceivedRecord(UpdatePacketType::RemoteCall, -1, -1, {2, 0, 2, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_TRUE(log.HasLine("Error reading function packet, ignoring"));
    log.Clear();
    Handle(ReceivedRecord(UpdatePacketType::RemoteCall, -1, -1));
    EXPECT_TRUE(log.HasLine("Error reading function packet, ignoring"));
}

TEST_F(GameLogicTest, CallToAMissingNetObjectWarnsAndOneThatExistsIsPosted)
{
    Call(RemoteCall("OnConsoleMessage").String(1, "hello"), -1, 77);
    EXPECT_FALSE(ConsoleHas("`ohello"));
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`4WARNING: ```oServer wants to call OnConsoleMessage with the parms of Parm 0: "
                                     "hello on netObj 77, but it doesn't exist``");

    Spawn("spawn|avatar\nnetID|77\n");
    Call(RemoteCall("OnPlayPositioned").String(1, "audio/x.wav"), 250, 77);
    EXPECT_TRUE(log.HasLine("Not built yet: PostToNetObject 77 OnPlayPositioned"));
}

TEST_F(GameLogicTest, AccountCallStoresTheAccountAndNeverLogsThePassword)
{
    Call(RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "Quill").String(3, kPassword), -1, 12);
    EXPECT_FALSE(logic().HasAccount());
    ASSERT_FALSE(console->lines.empty());
    EXPECT_NE(console->lines.back().find("Parm 2: (hidden)"), std::string::npos);

    Call(RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "Quill").String(3, kPassword));
    EXPECT_TRUE(logic().HasAccount());
    EXPECT_EQ(app()->GetSaveVar("krellid_name")->GetString(), "Quill");
    EXPECT_EQ(app()->GetSaveVar("krellid_password")->GetString(), kPassword);
    EXPECT_EQ(app()->GetSaveVar("krellid_checkbox")->GetUint32(), 1u);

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
    Call(RemoteCall("OnSetBux").Int32(1, -5));
    EXPECT_EQ(logic().GetGems(), 0u);
}

TEST_F(GameLogicTest, WorldSelectAndFailedEntryReachTheirReceivers)
{
    Call(RemoteCall("OnRequestWorldSelectMenu").String(1, "default|START\nadd_button|START|START|0.7|3529161471|\n"));
    EXPECT_TRUE(log.Contains("Not built yet: CreateWorldSelectMenu with default|START"));
    EXPECT_TRUE(log.HasLine("Game menu killed"));
    EXPECT_TRUE(log.HasLine("Not built yet: RemoveTouchHandler"));
    Call(RemoteCall("OnFailedToEnterWorld"));
    EXPECT_TRUE(log.HasLine("Not built yet: EnableWorldSelectStart"));
}

TEST_F(GameLogicTest, DialogRequestIsIgnoredWhileADialogIsOpen)
{
    Entity* root = app()->GetEntityRoot();
    Entity* dialog = root->AddChild(new Entity("GenericDialog"));
    Call(RemoteCall("OnDialogRequest").String(1, "add_label|Hello\n"));
    EXPECT_TRUE(log.HasLine("Ignoring dialog request"));
    EXPECT_FALSE(log.Contains("CreateGenericDialog"));
    root->DetachChild(dialog, true);

    Entity* menu = root->AddChild(new Entity("WorldSelectMenu"));
    Call(RemoteCall("OnDialogRequest").String(1, "add_label|Hello\n"));
    Entity* parent = menu->FindEntityByName("DialogParent");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetParent(), menu);
    EXPECT_TRUE(log.HasLine("Not built yet: AddScreenFade WorldFader on DialogParent"));
    EXPECT_TRUE(log.HasLine("Not built yet: CreateGenericDialog under DialogParent"));
}

struct SpawnRow
{
    const char* name;
    const char* description;
    const char* expectedLine;  // null: nothing is created
    int32_t localNetId;
};

class SpawnTable : public GameLogicTest, public ::testing::WithParamInterface<SpawnRow>
{};

TEST_P(SpawnTable, ReachesTheCreationHook)
{
    const SpawnRow& row = GetParam();
    Spawn(row.description);
    if (row.expectedLine)
        EXPECT_TRUE(log.HasLine(row.expectedLine)) << log.Output();
    else
        EXPECT_FALSE(log.Contains("CreateAvatar"));
    EXPECT_EQ(logic().GetLocalAvatarNetId(), row.localNetId);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SpawnTable,
    ::testing::Values(
        SpawnRow{"NotAnAvatar", "spawn|object\nnetID|3\n", nullptr, -1},
        SpawnRow{"Local",
                 "spawn|avatar\nnetID|3\nuserID|9\ncolrect|0|0|20|30\nposXY|100|200\nname|Bob\ncountry|de\n"
                 "type|local\n",
                 "Not built yet: CreateAvatar 3 local \"Bob\" size 20 x 30 at 100, 200", 3},
        SpawnRow{"Remote", "spawn|avatar\nnetID|4\ntype|remote\ncolrect|2|4|22|34\nposXY|5|6\n",
                 "Not built yet: CreateAvatar 4 remote \"\" size 20 x 30 at 5, 6", -1},
        SpawnRow{"MissingKeys", "spawn|avatar\nnetID|0\n",
                 "Not built yet: CreateAvatar 0 remote \"\" size 50 x 50 at 0, 0", -1},
        SpawnRow{"MissingNetId", "spawn|avatar\ntype|local\n", "OnSpawn without a usable netID, ignoring it", -1},
        SpawnRow{"NegativeNetId", "spawn|avatar\nnetID|-1\n", "OnSpawn without a usable netID, ignoring it", -1},
        SpawnRow{"TextNetId", "spawn|avatar\nnetID|abc\n", "OnSpawn without a usable netID, ignoring it", -1},
        SpawnRow{"HugeColrect", "spawn|avatar\nnetID|5\ncolrect|0|0|300|30\n",
                 "OnSpawn of netID 5 has a collision size of 300 x 30; keeping 50 x 50", -1},
        SpawnRow{"EmptyColrect", "spawn|avatar\nnetID|5\ncolrect|10|10|10|40\n",
                 "Not built yet: CreateAvatar 5 remote \"\" size 50 x 50 at 0, 0", -1}),
    [](const ::testing::TestParamInfo<SpawnRow>& info) { return std::string(info.param.name); });

TEST_F(GameLogicTest, NewestSpawnWinsAndRemoveClearsTheLocalAvatar)
{
    Spawn("spawn|avatar\nnetID|3\ntype|local\n");
    Spawn("spawn|avatar\nnetID|4\ntype|local\n");
    EXPECT_TRUE(log.HasLine("Not built yet: DeleteNetObject 3"));
    EXPECT_EQ(logic().GetLocalAvatarNetId(), 4);
    EXPECT_FALSE(logic().HasSpawned(3));

    log.Clear();
    Spawn("spawn|avatar\nnetID|4\ntype|remote\n");
    EXPECT_TRUE(log.HasLine("Not built yet: DeleteNetObject 4"));
    EXPECT_EQ(logic().GetLocalAvatarNetId(), -1);
    EXPECT_TRUE(logic().HasSpawned(4));

    Spawn("spawn|avatar\nnetID|6\ntype|local\n");
    Call(RemoteCall("OnRemove").String(1, "netID|6\n"));
    EXPECT_EQ(logic().GetLocalAvatarNetId(), -1);
    EXPECT_FALSE(logic().HasSpawned(6));
    Call(RemoteCall("OnRemove").String(1, "netID|99\n"));
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), "`4WARNING: ```oUnable to deliver message to netID 99``");
}

TEST_F(GameLogicTest, TalkBubbleLosesItsEmoticons)
{
    Spawn("spawn|avatar\nnetID|5\n");
    Call(RemoteCall("OnTalkBubble").Uint32(1, 5).String(2, "hi :) >:( there").Uint32(3, 1).Uint32(4, 1));
    EXPECT_TRUE(log.HasLine("Not built yet: SetFaceFromText 5"));
    EXPECT_TRUE(log.HasLine("Not built yet: AddBubble 5 \"hi   there\" kind 1 replace"));
    log.Clear();
    Call(RemoteCall("OnTalkBubble").Uint32(1, 5).String(2, ":)"));
    EXPECT_FALSE(log.Contains("AddBubble"));
    Call(RemoteCall("OnTalkBubble").Uint32(1, 6).String(2, "hi"));
    EXPECT_TRUE(log.HasLine("Unable to find netObj 6"));
}
}  // namespace
