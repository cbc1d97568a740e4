#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ServerAddressReply.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"

namespace
{
class ConnectFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope.app()->UpdateFrame();  // entity roots and the cache folder
        log.Clear();
    }

    ConnectFlow& Flow() { return scope.app()->GetConnectFlow(); }
    // Action texts that reached the game server.
    size_t SentCount(const std::string& text) const { return log.Count("Not built yet: Send " + text); }
    bool Connected(const std::string& server, int port) const
    {
        return log.Contains("Not built yet: Connect " + server + ":" + std::to_string(port) + "\n");
    }
    bool ConnectedAnywhere() const { return log.Contains("Not built yet: Connect "); }
    bool ConsoleShows(const std::string& line) const { return log.HasLine("Console: " + line); }
    void Reply(const std::string& body)
    {
        VariantList list{Variant(body)};
        Flow().OnServerAddressReply(&list);
    }
    void PutCacheFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(WriteFileText(scope.dir() + "cache/" + name, bytes));
    }

    GameAppScope scope;
    LogCapture log;
};
}  // namespace

TEST(ServerAddressReplyParse, FieldsAndPorts)
{
    struct Row
    {
        const char* body;
        const char* server;
        int32_t port;
        const char* maint;
        bool usable;
    };
    const Row rows[] = {
        {"server|1.2.3.4\nport|17091\n", "1.2.3.4", 17091, "", true},
        {"server|host.example\r\nport|1\r\nmaint|\r\n", "host.example", 1, "", true},
        {"maint|Back soon\nserver|a\nport|2\n", "a", 2, "Back soon", true},
        {"server|a\n", "a", 0, "", false},
        {"server|a\nport|0\n", "a", 0, "", false},
        {"server|a\nport|65535\n", "a", 65535, "", true},
        {"server|a\nport|65536\n", "a", ServerAddressReply::kPortOutOfRange, "", false},
        {"server|a\nport|70000\n", "a", ServerAddressReply::kPortOutOfRange, "", false},
        {"server|a\nport|99999999999999999999\n", "a", ServerAddressReply::kPortOutOfRange, "", false},
        {"server|a\nport|-5\n", "a", 0, "", false},
        {"server|a\nport|x1\n", "a", 0, "", false},
        {"port|5\nport|6\nserver|first\nserver|second\n", "first", 5, "", true},
        {"", "", 0, "", false},
    };
    for (const Row& row : rows)
    {
        const ServerAddressReply reply = ParseServerAddressReply(row.body);
        EXPECT_EQ(reply.server, row.server) << row.body;
        EXPECT_EQ(reply.port, row.port) << row.body;
        EXPECT_EQ(reply.maint, row.maint) << row.body;
        EXPECT_EQ(reply.HasUsablePort(), row.usable) << row.body;
    }
}

TEST_F(ConnectFlowTest, AddressReplyConnectsOrExplainsWhyNot)
{
    Reply("server|127.0.0.5\nport|17091\n");
    EXPECT_TRUE(ConsoleShows("Located server, connecting to `w127.0.0.5``:`w17091``"));
    EXPECT_TRUE(Connected("127.0.0.5", 17091));

    for (const char* bad :
         {"server|127.0.0.5\nport|0\n", "server|127.0.0.5\n", "server|127.0.0.5\nport|70000\n", "port|17091\n"})
    {
        log.Clear();
        Reply(bad);
        EXPECT_TRUE(ConsoleShows("`4Bad server address from the web service.``")) << bad;
        EXPECT_FALSE(ConnectedAnywhere()) << bad;
    }

    log.Clear();
    Reply("server|127.0.0.5\nport|17091\nmaint|`4Down for repairs``, back at 5\n");
    EXPECT_TRUE(ConsoleShows("`4Down for repairs``, back at 5"));
    EXPECT_FALSE(ConnectedAnywhere());

    // The "server" option replaces the reply's server, also when the reply has none.
    scope.app()->SetServerOverride("127.0.0.9");
    log.Clear();
    Reply("server|127.0.0.5\nport|4000\n");
    EXPECT_TRUE(Connected("127.0.0.9", 4000));
    log.Clear();
    Reply("port|4001\n");
    EXPECT_TRUE(Connected("127.0.0.9", 4001));
}

TEST_F(ConnectFlowTest, ErrorCodesShowTheirLines)
{
    struct Row
    {
        uint32_t code;
        const char* line;
    };
    const Row rows[] = {{1, "`4Can't find website.  Bad url?"},
                        {2, "`4Connection timed out. Try Later?"},
                        {3, "`4Error writing file.  Out of space?"},
                        {4, "`4Server gave a 404: File not found. Bad url?"},
                        {5, "`4Unable to connect to the network.``"},
                        {6, "`4Unable to connect to the network.``"},
                        {7, "`4Downloaded file was damaged.  Try again later?``"},
                        {8, "`4Unable to connect to the network.``"},
                        {99, "`4Unable to connect to the network.``"}};
    for (const Row& row : rows)
    {
        log.Clear();
        VariantList list(Variant(row.code), Variant());
        Flow().OnAddressRequestError(&list);
        EXPECT_TRUE(ConsoleShows(row.line)) << row.code << ": " << log.Output();
    }
}

