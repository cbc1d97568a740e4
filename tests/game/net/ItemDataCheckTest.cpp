// The item data check after the logon and the receipt of fresh item data, against this test's game server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/FileText.h"

namespace
{
// Fixture for the item data check on top of a logged-on flow; its helpers write cache files into
// the scope's folder, push item data from the test server and wait on the manual clock.
class ItemDataCheck : public LoggedOnFlowTest
{
protected:
    ItemInfoManager& items() { return app()->GetItemInfoManager(); }
    void PutCacheFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(WriteFileText(scope.dir() + "cache/" + name, bytes));
    }
    // Update packet type 16, as the server sends it.
    bool SendItemData(const std::vector<uint8_t>& blob)
    {
        ServerUpdateRecord record;
        record.packetType = 16;
        return game().SendUpdate(record, blob);
    }
    // Lets the client and server run for a second of the manual clock.
    void Settle()
    {
        // The target is fixed before driving, so the predicate compares each later reading of the
        // clock with one deadline.
        const double until = clock.Now() + 1000.0;
        ASSERT_TRUE(Drive("a second", [&] { return clock.Now() >= until; }));
    }
};
}  // namespace

// A cached file whose hash matches the accepted logon is loaded as is, and the flow goes straight
// on to entering the game.
TEST_F(ItemDataCheck, MatchingCachedDataIsUsedWithoutARefresh)
{
    ItemDataRecord rock;
    rock.name = "Rock";
    const std::vector<uint8_t> blob = ItemDataWriter::Write({rock});
    PutCacheFile("items.dat", blob);

    // The arguments are the hash the server announces, then the content host and the content path,
    // which the flow keeps.
    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "cdn/");
    ASSERT_TRUE(items().IsLoaded());
    EXPECT_EQ(items().GetItem(0).name, "Rock");
    EXPECT_EQ(flow().GetContentHost(), servers.GetAddress());
    EXPECT_EQ(flow().GetContentPath(), "cdn/");
    EXPECT_TRUE(log.HasLine("Processing connection..."));
    EXPECT_TRUE(log.HasLine("We'll need to update 0 files."));
    // Nothing to fetch: straight on to the game.
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    // Comparing the whole list also shows that no refresh request was sent.
    EXPECT_EQ(Actions(), std::vector<std::string>{"action|enter_game\n"});
    EXPECT_FALSE(flow().IsItemChainRunning());
}

TEST_F(ItemDataCheck, StaleDataAsksForARefreshOnceAndIgnoresARepeatedAcceptance)
{
    const std::vector<uint8_t> blob = ItemDataWriter::Write({ItemDataRecord()});
    PutCacheFile("items.dat", blob);
    // Adding one makes the announced hash differ from the cached file's hash.
    CheckItemData(ItemDataWriter::Hash(blob) + 1, servers.GetAddress(), "p/");
    ASSERT_TRUE(Drive("the refresh request", [this] { return !Actions().empty(); }));
    const ReceivedGamePacket refresh = game().ReceivedOfKind(kServerActionText).back();
    EXPECT_EQ(std::string(refresh.bytes.begin(), refresh.bytes.end()),
              std::string("\x02\0\0\0action|refresh_item_data\n\0", 30));
    EXPECT_FALSE(items().IsLoaded());

    // While the chain waits for the data, a second acceptance changes nothing.
    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "p/");
    EXPECT_TRUE(log.HasLine("Ignoring a repeated logon acceptance while items update"));
    Settle();
    EXPECT_EQ(Actions(), std::vector<std::string>{"action|refresh_item_data\n"});
    EXPECT_FALSE(items().IsLoaded());
}

// No cache file is written here, so the announced hash of 0 must still lead to a refresh request
// rather than a match.
TEST_F(ItemDataCheck, MissingFileNeverMatchesEvenAHashOfZero)
{
    CheckItemData(0, servers.GetAddress(), "p/");
    ASSERT_TRUE(Drive("the refresh request", [this] { return !Actions().empty(); }));
    Settle();
    EXPECT_EQ(Actions(), std::vector<std::string>{"action|refresh_item_data\n"});
    EXPECT_FALSE(items().IsLoaded());
}

