// Every reader of a text from outside, at 16 MiB in each of the shapes that cost a line or field splitter most:
// its time stays within a small factor of reading a plain 16 MiB address reply once, measured here in the same
// run, and the most heap it holds at once within a small factor of the text's size. Each is tried at 1 MiB first:
// work that grows faster than the text would take hours at 16 MiB, and is caught there.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "source/Component/GameLogicComponent.h"
#include "source/net/ConnectFlow.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/OutsideTexts.h"
#include "tests/support/TestTime.h"
#include "tests/support/ThreadCpuTime.h"
#include "tests/support/server/BulkHttpSender.h"
#include "vantor/core/Logging.h"
#include "vantor/net/NetHTTP.h"

namespace
{
using namespace outside_texts;

constexpr size_t kMiB = 1024 * 1024;
constexpr size_t kTextBytes = 16 * kMiB;
constexpr size_t kTrialBytes = 1 * kMiB;
// Generous: the readers take one pass over a text of any shape, where splitting every line or field took far
// longer and held tens of times the text.
constexpr double kMostTimeOverPlain = 8.0;
constexpr double kMostHeapOverText = 4.0;
// At 1 MiB, where a run is short and so less steady, only far worse stops the reader before 16 MiB.
constexpr double kMostTrialTimeOverPlain = 4 * kMostTimeOverPlain;
// An HTTP reply is held by the socket's buffer and the client's copies of its header and body: a reply of any
// shape holds at most this much more than a plain reply of the same size. A plain reply holds the buffer and one
// copy of its body; a redirect as long holds the buffer, the header, its line and the location taken from it. A
// copy per line or per field of the text would be tens of times more.
constexpr double kMostHeapOverPlainFetch = 3.0;

struct Cost
{
    double seconds = 0;
    int64_t heapBytes = 0;
};

// The calling thread's CPU time: other tests running beside this one take the machine, not this thread's time.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Cost Measure(const std::function<void()>& read)
{
    HeapMeter::Start();
    const double start = ThreadSeconds();
    read();
    const double seconds = ThreadSeconds() - start;
    return Cost{seconds, HeapMeter::Stop()};
}

// Measured once, and once more when over the limit: a busy machine makes a run slow, not the reader.
Cost MeasureWithin(double mostSeconds, const std::function<void()>& read)
{
    const Cost first = Measure(read);
    if (first.seconds <= mostSeconds)
        return first;
    const Cost second = Measure(read);
    return Cost{std::min(first.seconds, second.seconds), std::max(first.heapBytes, second.heapBytes)};
}

void QuietSink(const char*) {}
}  // namespace

TEST(OutsideTextBudget, EveryReaderAndShapeAt16MiB)
{
    GameAppScope scope;
    scope.app()->UpdateFrame();
    GameLogicComponent* logic = scope.app()->GetGameLogic();
    ASSERT_NE(logic, nullptr);
    // The readers log a line now and then; none of it is kept here.
    const DebugOutputSink previous = SetDebugOutputSink(&QuietSink);

    std::vector<Reader> readers = Readers();
    readers.push_back(
        {"control text", "action|log\n", "msg", [logic](const std::string& text) { logic->HandleTextMessage(text); }});

    const Reader& reference = readers[0];
    const std::vector<Shape> shapes = Shapes();
    // The plain reply read once, the less of two runs, at each size.
    const auto plainSeconds = [&](size_t size) {
        const std::string plain = shapes[0].make(reference.head, reference.key, size);
        return std::min(Measure([&] { reference.read(plain); }).seconds,
                        Measure([&] { reference.read(plain); }).seconds);
    };
    const double trialPlain = plainSeconds(kTrialBytes);
    const double plain = plainSeconds(kTextBytes);

    for (const Reader& reader : readers)
    {
        for (const Shape& shape : shapes)
        {
            SCOPED_TRACE(testing::Message() << reader.name << ", " << shape.name);
            const std::string trial = shape.make(reader.head, reader.key, kTrialBytes);
            const Cost trialCost = MeasureWithin(kMostTrialTimeOverPlain * trialPlain, [&] { reader.read(trial); });
            if (trialCost.seconds > kMostTrialTimeOverPlain * trialPlain ||
                trialCost.heapBytes > kMostHeapOverText * kTrialBytes)
            {
                ADD_FAILURE() << "at 1 MiB: " << trialCost.seconds << " s against " << trialPlain
                              << " s for the plain reply, " << trialCost.heapBytes << " bytes at most";
                continue;
            }
            const std::string text = shape.make(reader.head, reader.key, kTextBytes);
            ASSERT_EQ(text.size(), kTextBytes);
            const Cost cost = MeasureWithin(kMostTimeOverPlain * plain, [&] { reader.read(text); });
            EXPECT_LE(cost.seconds / plain, kMostTimeOverPlain)
                << cost.seconds << " s against " << plain << " s for the plain reply";
            EXPECT_LE(double(cost.heapBytes) / double(kTextBytes), kMostHeapOverText)
                << cost.heapBytes << " bytes at most";
        }
    }
    SetDebugOutputSink(previous);
}

