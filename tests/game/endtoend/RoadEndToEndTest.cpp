// The road from the connect flow to the world select menu, in the program's own start-up and main loop on the
// SDL backend (under the test run's X display), driven by this test's game server with real packets: the logon
// acceptance, the item data, the item files from the content host, "enter game", the inventory, the world list,
// the server's control texts and the account call; then the server refuses the logon and the client leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/support/FileText.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/core/Entity.h"

namespace
{
const char* const kPassword = "roadSecret77";
const uint8_t kItemDataType = 16;
const uint8_t kInventoryType = 9;

class RoadEndToEnd : public SdlProgramTest
{
protected:
    RoadEndToEnd() : SdlProgramTest(WithContentHost()) {}

    Entity* Overlay() { return AppInstance()->GetEntityRoot()->FindEntityByName("InitConnection"); }
    uint32_t Now() { return AppInstance()->GetTickMs(AppInstance()->GetPreferredTiming()); }
};
}  // namespace

TEST_F(RoadEndToEnd, FromTheConnectFlowToTheWorldSelectMenuAndOutOnARefusedLogon)
{
    const std::string sheet = "the road's tile sheet", sound = "the road's sound";
    ItemDataRecord block;
    block.id = 1;
    block.name = "Block";
    block.textureFile = "road_sheet.qvtex";
    block.textureHash = ItemDataWriter::Hash(sheet);
    block.extraFile = "audio/road/sound.wav";
    block.extraFileHash = ItemDataWriter::Hash(sound);
    const std::vector<uint8_t> blob = ItemDataWriter::Write({ItemDataRecord(), block});
    servers.ContentHost().RouteReply("/files/game/road_sheet.qvtex", {OkReply(sheet)});
    servers.ContentHost().RouteReply("/files/audio/road/sound.wav", {OkReply(sound)});
    servers.AddressService().AddReply(
        OkReply("server|" + servers.GetAddress() + "\nport|" + std::to_string(servers.Game().GetPort()) + "\n"));

    ASSERT_TRUE(StartUp("service=" + servers.ServiceOption()));
    ASSERT_TRUE(RunIteration());
    App* app = AppInstance();
    GameTestServer& game = servers.Game();

    StartConnection();
    ASSERT_TRUE(Run("the connection", [&] { return ENetClientInstance()->connected && game.HasPeer(); }));
    ASSERT_TRUE(game.SendLogonPrompt());
    ASSERT_TRUE(Run("the logon text", [&] { return !game.ReceivedOfKind(kServerActionText).empty(); }));

    // 1, 2: the logon is accepted with a hash the client has no data for, so it asks for the item data.
    ASSERT_TRUE(game.SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                                        .Uint32(1, ItemDataWriter::Hash(blob))
                                        .String(2, servers.GetAddress())
                                        .String(3, "files/")));
    ASSERT_TRUE(Run("the refresh request", [&] { return Sent("action|refresh_item_data\n"); }));

    // 3, 4, 5: the item data, both item files fetched and verified, then "enter game".
    ServerUpdateRecord items;
    items.packetType = kItemDataType;
    ASSERT_TRUE(game.SendUpdate(items, blob));
    ASSERT_TRUE(Run("enter_game", [&] { return Sent("action|enter_game\n"); }));
    EXPECT_EQ(servers.ContentHost().GetRequests().size(), 2u);
    EXPECT_EQ(ReadFileText(m_dir + "cache/game/road_sheet.qvtex"), sheet);
    EXPECT_EQ(ReadFileText(m_dir + "cache/audio/road/sound.wav"), sound);
    EXPECT_EQ(ReadFileBytes(m_dir + "cache/items.dat"), std::vector<unsigned char>(blob.begin(), blob.end()));
    ASSERT_NE(Overlay(), nullptr);

    // 6: the inventory reaches its reader and the overlay fades out, gone half a second later.
    ServerUpdateRecord inventory;
    inventory.packetType = kInventoryType;
    ASSERT_TRUE(game.SendUpdate(inventory, {0, 2, 18, 0, 1, 0, 32, 0, 1, 0}));
    ASSERT_TRUE(Run("the inventory", [&] { return GameLogicInstance()->GetPlayerItems().FindItem(32) != nullptr; }));
    EXPECT_NE(GameLogicInstance()->GetPlayerItems().FindItem(18), nullptr);
    const uint32_t closedAt = Now();
    EXPECT_NE(Overlay(), nullptr);
    ASSERT_TRUE(Run("the overlay gone", [&] { return Overlay() == nullptr; }));
    // Each step moves the clock 20 ms: the fade ends within one step of 500 ms.
    EXPECT_GE(Now(), closedAt + 500 - 20);
    EXPECT_LE(Now(), closedAt + 500 + 40);

    // 7: the world list reaches the world select menu.
    const std::string worlds = "default|START\nadd_floater|START|3|0.8\n";
    ASSERT_TRUE(game.SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, worlds)));
    ASSERT_TRUE(Run("the world select menu", [&] {
        Entity* menu = AppInstance()->GetEntityRoot()->FindEntityByName("WorldSelectMenu");
        return menu && menu->FindEntityByName("button|START");
    }));

    // 8, 9: the account call sent to a net object that does not exist (its warning hides the password), then a
    // server line shown as it is, never used as a format; reliable packets arrive in order.
    const ServerVariantList account =
        RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "roadquill").String(3, kPassword);
    ASSERT_TRUE(game.SendRemoteCall(account, -1, 12));
    ASSERT_TRUE(game.SendText(kServerControlText, "action|log\nmsg|Rates: 100%s%d\n"));
    ASSERT_TRUE(Run("the log line", [&] { return log.Contains("Rates: 100%s%d"); }));
    EXPECT_FALSE(GameLogicInstance()->HasAccount());
    ASSERT_TRUE(game.SendRemoteCall(account));
    ASSERT_TRUE(Run("the account", [&] { return GameLogicInstance()->HasAccount(); }));
    EXPECT_EQ(app->GetSaveVar("krellid_name")->GetString(), "roadquill");
    EXPECT_EQ(app->GetSaveVar("krellid_password")->GetString(), kPassword);

    // 10: a refused logon: the client says it quits and its host goes; the frames after run without a peer.
    ASSERT_TRUE(game.SendText(kServerControlText, "action|logon_fail\n"));
    ASSERT_TRUE(Run("the quit text", [&] { return !game.ReceivedOfKind(kServerControlText).empty(); }));
    EXPECT_EQ(game.ReceivedOfKind(kServerControlText)[0].Text(), "action|quit");
    ASSERT_TRUE(Run("the host gone", [&] { return ENetClientInstance()->GetState() == ENetClientState::Idle; }));
    EXPECT_EQ(ENetClientInstance()->GetPeer(), nullptr);
    const uint32_t goneAt = Now();
    ASSERT_TRUE(Run("a second without a peer", [&] { return Now() >= goneAt + 1000; }));
    EXPECT_TRUE(m_running);

    app->RequestExit(nullptr);
    ASSERT_TRUE(Run("the end of the main loop", [&] { return !m_running; }));
    ShutDownProgram();
    EXPECT_EQ(AppInstance(), nullptr);

    const std::string saved = ReadFileText(m_dir + "save.dat");
    EXPECT_NE(saved.find("krellid_password"), std::string::npos);
    EXPECT_EQ(saved.find(kPassword), std::string::npos);
    const std::string logFile = ReadFileText(m_dir + "log.txt");
    EXPECT_NE(logFile.find("Entering game..."), std::string::npos);
    EXPECT_EQ(logFile.find(kPassword), std::string::npos);
    EXPECT_FALSE(log.Contains(kPassword));
}
