/*
 * Tests for the NetHTTP client and its text helpers, mostly run against a LoopbackHttpServer on
 * 127.0.0.1. Pure-text tests check request bytes, URL encoding and URL splitting. Fixture tests
 * queue scripted replies on the server, point the one fixture client at its port, call Start, and
 * let Drive update both sides until the client leaves Active. They then check the client's state,
 * error, body or output file, and the requests and connections the server recorded. The server and
 * client outlive each table row, so every row calls Reset(true) before its Start, and time only
 * moves where a test sets ManualNow().
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/server/LoopbackHttpServer.h"
#include "tests/net/NetTestSupport.h"
#include "vantor/net/NetHTTP.h"
#include "vantor/net/NetSocket.h"
#include "tests/support/RealFileBackend.h"

namespace
{

// DriveLoop from the net test support gets the server, a step that updates the client, and a stop
// test that holds once the client is Finished or Failed. Any server pumping is left to DriveLoop.
void Drive(NetHTTP& http, LoopbackHttpServer& server)
{
    DriveLoop(
        server, [&] { http.Update(); }, [&] { return http.GetState() != NetHTTP::Active; });
}

std::string BodyText(const NetHTTP& http)
{
    const uint8_t* body = http.GetBody();
    if (!body)
        return "<none>";
    return std::string(reinterpret_cast<const char*>(body), static_cast<size_t>(http.GetReceivedByteCount()));
}

// The text that ends a reply without a length: the client stops at it and keeps it out of the
// body, so "body" + kMarker yields "body", even when the marker arrives split over two reads.
const std::string kMarker = "QVENDMARKERBS1001";

class NetHttpTest : public ::testing::Test
{
protected:
    // A server that failed to bind would report port 0, so each test stops here instead of
    // connecting to nothing.
    void SetUp() override { ASSERT_TRUE(server.IsListening()); }
    RealFileBackend files;
    ManualNetClock clock;
    LoopbackHttpServer server;
    NetHTTP http;
};

// A port on 127.0.0.1 with nothing listening.
int32_t ClosedPort()
{
    int handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The zeroed address has port 0, so bind lets the kernel pick a free ephemeral port;
    // getsockname reads back which one it chose.
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket is closed without ever listening, so a connect to the returned port finds nothing
    // there and is refused.
    close(handle);
    return ntohs(address.sin_port);
}

}  // namespace

TEST(HttpText, RequestBytes)
{
    NetHTTP get;
    get.SetTarget("h", 80, "a b.txt");
    // Requests are HTTP/1.0 with LF-only line ends, a leading slash is added to the path, and a
    // space in the path becomes '+'. With no form fields the method is GET.
    EXPECT_EQ(get.BuildRequest(), "GET /a+b.txt HTTP/1.0\nAccept: */*\nHost: h\n\n");

    NetHTTP post;
    post.SetTarget("example", 8080, "quillmoor/server_data.php");
    post.AppendFormField("version", "0.01");
    // Passing -1 as the third argument still gives the whole value "1".
    post.AppendFormField("api", "1", -1);
    // '.' is encoded as %2E and fields are joined with '&'. The Content-Length of 20 is the form
    // text's size: "version=0%2E01" is 14, "&api=1" is 6.
    EXPECT_EQ(post.GetFormData(), "version=0%2E01&api=1");
    EXPECT_EQ(post.GetFormData().size(), 20u);
    EXPECT_EQ(post.BuildRequest(), "POST /quillmoor/server_data.php HTTP/1.0\nAccept: */*\nHost: example\n"
                                   "Content-Type: application/x-www-form-urlencoded\nContent-Length: 20\n\n");

    NetHTTP three;
    three.AppendFormField("version", std::string("0.01"));
    three.AppendFormField("platform", std::string("0"));
    three.AppendFormField("api", std::string("1"));
    EXPECT_EQ(three.GetFormData(), "version=0%2E01&platform=0&api=1");
    // 31 = the 20 bytes above plus 11 for "&platform=0".
    EXPECT_NE(three.BuildRequest().find("Content-Length: 31\n"), std::string::npos);
}