// The address reply read as the game reads it, a frame's slice at a time, in every shape of one line at 16 MiB: no
// step copies more than a bounded part of the text, so a shape of one long line (the plain text, one long value)
// steps within the bound of the newline shape's steps, which each hold many lines. (The shapes of many lines step
// as the newline shape does; the long address reply's end-to-end rows hold them to the frame bound.) Copying all of a long line in one step (a
// buffer grown by doubling, a value taken whole) touched more than 11 MiB of fresh memory in one step and took
// several times the newline shape's longest step. Fresh memory is counted in the pages the step faulted in, which a
// busy machine does not change; time is the main thread's CPU time.
TEST(OutsideTextBudget, AddressReplyStepsOfEveryShapeAt16MiB)
{
    constexpr double kMostStepOverNewlines = 3.0;
    // A slice and its line's share of a buffer for the whole text, with the sanitizer's shadow of that buffer.
    constexpr long kMostFreshBytesPerStep = 4 * 1024 * 1024;
    const long mostFreshPages = kMostFreshBytesPerStep / sysconf(_SC_PAGESIZE);
    struct Steps
    {
        double longestMs = 0;
        long mostFreshPages = 0;
    };
    // The reader is made before its steps are measured.
    const auto readInSteps = [](const std::string& text) {
        ServerAddressReplyReader reader(text);
        Steps steps;
        for (bool done = false; !done;)
        {
            rusage before{}, after{};
            getrusage(RUSAGE_THREAD, &before);
            const double start = ThreadCpuMs();
            done = reader.Read(ConnectFlow::kAddressReplyBytesPerFrame);
            steps.longestMs = std::max(steps.longestMs, ThreadCpuMs() - start);
            getrusage(RUSAGE_THREAD, &after);
            steps.mostFreshPages = std::max(steps.mostFreshPages, after.ru_minflt - before.ru_minflt);
        }
        return steps;
    };
    // Read again when over the bound (up to twice), the shortest longest step counting: a run may catch other
    // work of the machine.
    const auto measure = [&](const Shape& shape, double boundMs) {
        const std::string text = shape.make("", "server", kTextBytes);
        Steps best = readInSteps(text);
        for (int run = 0; run < 2 && best.longestMs > boundMs; run++)
            best.longestMs = std::min(best.longestMs, readInSteps(text).longestMs);
        return best;
    };
    const std::vector<Shape> shapes = Shapes();
    const Shape* newlines = nullptr;
    for (const Shape& shape : shapes)
        newlines = std::string(shape.name) == "all newlines" ? &shape : newlines;
    ASSERT_NE(newlines, nullptr);
    const double reference = measure(*newlines, 0).longestMs;
    for (const Shape& shape : shapes)
    {
        if (shape.make("", "server", 4096).find('\n') != std::string::npos)
            continue;
        SCOPED_TRACE(shape.name);
        const Steps steps = measure(shape, kMostStepOverNewlines * reference);
        EXPECT_LE(steps.mostFreshPages, mostFreshPages);
        EXPECT_LE(steps.longestMs, kMostStepOverNewlines * reference)
            << "its longest step against " << reference << " ms for newlines";
    }
}

namespace
{
// One HTTP request to the sender, updated as fast as the loop runs until it ends (bounded in real time); its
// error, or TimedOut when it did not end.
NetHTTP::Error Fetch(const BulkHttpSender& sender)
{
    NetHTTP http;
    http.SetTarget("127.0.0.1", sender.GetPort(), "reply");
    http.Start();
    const auto deadline = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::milliseconds(120000));
    while (http.GetState() == NetHTTP::Active && std::chrono::steady_clock::now() < deadline)
        http.Update();
    return http.GetState() == NetHTTP::Active ? NetHTTP::TimedOut : http.GetError();
}

