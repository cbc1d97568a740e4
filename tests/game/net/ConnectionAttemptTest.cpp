// The life of one connection attempt, against this test's servers on the manual clock: the player leaves it at
// one stage or another, by the Cancel button of the connect overlay, by the world select's Back (clicked or
// Escape) or by the pause menu's "Exit World", or the server logs the player off; after that nothing of it goes
// on: for 15 s no request reaches a web service, the game server sees no new connection and no packet but the
// goodbye, no overlay and no dialog shows, and the screen the player went to stays. Then the player connects
// again from the logon menu, logs on, and stays on.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/FileText.h"
#include "tests/support/TestTime.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/Entity.h"

namespace
{
// The stage of the attempt at which the player leaves it.
enum class Stage
{
    BeforeAddressRequest,      // the platform has not given the address request a connection yet
    BeforeAddressReply,        // the address service has the request, its reply is on the way
    DuringHandshake,           // the game server's address is known, the connect request is out, no answer yet
    AfterPrompt,               // logged on; a delayed call of the server waits
    DuringItemData,            // the client asked for fresh item data
    DuringDownload,            // an item file is coming in
    AfterTimeOut,              // the connect timed out and the retry waits
    WorldSelectRetryQueued,    // on the world select screen the connection was lost and the retry waits
    WorldSelectDelayedDialog,  // on the world select screen a dialog the server sent with a delay waits
    WorldRetryQueued,          // in a world, the pause menu open, the connection was lost and the retry waits
};

// The way out.
enum class Way
{
    Cancel,     // the connect overlay's Cancel
    Back,       // the world select's Back, clicked
    Escape,     // the world select's Back, by its key
    ExitWorld,  // the pause menu's "Exit World"
    Logoff,     // the server's "action|logoff"
};

struct StageRow
{
    Stage stage;
    Way way;
    const char* name;
    bool goodbye;         // the game server had the client connected when the player left: it gets "action|quit"
    const char* dropped;  // the log line of what was waiting for the attempt, or null
};

const char* const kRetryDropped = "Dropping OnReconnect of ended connection attempt 1";
const char* const kDialogDropped = "Dropping OnDialogRequest of ended connection attempt 1";

const StageRow kStages[] = {
    {Stage::BeforeAddressRequest, Way::Cancel, "BeforeAddressRequest", false, nullptr},
    {Stage::BeforeAddressReply, Way::Cancel, "BeforeAddressReply", false, nullptr},
    {Stage::DuringHandshake, Way::Cancel, "DuringHandshake", false, nullptr},
    {Stage::AfterPrompt, Way::Cancel, "AfterPrompt", true, kRetryDropped},
    {Stage::DuringItemData, Way::Cancel, "DuringItemData", true, nullptr},
    {Stage::DuringDownload, Way::Cancel, "DuringDownload", true, nullptr},
    {Stage::AfterTimeOut, Way::Cancel, "AfterTimeOut", false, kRetryDropped},
    {Stage::WorldSelectRetryQueued, Way::Back, "WorldSelectBackWithARetryQueued", false, kRetryDropped},
    {Stage::WorldSelectRetryQueued, Way::Escape, "WorldSelectEscapeWithARetryQueued", false, kRetryDropped},
    {Stage::WorldSelectDelayedDialog, Way::Back, "WorldSelectBackWithADelayedDialog", true, kDialogDropped},
    {Stage::WorldSelectDelayedDialog, Way::Escape, "WorldSelectEscapeWithADelayedDialog", true, kDialogDropped},
    {Stage::WorldRetryQueued, Way::ExitWorld, "ExitWorldWithARetryQueued", false, kRetryDropped},
    {Stage::WorldSelectDelayedDialog, Way::Logoff, "LogoffWithADelayedDialog", false, kDialogDropped},
};

const uint8_t kWorldDataType = 4;
const uint8_t kInventoryType = 9;
const uint8_t kItemDataType = 16;
const double kQuietMs = 15000.0;
const char* const kDialog = "add_label|big|Welcome back|left\nend_dialog|greet|Cancel|OK\n";

std::string Ok(const std::string& body)
{
    return HttpReply(200, "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

class ConnectionAttemptTest : public OnlineFlowTest, public ::testing::WithParamInterface<StageRow>
{
protected:
    Entity* Find(const std::string& name) { return app()->GetEntityRoot()->FindEntityByName(name); }

    // Taps the named button of the named screen.
    ::testing::AssertionResult TapOn(const std::string& screen, const std::string& name)
    {
        Entity* parent = Find(screen);
        if (!parent)
            return ::testing::AssertionFailure() << "no " << screen;
        return Tap(parent->FindEntityByName(name));
    }

    // The remote call "OnInitialLogonAccepted" as the server makes it.
    bool AcceptLogon(uint32_t hash)
    {
        return game().SendRemoteCall(
            RemoteCall("OnInitialLogonAccepted").Uint32(1, hash).String(2, servers.GetAddress()).String(3, ""));
    }

    // Brings the attempt to the row's stage.
    void ReachStage(Stage stage)
    {
        switch (stage)
        {
        case Stage::BeforeAddressRequest:
            service().AddReply(Ok(AddressReply()));
            answerLinks = false;
            StartConnection();
            break;
        case Stage::BeforeAddressReply:
            // The status line goes with the pump that reads the request, the rest with the next one.
            service().AddChunkedReply({"HTTP/1.0 200 OK\r\n", "\r\n" + AddressReply() + "QVENDMARKERBS1001"});
            StartConnection();
            ASSERT_TRUE(Drive("the address request", [this] { return service().GetRequests().size() == 1; }));
            break;
        case Stage::DuringHandshake:
            service().AddReply(Ok(AddressReply()));
            StartConnection();
            // The connect request leaves in the frame that reads the reply; the loop stops before the next pump.
            ASSERT_TRUE(Drive("the connect request",
                              [] { return ENetClientInstance()->GetState() == ENetClientState::Connecting; }));
            break;
        case Stage::AfterPrompt:
            ASSERT_TRUE(LogOn());
            ASSERT_TRUE(game().SendRemoteCall(RemoteCall("OnReconnect"), 3000));
            ASSERT_TRUE(Drive("the delayed call received", [this] { return game().AllSentAcknowledged(); }));
            break;
        case Stage::DuringItemData:
            ASSERT_TRUE(LogOn());
            ASSERT_TRUE(AcceptLogon(ItemDataWriter::Hash(Blob())));
            ASSERT_TRUE(
                Drive("the refresh request", [this] { return CountAction("action|refresh_item_data\n") == 1; }));
            break;
        case Stage::DuringDownload:
        {
            ASSERT_TRUE(LogOn());
            ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", Blob()));
            // Many small pieces: the transfer is under way when the player cancels.
            std::vector<std::string> chunks{
                HttpReply(200, "Content-Length: " + std::to_string(kFile.size()) + "\r\n", "")};
            for (size_t at = 0; at < kFile.size(); at += 64)
                chunks.push_back(kFile.substr(at, 64));
            content().RouteReply("/game/one.qvtex", chunks);
            ASSERT_TRUE(AcceptLogon(ItemDataWriter::Hash(Blob())));
            const std::string part = scope.dir() + "cache/game/one.qvtex.part";
            ASSERT_TRUE(Drive("part of the file", [&] { return !ReadFileText(part).empty(); }));
            break;
        }
        case Stage::WorldSelectRetryQueued:
            ReachWorldSelect();
            ASSERT_FALSE(HasFatalFailure());
            LoseConnection();
            break;
        case Stage::WorldSelectDelayedDialog:
            ReachWorldSelect();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(game().SendRemoteCall(RemoteCall("OnDialogRequest").String(1, kDialog), 3000));
            ASSERT_TRUE(Drive("the delayed dialog received", [this] { return game().AllSentAcknowledged(); }));
            break;
        case Stage::WorldRetryQueued:
        {
            ReachWorldSelect();
            ASSERT_FALSE(HasFatalFailure());
            ServerUpdateRecord world;
            world.packetType = kWorldDataType;
            ASSERT_TRUE(
                game().SendUpdate(world, WorldBlobWriter::Write("TEST", 2, 2, std::vector<ServerTile>(4), {}, 0)));
            ASSERT_TRUE(Drive("the world", [this] { return Find("MENU") && !Find("WorldSelectDeleting"); }));
            ASSERT_TRUE(Tap(Find("MENU")));
            ASSERT_TRUE(Drive("the pause menu", [this] { return Find("PauseMenu") != nullptr; }));
            // It fades in before it takes clicks.
            const double shown = clock.Now() + 600;
            ASSERT_TRUE(Drive("the pause menu faded in", [&] { return clock.Now() >= shown; }));
            LoseConnection();
            break;
        }
        case Stage::AfterTimeOut:
        {
            // Nobody listens on this port of our own address.
            const uint16_t deadPort = GameTestServer(servers.GetAddress()).GetPort();
            service().AddReply(Ok("server|" + servers.GetAddress() + "\nport|" + std::to_string(deadPort) + "\n"));
            StartConnection();
            ASSERT_TRUE(Drive(
                "the time-out", [] { return ENetClientInstance()->GetState() == ENetClientState::TimedOut; },
                DriveLimits{25.0, 4000, kDriveLoopRealMs, 200}));
            break;
        }
        }
    }

    // The road to the world select screen: the cached item data is current, so the client enters the game at
    // once; the server sends the inventory, which closes the overlay, and its world list.
    void ReachWorldSelect()
    {
        const std::vector<uint8_t> items = ItemDataWriter::Write({ItemDataRecord()});
        ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", items));
        ASSERT_TRUE(LogOn());
        ASSERT_TRUE(AcceptLogon(ItemDataWriter::Hash(items)));
        ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
        ServerUpdateRecord inventory;
        inventory.packetType = kInventoryType;
        ASSERT_TRUE(game().SendUpdate(inventory));
        ASSERT_TRUE(game().SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, "default|START\n")));
        ASSERT_TRUE(
            Drive("the world select screen", [this] { return Find("WorldSelectMenu") && !Find("InitConnection"); }));
    }

    // The server goes away without a word; the client's retry waits 2 s.
    void LoseConnection()
    {
        game().DropPeer();
        ASSERT_TRUE(
            Drive("the loss", [] { return ENetClientInstance()->GetState() == ENetClientState::Disconnected; }));
        ASSERT_TRUE(log.HasLine("Disconnected?! Will attempt to reconnect..."));
    }

    // The player (or the server) leaves the attempt.
    void Leave(Way way)
    {
        switch (way)
        {
        case Way::Cancel:
            ASSERT_TRUE(TapOn("InitConnection", "Cancel"));
            ASSERT_TRUE(log.HasLine("Canceled logon."));
            break;
        case Way::Back:
            ASSERT_TRUE(TapOn("WorldSelectMenu", "Back"));
            break;
        case Way::Escape:
        {
            PlayerInput player([this] { Frame(); });
            player.Escape();
            ASSERT_NE(Find("OnlineMenu"), nullptr) << "Escape pressed Back";
            break;
        }
        case Way::ExitWorld:
            ASSERT_TRUE(TapOn("PauseMenu", "Quit"));
            break;
        case Way::Logoff:
            ASSERT_TRUE(game().SendText(kServerControlText, "action|logoff\n"));
            ASSERT_TRUE(Drive("the logoff", [] { return ENetClientInstance()->GetPeer() == nullptr; }));
            break;
        }
    }

    // The item data the server offers: one item with one file on the content host.
    std::vector<uint8_t> Blob()
    {
        ItemDataRecord item;
        item.textureFile = "one.qvtex";
        item.textureHash = ItemDataWriter::Hash(kFile);
        return ItemDataWriter::Write({item});
    }

    const std::string kFile = std::string(16 * 1024, 'f');
};

std::string StageName(const ::testing::TestParamInfo<StageRow>& info) { return info.param.name; }
void PrintTo(const StageRow& row, std::ostream* out) { *out << row.name; }
}  // namespace

