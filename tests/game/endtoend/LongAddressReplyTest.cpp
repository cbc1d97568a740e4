// A long server-address reply in the program's own main loop (SDL backend, GL under the test run's X display):
// 16 MiB less a kibibyte of a shape that costs a line splitter most (many lines, one long line), sent by the test's
// address service as fast as the connection takes it. No main-loop iteration takes long in main-thread CPU time (a
// busy machine takes real time, not that), the connect overlay is drawn in every one of them, and the reply ends as
// a reply without a usable server does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/support/TestTime.h"
#include "tests/support/ThreadCpuTime.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "vantor/core/Entity.h"
#include "vantor/platform/MainLoop.h"

namespace
{
constexpr size_t kReplyBytes = 16 * 1024 * 1024 - 1024;
// The most main-thread CPU time a main-loop iteration may take while the reply arrives and is read: a slice of it
// each. The one iteration that completes the transfer also holds the HTTP client's copies of the body (each a fresh
// 16 MiB under the sanitizers). Reading the whole reply in one iteration took tens of seconds here, and the whole
// reply in one iteration, even in one pass, a few seconds; the bound leaves room for the cache and memory a busy
// machine shares.
constexpr int kLongestIterationMs = 1000;
constexpr int kLongestCompletingIterationMs = 1500;

struct Shape
{
    const char* name;
    const char* head;
    const char* pattern;
};

class LongAddressReply : public SdlProgramTest
{};
}  // namespace

TEST_F(LongAddressReply, NoIterationIsLongAndTheOverlayKeepsDrawing)
{
    ASSERT_TRUE(StartUp("service=" + servers.ServiceOption()));
    ASSERT_TRUE(RunIteration());
    // One long line: a server value longer than a host name can be is no server, as a reply without one.
    const Shape shapes[] = {{"all newlines", "", "\n"},
                            {"all bars", "", "|"},
                            {"many port lines", "", "port|1\n"},
                            {"one long server value", "server|", "a"}};
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        std::string body = shape.head;
        body.reserve(kReplyBytes);
        while (body.size() + std::strlen(shape.pattern) <= kReplyBytes)
            body += shape.pattern;
        servers.AddressService().AddReply(AddressServiceReply(body));
        log.Clear();
        StartConnection();
        Entity* overlay = AppInstance()->GetEntityRoot()->FindEntityByName("InitConnection");
        ASSERT_NE(overlay, nullptr);
        int draws = 0;
        SignalReceiver watch;
        watch.Connect(*overlay->GetFunction("OnRender"), [&draws](VariantList*) { draws++; });

        double longestMs = 0;
        double completingMs = -1;
        int iterations = 0;
        int undrawn = 0;
        const auto deadline = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::milliseconds(300000));
        while (!log.HasLine("`4Bad server address from the web service.``") &&
               std::chrono::steady_clock::now() < deadline)
        {
            const int drawsBefore = draws;
            const bool transferring = !log.Contains("Downloaded");
            servers.Pump();
            const double start = ThreadCpuMs();
            ASSERT_TRUE(RunIteration());
            const double ms = ThreadCpuMs() - start;
            if (transferring && log.Contains("Downloaded"))
                completingMs = ms;
            else
                longestMs = std::max(longestMs, ms);
            undrawn += draws == drawsBefore;
            clock.Advance(20.0);
            iterations++;
        }
        EXPECT_TRUE(log.HasLine("`4Bad server address from the web service.``"));
        EXPECT_LE(longestMs, TestTimeLimitMs(kLongestIterationMs)) << "over " << iterations << " iterations";
        EXPECT_GE(completingMs, 0.0);
        EXPECT_LE(completingMs, TestTimeLimitMs(kLongestCompletingIterationMs));
        EXPECT_EQ(undrawn, 0) << "of " << iterations << " iterations";
    }
    AppInstance()->RequestExit(nullptr);
    ASSERT_TRUE(Run("the end of the main loop", [&] { return !m_running; }));
    ShutDownProgram();
}