TEST(HttpText, UrlEncodeTable)
{
    struct Case
    {
        std::string in;
        const char* out;
    } cases[] = {
        {"AZaz09", "AZaz09"},
        {"a b", "a+b"},
        {". - _ ~", "%2E+%2D+%5F+%7E"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("a\0b", 3), "a%00b"},
        {"&=%", "%26%3D%25"},
    };
    for (const Case& c : cases)
    {
        // out starts as "x" to show that UrlEncode appends to the string it is given instead of
        // replacing it.
        std::string out = "x";
        // Letters and digits pass through and a space becomes '+'. Every other byte, including
        // '.', '-', '_', '~', each UTF-8 byte and a zero byte inside an explicit length, becomes
        // '%' and two upper-case hex digits.
        UrlEncode(c.in.data(), static_cast<int32_t>(c.in.size()), out);
        EXPECT_EQ(out, std::string("x") + c.out) << c.in;
    }
    std::string terminated;
    // A length of -1 reads up to the first zero byte, so "c" is never reached.
    UrlEncode("a.b\0c", -1, terminated);
    EXPECT_EQ(terminated, "a%2Eb");
}

TEST(HttpText, SplitUrlTable)
{
    struct Case
    {
        const char* url;
        const char* host;
        const char* path;
        int32_t port;
    } cases[] = {
        {"host", "host", "", 80},
        {"host/path/file.txt", "host", "path/file.txt", 80},
        {"http://host:8080/dir/file", "host", "dir/file", 8080},
        {"http://www.h:8080/dir/file", "h", "dir/file", 8080},
        {"h.com/www.x", "h.com", "www.x", 80},  // "www." only removed when the text starts with it
        {"www.a.com/www.b", "a.com", "b", 80},  // ... and then everywhere
        {"host:81", "host", "", 81},
        {"host/a:b", "host", "a:b", 80},  // a colon after the first slash is no port
        {"http://127.0.0.1:5000/x", "127.0.0.1", "x", 5000},
    };
    for (const Case& c : cases)
    {
        // The "stale" and -1 starting values show that SplitUrl sets all three outputs on every
        // call, including the default port of 80.
        std::string host = "stale", path = "stale";
        int32_t port = -1;
        SplitUrl(c.url, host, path, port);
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
    // Text up to the first slash, or the whole text when there is none.
    EXPECT_EQ(TextBeforeSlash("a/b/c"), "a");
    EXPECT_EQ(TextBeforeSlash("abc"), "abc");
}

TEST_F(NetHttpTest, GetAndPostSendExactBytes)
{
    server.AddReply(HttpReply(200, "Content-Length: 2\r\n", "ok"));
    server.AddReply(HttpReply(200, "Content-Length: 2\r\n", "ok"));
    http.SetTarget("127.0.0.1", server.GetPort(), "dir/a b.txt");
    ASSERT_TRUE(http.Start());
    Drive(http, server);
    EXPECT_EQ(http.GetState(), NetHTTP::Finished);

    // The same client is reused, so Reset(true) clears the first transfer before the POST is set
    // up.
    http.Reset(true);
    http.AppendFormField("version", "0.01");
    http.AppendFormField("platform", "0");
    http.AppendFormField("api", "1");
    http.SetTarget("127.0.0.1", server.GetPort(), "quillmoor/server_data.php");
    ASSERT_TRUE(http.Start());
    Drive(http, server);
    EXPECT_EQ(http.GetState(), NetHTTP::Finished);

    // The server records complete requests in the order they arrived, so index 0 is the GET and
    // index 1 is the POST with its form body after the blank line.
    ASSERT_EQ(server.GetRequests().size(), 2u);
    EXPECT_EQ(server.GetRequests()[0], "GET /dir/a+b.txt HTTP/1.0\nAccept: */*\nHost: 127.0.0.1\n\n");
    EXPECT_EQ(server.GetRequests()[1], "POST /quillmoor/server_data.php HTTP/1.0\nAccept: */*\nHost: 127.0.0.1\n"
                                       "Content-Type: application/x-www-form-urlencoded\nContent-Length: 31\n\n"
                                       "version=0%2E01&platform=0&api=1");
}

TEST_F(NetHttpTest, RepliesInMemoryTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> chunks;
        bool keepOpen;  // open connections can only finish by length or marker
        NetHTTP::State state;
        NetHTTP::Error error;
        const char* body;
        // The length from the header, 0 when none was sent. Failed statuses still report the
        // length they announced.
        int32_t contentLength;
    } cases[] = {
        {"length",
         {HttpReply(200, "Content-Length: 5\r\n", "hello")},
         true,
         NetHTTP::Finished,
         NetHTTP::None,
         "hello",
         5},
        {"length any case",
         {HttpReply(200, "content-LENGTH: 5\r\n", "hello")},
         true,
         NetHTTP::Finished,
         NetHTTP::None,
         "hello",
         5},
        {"length cuts extra bytes",
         {HttpReply(200, "Content-Length: 3\r\n", "abcdef")},
         true,
         NetHTTP::Finished,
         NetHTTP::None,
         "abc",
         3},
        {"marker", {HttpReply(200, "", "body" + kMarker)}, true, NetHTTP::Finished, NetHTTP::None, "body", 0},
        {"marker after Q", {HttpReply(200, "", "abcQ" + kMarker)}, true, NetHTTP::Finished, NetHTTP::None, "abcQ", 0},
        {"marker split over reads",
         {HttpReply(200, "", "abc" + kMarker.substr(0, 6)), kMarker.substr(6)},
         true,
         NetHTTP::Finished,
         NetHTTP::None,
         "abc",
         0},
        {"read to close",
         {HttpReply(200, "", "until close")},
         false,
         NetHTTP::Finished,
         NetHTTP::None,
         "until close",
         0},
        {"header split",
         {"HTTP/1.0 200 OK\r\nContent-Le", "ngth: 4\r\n\r\nwxyz"},
         true,
         NetHTTP::Finished,
         NetHTTP::None,
         "wxyz",
         4},
        {"LF-only header",
         {"HTTP/1.0 200 OK\nContent-Length: 2\n\nhi"},
         true,
         NetHTTP::Finished,
         NetHTTP::None,
         "hi",
         2},
        {"empty body", {HttpReply(200, "Content-Length: 0\r\n", "")}, false, NetHTTP::Finished, NetHTTP::None, "", 0},
        {"303 is not followed",
         {HttpReply(303, "Content-Length: 2\r\n", "ok")},
         true,
         NetHTTP::Failed,
         NetHTTP::BadStatus,
         "<none>",
         2},
        {"302 without location",
         {HttpReply(302, "Content-Length: 2\r\n", "ok")},
         true,
         NetHTTP::Failed,
         NetHTTP::BadStatus,
         "<none>",
         2},
        {"404",
         {HttpReply(404, "Content-Length: 9\r\n", "not found")},
         true,
         NetHTTP::Failed,
         NetHTTP::NotFound,
         "<none>",
         9},
        {"500",
         {HttpReply(500, "Content-Length: 5\r\n", "error")},
         true,
         NetHTTP::Failed,
         NetHTTP::BadStatus,
         "<none>",
         5},
        {"403", {HttpReply(403, "", "no")}, false, NetHTTP::Failed, NetHTTP::BadStatus, "<none>", 0},
        {"closed without header",
         {"HTTP/1.0 200 OK\r\nPartial"},
         false,
         NetHTTP::Failed,
         NetHTTP::ConnectFailed,
         "<none>",
         0},
        {"closed without anything", {}, false, NetHTTP::Failed, NetHTTP::ConnectFailed, "<none>", 0},
    };
    // Each row queues one reply and its client makes one connection, since none of these statuses
    // is followed, so the server's queue stays in step with the rows.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The reply goes in before Start because the server hands replies out in the order it
        // accepts connections.
        server.AddChunkedReply(c.chunks, c.keepOpen);
        http.Reset(true);
        http.SetTarget("127.0.0.1", server.GetPort(), "x");
        ASSERT_TRUE(http.Start());
        Drive(http, server);
        EXPECT_EQ(http.GetState(), c.state);
        EXPECT_EQ(http.GetError(), c.error);
        EXPECT_EQ(BodyText(http), c.body);
        EXPECT_EQ(http.GetContentLength(), c.contentLength);
        if (c.state == NetHTTP::Finished)
        {
            // The body is followed by one 0 byte.
            EXPECT_EQ(http.GetBody()[http.GetReceivedByteCount()], 0);
        }
    }
}

