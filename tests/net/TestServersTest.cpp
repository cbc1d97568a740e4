// The HTTP side of the test server library, as the client's HTTP transfer meets it on a loopback address of
// the test's own.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestServers.h"
#include "vantor/net/NetHTTP.h"

namespace
{
std::string BodyText(const NetHTTP& http)
{
    const uint8_t* body = http.GetBody();
    return body ? std::string(reinterpret_cast<const char*>(body), size_t(http.GetReceivedByteCount())) : "<none>";
}

::testing::AssertionResult Finish(NetHTTP& http, TestServers& servers, ManualClock& clock)
{
    // Finish returns DriveUntil's assertion result, labelled "the transfer's end". Each round
    // calls Update and moves the manual clock on 50 ms, until the client leaves Active. Callers
    // wrap it in ASSERT_TRUE, so a transfer that never ends stops the test there.
    DriveLimits limits;
    limits.advanceMs = 50.0;
    return DriveUntil(
        "the transfer's end", servers, clock, [&] { http.Update(); },
        [&] { return http.GetState() != NetHTTP::Active; }, limits);
}
}  // namespace

TEST(TestServersHttp, AddressServiceSeesTheExactRequestAndAnswersBothWays)
{
    TestServers::Options options;
    // Only the address service is started here; the game server stays off.
    options.game = false;
    TestServers servers(options);
    ASSERT_TRUE(servers.IsReady());
    ASSERT_NE(servers.GetAddress(), "127.0.0.1");
    ManualClock clock;
    LoopbackHttpServer& service = servers.AddressService();
    const std::string body = AddressServiceBody(servers.GetAddress(), 17091);
    EXPECT_EQ(body, "server|" + servers.GetAddress() + "\nport|17091\nmaint|\n");
    // One reply is queued for each round. The two differ only in AddressServiceReply's flag, so
    // both forms of the answer reach the client.
    service.AddReply(AddressServiceReply(body, true));
    service.AddReply(AddressServiceReply(body, false));

    // Each round uses a fresh client with the same form fields and takes the next queued reply.
    for (int round = 0; round < 2; round++)
    {
        NetHTTP http;
        http.AppendFormField("version", "0.01");
        http.AppendFormField("platform", "0");
        http.AppendFormField("api", "1");
        http.SetTarget(servers.GetAddress(), service.GetPort(), "quillmoor/server_data.php");
        ASSERT_TRUE(http.Start());
        ASSERT_TRUE(Finish(http, servers, clock));
        EXPECT_EQ(http.GetState(), NetHTTP::Finished) << "round " << round;
        EXPECT_EQ(BodyText(http), body) << "round " << round;
    }
    ASSERT_EQ(service.GetRequests().size(), 2u);
    // Only the first request is compared byte for byte; the size check shows that the second one
    // arrived too.
    EXPECT_EQ(service.GetRequests()[0], ExpectedAddressRequest(servers.GetAddress()));
}

TEST(TestServersHttp, ContentHostOnPort80ServesPathsAndTheirFaults)
{
    TestServers::Options options;
    options.game = false;
    options.addressService = false;
    options.contentHost = true;
    TestServers servers(options);
    // Binding port 80 without privileges fails with EACCES, and then the test is skipped. Any
    // other error fails at IsReady.
    if (servers.GetContentHostError() == EACCES)
        GTEST_SKIP() << "binding port 80 needs privileges this run does not have";
    ASSERT_TRUE(servers.IsReady());
    ManualClock clock;
    LoopbackHttpServer& host = servers.ContentHost();
    EXPECT_EQ(host.GetPort(), 80);
    // The length-taking constructor keeps the zero byte; built from a char pointer, the string
    // would end after "ab".
    const std::string file("ab\0cd", 5);
    host.RouteReply("/items/a.bin", {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n" + file});
    host.RouteReply("/items/missing.bin", {StatusReply(404, "gone")});
    // A file served from the disk, several of the host's blocks long.
    TempDir dir;
    // The size is 3 * 262144 + 5 = 786437 bytes, the content length checked below. The i * 7 + i /
    // 4099 pattern gives bytes that change along the file, so a misplaced block shows as a
    // mismatch.
    std::string large(3 * 256 * 1024 + 5, '\0');
    for (size_t i = 0; i < large.size(); i++)
        large[i] = static_cast<char>(i * 7 + i / 4099);
    ASSERT_TRUE(WriteFileText(dir.Path("large.bin"), large));
    host.RouteFile("/items/large.bin", dir.Path("large.bin"));

    NetHTTP http;
    // The target path has no leading slash; the recorded request line below shows the client adds
    // it.
    http.SetTarget(servers.GetAddress(), 80, "items/a.bin");
    ASSERT_TRUE(http.Start());
    ASSERT_TRUE(Finish(http, servers, clock));
    EXPECT_EQ(http.GetState(), NetHTTP::Finished);
    EXPECT_EQ(BodyText(http), file);

    NetHTTP missing;
    missing.SetTarget(servers.GetAddress(), 80, "items/missing.bin");
    ASSERT_TRUE(missing.Start());
    ASSERT_TRUE(Finish(missing, servers, clock));
    // A 404 reply ends in Failed with NotFound, not in Finished with the "gone" body.
    EXPECT_EQ(missing.GetState(), NetHTTP::Failed);
    EXPECT_EQ(missing.GetError(), NetHTTP::NotFound);

    NetHTTP fromDisk;
    fromDisk.SetTarget(servers.GetAddress(), 80, "items/large.bin");
    ASSERT_TRUE(fromDisk.Start());
    ASSERT_TRUE(Finish(fromDisk, servers, clock));
    EXPECT_EQ(fromDisk.GetState(), NetHTTP::Finished);
    EXPECT_EQ(fromDisk.GetContentLength(), 786437);
    // EXPECT_TRUE on == reports a mismatch without printing both 786437-byte strings, as EXPECT_EQ
    // would.
    EXPECT_TRUE(BodyText(fromDisk) == large);

    ASSERT_EQ(host.GetRequests().size(), 3u);
    // The host records each request as the client sent it: HTTP/1.0, an Accept line and a Host
    // line carrying the test's address.
    EXPECT_EQ(host.GetRequests()[0], "GET /items/a.bin HTTP/1.0\nAccept: */*\nHost: " + servers.GetAddress() + "\n\n");
}