TEST_F(ItemDataCheck, ReceivedDataIsStoredLoadedAndLeadsOn)
{
    ItemDataRecord rock;
    rock.name = "Rock";
    const std::vector<uint8_t> blob = ItemDataWriter::Write({rock, ItemDataRecord()});
    // There is no cache file, so any announced hash leads to a request; the data is then handed to
    // the client directly.
    CheckItemData(1234, servers.GetAddress(), "p/");
    ReceiveItemData(blob.data(), blob.size());
    EXPECT_EQ(ReadFileBytes(scope.dir() + "cache/items.dat"), std::vector<unsigned char>(blob.begin(), blob.end()));
    // The stored file must equal the received bytes, with no temporary file left beside it.
    EXPECT_FALSE(FileExists(scope.dir() + "cache/items.dat.tmp"));
    ASSERT_EQ(items().GetItemCount(), 2);
    EXPECT_EQ(items().GetItem(0).name, "Rock");
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
}

TEST_F(ItemDataCheck, DamagedDataChangesNothing)
{
    ItemDataRecord old;
    old.name = "Old";
    const std::vector<uint8_t> oldBlob = ItemDataWriter::Write({old});
    PutCacheFile("items.dat", oldBlob);
    // The old table is loaded first so that the test can show it survives the damaged data.
    ASSERT_TRUE(items().Load(oldBlob.data(), oldBlob.size()));
    CheckItemData(99, servers.GetAddress(), "p/");

    std::vector<uint8_t> damaged = ItemDataWriter::Write({ItemDataRecord(), ItemDataRecord()});
    // Cutting three bytes off the two-record blob leaves the 129 bytes named in the log line
    // below.
    damaged.resize(damaged.size() - 3);
    ReceiveItemData(damaged.data(), damaged.size());
    EXPECT_TRUE(ConsoleHas("`4The server's item data is damaged.``"));
    EXPECT_TRUE(log.HasLine("Item data of 129 bytes is damaged, ignoring it"));
    EXPECT_EQ(items().GetItem(0).name, "Old");
    EXPECT_EQ(ReadFileBytes(scope.dir() + "cache/items.dat"),
              std::vector<unsigned char>(oldBlob.begin(), oldBlob.end()));
    Settle();
    // After damaged data the flow stops: it never sends enter_game.
    EXPECT_EQ(CountAction("action|enter_game\n"), 0);
}

