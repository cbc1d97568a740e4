// Replies from a sender as fast as the loopback connection carries them. One update reads at most the read
// budget, a body kept in memory never grows past its cap, a body bound for a file goes into it as it comes, an
// announced size beyond a cap is refused before any of the body is taken, and byte counts and the hash of what
// was written go past 2 GiB.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "tests/net/NetTestSupport.h"
#include "tests/support/RealFileBackend.h"
#include "tests/support/TestTime.h"
#include "tests/support/server/BulkHttpSender.h"
#include "vantor/net/NetHTTP.h"
#include "vantor/net/NetSocket.h"

namespace
{
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kGiB = 1024 * kMiB;

// 64 KiB of varied bytes, so a body that lands out of order or short shows.
std::string Pattern()
{
    std::string pattern(64 * 1024, '\0');
    uint32_t state = 0x2545F491;
    for (char& c : pattern)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    return pattern;
}

std::string Header(const std::string& lines) { return "HTTP/1.1 200 OK\r\n" + lines + "\r\n"; }

// What the client showed while it ran.
struct Observed
{
    int64_t mostPerUpdate = 0;  // the largest growth of the received count in one update
    int64_t mostReceived = 0;   // the largest received count (the body held in memory, or written)
    bool everNegative = false;
    bool everDown = false;
    bool passed2GiB = false;
    bool timedOut = false;
};

// Updates the client until its transfer ends, as fast as the loop runs, bounded in real time.
Observed RunUntilDone(NetHTTP& http, int baseLimitMs)
{
    Observed seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestTimeLimitMs(baseLimitMs));
    int64_t last = 0;
    while (http.GetState() == NetHTTP::Active)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            seen.timedOut = true;
            break;
        }
        http.Update();
        const int64_t now = http.GetReceivedByteCount();
        if (http.GetState() != NetHTTP::Active)
            break;  // a failed transfer counts nothing
        seen.mostPerUpdate = std::max(seen.mostPerUpdate, now - last);
        seen.mostReceived = std::max(seen.mostReceived, now);
        seen.everNegative = seen.everNegative || now < 0;
        seen.everDown = seen.everDown || now < last;
        seen.passed2GiB = seen.passed2GiB || now > INT32_MAX;
        last = now;
        if (now == 0)
            std::this_thread::yield();
    }
    return seen;
}

class NetHttpBurstTest : public ::testing::Test
{
protected:
    RealFileBackend files;
    ManualNetClock clock;  // stands still: no idle time-out while the loop runs
    TempDir dir;
};
}  // namespace

TEST_F(NetHttpBurstTest, BurstRepliesTable)
{
    const std::string pattern = Pattern();
    const int64_t memoryCap = NetHTTP::kMaxMemoryReply + static_cast<int64_t>(NetHTTP::kEndMarkerLength);
    // A file row's held-back tail (what could start an end marker) may join a later update's bytes.
    const int64_t perUpdate = static_cast<int64_t>(NetSocket::kReadBudget + NetHTTP::kEndMarkerLength);
    struct Row
    {
        const char* name;
        std::string header;
        uint64_t bodyBytes;
        bool toFile;
        NetHTTP::Error error;  // None: finished, and the file holds the body
        int64_t mostReceived;  // the most the count may show at any update
        uint32_t fileHash;     // of the body, when it finished in a file
    } rows[] = {
        {"256 MiB in memory without length", Header(""), 256 * kMiB, false, NetHTTP::TooLarge, memoryCap, 0},
        {"20 MiB announced for memory", Header("Content-Length: 20971520\r\n"), 20 * kMiB, false, NetHTTP::TooLarge, 0,
         0},
        {"3 GiB announced for memory", Header("Content-Length: 3221225472\r\n"), 3 * kGiB, false, NetHTTP::TooLarge, 0,
         0},
        {"5 GiB announced for a file", Header("Content-Length: 5368709120\r\n"), 5 * kGiB, true, NetHTTP::TooLarge, 0,
         0},
        {"a length past 64 bits", Header("Content-Length: 99999999999999999999999\r\n"), 64 * kMiB, true,
         NetHTTP::TooLarge, 0, 0},
        {"20 MiB into a file", Header("Content-Length: 20971520\r\n"), 20 * kMiB, true, NetHTTP::None,
         static_cast<int64_t>(20 * kMiB), 0xD534CFB2u},
        {"20 MiB into a file until the close", Header(""), 20 * kMiB, true, NetHTTP::None,
         static_cast<int64_t>(20 * kMiB), 0xD534CFB2u},
    };
    int number = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        BulkHttpSender sender(row.header, row.bodyBytes, pattern);
        ASSERT_TRUE(sender.IsListening());
        NetHTTP http;
        http.SetTarget("127.0.0.1", sender.GetPort(), "bulk");
        const std::string path = dir.Path("bulk" + std::to_string(number++));
        if (row.toFile)
            ASSERT_TRUE(http.OpenOutputFile(path));
        ASSERT_TRUE(http.Start());
        const Observed seen = RunUntilDone(http, 60000);
        ASSERT_FALSE(seen.timedOut);

        EXPECT_EQ(http.GetError(), row.error);
        EXPECT_EQ(http.GetState(), row.error == NetHTTP::None ? NetHTTP::Finished : NetHTTP::Failed);
        EXPECT_LE(seen.mostPerUpdate, perUpdate);
        EXPECT_LE(seen.mostReceived, row.mostReceived);
        bool exists = false;
        const std::string file = ReadFileText(path, &exists);
        if (row.error == NetHTTP::None)
        {
            EXPECT_EQ(http.GetReceivedByteCount(), static_cast<int64_t>(row.bodyBytes));
            EXPECT_EQ(file.size(), row.bodyBytes);
            EXPECT_TRUE(file == BulkHttpSender::MakeBody(pattern, row.bodyBytes));
            EXPECT_EQ(http.GetFileHash(), row.fileHash);
        }
        else
        {
            EXPECT_FALSE(exists);
        }
    }
}

TEST_F(NetHttpBurstTest, ByteCountsAndTheHashGoPastTwoGiB)
{
    // The body goes nowhere: the output file is a link to /dev/null, so only the counting and the hash taken on
    // the way are real.
    const std::string path = dir.Path("sink");
    ASSERT_EQ(symlink("/dev/null", path.c_str()), 0);
    const uint64_t size = 2 * kGiB + kMiB;
    BulkHttpSender sender(Header("Content-Length: " + std::to_string(size) + "\r\n"), size, Pattern());
    ASSERT_TRUE(sender.IsListening());
    NetHTTP http;
    http.SetTarget("127.0.0.1", sender.GetPort(), "big");
    ASSERT_TRUE(http.OpenOutputFile(path));
    ASSERT_TRUE(http.Start());
    // Hashing every byte is slow in the sanitized build: allow for it.
    const Observed seen = RunUntilDone(http, 300000);
    ASSERT_FALSE(seen.timedOut);
    EXPECT_EQ(http.GetState(), NetHTTP::Finished);
    EXPECT_TRUE(seen.passed2GiB);
    EXPECT_FALSE(seen.everNegative);
    EXPECT_FALSE(seen.everDown);
    EXPECT_EQ(http.GetReceivedByteCount(), 2148532224);
    EXPECT_EQ(http.GetContentLength(), 2148532224);
    EXPECT_EQ(http.GetFileHash(), 0xD82FA889u);
    EXPECT_LE(seen.mostPerUpdate, static_cast<int64_t>(NetSocket::kReadBudget));
}
