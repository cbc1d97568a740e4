/*
 * Tests ENetClient against a local game test server through the ClientTest fixture, which also
 * supplies a settable clock, log and console capture, and helpers such as Step for one client
 * frame and Drive for stepping until a condition holds. The tests cover connecting, the
 * five-second time-out and its ten-second retry, and loss after connect with its two-second retry.
 * They also cover refusal, quitting with its half-second teardown, dispatch of incoming packets by
 * their kind byte, spreading a burst over frames, compression counters, shutdown, and the exact
 * logon text. Server-side checks read what the test server recorded, by kind, after the client's
 * host has sent it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/CountingCompressor.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "tests/game/net/ClientTestFixture.h"
#include "tests/support/FileText.h"
#include "tests/support/TestTime.h"
#include "tests/support/ThreadCpuTime.h"
#include "vantor/platform/PlatformState.h"

namespace
{
// "OnReconnect" runs the connect flow, which starts with this console line.
const std::string kReconnectHook = "Getting `wserver address``...";

// Lets EXPECT_EQ compare packet bytes with string literals that hold embedded zero bytes.
std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

TEST_F(ClientTest, ReachableServerGivesConnected)
{
    ASSERT_TRUE(ConnectToServer());
    EXPECT_TRUE(client().connected);
    EXPECT_TRUE(log.HasLine("Connection succeeded."));
    EXPECT_EQ(server().GetConnectCount(), 1);
}

TEST_F(ClientTest, NoServerTimesOutAtFiveSecondsAndReconnectsTenSecondsLater)
{
    // Nobody listens on this port of our own address.
    GameTestServer* gone = new GameTestServer(servers.GetAddress());
    // Creating a server and deleting it again yields a free port on the fixture's address with no
    // listener, so the connect request gets no answer.
    const uint16_t port = gone->GetPort();
    delete gone;
    uint32_t reconnectAt = 0;
    GameLogicComponent* gameLogic = GameLogicInstance();
    // The retry delay is checked on the app's preferred timing, so the time the reconnect fires is
    // taken on that clock.
    gameLogic->GetFunction("OnReconnect")->Connect([&](VariantList*) {
        reconnectAt = Tick(app()->GetPreferredTiming());
    });

    ASSERT_TRUE(client().Connect(servers.GetAddress(), port));
    const uint32_t start = Tick(TimingSystem::System);
    ASSERT_TRUE(Drive("the time-out", [&] { return client().GetState() == ENetClientState::TimedOut; }));
    // The deadline passes once the system clock is beyond start + 5000.
    EXPECT_GT(Tick(TimingSystem::System), start + 5000);
    // The deadline must pass, but by no more than a 20 ms margin.
    EXPECT_LE(Tick(TimingSystem::System), start + 5000 + 20);
    EXPECT_TRUE(log.HasLine("ERROR: Connection timed out"));
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(),
              "`oError connecting.  Timed out?  Server might be down.  Trying again in `w10`` seconds.``");
    EXPECT_FALSE(client().connected);

    const uint32_t postedAt = Tick(app()->GetPreferredTiming());
    // The wait here is ten seconds long, so this drive gets its own limits instead of the
    // defaults.
    ASSERT_TRUE(Drive(
        "OnReconnect", [&] { return reconnectAt != 0; }, DriveLimits{50.0, 1000, kDriveLoopRealMs, 100}));
    // The console promised 10 seconds: the reconnect must come no earlier and at most 100 ms
    // later.
    EXPECT_GE(reconnectAt, postedAt + 10000);
    EXPECT_LE(reconnectAt, postedAt + 10000 + 100);
    EXPECT_TRUE(log.HasLine(kReconnectHook));
}

TEST_F(ClientTest, LossAfterConnectSchedulesReconnectAndTheNextLogonSaysSo)
{
    ASSERT_TRUE(ConnectToServer());
    uint32_t reconnectAt = 0;
    GameLogicInstance()->GetFunction("OnReconnect")->Connect([&](VariantList*) {
        reconnectAt = Tick(app()->GetPreferredTiming());
    });

    // Dropping the peer from the server side is a loss after a live connection, unlike a refusal
    // or a time-out.
    server().DropPeer();
    ASSERT_TRUE(Drive("the loss", [&] { return client().GetState() == ENetClientState::Disconnected; }));
    const uint32_t postedAt = Tick(app()->GetPreferredTiming());
    // The loss sets reconnecting while clearing connected; the flag later shows up in the logon
    // text.
    EXPECT_TRUE(client().reconnecting);
    EXPECT_FALSE(client().connected);
    EXPECT_TRUE(log.HasLine("Disconnected?! Will attempt to reconnect..."));
    EXPECT_EQ(console->lines.back(), "`oDisconnected?! Will attempt to reconnect...``");

    ASSERT_TRUE(Drive("OnReconnect", [&] { return reconnectAt != 0; }));
    // A loss retries after two seconds, not the ten a time-out waits.
    EXPECT_GE(reconnectAt, postedAt + 2000);
    EXPECT_LE(reconnectAt, postedAt + 2000 + 20);

    // The address service leaves the flow's request unanswered: connect again by hand and log on.
    ASSERT_TRUE(ConnectToServer());
    ASSERT_TRUE(server().SendLogonPrompt());
    ASSERT_TRUE(Drive("the logon text", [&] { return !server().ReceivedOfKind(2).empty(); }));
    const std::string text = server().ReceivedOfKind(2).back().Text();
    // The reconnecting flag adds reconnect|1 as the very last line of the logon text, after
    // country.
    const std::string ending = "country|us\nreconnect|1\n";
    ASSERT_GT(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);

    // The logon menu clears the flag for a logon of the player's own.
    client().reconnecting = false;
    server().ClearReceived();
    ASSERT_TRUE(server().SendLogonPrompt());
    ASSERT_TRUE(Drive("the second logon text", [&] { return !server().ReceivedOfKind(2).empty(); }));
    // With the flag cleared, the next logon text has no reconnect line at all.
    EXPECT_EQ(server().ReceivedOfKind(2).back().Text().find("reconnect|"), std::string::npos);
}

TEST_F(ClientTest, RefusedConnectionIsDisconnectedWithoutReconnectThenTimesOut)
{
    server().SetRefuseConnections(true);
    int reconnects = 0;
    GameLogicInstance()->GetFunction("OnReconnect")->Connect([&](VariantList*) { reconnects++; });
    ASSERT_TRUE(client().Connect(servers.GetAddress(), server().GetPort()));
    const uint32_t start = Tick(TimingSystem::System);
    // A refused handshake ends in Disconnected without connected ever being set, so none of the
    // loss handling runs.
    ASSERT_TRUE(Drive("the refusal", [&] { return client().GetState() == ENetClientState::Disconnected; }));
    EXPECT_EQ(server().GetRefusedCount(), 1);
    EXPECT_FALSE(client().connected);
    EXPECT_FALSE(client().reconnecting);
    EXPECT_FALSE(log.Contains("Disconnected?!"));
    EXPECT_FALSE(log.Contains("Connection succeeded."));

    // The refusal schedules nothing: the only reconnect is the one the time-out posts.
    ASSERT_TRUE(Drive("the time-out", [&] { return client().GetState() == ENetClientState::TimedOut; }));
    EXPECT_GT(Tick(TimingSystem::System), start + 5000);
    EXPECT_TRUE(log.HasLine("ERROR: Connection timed out"));
    // The time-out has posted its reconnect, but it is not due yet.
    EXPECT_EQ(reconnects, 0);
    ASSERT_TRUE(Drive(
        "the reconnect after the time-out", [&] { return reconnects > 0; },
        DriveLimits{50.0, 1000, kDriveLoopRealMs, 100}));
    // Exactly one reconnect: the refusal added none of its own.
    EXPECT_EQ(reconnects, 1);
}

TEST_F(ClientTest, DisconnectSendsQuitAndDropsTheHostHalfASecondLater)
{
    ASSERT_TRUE(ConnectToServer());
    // Disconnect clears connected at once and moves to Quitting while the host is kept, so the
    // quit text still goes out.
    client().Disconnect();
    EXPECT_EQ(client().GetState(), ENetClientState::Quitting);
    EXPECT_FALSE(client().connected);
    const uint32_t quitAt = Tick(TimingSystem::System);

    DriveLimits still;
    // A still clock keeps the half-second drop deadline from passing while the quit text is
    // awaited.
    still.advanceMs = 0.0;
    ASSERT_TRUE(Drive(
        "the quit text", [&] { return !server().ReceivedOfKind(3).empty(); }, still));
    const ReceivedGamePacket quit = server().ReceivedOfKind(3).front();
    // Kind 3 in the first header byte, three zero bytes, the 11-byte text and a zero terminator: 4
    // + 11 + 1 = 16 bytes.
    EXPECT_EQ(Bytes(quit.bytes), std::string("\x03\0\0\0action|quit\0", 16));
    EXPECT_TRUE(quit.reliable);
    EXPECT_EQ(quit.channel, 0);

    // At exactly 500 ms the client is still quitting; only past 500 ms is the host torn down and
    // the peer cleared.
    clock.Set(quitAt + 500.0);
    Step();
    EXPECT_EQ(client().GetState(), ENetClientState::Quitting);
    clock.Set(quitAt + 501.0);
    Step();
    EXPECT_EQ(client().GetState(), ENetClientState::Idle);
    EXPECT_EQ(client().GetPeer(), nullptr);
    ASSERT_TRUE(Drive("the server seeing the peer go", [&] { return server().GetDisconnectCount() == 1; }));
}

TEST_F(ClientTest, DisconnectWhileIdleOnlySetsQuitting)
{
    client().Disconnect();
    EXPECT_EQ(client().GetState(), ENetClientState::Quitting);
    // With no peer, nothing ends Quitting, even a second later.
    clock.Advance(1000.0);
    Step();
    EXPECT_EQ(client().GetState(), ENetClientState::Quitting);
    EXPECT_EQ(client().GetPeer(), nullptr);
}

TEST_F(ClientTest, PacketsArrivingWhileQuittingAreDropped)
{
    ASSERT_TRUE(ConnectToServer());
    // Each would show if handled: a console line, the gem count, and the logon text as the answer.
    ASSERT_TRUE(server().SendText(3, "action|log\nmsg|late"));
    ASSERT_TRUE(server().SendRemoteCall(RemoteCall("OnSetBux").Int32(1, 7)));
    ASSERT_TRUE(server().SendLogonPrompt());
    // Disconnect comes after all three were sent, but before any client frame could handle them.
    client().Disconnect();
    DriveLimits still;
    still.advanceMs = 0.0;
    // Waiting for every acknowledgement with the clock still proves the client's host took in all
    // three packets while quitting.
    ASSERT_TRUE(Drive(
        "the client receiving all three", [&] { return server().AllSentAcknowledged(); }, still));
    EXPECT_FALSE(log.HasLine("late"));
    EXPECT_EQ(GameLogicInstance()->GetGems(), 0u);
    EXPECT_TRUE(server().ReceivedOfKind(2).empty());
    // The quit text is the only thing the client sent.
    ASSERT_EQ(server().GetReceived().size(), 1u);
    EXPECT_EQ(server().GetReceived()[0].Text(), "action|quit");
}

TEST_F(ClientTest, DisconnectDuringTheHandshakeNeverConnects)
{
    // The connect request is out; the server answers only after the player has given up.
    ASSERT_TRUE(client().Connect(servers.GetAddress(), server().GetPort()));
    client().Disconnect();
    EXPECT_TRUE(log.HasLine("Dropping the connection to " + servers.GetAddress() + ":" +
                            std::to_string(server().GetPort()) + " before its handshake finished"));
    // Three seconds of driving gives the server's late answer time to arrive; connected is sampled
    // on every step.
    const double until = clock.Now() + 3000.0;
    bool everConnected = false;
    ASSERT_TRUE(Drive("three seconds", [&] {
        everConnected = everConnected || client().connected;
        return clock.Now() >= until;
    }));
    EXPECT_FALSE(everConnected);
    // The server never counted a connection or received anything, and the client is back to Idle.
    EXPECT_EQ(server().GetConnectCount(), 0);
    EXPECT_TRUE(server().GetReceived().empty());
    EXPECT_EQ(client().GetState(), ENetClientState::Idle);
}

TEST_F(ClientTest, ConnectRefusesBadPortsAndServerTextsAndChangesNothing)
{
    struct Row
    {
        std::string server;
        uint32_t port;
    };
    // A name with a 0 byte in it (say from a web reply) is no name, not the name before the 0.
    const Row rows[] = {{"127.0.0.1", 0}, {"127.0.0.1", 70000}, {"", 17091}, {std::string("127.0.0.1\0x", 11), 17091}};
    for (const Row& row : rows)
    {
        EXPECT_FALSE(client().Connect(row.server, row.port)) << row.server << ":" << row.port;
        EXPECT_EQ(client().GetState(), ENetClientState::Idle);
        EXPECT_EQ(client().GetPeer(), nullptr);
    }

    // The same rows against a live connection must neither drop it nor change the server it points
    // to.
    ASSERT_TRUE(ConnectToServer());
    for (const Row& row : rows)
    {
        EXPECT_FALSE(client().Connect(row.server, row.port)) << row.server << ":" << row.port;
        EXPECT_EQ(client().GetState(), ENetClientState::Connected);
        EXPECT_TRUE(client().connected);
        EXPECT_EQ(client().GetServer(), servers.GetAddress());
    }
    // Still the same live connection.
    ASSERT_TRUE(server().SendText(5, "still here"));
    std::string signal;
    // Kind 5 texts reach onSignalText, whose second entry is the text, so its arrival shows the
    // old peer still delivers.
    client().onSignalText.Connect([&](VariantList* list) { signal = list->Get(1).GetString(); });
    ASSERT_TRUE(Drive("the signal text", [&] { return !signal.empty(); }));
}

TEST_F(ClientTest, FailedHostCreationLeavesNoDanglingPeer)
{
    ASSERT_TRUE(ConnectToServer());
    // No descriptor left for the new host's socket, not even the one the old host gives back: every
    // descriptor from 3 on lies beyond the limit.
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit low = original;
    low.rlim_cur = 3;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // Takes whatever descriptor is still free below the limit, so the new host's socket finds
    // none.
    for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY))
        held.push_back(fd);
    const bool connectedAgain = client().Connect(servers.GetAddress(), server().GetPort());
    // The descriptors and the limit are restored before any assertion, since a failed ASSERT
    // returns early and would leave the process unable to open files.
    for (int fd : held)
        close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);

    EXPECT_FALSE(connectedAgain);
    EXPECT_TRUE(log.HasLine("An error occurred while trying to create an ENet client host."));
    // The failed host creation must clear the peer, not keep one that belongs to the old host.
    EXPECT_EQ(client().GetPeer(), nullptr);
    EXPECT_FALSE(client().connected);
    // Every sender passes the peer; the old one must not be reached.
    SendTextPacket(NetMessageKind::ActionText, "action|respawn\n", client().GetPeer());
    // Disconnect and one step bring the client to a state from which a fresh connect succeeds.
    client().Disconnect();
    Step();
    ASSERT_TRUE(ConnectToServer());
}

TEST_F(ClientTest, DispatchByKind)
{
    ASSERT_TRUE(ConnectToServer());
    std::vector<VariantList> signals;
    client().onSignalText.Connect([&](VariantList* list) { signals.push_back(*list); });

    // Builds a raw packet: the kind in the first byte of a four-byte header, then the payload,
    // then a zero terminator.
    auto packet = [](uint32_t kind, const std::string& payload) {
        std::vector<uint8_t> bytes = {uint8_t(kind), 0, 0, 0};
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        bytes.push_back(0);
        return bytes;
    };
    // Kinds 0, 2 and 6 have no handler on the client and only produce a log line.
    for (uint32_t kind : {0u, 2u, 6u})
    {
        // Clearing the log keeps an earlier kind's line from satisfying this kind's wait.
        log.Clear();
        ASSERT_TRUE(server().SendBytes(packet(kind, "x")));
        const std::string line = "Got unknown packet type: " + std::to_string(kind);
        ASSERT_TRUE(Drive(line, [&] { return log.HasLine(line); }));
    }

    ASSERT_TRUE(server().SendBytes(packet(3, "action|log\nmsg|hi")));
    ASSERT_TRUE(Drive("the control text", [&] { return log.HasLine("hi"); }));

    // A remote call to OnSetBux with 7 sets the gem count in game logic.
    ASSERT_TRUE(server().SendRemoteCall(RemoteCall("OnSetBux").Int32(1, 7)));
    ASSERT_TRUE(Drive("the update packet", [&] { return GameLogicInstance()->GetGems() == 7u; }));

    ASSERT_TRUE(server().SendBytes(packet(5, "signal|1")));
    ASSERT_TRUE(Drive("the signal", [&] { return !signals.empty(); }));
    // The signal list carries the kind as a Uint32, then the payload text without its terminator.
    EXPECT_EQ(signals[0].Get(0).GetKind(), Variant::Kind::Uint32);
    EXPECT_EQ(signals[0].Get(0).GetUint32(), 5u);
    EXPECT_EQ(signals[0].Get(1).GetKind(), Variant::Kind::String);
    EXPECT_EQ(signals[0].Get(1).GetString(), "signal|1");

    console->lines.clear();
    // The logon prompt gives exactly one console line and a kind 2 answer.
    ASSERT_TRUE(server().SendLogonPrompt());
    ASSERT_TRUE(Drive("the logon text", [&] { return !server().ReceivedOfKind(2).empty(); }));
    EXPECT_EQ(console->lines, std::vector<std::string>{"`oLogging on...``"});
    const ReceivedGamePacket logon = server().ReceivedOfKind(2).front();
    EXPECT_TRUE(logon.reliable);
    EXPECT_EQ(logon.channel, 0);
    EXPECT_EQ(logon.bytes.back(), 0);
    // The four header bytes plus the terminator make the packet five bytes longer than its text.
    EXPECT_EQ(logon.bytes.size(), logon.Text().size() + 5);
}

// A server that sends faster than the client handles: 20,000 control texts queued for the client at once, which the
// server (beside the client, in a thread of its own, as a real one is) sends on as fast as the acknowledgements let
// it. Each frame hands on at most its budget of events and leaves the rest, in order, for the next: the frames keep
// coming, each short in main-thread CPU time; every text is handled once, in order; the connection stays up.
TEST_F(ClientTest, ABurstOfControlTextsIsHandledOverFramesOnceAndInOrder)
{
    ASSERT_TRUE(ConnectToServer());
    constexpr int kTexts = 20000;
    std::vector<std::string> expected;
    for (int i = 0; i < kTexts; i++)
    {
        ASSERT_TRUE(server().SendText(3, "action|log\nmsg|burst " + std::to_string(i)));
        expected.push_back("`oburst " + std::to_string(i) + "``");
    }
    console->lines.clear();

    // The server thread runs until this flag is cleared after the loop.
    std::atomic<bool> serving{true};
    std::thread serverThread([&] {
        while (serving)
        {
            server().Pump();
            usleep(50);
        }
    });
    double longestMs = 0;
    size_t mostInAFrame = 0;
    int frames = 0;
    bool alwaysConnected = true;
    // The deadline ends the loop if delivery stalls, so the test fails on the comparison below
    // instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::milliseconds(120000));
    while (console->lines.size() < expected.size() && std::chrono::steady_clock::now() < deadline)
    {
        const size_t before = console->lines.size();
        // CPU time of the main thread alone, so the server thread's work does not count toward a
        // frame.
        const double start = ThreadCpuMs();
        Step();
        longestMs = std::max(longestMs, ThreadCpuMs() - start);
        // Lines added during this step are the control texts handed on in one frame.
        mostInAFrame = std::max(mostInAFrame, console->lines.size() - before);
        alwaysConnected = alwaysConnected && client().connected;
        frames++;
        // Advancing 10 ms per frame keeps the client's timers moving between frames.
        clock.Advance(10.0);
    }
    // The server thread is stopped and joined before the checks, since it works on the same server
    // object they read.
    serving = false;
    serverThread.join();

    EXPECT_EQ(console->lines, expected);
    EXPECT_LE(mostInAFrame, ENetClient::kMostEventsPerUpdate);
    // At most kMostEventsPerUpdate texts per frame means 20,000 texts need at least 20000 /
    // kMostEventsPerUpdate frames.
    EXPECT_GE(frames, int(expected.size() / ENetClient::kMostEventsPerUpdate));
    // Handing on 20,000 texts in one frame took over a second of CPU time under the sanitizers.
    EXPECT_LE(longestMs, TestTimeLimitMs(250)) << "over " << frames << " frames";
    EXPECT_TRUE(alwaysConnected);

    // Still the same live connection, both ways.
    EXPECT_EQ(client().GetState(), ENetClientState::Connected);
    EXPECT_EQ(server().GetDisconnectCount(), 0);
    // A send after the burst proves the client-to-server direction still works too.
    SendTextPacket(NetMessageKind::ActionText, "action|still_here\n", client().GetPeer());
    ASSERT_TRUE(Drive("the text after the burst", [&] { return server().ReceivedActions().size() == 1; }));
    EXPECT_EQ(server().ReceivedActions()[0], "action|still_here\n");
}

TEST_F(ClientTest, CompressedTrafficIsCountedBothWays)
{
    ASSERT_TRUE(ConnectToServer());
    DriveLimits still;
    // A still clock keeps timers from firing while only traffic is awaited.
    still.advanceMs = 0.0;

    const uint32_t packedSent = GetPackedBytesSent();
    const uint32_t unpackedSent = GetUnpackedBytesSent();
    // A 2048-byte run of one letter packs well, so the packed count must rise by less than the
    // unpacked count.
    SendTextPacket(NetMessageKind::ActionText, std::string(2048, 'a'), client().GetPeer());
    ASSERT_TRUE(Drive(
        "the 2 KB text", [&] { return !server().ReceivedOfKind(2).empty(); }, still));
    // The server sees the text unpacked: 2048 bytes plus the 4-byte header and the terminator.
    EXPECT_EQ(server().ReceivedOfKind(2).front().bytes.size(), 2048u + 5u);
    const uint32_t packed = GetPackedBytesSent() - packedSent;
    const uint32_t unpacked = GetUnpackedBytesSent() - unpackedSent;
    EXPECT_GT(packed, 0u);
    EXPECT_GE(unpacked, 2048u);
    EXPECT_LT(packed, unpacked);

    const uint32_t packedReceived = GetPackedBytesReceived();
    const uint32_t unpackedReceived = GetUnpackedBytesReceived();
    ASSERT_TRUE(server().SendText(5, std::string(2048, 'b')));
    std::string signal;
    client().onSignalText.Connect([&](VariantList* list) { signal = list->Get(1).GetString(); });
    ASSERT_TRUE(Drive(
        "the compressed text", [&] { return !signal.empty(); }, still));
    EXPECT_EQ(signal, std::string(2048, 'b'));
    EXPECT_GT(GetPackedBytesReceived() - packedReceived, 0u);
    // Receiving counts both ways as well: some packed bytes, and at least the text's size
    // unpacked.
    EXPECT_GE(GetUnpackedBytesReceived() - unpackedReceived, 2048u);

    // Bytes the coder cannot shrink travel as they are.
    std::vector<uint8_t> noise = {5, 0, 0, 0};
    uint32_t state = 0x12345678;
    // A fixed-seed linear congruential step gives the same 1024 bytes on every run, each in
    // 1..255, so no zero byte ends the text early.
    for (int i = 0; i < 1024; i++)
    {
        state = state * 1664525u + 1013904223u;
        noise.push_back(uint8_t(1 + (state >> 24) % 255));
    }
    noise.push_back(0);
    signal.clear();
    // The compressed text acknowledged first: a datagram the server sends again because its acknowledgement came
    // late (a busy machine) passes the client's coder once more.
    ASSERT_TRUE(Drive(
        "the compressed text acknowledged", [&] { return server().AllSentAcknowledged(); }, still));
    // Counting starts only after the acknowledgement, so a resent copy of the earlier datagram
    // cannot land inside this measurement with the noise.
    const uint32_t packedBefore = GetPackedBytesReceived();
    ASSERT_TRUE(server().SendBytes(noise));
    ASSERT_TRUE(Drive(
        "the incompressible text", [&] { return !signal.empty(); }, still));
    EXPECT_EQ(signal.size(), 1024u);
    // Through the coder, the noise would count at least its own size; a late copy of the compressed text's datagram
    // (sent again before its acknowledgement reached the server) counts only its few packed bytes.
    EXPECT_LT(GetPackedBytesReceived() - packedBefore, noise.size());
}

TEST_F(ClientTest, ShutDownWithAConnectedClientSaysGoodbyeAndSaves)
{
    ASSERT_TRUE(ConnectToServer());
    // The save variables are loaded so that Shutdown has them to write; the directory is taken
    // from the fixture scope, which outlives the app.
    app()->LoadSaveVariables();
    const std::string dir = scope.dir();
    app()->Shutdown();
    EXPECT_EQ(AppInstance(), nullptr);
    EXPECT_TRUE(FileExists(dir + "save.dat"));
    // With the app gone there is nothing to step, so DriveUntil gets an empty step and drives only
    // the servers and the clock.
    ASSERT_TRUE(DriveUntil(
        "the server seeing the peer go", servers, clock, [] {}, [&] { return server().GetDisconnectCount() == 1; }));
}

TEST_F(ClientTest, LogonTextByteForByte)
{
    // One readable serial from the backend; the hash line uses it whenever the device id override
    // is 0.
    backend.serialReadable = {true};
    backend.serials = {305419896};
    VariantDB& saved = app()->GetSaveVars();
    saved.GetOrCreateVariable("krellid_name")->Assign(std::string("Quill"));
    saved.GetOrCreateVariable("krellid_password")->Assign(std::string("pa55word"));
    saved.GetOrCreateVariable("name")->Assign(std::string("Tester"));
    ASSERT_TRUE(ConnectToServer());
    // The adapter hash depends on this machine; its own values are checked in DeviceHashesTest.
    const std::string hash2 = "hash2|" + std::to_string(int32_t(client().AdapterHash())) + "\n";

    // Every combination of the four switches gives 16 logon texts, each checked byte for byte.
    for (uint32_t box : {0u, 1u})
        for (int32_t platform : {0, 4})
            for (bool reconnecting : {false, true})
                for (int32_t sethash : {0, 123})
                {
                    saved.GetOrCreateVariable("krellid_checkbox")->Assign(box);
                    OverridePlatformId(platform);
                    client().reconnecting = reconnecting;
                    // A nonzero override replaces the serial in the hash line.
                    app()->SetDeviceIdOverride(sethash);

                    std::string expected;
                    if (box)
                        expected += "krellIDName|Quill\nkrellIDPass|pa55word\n";
                    expected += "requestedName|Tester\nprotocol|1\ngame_version|0.01\n";
                    // ComputeStringHash of "123QM" and of "305419896QM", as signed decimals.
                    expected += sethash ? "hash|-1378582249\n" : "hash|1629111236\n";
                    // Only platform 0 adds the adapter hash line.
                    if (platform == 0)
                        expected += hash2;
                    expected += "platformID|" + std::to_string(platform) + "\ndeviceVersion|0\ncountry|us\n";
                    if (reconnecting)
                        expected += "reconnect|1\n";

                    // Clearing what the server received makes front() below this round's logon
                    // text.
                    server().ClearReceived();
                    ASSERT_TRUE(server().SendLogonPrompt());
                    ASSERT_TRUE(Drive("the logon text", [&] { return !server().ReceivedOfKind(2).empty(); }));
                    const ReceivedGamePacket logon = server().ReceivedOfKind(2).front();
                    // The kind 2 header, the text, and the zero terminator.
                    EXPECT_EQ(Bytes(logon.bytes), std::string("\x02\0\0\0", 4) + expected + std::string(1, '\0'))
                        << "box " << box << ", platform " << platform << ", reconnecting " << reconnecting
                        << ", sethash " << sethash;
                }
    // Restores the native platform id for the tests that follow.
    OverridePlatformId(kNativePlatformId);

    // The password must go out in the logon text yet appear in neither the log, the console nor
    // log.txt.
    EXPECT_FALSE(log.Contains("pa55word"));
    EXPECT_FALSE(log.Contains("krellIDPass"));
    for (const std::string& line : console->lines)
        EXPECT_EQ(line.find("pa55word"), std::string::npos);
    EXPECT_EQ(ReadFileText(scope.dir() + "log.txt").find("pa55word"), std::string::npos);
}