// How the server ends one reply.
enum class Ending
{
    Close,     // orderly close after the last byte
    Reset,     // connection reset after the last byte
    KeepOpen,  // nothing more, the connection stays open
};

// One scripted connection: the chunks it sends and how it ends. A case lists one per connection
// its client is expected to open, in order.
struct Served
{
    std::vector<std::string> chunks;
    Ending ending;
};

TEST_F(NetHttpTest, CutShortAndUnusualRepliesTable)
{
    TempDir dir;
    // An absolute URL back to this server, the only kind of Location the cases below show being
    // followed.
    const std::string moved = server.Url("moved");
    // Kept open, so the followed request can end only by its announced length of 5.
    const Served movedReply = {{HttpReply(200, "Content-Length: 5\r\n", "moved")}, Ending::KeepOpen};
    struct Case
    {
        const char* name;
        std::vector<Served> served;
        bool toFile;
        NetHTTP::Error error;  // None: finished with the content
        std::string content;
    } cases[] = {
        {"reset ends a body without length",
         {{{HttpReply(200, "", "partial")}, Ending::Reset}},
         false,
         NetHTTP::ConnectFailed,
         ""},
        {"reset ends a file without length",
         {{{HttpReply(200, "", "partial")}, Ending::Reset}},
         true,
         NetHTTP::ConnectFailed,
         ""},
        {"reset before the end marker",
         {{{HttpReply(200, "", "abc" + kMarker.substr(0, 5))}, Ending::Reset}},
         false,
         NetHTTP::ConnectFailed,
         ""},
        {"orderly close ends a body without length",
         {{{HttpReply(200, "", "whole")}, Ending::Close}},
         false,
         NetHTTP::None,
         "whole"},
        {"orderly close ends a file without length",
         {{{HttpReply(200, "", "whole")}, Ending::Close}},
         true,
         NetHTTP::None,
         "whole"},
        {"an announced empty body is complete",
         {{{HttpReply(200, "Content-Length: 0\r\n", "")}, Ending::KeepOpen}},
         false,
         NetHTTP::None,
         ""},
        {"an announced empty file is complete",
         {{{HttpReply(200, "Content-Length: 0\r\n", "")}, Ending::KeepOpen}},
         true,
         NetHTTP::None,
         ""},
        {"close before the length",
         {{{HttpReply(200, "Content-Length: 10\r\n", "short")}, Ending::Close}},
         false,
         NetHTTP::ConnectFailed,
         ""},
        {"close before the length of a file",
         {{{HttpReply(200, "Content-Length: 10\r\n", "short")}, Ending::Close}},
         true,
         NetHTTP::ConnectFailed,
         ""},
        {"reset before the length",
         {{{HttpReply(200, "Content-Length: 10\r\n", "short")}, Ending::Reset}},
         false,
         NetHTTP::ConnectFailed,
         ""},
        {"307 is not followed",
         {
             {{HttpReply(307, "Location: " + moved + "\r\n", "")}, Ending::Close},
         },
         false,
         NetHTTP::BadStatus,
         ""},
        {"302 without Location",
         {{{HttpReply(302, "Content-Length: 2\r\n", "ok")}, Ending::KeepOpen}},
         true,
         NetHTTP::BadStatus,
         ""},
        {"302 to a relative Location",
         {{{HttpReply(302, "Location: /moved\r\n", "")}, Ending::Close}},
         false,
         NetHTTP::BadStatus,
         ""},
        {"lower-case location is followed",
         {{{HttpReply(302, "location: " + moved + "\r\n", "")}, Ending::Close}, movedReply},
         false,
         NetHTTP::None,
         "moved"},
        {"Location after two spaces is followed",
         {{{HttpReply(301, "Location:  " + moved + "\r\n", "")}, Ending::Close}, movedReply},
         true,
         NetHTTP::None,
         "moved"},
        {"status after two spaces",
         {{{"HTTP/1.0  404 Not Found\r\nContent-Length: 2\r\n\r\nno"}, Ending::KeepOpen}},
         false,
         NetHTTP::BadStatus,
         ""},
        {"no status number",
         {{{"HTTP/1.0 OK\r\nContent-Length: 2\r\n\r\nok"}, Ending::KeepOpen}},
         false,
         NetHTTP::BadStatus,
         ""},
        {"not HTTP", {{{"SSH-2.0-OpenSSH_9.2\r\n"}, Ending::KeepOpen}}, false, NetHTTP::BadStatus, ""},
        {"not HTTP with a blank line", {{{"hello\r\n\r\nworld"}, Ending::Close}}, true, NetHTTP::BadStatus, ""},
    };
    // Each row gets its own file name, so a file left by one row cannot pass for the next.
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every connection's reply is queued before Start, because a followed redirect opens its
        // next connection during Drive.
        for (const Served& served : c.served)
        {
            if (served.ending == Ending::Reset)
                server.AddResetReply(served.chunks);
            else
                server.AddChunkedReply(served.chunks, served.ending == Ending::KeepOpen);
        }
        const std::string path = dir.Path("file" + std::to_string(number++));
        http.Reset(true);
        http.SetTarget("127.0.0.1", server.GetPort(), "x");
        if (c.toFile)
        {
            ASSERT_TRUE(http.OpenOutputFile(path));
        }
        ASSERT_TRUE(http.Start());
        // ManualNow() is read before and after the drive, so the difference is the manual time the
        // drive let pass.
        const uint32_t start = ManualNow();
        // Counting from the current total isolates this row's connections from those of earlier
        // rows on the shared server.
        const int connections = server.GetConnectionCount();
        Drive(http, server);
        // One more Pump lets the server catch up with what the client did in its last update
        // before the count is read. The count must equal the scripted connections, which shows no
        // retry and no extra request.
        server.Pump();
        EXPECT_EQ(server.GetConnectionCount() - connections, static_cast<int>(c.served.size()));
        // Every outcome shows long before the 15 s idle time-out.
        EXPECT_LT(ManualNow() - start, 10000u);
        EXPECT_EQ(http.GetState(), c.error == NetHTTP::None ? NetHTTP::Finished : NetHTTP::Failed);
        EXPECT_EQ(http.GetError(), c.error);
        // The body is read before the Reset below, which drops it.
        const std::string body = c.toFile ? "<none>" : BodyText(http);
        http.Reset(true);  // keeps a finished file, deletes any other
        bool exists = false;
        const std::string file = ReadFileText(path, &exists);
        // A failure leaves neither a body in memory nor a file on disk, whichever way the row was
        // downloading.
        if (c.error != NetHTTP::None)
        {
            EXPECT_EQ(body, "<none>");
            EXPECT_FALSE(exists);
        }
        else if (c.toFile)
        {
            EXPECT_TRUE(exists);
            EXPECT_EQ(file.size(), c.content.size());
            EXPECT_TRUE(file == c.content);
        }
        else
        {
            EXPECT_EQ(body, c.content);
        }
    }
}