TEST_F(ItemDataCheck, UnwritableCacheStopsTheFlow)
{
    // A folder in the file's place cannot be replaced by it.
    ASSERT_EQ(mkdir((scope.dir() + "cache/items.dat").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((scope.dir() + "cache/items.dat/x").c_str(), 0755), 0);
    const std::vector<uint8_t> blob = ItemDataWriter::Write({ItemDataRecord()});
    CheckItemData(1, servers.GetAddress(), "p/");
    ReceiveItemData(blob.data(), blob.size());
    EXPECT_TRUE(ConsoleHas("Error writing cache/items.dat.  Who knows what's going to happen now!"));
    // A failed write leaves neither the new file nor its temporary file behind.
    EXPECT_FALSE(FileExists(scope.dir() + "cache/items.dat.tmp"));
    Settle();
    EXPECT_EQ(CountAction("action|enter_game\n"), 0);
}

namespace
{
struct UnaskedRow
{
    const char* name;
    bool refresh;  // the cached data was stale: the chain asked for the data and took it
};

// Runs the test below once for each row: once with the chain ended from the cache and once with it
// ended after a refresh.
class UnaskedItemData : public ItemDataCheck, public ::testing::WithParamInterface<UnaskedRow>
{};

std::string UnaskedName(const ::testing::TestParamInfo<UnaskedRow>& info) { return info.param.name; }
// Lets gtest print a row by its name.
void PrintTo(const UnaskedRow& row, std::ostream* out) { *out << row.name; }
}  // namespace

TEST_P(UnaskedItemData, AfterTheChainIsLoggedAndIgnored)
{
    ItemDataRecord rock;
    rock.name = "Rock";
    const std::vector<uint8_t> taken = ItemDataWriter::Write({rock});
    // With the file cached, the announced hash matches and no refresh is asked for; without it,
    // the chain asks for the data, which the test then sends.
    if (!GetParam().refresh)
        PutCacheFile("items.dat", taken);
    // The logon acceptance is sent as the server's remote call, with the hash, the host and the
    // path as its parameters 1 to 3.
    ASSERT_TRUE(game().SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                                          .Uint32(1, ItemDataWriter::Hash(taken))
                                          .String(2, servers.GetAddress())
                                          .String(3, "p/")));
    if (GetParam().refresh)
    {
        ASSERT_TRUE(Drive("the refresh request", [this] { return CountAction("action|refresh_item_data\n") == 1; }));
        ASSERT_TRUE(SendItemData(taken));
    }
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    ASSERT_EQ(items().GetItem(0).name, "Rock");

    // The chain has ended: data now would replace the table under the world and enter the game again.
    ItemDataRecord other;
    other.name = "Other";
    // Clearing the log makes the check below see only lines written after the unasked data
    // arrives.
    log.Clear();
    ASSERT_TRUE(SendItemData(ItemDataWriter::Write({other, ItemDataRecord()})));
    // Waiting for the acknowledgment makes sure the client has received the data before the
    // results are checked.
    ASSERT_TRUE(Drive("the data received", [this] { return game().AllSentAcknowledged(); }));
    Settle();
    // 137 is the size of the two-record blob sent just above.
    EXPECT_TRUE(log.HasLine("Ignoring 137 bytes of item data nobody asked for"));
    EXPECT_EQ(items().GetItemCount(), 1);
    EXPECT_EQ(items().GetItem(0).name, "Rock");
    EXPECT_EQ(ReadFileBytes(scope.dir() + "cache/items.dat"), std::vector<unsigned char>(taken.begin(), taken.end()));
    EXPECT_EQ(CountAction("action|enter_game\n"), 1);
    // The refresh count is 1 only in the row where the chain itself asked for the data.
    EXPECT_EQ(CountAction("action|refresh_item_data\n"), GetParam().refresh ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Chains, UnaskedItemData,
                         ::testing::Values(UnaskedRow{"FromTheCache", false}, UnaskedRow{"AfterARefresh", true}),
                         UnaskedName);

// A refresh request belongs to its connection attempt; data that arrives after a reconnection,
// before the new logon is accepted, is logged and dropped.
TEST_F(ItemDataCheck, DataAskedForByAnEndedAttemptIsNotTaken)
{
    ASSERT_TRUE(game().SendRemoteCall(
        RemoteCall("OnInitialLogonAccepted").Uint32(1, 1234).String(2, servers.GetAddress()).String(3, "p/")));
    ASSERT_TRUE(Drive("the refresh request", [this] { return CountAction("action|refresh_item_data\n") == 1; }));

    // The connection is lost before the data comes; the retry connects again and the server sends the data all
    // the same, before it accepted the new logon.
    service().AddReply(HttpReply(200, "", AddressReply()));
    // The count from before the drop is what tells a new connection apart from the old one.
    const int connects = game().GetConnectCount();
    game().DropPeer();
    ASSERT_TRUE(Drive("the reconnection", [&] {
        return game().GetConnectCount() > connects && ENetClientInstance()->GetState() == ENetClientState::Connected;
    }));
    log.Clear();
    ASSERT_TRUE(SendItemData(ItemDataWriter::Write({ItemDataRecord()})));
    ASSERT_TRUE(Drive("the data received", [this] { return game().AllSentAcknowledged(); }));
    Settle();
    // 69 is the size of the one-record blob sent above.
    EXPECT_TRUE(log.HasLine("Ignoring 69 bytes of item data nobody asked for"));
    EXPECT_FALSE(items().IsLoaded());
    // Neither the item table nor the cache file is touched by the dropped data.
    EXPECT_FALSE(FileExists(scope.dir() + "cache/items.dat"));
    EXPECT_EQ(CountAction("action|enter_game\n"), 0);
}
