/*
 * Runs an HTTPComponent on an entity against a loopback HTTP server, one simulated frame at a
 * time, recording each OnFinish, OnError and OnStatusUpdate signal as a Report. Frame plays the
 * platform: it answers each connection request with linkAnswer, then pumps the server, updates the
 * app and calls the entity's OnUpdate, moving the manual clocks on 50 ms. Tests queue server
 * replies and set the component up through its named functions (SetFileOutput, AddPostData, then
 * Init). They run frames until a report appears, then check the reports, the requests the server
 * saw, the log and the component's state.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/server/LoopbackHttpServer.h"
#include "tests/net/NetTestSupport.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/net/HTTPComponent.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RealFileBackend.h"
#include "tests/support/services/TestApp.h"

namespace
{

// One received signal, in arrival order; fields the signal does not carry keep their defaults.
struct Report
{
    std::string name;
    uint32_t code = 0;      // OnError's code, OnStatusUpdate's content length
    uint32_t received = 0;  // OnStatusUpdate
    std::string body;       // OnFinish
    // The component the signal names, compared with the fixture's component.
    EntityComponent* component = nullptr;
};

class HttpComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsListening());
        log.Clear();
        entity = app->GetEntityRoot()->AddChild(new Entity("Downloader"));
        component = static_cast<HTTPComponent*>(entity->AttachComponent(new HTTPComponent()));
        // Connected before any test calls Init, so no early signal is missed.
        Listen(component);
    }

    // Argument order differs per signal: OnFinish sends body then component, OnError sends code
    // then component, and OnStatusUpdate sends two counts then component.
    void Listen(HTTPComponent* target)
    {
        receiver.Connect(*target->GetFunction("OnFinish"), [this](VariantList* list) {
            reports.push_back({"OnFinish", 0, 0, list->Get(0).GetString(), list->Get(1).GetComponent()});
        });
        receiver.Connect(*target->GetFunction("OnError"), [this](VariantList* list) {
            reports.push_back({"OnError", list->Get(0).GetUint32(), 0, "", list->Get(1).GetComponent()});
        });
        receiver.Connect(*target->GetFunction("OnStatusUpdate"), [this](VariantList* list) {
            reports.push_back({"OnStatusUpdate", list->Get(0).GetUint32(), list->Get(1).GetUint32(), "",
                               list->Get(2).GetComponent()});
        });
    }

    // list is taken by value, so a temporary VariantList lives for the whole call.
    void Call(const std::string& name, VariantList list) { (*component->GetFunction(name))(&list); }
    void Init(const std::string& path)
    {
        // Host, server port and path; afterwards the component waits for the link with one
        // connection request queued, as the first test checks.
        Call("Init",
             VariantList(Variant("127.0.0.1"), Variant(static_cast<uint32_t>(server.GetPort())), Variant(path)));
    }

    // One frame: the platform answers connection requests, the server runs, the app delivers due messages,
    // and the entity's "OnUpdate" drives the transfer.
    void Frame()
    {
        auto& queue = app->GetPlatformMessages();
        // Each connection request gets one answer carrying linkAnswer, stamped with the app's tick
        // so retry spacing can be measured; other platform messages are dropped.
        while (!queue.empty())
        {
            PlatformMessage message = queue.front();
            queue.pop_front();
            if (message.type != PlatformRequestType::RequestConnection)
                continue;
            requestTicks.push_back(app->GetTickMs(app->GetPreferredTiming()));
            MessageManagerInstance()->PostGUI(MessageType::ConnectionResult, linkAnswer, 0, 0, TimingSystem::System);
        }
        server.Pump();
        app->UpdateFrame();
        VariantList list;
        // Null once a test deletes the entity, so later frames only pump and advance time.
        if (entity)
            (*entity->GetFunction("OnUpdate"))(&list);
        // 20 frames are 1 s of manual time, 40 frames 2 s.
        AdvanceManualClock(50);
        ManualNow() += 50;
        // A brief real sleep gives loopback socket data time to move between frames.
        usleep(300);
    }
    // Stops at the first report of that name or after maxFrames, 150 s by default; it never fails
    // by itself, so callers assert Count afterwards.
    void RunUntilReport(const std::string& name, int maxFrames = 3000)
    {
        for (int i = 0; i < maxFrames && Count(name) == 0; i++)
            Frame();
    }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const Report& report : reports)
            count += report.name == name;
        return count;
    }
    // The pointer points into reports and goes stale once reports grows or is cleared.
    const Report* Find(const std::string& name) const
    {
        for (const Report& report : reports)
        {
            if (report.name == name)
                return &report;
        }
        return nullptr;
    }

    RealFileBackend files;
    TestAppScope app;
    ManualNetClock clock;
    LoopbackHttpServer server;
    LogCapture log;
    Entity* entity = nullptr;
    HTTPComponent* component = nullptr;
    SignalReceiver receiver;
    std::vector<Report> reports;
    std::vector<uint32_t> requestTicks;
    // Value of every posted answer: 1 lets the transfer start, 8 makes the component ask again,
    // and 5 ends it with LinkUnavailable.
    float linkAnswer = 1.0f;
};

// Follows a body sent without Content-Length; the reported body leaves it out, as the first two
// tests show.
const std::string kMarker = "QVENDMARKERBS1001";

}  // namespace

TEST_F(HttpComponentTest, TransferInMemoryReportsStatusThenFinishOnce)
{
    EXPECT_EQ(component->GetName(), "HTTP");
    // The body arrives in two parts, so the transfer stays active for several frames.
    server.AddChunkedReply({HttpReply(200, "", "server|1.2.3.4\n"), "port|17091\n" + kMarker}, true);
    Init("quillmoor/server_data.php");
    EXPECT_EQ(component->GetComponentState(), HTTPComponent::WaitingForLink);
    ASSERT_EQ(app->GetPlatformMessages().size(), 1u);
    EXPECT_EQ(app->GetPlatformMessages().front().type, PlatformRequestType::RequestConnection);

    RunUntilReport("OnFinish");
    // More frames must bring no second OnFinish and no report after it.
    for (int i = 0; i < 20; i++)
        Frame();

    ASSERT_EQ(Count("OnFinish"), 1);
    EXPECT_EQ(Count("OnError"), 0);
    const Report* finish = Find("OnFinish");
    // Marker cut off: 15 + 11 = 26 bytes, the count the log gives.
    EXPECT_EQ(finish->body, "server|1.2.3.4\nport|17091\n");
    EXPECT_EQ(finish->component, component);
    EXPECT_EQ(reports.back().name, "OnFinish");
    ASSERT_GE(Count("OnStatusUpdate"), 1);
    const Report* status = Find("OnStatusUpdate");
    EXPECT_EQ(status->code, 0u);  // no Content-Length announced
    EXPECT_EQ(status->component, component);
    EXPECT_EQ(component->GetComponentState(), HTTPComponent::Done);
    EXPECT_NE(log.Output().find("Downloaded 26 bytes"), std::string::npos) << log.Output();
    ASSERT_EQ(server.GetRequests().size(), 1u);
    // rfind at 0 tests a prefix; the request line ends in a bare newline.
    EXPECT_EQ(server.GetRequests()[0].rfind("GET /quillmoor/server_data.php HTTP/1.0\n", 0), 0u);
}

TEST_F(HttpComponentTest, BodiesArriveWholeWhateverTheyHold)
{
    struct Case
    {
        const char* name;
        // Built with explicit lengths, since the bodies hold NUL bytes that would end a C string
        // early.
        std::string reply;
        std::string body;
    } cases[] = {
        {"0 bytes, with a length", HttpReply(200, "Content-Length: 7\r\n", std::string("a\0b\0\0c\xFF", 7)),
         std::string("a\0b\0\0c\xFF", 7)},
        {"0 bytes, up to the end marker", HttpReply(200, "", std::string("\0x\0", 3) + kMarker),
         std::string("\0x\0", 3)},
        {"an announced empty body", HttpReply(200, "Content-Length: 0\r\n", ""), ""},
    };
    // Every case reuses the one component, since Init after Done starts afresh, and queues its own
    // reply.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        reports.clear();
        // Kept open: only the length or the end marker ends the reply.
        server.AddReply(c.reply, true);
        Init("body");
        RunUntilReport("OnFinish", 40);  // 2 s of the manual clock; the idle time-out is 15 s
        ASSERT_EQ(Count("OnFinish"), 1);
        EXPECT_EQ(Count("OnError"), 0);
        // Comparing sizes first catches a body cut at a NUL byte.
        EXPECT_EQ(Find("OnFinish")->body.size(), c.body.size());
        EXPECT_TRUE(Find("OnFinish")->body == c.body);
    }
}

TEST_F(HttpComponentTest, PostIntoFileReportsEmptyBodyAndLogsBytes)
{
    TempDir dir;
    std::string path = dir.Path("item.qvtex");
    server.AddReply(HttpReply(200, "Content-Length: 7\r\n", "content"));
    Call("SetFileOutput", VariantList(Variant(path)));
    Call("AddPostData", VariantList(Variant("version"), Variant("0.01")));
    Call("AddPostData", VariantList(Variant("api"), Variant("1")));
    Init("game/item.qvtex");
    RunUntilReport("OnFinish");
    ASSERT_EQ(Count("OnFinish"), 1);
    EXPECT_EQ(Find("OnFinish")->body, "");
    EXPECT_EQ(ReadFileText(path), "content");
    EXPECT_NE(log.Output().find("Downloaded 7 bytes"), std::string::npos) << log.Output();
    ASSERT_EQ(server.GetRequests().size(), 1u);
    const std::string& request = server.GetRequests()[0];
    EXPECT_EQ(request.rfind("POST /game/item.qvtex HTTP/1.0\n", 0), 0u);
    // The form ends the request: 'version=0%2E01' (14) + '&' + 'api=1' (5) = 20 characters, with
    // pairs in the order added and the dot escaped.
    EXPECT_EQ(request.substr(request.size() - 20), "version=0%2E01&api=1");
}

TEST_F(HttpComponentTest, TransferErrorsReportedOnce)
{
    TempDir dir;
    std::string path = dir.Path("missing.bin");
    server.AddReply(HttpReply(404, "Content-Length: 9\r\n", "not found"));
    Call("SetFileOutput", VariantList(Variant(path)));
    Init("missing.bin");
    RunUntilReport("OnError");
    for (int i = 0; i < 20; i++)
        Frame();
    ASSERT_EQ(Count("OnError"), 1);
    EXPECT_EQ(Find("OnError")->code, static_cast<uint32_t>(NetHTTP::NotFound));
    EXPECT_EQ(Find("OnError")->component, component);
    EXPECT_EQ(Count("OnFinish"), 0);
    EXPECT_EQ(component->GetComponentState(), HTTPComponent::Done);
    // Starts true, so the check passes only if ReadFileText clears it.
    bool exists = true;
    ReadFileText(path, &exists);
    EXPECT_FALSE(exists);
}

TEST_F(HttpComponentTest, CutShortReplyReportsConnectionErrorNotFinish)
{
    TempDir dir;
    std::string path = dir.Path("cut.bin");
    // Announces 100 bytes but sends 11 without the keep-open flag, so the transfer ends early.
    server.AddReply(HttpReply(200, "Content-Length: 100\r\n", "only a part"));
    Call("SetFileOutput", VariantList(Variant(path)));
    Init("cut.bin");
    RunUntilReport("OnError", 200);  // 10 s: well inside the 15 s idle time-out
    for (int i = 0; i < 20; i++)
        Frame();
    ASSERT_EQ(Count("OnError"), 1);
    EXPECT_EQ(Find("OnError")->code, static_cast<uint32_t>(NetHTTP::ConnectFailed));
    EXPECT_EQ(Count("OnFinish"), 0);
    bool exists = true;
    ReadFileText(path, &exists);
    EXPECT_FALSE(exists);
}

TEST_F(HttpComponentTest, UnopenableFileReportsFileErrorWithoutSending)
{
    TempDir dir;
    // A folder that does not exist inside the temp dir, so the output file cannot be opened.
    Call("SetFileOutput", VariantList(Variant(dir.Path("no/such/folder/file"))));
    Init("file");
    RunUntilReport("OnError");
    ASSERT_EQ(Count("OnError"), 1);
    EXPECT_EQ(Find("OnError")->code, static_cast<uint32_t>(NetHTTP::FileError));
    // Pumping first gives any connection attempt time to reach the server before counting.
    for (int i = 0; i < 10; i++)
        server.Pump();
    EXPECT_EQ(server.GetConnectionCount(), 0);
}

TEST_F(HttpComponentTest, LinkNotReadyRetriesSixteenTimesThenReportsEight)
{
    linkAnswer = 8.0f;
    Init("x");
    // 2000 frames are 100 s; 17 requests about a second apart end well before that.
    RunUntilReport("OnError", 2000);
    for (int i = 0; i < 60; i++)
        Frame();
    ASSERT_EQ(Count("OnError"), 1);
    EXPECT_EQ(Find("OnError")->code, static_cast<uint32_t>(NetHTTP::LinkUnavailable));
    EXPECT_EQ(component->GetRetryCount(), HTTPComponent::kMaxRetries);
    ASSERT_EQ(requestTicks.size(), 17u);  // the first request and 16 retries
    for (size_t i = 1; i < requestTicks.size(); i++)
    {
        // The unsigned difference stays right even if the tick wraps between requests.
        uint32_t gap = requestTicks[i] - requestTicks[i - 1];
        EXPECT_GE(gap, 1000u) << i;
        EXPECT_LT(gap, 1200u) << i;
    }
    EXPECT_EQ(component->GetComponentState(), HTTPComponent::Done);
    // No link was granted, so nothing reached the server.
    EXPECT_EQ(server.GetConnectionCount(), 0);
}

TEST_F(HttpComponentTest, OtherLinkAnswerIsReportedAsNoLink)
{
    // An answer's value is no error code of a transfer: 5 would read as a bad status.
    linkAnswer = 5.0f;
    Init("x");
    RunUntilReport("OnError", 50);
    for (int i = 0; i < 10; i++)
        Frame();
    ASSERT_EQ(Count("OnError"), 1);
    EXPECT_EQ(Find("OnError")->code, static_cast<uint32_t>(NetHTTP::LinkUnavailable));
    EXPECT_TRUE(log.HasLine("The connection request was answered with 5"));
    EXPECT_EQ(component->GetComponentState(), HTTPComponent::Done);
}

TEST_F(HttpComponentTest, DoneComponentIgnoresAnswersAndInitStartsAfresh)
{
    server.AddReply(HttpReply(200, "Content-Length: 3\r\n", "one"));
    server.AddReply(HttpReply(200, "Content-Length: 3\r\n", "two"));
    Call("AddPostData", VariantList(Variant("name"), Variant("value")));
    Init("first");
    RunUntilReport("OnFinish");
    ASSERT_EQ(Count("OnFinish"), 1);

    // A later answer (meant for someone else) changes nothing.
    MessageManagerInstance()->PostGUI(MessageType::ConnectionResult, 1, 0, 0, TimingSystem::System);
    for (int i = 0; i < 20; i++)
        Frame();
    // Still only the first transfer's connection.
    EXPECT_EQ(server.GetConnectionCount(), 1);
    EXPECT_EQ(Count("OnFinish"), 1);

    // "Init" again forgets the old form data: the second request is a GET.
    Init("second");
    // Drops the first transfer's reports so Count and Find see only the second.
    reports.clear();
    RunUntilReport("OnFinish");
    ASSERT_EQ(Count("OnFinish"), 1);
    EXPECT_EQ(Find("OnFinish")->body, "two");
    ASSERT_EQ(server.GetRequests().size(), 2u);
    // The whole request, byte for byte: bare newlines, Host taken from Init's host argument, a
    // blank line and nothing after.
    EXPECT_EQ(server.GetRequests()[1], "GET /second HTTP/1.0\nAccept: */*\nHost: 127.0.0.1\n\n");
}