TEST_F(NetHttpTest, RedirectRestartsWithFormData)
{
    // "www." in front of the address is removed, as are the scheme and the port digits.
    server.AddReply(
        HttpReply(302, "Location: http://www.127.0.0.1:" + std::to_string(server.GetPort()) + "/dir/file\r\n", ""));
    server.AddReply(HttpReply(200, "Content-Length: 4\r\n", "done"));
    http.AppendFormField("a", "1");
    http.SetTarget("127.0.0.1", server.GetPort(), "first");
    ASSERT_TRUE(http.Start());
    Drive(http, server);
    // The 302 was followed: the second connection got the 200 reply, and its body is what the
    // client holds.
    EXPECT_EQ(http.GetState(), NetHTTP::Finished);
    EXPECT_EQ(BodyText(http), "done");
    // GetPath reports the path taken from the Location, not the one the test set.
    EXPECT_EQ(http.GetPath(), "dir/file");
    EXPECT_EQ(http.GetRedirectCount(), 1);
    ASSERT_EQ(server.GetRequests().size(), 2u);
    // rfind at position 0 is a starts-with test: the followed request is still a POST, because the
    // form data carried over.
    EXPECT_EQ(server.GetRequests()[1].rfind("POST /dir/file HTTP/1.0\n", 0), 0u) << server.GetRequests()[1];
    EXPECT_NE(server.GetRequests()[1].find("\n\na=1"), std::string::npos);
}

