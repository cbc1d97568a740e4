/*
 * Tests how the game turns the web service's server-address reply into a connection attempt.
 * ParseServerAddressReply reads "key|value" lines into server, port and maint, and the tests check
 * how it cuts, drops or rejects values. The fixture passes reply bodies to the app's ConnectFlow
 * and checks the outcome in the ENet client's state and in the captured console log. Long replies
 * are read over several frames, and ending the attempt drops a reply that is still being read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "source/net/ServerAddressReply.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"

namespace
{
class ConnectFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is cleared after the start-up frame, so start-up lines cannot satisfy a later
        // ConsoleShows check.
        scope.app()->UpdateFrame();  // entity roots and the cache folder
        log.Clear();
    }

    ConnectFlow& Flow() { return scope.app()->GetConnectFlow(); }
    // The client starts connecting (no server needs to listen for that).
    bool Connected(const std::string& server, uint32_t port) const
    {
        // Checks for Connecting, not Connected, because no server listens here; matching server
        // and port lets the override case tell the two hosts apart.
        const ENetClient* client = ENetClientInstance();
        return client->GetState() == ENetClientState::Connecting && client->GetServer() == server &&
               client->GetPort() == port;
    }
    // Any state other than Idle counts, so the negative checks fail on an attempt to any address.
    bool ConnectedAnywhere() const { return ENetClientInstance()->GetState() != ENetClientState::Idle; }
    // The debugger copy of a console line.
    bool ConsoleShows(const std::string& line) const { return log.HasLine(line); }
    void Reply(const std::string& body)
    {
        // The body is the list's only element, the shape OnServerAddressReply reads.
        VariantList list{Variant(body)};
        Flow().OnServerAddressReply(&list);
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
    // The first value of a key wins: "port|5…port|6" gives 5, and "first" beats "second". "\r"
    // endings are trimmed. A missing port or port 0 is unusable, and 65535 is the highest usable.
    // 65536 and above, even twenty digits, give kPortOutOfRange. "-5" and "x1" give 0.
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

TEST(ServerAddressReplyParse, ValuesPastWhatTheGameCanUse)
{
    // Both texts are exactly at their limits; the rows add one byte or more to test the cut.
    const std::string longest(ServerAddressReply::kMostServerBytes, 'a');
    const std::string maint(ServerAddressReply::kMostMaintBytes, 'm');
    struct Row
    {
        std::string body;
        std::string server;
        int32_t port;
        std::string maint;
    };
    // A server over the limit is dropped whole, but an over-long maint is cut to kMostMaintBytes.
    // "17091xxx…" keeps its leading digits, 17091, while 5000 sevens are out of range. Rows
    // without a port read port 0.
    const Row rows[] = {
        {"server|" + longest + "\nport|1\n", longest, 1, ""},
        // Longer than a host name can be: no server.
        {"server|" + longest + "a\nport|1\n", "", 1, ""},
        {"server|" + std::string(1 << 20, 'a') + "\nport|1\n", "", 1, ""},
        {"server|a\nport|17091" + std::string(5000, 'x') + "\n", "a", 17091, ""},
        {"server|a\nport|" + std::string(5000, '7') + "\n", "a", ServerAddressReply::kPortOutOfRange, ""},
        // A long maintenance text is shown cut.
        {"maint|" + maint + "\nserver|a\n", "a", 0, maint},
        {"maint|" + maint + "more\nserver|a\n", "a", 0, maint},
        {"maint|" + maint + std::string(1 << 20, 'm') + "\nserver|a\n", "a", 0, maint},
    };
    for (const Row& row : rows)
    {
        // Only 40 bytes go into the trace, because some bodies reach a mebibyte.
        SCOPED_TRACE(row.body.substr(0, 40) + "... of " + std::to_string(row.body.size()) + " bytes");
        // Each row gets its own capture, so one row's warning cannot pass the next row's check.
        LogCapture log;
        const ServerAddressReply reply = ParseServerAddressReply(row.body);
        EXPECT_EQ(reply.server, row.server);
        EXPECT_EQ(reply.port, row.port);
        EXPECT_EQ(reply.maint, row.maint);
        // The warning is expected exactly in the rows whose expected server is empty, which are
        // the over-long servers.
        EXPECT_EQ(log.HasLine("Ignoring a server address of more than 255 bytes"), row.server.empty());
    }
}

TEST_F(ConnectFlowTest, AddressReplyConnectsOrExplainsWhyNot)
{
    // Each body lacks a server, or a port in 1–65535.
    for (const char* bad : {"server|127.0.0.5\nport|0\n", "server|127.0.0.5\n", "server|127.0.0.5\nport|70000\n",
                            "port|17091\n", "server|127.0.0.5\nport|-1\n"})
    {
        log.Clear();
        Reply(bad);
        EXPECT_TRUE(ConsoleShows("`4Bad server address from the web service.``")) << bad;
        EXPECT_FALSE(ConnectedAnywhere()) << bad;
    }

    log.Clear();
    // A non-empty maint blocks the connection even with a valid server and port. The text is shown
    // as sent, "%s" included.
    Reply("server|127.0.0.5\nport|17091\nmaint|`4Down for repairs``, back at 5 %s\n");
    EXPECT_TRUE(ConsoleShows("`4Down for repairs``, back at 5 %s"));
    EXPECT_FALSE(ConnectedAnywhere());

    // The maint reply does not stop a later good reply from connecting.
    Reply("server|127.0.0.5\nport|17091\n");
    EXPECT_TRUE(ConsoleShows("Located server, connecting to `w127.0.0.5``:`w17091``"));
    EXPECT_TRUE(Connected("127.0.0.5", 17091));

    // The "server" option replaces the reply's server, also when the reply has none.
    scope.app()->SetServerOverride("127.0.0.9");
    Reply("server|127.0.0.5\nport|4000\n");
    EXPECT_TRUE(Connected("127.0.0.9", 4000));
    // Without the override, a reply with only a port was rejected above; here the override
    // supplies the server.
    Reply("port|4001\n");
    EXPECT_TRUE(Connected("127.0.0.9", 4001));
}

namespace
{
// The server, a mebibyte of other lines, then the port: more than a frame's worth of reading.
std::string LongReply()
{
    // Each line is 22 bytes, so the loop stops at 47663 lines, 1048586 bytes, the first size of at
    // least 1048576.
    std::string filler;
    while (filler.size() < 1024 * 1024)
        filler += "note|an ordinary line\n";
    return "server|127.0.0.5\n" + filler + "port|17091\n";
}
}  // namespace

TEST_F(ConnectFlowTest, ALongReplyIsReadOverFrames)
{
    Reply(LongReply());
    // Right after Reply no attempt exists yet: the body is still being read.
    EXPECT_FALSE(ConnectedAnywhere());
    int frames = 0;
    // The cap of 20 frames makes a stalled read fail the test instead of looping; the test expects
    // 2 to 8 frames.
    for (; frames < 20 && !ConnectedAnywhere(); frames++)
        scope.app()->UpdateFrame();
    EXPECT_TRUE(Connected("127.0.0.5", 17091));
    EXPECT_TRUE(ConsoleShows("Located server, connecting to `w127.0.0.5``:`w17091``"));
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 8);
}

TEST_F(ConnectFlowTest, AReplyStillBeingReadIsDroppedWhenItsAttemptEnds)
{
    Reply(LongReply());
    // One frame reads only part of the body, so the attempt ends in the middle of reading.
    scope.app()->UpdateFrame();
    Flow().EndAttempt("the test ends it");
    for (int i = 0; i < 20; i++)
        scope.app()->UpdateFrame();
    // Over the next 20 frames the rest of the reply is thrown away, with no "Located server" line
    // and no connection.
    EXPECT_TRUE(log.Contains("Dropping the server address of ended connection attempt"));
    EXPECT_FALSE(log.Contains("Located server"));
    EXPECT_FALSE(ConnectedAnywhere());
}

TEST_F(ConnectFlowTest, EachErrorCodeShowsALineOfItsOwn)
{
    struct Row
    {
        uint32_t code;
        const char* line;
    };
    // Codes 1 to 9 each have their own text; any other code, like 99, gets a line that carries its
    // number.
    const Row rows[] = {{1, "`4Can't find website.  Bad url?"},
                        {2, "`4Connection timed out. Try Later?"},
                        {3, "`4Error writing file.  Out of space?"},
                        {4, "`4Server gave a 404: File not found. Bad url?"},
                        {5, "`4The server gave an error.  Try again later?``"},
                        {6, "`4The website sent us around in circles.  Bad url?``"},
                        {7, "`4The download was too large.``"},
                        {8, "`4Unable to connect to the network.``"},
                        {9, "`4Downloaded file was damaged.  Try again later?``"},
                        {99, "`4Download failed (error 99).``"}};
    for (const Row& row : rows)
    {
        log.Clear();
        // The code goes first and the second entry is an empty Variant.
        VariantList list(Variant(row.code), Variant());
        Flow().OnAddressRequestError(&list);
        EXPECT_TRUE(ConsoleShows(row.line)) << row.code << ": " << log.Output();
    }
}