TEST_P(ConnectionAttemptTest, LeavingEndsEverythingOfTheAttemptAndTheNextLogonStays)
{
    const StageRow& row = GetParam();
    ReachStage(row.stage);
    ASSERT_FALSE(HasFatalFailure());
    content().RouteReply("/game/one.qvtex", {Ok(kFile)});

    Leave(row.way);
    ASSERT_FALSE(HasFatalFailure());
    answerLinks = true;
    const size_t serviceRequests = service().GetRequests().size();
    const size_t contentRequests = content().GetRequests().size();
    const int connects = game().GetConnectCount();
    const size_t received = game().GetReceived().size();
    log.Clear();
    if (row.stage == Stage::DuringItemData)
    {
        // The server answers all the same.
        const std::vector<uint8_t> blob = Blob();
        ServerUpdateRecord itemData;
        itemData.packetType = kItemDataType;
        ASSERT_TRUE(game().SendUpdate(itemData, blob));
    }
    if (row.goodbye)
        ASSERT_TRUE(AcceptLogon(0));

    bool everConnected = false;
    // The overlay of the attempt may still be fading out; once gone it must not come back.
    bool overlayGone = false;
    bool overlayBack = false;
    bool everDialog = false;
    const double until = clock.Now() + kQuietMs;
    ASSERT_TRUE(Drive(
        "15 s after leaving",
        [&] {
            everConnected = everConnected || ENetClientInstance()->connected;
            const bool overlay = Find("InitConnection") != nullptr;
            overlayBack = overlayBack || (overlayGone && overlay);
            overlayGone = overlayGone || !overlay;
            everDialog = everDialog || Find("GenericDialog") != nullptr;
            return clock.Now() >= until;
        },
        DriveLimits{25.0, 1000, 60000, 200}));
    EXPECT_EQ(service().GetRequests().size(), serviceRequests);
    EXPECT_EQ(content().GetRequests().size(), contentRequests);
    EXPECT_EQ(game().GetConnectCount(), connects);
    EXPECT_FALSE(everConnected);
    EXPECT_FALSE(log.Contains("Connection succeeded."));
    std::vector<std::string> after;
    for (size_t i = received; i < game().GetReceived().size(); i++)
        after.push_back(game().GetReceived()[i].Text());
    EXPECT_EQ(after, row.goodbye ? std::vector<std::string>{"action|quit"} : std::vector<std::string>{});
    // The server's logoff leaves the player on the world select screen, the others on the logon menu (Exit World with
    // the connection down has nowhere else to go).
    const bool onWorldSelect = row.way == Way::Logoff;
    EXPECT_NE(Find(onWorldSelect ? "WorldSelectMenu" : "OnlineMenu"), nullptr);
    EXPECT_EQ(Find("InitConnection"), nullptr);
    EXPECT_FALSE(overlayBack);
    EXPECT_FALSE(everDialog);
    if (row.dropped)
        EXPECT_TRUE(log.HasLine(row.dropped));
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/one.qvtex"));
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/one.qvtex.part"));
    if (row.stage == Stage::DuringItemData)
        EXPECT_FALSE(FileExists(scope.dir() + "cache/items.dat"));

    // The player connects again from the logon menu.
    if (onWorldSelect)
        ASSERT_TRUE(TapOn("WorldSelectMenu", "Back"));
    service().AddReply(Ok(AddressReply()));
    ASSERT_TRUE(TapOn("OnlineMenu", "Start"));
    ASSERT_TRUE(Drive("the connection", [this] {
        return game().HasPeer() && ENetClientInstance()->GetState() == ENetClientState::Connected;
    }));
    const int connectsAfter = game().GetConnectCount();
    EXPECT_EQ(connectsAfter, connects + 1);
    game().ClearReceived();
    ASSERT_TRUE(game().SendLogonPrompt());
    ASSERT_TRUE(Drive("the logon text", [this] { return !game().ReceivedOfKind(kServerActionText).empty(); }));
    const int disconnects = game().GetDisconnectCount();
    const size_t requests = service().GetRequests().size();
    const double stay = clock.Now() + kQuietMs;
    ASSERT_TRUE(Drive(
        "15 s on", [&] { return clock.Now() >= stay; }, DriveLimits{25.0, 1000, 60000, 200}));
    EXPECT_TRUE(ENetClientInstance()->connected);
    EXPECT_EQ(ENetClientInstance()->GetState(), ENetClientState::Connected);
    EXPECT_EQ(game().GetConnectCount(), connectsAfter);
    EXPECT_EQ(game().GetDisconnectCount(), disconnects);
    EXPECT_EQ(service().GetRequests().size(), requests);
    EXPECT_NE(Find("InitConnection"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stages, ConnectionAttemptTest, ::testing::ValuesIn(kStages), StageName);

// The retry of a connection lost in a world, the pause menu open: the menu goes with the world, it does not stay
// over the overlay and the world select screen that follow.
TEST_F(ConnectionAttemptTest, APauseMenuOpenWhenTheConnectionIsLostGoesWithTheWorld)
{
    ReachStage(Stage::WorldRetryQueued);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Find("PauseMenu"), nullptr);
    service().AddReply(Ok(AddressReply()));
    ASSERT_TRUE(Drive("the retry", [this] { return Find("InitConnection") != nullptr; }));
    ASSERT_TRUE(Drive("the connection again", [this] {
        return game().HasPeer() && ENetClientInstance()->GetState() == ENetClientState::Connected;
    }));
    EXPECT_EQ(Find("PauseMenu"), nullptr);
    EXPECT_EQ(Find("MENU"), nullptr);
}

// After the item chain the game is entered; the server accepting the same logon again, with the same item data
// hash or another, changes nothing: no second "enter_game", no request for item data, the table stays.
TEST_F(ConnectionAttemptTest, ARepeatedAcceptanceAfterTheChainIsIgnored)
{
    ReachWorldSelect();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint8_t> items = ItemDataWriter::Write({ItemDataRecord()});
    struct Row
    {
        const char* name;
        uint32_t hash;
    };
    const Row rows[] = {{"the same hash", ItemDataWriter::Hash(items)}, {"another hash", ItemDataWriter::Hash(items) + 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        log.Clear();
        ASSERT_TRUE(AcceptLogon(row.hash));
        ASSERT_TRUE(Drive("the call received", [this] { return game().AllSentAcknowledged(); }));
        const double until = clock.Now() + 2000.0;
        ASSERT_TRUE(Drive("two seconds", [&] { return clock.Now() >= until; }));
        EXPECT_TRUE(log.HasLine("Ignoring a repeated acceptance of the same logon"));
        EXPECT_EQ(CountAction("action|enter_game\n"), 1);
        EXPECT_EQ(CountAction("action|refresh_item_data\n"), 0);
        EXPECT_FALSE(flow().IsItemChainRunning());
        EXPECT_EQ(app()->GetItemInfoManager().GetItemCount(), 1);
        EXPECT_NE(Find("WorldSelectMenu"), nullptr);
        EXPECT_EQ(Find("InitConnection"), nullptr);
    }
}