TEST_F(NetHttpTest, RedirectLoopStops)
{
    // Every queued reply redirects back to the same path, so only the client's redirect limit can
    // stop the chain.
    for (int i = 0; i < 10; i++)
        server.AddReply(HttpReply(301, "Location: " + server.Url("again") + "\r\n", ""));
    http.SetTarget("127.0.0.1", server.GetPort(), "again");
    ASSERT_TRUE(http.Start());
    Drive(http, server);
    EXPECT_EQ(http.GetState(), NetHTTP::Failed);
    EXPECT_EQ(http.GetError(), NetHTTP::TooManyRedirects);
    // One connection for the first request plus one for each redirect followed up to
    // kMaxRedirects; the next redirect fails the transfer instead of connecting.
    EXPECT_EQ(server.GetConnectionCount(), 1 + NetHTTP::kMaxRedirects);
}

TEST_F(NetHttpTest, RefusedTargetsSendNothing)
{
    struct Case
    {
        std::string host;
        std::string path;
    } cases[] = {
        {"", "x"},
        {"127.0.0.1\r\nX-Injected: 1", "x"},
        {"127.0.0.1", "x HTTP/1.0\nHost: other\n\nGET /y"},
        {"127.0.0.1", std::string("a\tb")},
        {"127.0.0.1", std::string("a\x7f")},
    };
    // Rows cover an empty host and control bytes (CR, LF, tab, DEL) in the host or path. Spaces
    // alone are encoded, as the GET test shows, so the newlines make the third path refused.
    for (const Case& c : cases)
    {
        http.Reset(true);
        http.SetTarget(c.host, server.GetPort(), c.path);
        // Start refuses before any socket work: it returns false and leaves the client Failed with
        // ConnectFailed.
        EXPECT_FALSE(http.Start());
        EXPECT_EQ(http.GetState(), NetHTTP::Failed);
        EXPECT_EQ(http.GetError(), NetHTTP::ConnectFailed);
    }
    // Twenty pumps give any connection the client might have opened a chance to be accepted before
    // the count of zero is checked.
    for (int i = 0; i < 20; i++)
        server.Pump();
    EXPECT_EQ(server.GetConnectionCount(), 0);
}