TEST_F(ConnectFlowTest, MatchingCachedItemDataIsUsedWithoutARefresh)
{
    ItemDataRecord rock;
    rock.name = "Rock";
    const std::vector<uint8_t> blob = ItemDataWriter::Write({rock});
    PutCacheFile("items.dat", blob);

    Flow().CheckItemData(ItemDataWriter::Hash(blob), "127.0.0.1", "cdn/");
    EXPECT_EQ(SentCount("action|refresh_item_data\n"), 0u);
    ASSERT_TRUE(scope.app()->GetItemInfoManager().IsLoaded());
    EXPECT_EQ(scope.app()->GetItemInfoManager().GetItem(0).name, "Rock");
    EXPECT_EQ(Flow().GetContentHost(), "127.0.0.1");
    EXPECT_EQ(Flow().GetContentPath(), "cdn/");
    // Nothing to fetch: straight on to the game.
    EXPECT_EQ(SentCount("action|enter_game\n"), 1u);
    EXPECT_TRUE(log.HasLine("We'll need to update 0 files."));
    EXPECT_FALSE(Flow().IsItemChainRunning());
}

TEST_F(ConnectFlowTest, StaleOrMissingItemDataAsksForARefresh)
{
    const std::vector<uint8_t> blob = ItemDataWriter::Write({ItemDataRecord()});
    PutCacheFile("items.dat", blob);
    Flow().CheckItemData(ItemDataWriter::Hash(blob) + 1, "h", "p/");
    EXPECT_EQ(SentCount("action|refresh_item_data\n"), 1u);
    EXPECT_FALSE(log.Contains("Not built yet: Send action|enter_game"));
    EXPECT_FALSE(scope.app()->GetItemInfoManager().IsLoaded());

    // A second acceptance while the chain waits for the data is ignored.
    Flow().CheckItemData(ItemDataWriter::Hash(blob), "h", "p/");
    EXPECT_TRUE(log.HasLine("Ignoring a repeated logon acceptance while items update"));
    EXPECT_EQ(SentCount("action|refresh_item_data\n"), 1u);
    EXPECT_FALSE(scope.app()->GetItemInfoManager().IsLoaded());
}

TEST_F(ConnectFlowTest, MissingFileNeverMatchesEvenAHashOfZero)
{
    Flow().CheckItemData(0, "h", "p/");
    EXPECT_EQ(SentCount("action|refresh_item_data\n"), 1u);
    EXPECT_FALSE(scope.app()->GetItemInfoManager().IsLoaded());
}

TEST_F(ConnectFlowTest, ReceivedItemDataIsStoredLoadedAndLeadsOn)
{
    ItemDataRecord rock;
    rock.name = "Rock";
    const std::vector<uint8_t> blob = ItemDataWriter::Write({rock, ItemDataRecord()});
    Flow().CheckItemData(1234, "h", "p/");
    ReceiveItemData(blob.data(), blob.size());
    EXPECT_EQ(ReadFileBytes(scope.dir() + "cache/items.dat"), std::vector<unsigned char>(blob.begin(), blob.end()));
    EXPECT_FALSE(FileExists(scope.dir() + "cache/items.dat.tmp"));
    ASSERT_EQ(scope.app()->GetItemInfoManager().GetItemCount(), 2);
    EXPECT_EQ(SentCount("action|enter_game\n"), 1u);
}

TEST_F(ConnectFlowTest, DamagedItemDataChangesNothing)
{
    ItemDataRecord old;
    old.name = "Old";
    const std::vector<uint8_t> oldBlob = ItemDataWriter::Write({old});
    PutCacheFile("items.dat", oldBlob);
    ASSERT_TRUE(scope.app()->GetItemInfoManager().Load(oldBlob.data(), oldBlob.size()));
    Flow().CheckItemData(99, "h", "p/");

    std::vector<uint8_t> damaged = ItemDataWriter::Write({ItemDataRecord(), ItemDataRecord()});
    damaged.resize(damaged.size() - 3);
    ReceiveItemData(damaged.data(), damaged.size());
    EXPECT_TRUE(ConsoleShows("`4The server's item data is damaged.``"));
    EXPECT_EQ(scope.app()->GetItemInfoManager().GetItem(0).name, "Old");
    EXPECT_EQ(ReadFileBytes(scope.dir() + "cache/items.dat"),
              std::vector<unsigned char>(oldBlob.begin(), oldBlob.end()));
    EXPECT_EQ(SentCount("action|enter_game\n"), 0u);
}

TEST_F(ConnectFlowTest, UnwritableCacheStopsTheFlow)
{
    // A folder where the file should go cannot be replaced by it.
    ASSERT_EQ(mkdir((scope.dir() + "cache/items.dat").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((scope.dir() + "cache/items.dat/x").c_str(), 0755), 0);
    const std::vector<uint8_t> blob = ItemDataWriter::Write({ItemDataRecord()});
    ReceiveItemData(blob.data(), blob.size());
    EXPECT_TRUE(ConsoleShows("Error writing cache/items.dat.  Who knows what's going to happen now!"));
    EXPECT_EQ(SentCount("action|enter_game\n"), 0u);
    EXPECT_FALSE(FileExists(scope.dir() + "cache/items.dat.tmp"));
}