// The cost of fetching a reply (the header, then bodyBytes of the pattern), fetched again when over mostSeconds
// (the less time counts); the sender and its copy of the reply are made before each fetch is measured.
Cost FetchCost(const std::string& header, uint64_t bodyBytes, const std::string& pattern, NetHTTP::Error end,
               double mostSeconds)
{
    Cost best;
    for (int run = 0; run < 2; run++)
    {
        BulkHttpSender sender(header, bodyBytes, pattern);
        EXPECT_TRUE(sender.IsListening());
        NetHTTP::Error error = NetHTTP::None;
        const Cost cost = Measure([&] { error = Fetch(sender); });
        EXPECT_EQ(error, end);
        best.seconds = run == 0 ? cost.seconds : std::min(best.seconds, cost.seconds);
        best.heapBytes = std::max(best.heapBytes, cost.heapBytes);
        if (best.seconds <= mostSeconds)
            break;
    }
    return best;
}
}  // namespace

TEST(OutsideTextBudget, HttpReplyHeadersAt16MiB)
{
    // A header of size bytes less a kibibyte: head, then as many whole copies of line as fit.
    const auto Lines = [](const std::string& head, const std::string& line, size_t size) {
        const size_t fill = size - 1024;
        return head + Repeat(line, (fill - head.size()) / line.size() * line.size());
    };
    const std::string status = "HTTP/1.1 200 OK\r\n";
    const std::string length5 = "Content-Length: 5\r\n";
    // Redirected to a port nothing listens on: the new request fails at once.
    const std::string nowhere = "127.0.0.1:1/x\r\n\r\n";
    struct Row
    {
        const char* name;
        std::function<std::string(size_t)> header;
        uint64_t bodyBytes;
        NetHTTP::Error end;
    } rows[] = {
        {"short header lines", [&](size_t n) { return Lines(status, "x\r\n", n) + length5 + "\r\n"; }, 5,
         NetHTTP::None},
        {"short LF header lines", [&](size_t n) { return Lines(status, "x\n", n) + length5 + "\n"; }, 5, NetHTTP::None},
        {"lines of colons", [&](size_t n) { return Lines(status, ":\r\n", n) + length5 + "\r\n"; }, 5, NetHTTP::None},
        {"one long header line",
         [&](size_t n) { return Lines(status + "X-Long: ", "a", n) + "\r\n" + length5 + "\r\n"; }, 5, NetHTTP::None},
        {"many lengths", [&](size_t n) { return Lines(status, length5, n) + "\r\n"; }, 5, NetHTTP::None},
        {"long redirect", [&](size_t n) { return Lines("HTTP/1.1 301 Moved\r\nLocation: ", "http://", n) + nowhere; },
         0, NetHTTP::ConnectFailed},
        {"long redirect through www.",
         [&](size_t n) { return Lines("HTTP/1.1 302 Found\r\nLocation: ", "www.", n) + nowhere; }, 0,
         NetHTTP::ConnectFailed},
    };
    // The plain reply: a body of the size, announced.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const auto plainFetch = [&](size_t size) {
        const std::string header = status + "Content-Length: " + std::to_string(size) + "\r\n\r\n";
        return FetchCost(header, size, letters, NetHTTP::None, 0);
    };
    const Cost trialPlain = plainFetch(kTrialBytes);
    const Cost plain = plainFetch(kTextBytes);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Cost trial = FetchCost(row.header(kTrialBytes), row.bodyBytes, letters, row.end,
                                     kMostTrialTimeOverPlain * trialPlain.seconds);
        if (trial.seconds > kMostTrialTimeOverPlain * trialPlain.seconds ||
            trial.heapBytes > kMostHeapOverPlainFetch * trialPlain.heapBytes)
        {
            ADD_FAILURE() << "at 1 MiB: " << trial.seconds << " s against " << trialPlain.seconds << " s, "
                          << trial.heapBytes << " bytes at most against " << trialPlain.heapBytes
                          << " for the plain reply";
            continue;
        }
        const Cost cost =
            FetchCost(row.header(kTextBytes), row.bodyBytes, letters, row.end, kMostTimeOverPlain * plain.seconds);
        EXPECT_LE(cost.seconds / plain.seconds, kMostTimeOverPlain)
            << cost.seconds << " s against " << plain.seconds << " s for the plain reply";
        EXPECT_LE(double(cost.heapBytes) / double(plain.heapBytes), kMostHeapOverPlainFetch)
            << cost.heapBytes << " bytes at most against " << plain.heapBytes << " for the plain reply";
    }
}