TEST_F(NetHttpTest, RefusedConnectionFails)
{
    http.SetTarget("127.0.0.1", ClosedPort(), "x");
    // Start may fail at once, or succeed and let the non-blocking connect fail during Drive.
    // Either way the client must end Failed with ConnectFailed.
    if (http.Start())
        Drive(http, server);
    EXPECT_EQ(http.GetState(), NetHTTP::Failed);
    EXPECT_EQ(http.GetError(), NetHTTP::ConnectFailed);
}

TEST_F(NetHttpTest, IdleTimeOutOnManualClock)
{
    // Empty chunks kept open: the server accepts and reads the request but sends nothing and never
    // closes.
    server.AddChunkedReply({}, true);  // accepts, reads the request, never answers
    http.SetTarget("127.0.0.1", server.GetPort(), "slow");
    ASSERT_TRUE(http.Start());
    // The request leaves while the clock stands still; that is the last socket activity.
    for (int i = 0; i < 2000 && server.GetRequests().empty(); i++)
    {
        server.Pump();
        http.Update();
        usleep(200);
    }
    ASSERT_EQ(server.GetRequests().size(), 1u);
    // ManualNow() returns a reference, so assigning to it moves the clock the client reads.
    uint32_t start = ManualNow();
    ManualNow() = start + 14900;
    http.Update();
    EXPECT_EQ(http.GetState(), NetHTTP::Active);
    // At exactly 15000 ms since the last activity the client is still Active; only 15001 fails.
    // The time-out needs strictly more than 15000 ms.
    ManualNow() = start + 15000;
    http.Update();
    EXPECT_EQ(http.GetState(), NetHTTP::Active);
    ManualNow() = start + 15001;
    http.Update();
    EXPECT_EQ(http.GetState(), NetHTTP::Failed);
    EXPECT_EQ(http.GetError(), NetHTTP::TimedOut);
}