TEST_F(HttpComponentTest, AnswerReachesOnlyTheWaitingComponent)
{
    server.AddReply(HttpReply(200, "Content-Length: 2\r\n", "ok"));
    Entity* idle = app->GetEntityRoot()->AddChild(new Entity("Idle"));
    HTTPComponent* idleComponent = static_cast<HTTPComponent*>(idle->AttachComponent(new HTTPComponent()));
    Init("x");
    RunUntilReport("OnFinish");
    EXPECT_EQ(Count("OnFinish"), 1);
    // Only the component that called Init was waiting, so the answer must leave the idle one
    // untouched.
    EXPECT_EQ(idleComponent->GetComponentState(), HTTPComponent::Attached);
    EXPECT_EQ(idleComponent->GetNetHTTP().GetState(), NetHTTP::Idle);
    EXPECT_EQ(server.GetConnectionCount(), 1);
}

TEST_F(HttpComponentTest, DeletedDuringRetriesIsSafe)
{
    linkAnswer = 8.0f;
    Init("x");
    // 30 frames are 1.5 s, past the first one-second retry.
    for (int i = 0; i < 30; i++)
        Frame();
    EXPECT_GT(component->GetRetryCount(), 0);
    app->GetEntityRoot()->DetachChild(entity, true);  // a retry is still pending for the deleted component
    entity = nullptr;
    // 60 frames are 3 s, long enough for the pending retry to come due after the deletion.
    for (int i = 0; i < 60; i++)
        Frame();
    EXPECT_EQ(Count("OnError"), 0);
}

TEST_F(HttpComponentTest, OwnerMayDeleteEntityFromFinish)
{
    server.AddReply(HttpReply(200, "Content-Length: 2\r\n", "ok"));
    // A second OnFinish handler; Listen's handler still records the report.
    receiver.Connect(*component->GetFunction("OnFinish"), [this](VariantList*) {
        entity->MarkForDeletion();  // the usual way: deleted by a message in a later frame
    });
    Init("x");
    RunUntilReport("OnFinish");
    ASSERT_EQ(Count("OnFinish"), 1);
    // Frame is avoided because it calls OnUpdate through entity, which is not cleared here and
    // would point at a deleted object; up to five rounds let the deletion message run.
    for (int i = 0; i < 5 && app->GetEntityRoot()->FindEntityByName("Downloader"); i++)
    {
        server.Pump();
        app->UpdateFrame();
        AdvanceManualClock(50);
    }
    EXPECT_EQ(app->GetEntityRoot()->FindEntityByName("Downloader"), nullptr);
}
