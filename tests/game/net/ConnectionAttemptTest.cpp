// The life of one connection attempt, against this test's servers on the manual clock: the player cancels it
// at one stage or another, with the Cancel button of the connect overlay, and after that nothing of it goes on:
// for 15 s no request reaches a web service, the game server sees no new connection and no packet but the
// goodbye, and the logon menu stays. Then the player connects again from the logon menu, logs on, and stays on.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/FileText.h"
#include "tests/support/TestTime.h"
#include "vantor/core/Entity.h"

namespace
{
// The stage of the attempt at which the player cancels.
enum class Stage
{
    BeforeAddressRequest,  // the platform has not given the address request a connection yet
    BeforeAddressReply,    // the address service has the request, its reply is on the way
    DuringHandshake,       // the game server's address is known, the connect request is out, no answer yet
    AfterPrompt,           // logged on; a delayed call of the server waits
    DuringItemData,        // the client asked for fresh item data
    DuringDownload,        // an item file is coming in
    AfterTimeOut,          // the connect timed out and the retry waits
};

struct StageRow
{
    Stage stage;
    const char* name;
    bool connected;  // the game server had the client connected when the player cancelled
};

const StageRow kStages[] = {
    {Stage::BeforeAddressRequest, "BeforeAddressRequest", false},
    {Stage::BeforeAddressReply, "BeforeAddressReply", false},
    {Stage::DuringHandshake, "DuringHandshake", false},
    {Stage::AfterPrompt, "AfterPrompt", true},
    {Stage::DuringItemData, "DuringItemData", true},
    {Stage::DuringDownload, "DuringDownload", true},
    {Stage::AfterTimeOut, "AfterTimeOut", false},
};

const uint8_t kItemDataType = 16;
const double kQuietMs = 15000.0;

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

TEST_P(ConnectionAttemptTest, CancelEndsEverythingOfTheAttemptAndTheNextLogonStays)
{
    const StageRow& row = GetParam();
    ReachStage(row.stage);
    ASSERT_FALSE(HasFatalFailure());
    content().RouteReply("/game/one.qvtex", {Ok(kFile)});

    ASSERT_TRUE(TapOn("InitConnection", "Cancel"));
    ASSERT_TRUE(log.HasLine("Canceled logon."));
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
    if (row.connected)
        ASSERT_TRUE(AcceptLogon(0));

    bool everConnected = false;
    const double until = clock.Now() + kQuietMs;
    ASSERT_TRUE(Drive(
        "15 s after the cancel",
        [&] {
            everConnected = everConnected || ENetClientInstance()->connected;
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
    EXPECT_EQ(after, row.connected ? std::vector<std::string>{"action|quit"} : std::vector<std::string>{});
    EXPECT_NE(Find("OnlineMenu"), nullptr);
    EXPECT_EQ(Find("InitConnection"), nullptr);
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/one.qvtex"));
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/one.qvtex.part"));
    if (row.stage == Stage::DuringItemData)
        EXPECT_FALSE(FileExists(scope.dir() + "cache/items.dat"));

    // The player connects again from the logon menu.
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