TEST_F(NetHttpTest, DownloadsIntoFile)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::vector<std::string> chunks;
        bool keepOpen;
        std::string expected;
    } cases[] = {
        {"length", {HttpReply(200, "Content-Length: 6\r\n", "abc"), "def"}, true, "abcdef"},
        {"marker split", {HttpReply(200, "", "data" + kMarker.substr(0, 9)), kMarker.substr(9)}, true, "data"},
        {"read to close", {HttpReply(200, "", std::string(3000, 'z'))}, false, std::string(3000, 'z')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = dir.Path(std::string(c.name) + ".bin");
        server.AddChunkedReply(c.chunks, c.keepOpen);
        http.Reset(true);
        http.SetTarget("127.0.0.1", server.GetPort(), "file");
        // With an output file open, the body goes to disk and GetBody stays null, as checked
        // below.
        ASSERT_TRUE(http.OpenOutputFile(path));
        ASSERT_TRUE(http.Start());
        Drive(http, server);
        EXPECT_EQ(http.GetState(), NetHTTP::Finished);
        // The received count is the number of body bytes written, with the marker left out.
        EXPECT_EQ(http.GetReceivedByteCount(), static_cast<int64_t>(c.expected.size()));
        EXPECT_EQ(http.GetBody(), nullptr);
        http.Reset(true);  // a finished file survives
        bool exists = false;
        EXPECT_EQ(ReadFileText(path, &exists), c.expected);
        EXPECT_TRUE(exists);
    }
}

TEST_F(NetHttpTest, FailedDownloadsLeaveNoFile)
{
    TempDir dir;
    // Both a 404 (NotFound) and another failing status must leave the output file removed.
    int statuses[] = {404, 500};
    for (int status : statuses)
    {
        std::string path = dir.Path("item" + std::to_string(status));
        server.AddReply(HttpReply(status, "Content-Length: 10\r\n", "error page"));
        http.Reset(true);
        http.SetTarget("127.0.0.1", server.GetPort(), "file");
        ASSERT_TRUE(http.OpenOutputFile(path));
        ASSERT_TRUE(http.Start());
        Drive(http, server);
        EXPECT_EQ(http.GetState(), NetHTTP::Failed);
        // exists starts true, so the check only passes if ReadFileText sets it to false.
        bool exists = true;
        ReadFileText(path, &exists);
        EXPECT_FALSE(exists) << status;
    }
}

TEST_F(NetHttpTest, RedirectReopensOutputFile)
{
    TempDir dir;
    std::string path = dir.Path("moved.bin");
    server.AddReply(HttpReply(302, "Location: " + server.Url("new") + "\r\n", ""));
    server.AddReply(HttpReply(200, "Content-Length: 3\r\n", "new"));
    http.SetTarget("127.0.0.1", server.GetPort(), "old");
    // The file is opened once, before the redirect. After the 302 it must hold only the followed
    // reply's body.
    ASSERT_TRUE(http.OpenOutputFile(path));
    ASSERT_TRUE(http.Start());
    Drive(http, server);
    EXPECT_EQ(http.GetState(), NetHTTP::Finished);
    EXPECT_EQ(ReadFileText(path), "new");
}

TEST_F(NetHttpTest, UnfinishedFileIsDeleted)
{
    TempDir dir;
    std::string path = dir.Path("partial.bin");
    {
        NetHTTP local;
        // OpenOutputFile creates the file at once, before any transfer.
        ASSERT_TRUE(local.OpenOutputFile(path));
        bool exists = false;
        ReadFileText(path, &exists);
        EXPECT_TRUE(exists);
        // Reset(true) deletes a file whose transfer did not finish.
        local.Reset(true);
        ReadFileText(path, &exists);
        EXPECT_FALSE(exists);
        ASSERT_TRUE(local.OpenOutputFile(path));
    }
    bool exists = true;
    ReadFileText(path, &exists);
    EXPECT_FALSE(exists);  // the destructor deletes it too

    // Opening in a missing directory fails without Start and leaves the client Failed with
    // FileError.
    EXPECT_FALSE(http.OpenOutputFile(dir.Path("no/such/dir/file")));
    EXPECT_EQ(http.GetState(), NetHTTP::Failed);
    EXPECT_EQ(http.GetError(), NetHTTP::FileError);
}

TEST_F(NetHttpTest, ShortWriteFailsWithFileError)
{
    TempDir dir;
    std::string path = dir.Path("limited.bin");
    // 64 KiB is far past the 1000-byte limit set below, so writing the body has to fail part way.
    std::string body(64 * 1024, 'b');
    server.AddReply(HttpReply(200, "Content-Length: " + std::to_string(body.size()) + "\r\n", body));
    http.SetTarget("127.0.0.1", server.GetPort(), "big");
    ASSERT_TRUE(http.OpenOutputFile(path));
    ASSERT_TRUE(http.Start());
    // Files of this process may not grow past 1000 bytes for the transfer.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit changes; the hard limit stays as it was, so setrlimit can raise it back
    // afterwards.
    limited.rlim_cur = 1000;
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Drive(http, server);
    // The limit and the signal action are restored before the checks, so later file work in this
    // process is not held to 1000 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(http.GetState(), NetHTTP::Failed);
    EXPECT_EQ(http.GetError(), NetHTTP::FileError);
    bool exists = true;
    ReadFileText(path, &exists);
    EXPECT_FALSE(exists);
}

TEST_F(NetHttpTest, WriteFailingAtTheCloseFailsWithFileError)
{
    // A device that takes writes into its buffer and refuses them when they are flushed: a small body only fails
    // when the file is closed, and the file must not count as complete.
    TempDir dir;
    std::string path = dir.Path("full.bin");
    // The output path is a symbolic link to /dev/full, so opening the file succeeds and the
    // failure only shows when written data is flushed.
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    server.AddReply(HttpReply(200, "Content-Length: 5\r\n", "hello"));
    http.SetTarget("127.0.0.1", server.GetPort(), "small");
    ASSERT_TRUE(http.OpenOutputFile(path));
    ASSERT_TRUE(http.Start());
    Drive(http, server);
    EXPECT_EQ(http.GetState(), NetHTTP::Failed);
    EXPECT_EQ(http.GetError(), NetHTTP::FileError);
    // The failed download removed the link at the path, as for any failed download; the device
    // itself is untouched.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST(NetSocketTest, WritingToAResetPeerDoesNotKillTheProcess)
{
    // With the default SIGPIPE action, a plain send to a reset peer ends the process.
    sighandler_t previous = signal(SIGPIPE, SIG_DFL);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    NetSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", ntohs(address.sin_port)));
    int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // Linger on with a time of 0 makes close abort the connection and drop unsent data instead of
    // closing it in order.
    linger abort{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    close(peer);  // sends a reset
    close(listener);

    // The first write may be taken before the reset reaches the client. Later ones meet the reset
    // peer, and each must return instead of raising SIGPIPE.
    for (int i = 0; i < 20; i++)
    {
        client.QueueWrite("more bytes");
        client.Update();
        usleep(1000);
    }
    // The reset shows as a closed peer, not as a dead process.
    EXPECT_TRUE(client.IsPeerClosed());
    client.Close();
    // The signal action from before the test is restored for the rest of the test run.
    signal(SIGPIPE, previous);
}
