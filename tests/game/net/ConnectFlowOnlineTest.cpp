/*
 * Drives the client's online connect flow against this test's servers, from the web service's
 * address request to entering the game. Early tests check the exact address request and how its
 * reply is read: the end marker, the server override, maintenance text, bad ports and each failure
 * line. After a logon, CheckItemData compares the cached items.dat hash and each listed file's
 * hash. Stale files are fetched in turn into cache/ and checked. Damaged downloads, unsafe names,
 * repeated acceptances, cancellation and a lost connection are covered too, using the fixture's
 * manual clock and the game server's received packets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/FileText.h"
#include "vantor/platform/ScreenScaling.h"
#include "tests/support/server/BulkHttpSender.h"
#include "tests/support/server/LoopbackAddress.h"

namespace
{
// Sets Content-Length to the body's byte count, so the client reads exactly that body.
std::string Ok(const std::string& body)
{
    return HttpReply(200, "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// The hash is of the bytes the content server will return. Serving exactly body makes the download
// pass its check, and serving anything else makes it damaged.
ItemDataRecord Texture(const std::string& file, const std::string& body)
{
    ItemDataRecord record;
    record.textureFile = file;
    record.textureHash = ItemDataWriter::Hash(body);
    return record;
}

// The same as Texture but for the record's extra file, which is requested under its own path
// rather than under game/.
ItemDataRecord Extra(const std::string& file, const std::string& body)
{
    ItemDataRecord record;
    record.extraFile = file;
    record.extraFileHash = ItemDataWriter::Hash(body);
    return record;
}

// Every regular file below dir, relative to it.
std::set<std::string> FilesBelow(const std::string& dir)
{
    // Kept in a sorted set, so snapshots taken before and after a run can be compared to find new
    // files.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    {
        if (entry.is_regular_file())
            files.insert(std::filesystem::relative(entry.path(), dir).string());
    }
    return files;
}

// The request line of a raw request.
std::string RequestLine(const std::string& request) { return request.substr(0, request.find('\n')); }
}  // namespace

TEST_F(OnlineFlowTest, AddressRequestIsExactAndTheReplyLeadsToTheServer)
{
    service().AddReply(Ok(AddressReply()));
    StartConnection();
    ASSERT_NE(app()->GetEntityRoot()->FindEntityByName("InitConnection"), nullptr);
    EXPECT_TRUE(log.HasLine("Getting `wserver address``..."));
    ASSERT_TRUE(Drive("the address request", [this] { return !service().GetRequests().empty(); }));
    // The body "version=0%2E01&platform=0&api=1" is 14 + 1 + 10 + 1 + 5 = 31 bytes, which matches
    // the Content-Length line.
    EXPECT_EQ(service().GetRequests()[0], "POST /quillmoor/server_data.php HTTP/1.0\n"
                                          "Accept: */*\n"
                                          "Host: " +
                                              servers.GetAddress() +
                                              "\n"
                                              "Content-Type: application/x-www-form-urlencoded\n"
                                              "Content-Length: 31\n"
                                              "\n"
                                              "version=0%2E01&platform=0&api=1");
    ASSERT_TRUE(Drive("the game server seeing the client", [this] { return game().HasPeer(); }));
    EXPECT_TRUE(ConsoleHas("Located server, connecting to `w" + servers.GetAddress() + "``:`w" +
                           std::to_string(game().GetPort()) + "``"));
}

TEST_F(OnlineFlowTest, ReplyWithTheEndMarkerConnectsToo)
{
    // This reply has no Content-Length header and ends with the marker. The address must still be
    // read from it.
    service().AddReply(HttpReply(200, "", AddressReply() + "QVENDMARKERBS1001"));
    StartConnection();
    ASSERT_TRUE(Drive("the game server seeing the client", [this] { return game().HasPeer(); }));
}

TEST_F(OnlineFlowTest, ServerOptionReplacesTheRepliedHostButKeepsThePort)
{
    app()->SetServerOverride(servers.GetAddress());
    service().AddReply(Ok("server|127.0.0.254\nport|" + std::to_string(game().GetPort()) + "\n"));
    StartConnection();
    ASSERT_TRUE(Drive("the game server seeing the client", [this] { return game().HasPeer(); }));
    EXPECT_EQ(ENetClientInstance()->GetServer(), servers.GetAddress());
}

TEST_F(OnlineFlowTest, MaintenanceTextIsShownAndNothingConnects)
{
    service().AddReply(Ok(AddressReply() + "maint|`4Closed for repairs``\n"));
    StartConnection();
    ASSERT_TRUE(Drive("the maintenance text", [this] { return ConsoleHas("`4Closed for repairs``"); }));
    // Even ten clock seconds after the maintenance line, no connect reaches the game server and
    // the overlay stays up.
    const double until = clock.Now() + 10000.0;
    ASSERT_TRUE(Drive(
        "ten seconds", [&] { return clock.Now() >= until; }, DriveLimits{50.0, 1000, kDriveLoopRealMs, 100}));
    EXPECT_EQ(game().GetConnectCount(), 0);
    EXPECT_NE(app()->GetEntityRoot()->FindEntityByName("InitConnection"), nullptr);
}

TEST_F(OnlineFlowTest, BadPortsConnectNowhere)
{
    // Three bad replies: port 0, no port line at all, and 70000, which is beyond the 16-bit port
    // range. The console is cleared each time, so each error line is found fresh.
    for (const std::string port : {"port|0\n", "", "port|70000\n"})
    {
        console->lines.clear();
        service().AddReply(Ok("server|" + servers.GetAddress() + "\n" + port));
        StartConnection();
        ASSERT_TRUE(Drive("the error line", [this] {
            return ConsoleHas("`4Bad server address from the web service.``");
        })) << port;
    }
    // Two more seconds show that no late connect follows any of the bad replies, and the client
    // stays idle.
    const double until = clock.Now() + 2000.0;
    ASSERT_TRUE(Drive("two seconds", [&] { return clock.Now() >= until; }));
    EXPECT_EQ(game().GetConnectCount(), 0);
    EXPECT_EQ(ENetClientInstance()->GetState(), ENetClientState::Idle);
}

TEST_F(OnlineFlowTest, RealFailuresGiveTheirLines)
{
    service().AddReply(HttpReply(404, "Content-Length: 0\r\n", ""));
    StartConnection();
    ASSERT_TRUE(Drive("the 404 line", [this] { return ConsoleHas("`4Server gave a 404: File not found. Bad url?"); }));

    // The service now never answers, so the client gives up with its time-out line.
    service().AddSilence();
    StartConnection();
    ASSERT_TRUE(Drive(
        "the time-out line", [this] { return ConsoleHas("`4Connection timed out. Try Later?"); },
        DriveLimits{50.0, 2000, kDriveLoopRealMs, 100}));

    // Nothing listens on the game server's port number over TCP.
    app()->SetServiceAddress(servers.GetAddress(), game().GetPort());
    StartConnection();
    ASSERT_TRUE(Drive("the refusal line", [this] { return ConsoleHas("`4Can't find website.  Bad url?"); }));
    EXPECT_EQ(game().GetConnectCount(), 0);
}

// The cached items.dat matches the hash given, so no refresh_item_data is asked for. Only the
// listed files are checked.
TEST_F(OnlineFlowTest, StaleFilesComeBackToFrontThenTheGameIsEntered)
{
    ASSERT_TRUE(LogOn());
    const std::string one = "first file", two = "second file", three = "third file, the extra one";
    const std::string same = "already here";
    // same.qvtex matches and lies under game/, not cache/game. It must not be fetched, and no copy
    // of it is made in the cache.
    ASSERT_TRUE(std::filesystem::create_directories(scope.dir() + "game"));
    ASSERT_TRUE(WriteFileText(scope.dir() + "game/same.qvtex", same));
    const std::vector<uint8_t> blob =
        ItemDataWriter::Write({Texture("one.qvtex", one), Texture("same.qvtex", same), Texture("two.qvtex", two),
                               Extra("audio/deep/three.wav", three), Texture("one.qvtex", one)});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));
    content().RouteReply("/cdn/game/one.qvtex", {Ok(one)});
    content().RouteReply("/cdn/game/two.qvtex", {Ok(two)});
    content().RouteReply("/cdn/audio/deep/three.wav", {Ok(three)});

    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "cdn/");
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));

    EXPECT_EQ(CountAction("action|refresh_item_data\n"), 0);
    // Five records give three requests. same.qvtex is skipped, and one.qvtex, listed twice, is
    // fetched once.
    ASSERT_EQ(content().GetRequests().size(), 3u);
    // The last listed stale file is requested first: three.wav, then two, then one.
    EXPECT_EQ(RequestLine(content().GetRequests()[0]), "GET /cdn/audio/deep/three.wav HTTP/1.0");
    EXPECT_EQ(RequestLine(content().GetRequests()[1]), "GET /cdn/game/two.qvtex HTTP/1.0");
    EXPECT_EQ(RequestLine(content().GetRequests()[2]), "GET /cdn/game/one.qvtex HTTP/1.0");
    EXPECT_NE(content().GetRequests()[0].find("\nHost: " + servers.GetAddress() + "\n"), std::string::npos);
    // The progress lines count up from 1 of 3 to 3 of 3, in order.
    const size_t first = log.Output().find("Updating items... (`w1``/`w3``)\n");
    const size_t second = log.Output().find("Updating items... (`w2``/`w3``)\n");
    const size_t third = log.Output().find("Updating items... (`w3``/`w3``)\n");
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/game/one.qvtex"), one);
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/game/two.qvtex"), two);
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/audio/deep/three.wav"), three);
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/same.qvtex"));
    EXPECT_EQ(Actions().back(), "action|enter_game\n");

    // The acceptance of a new logon on the same connection is handled again: nothing is stale now.
    game().ClearReceived();
    // A fresh logon prompt on the same connection leads to a second acceptance. With all files now
    // cached, it must enter the game without any new request.
    ASSERT_TRUE(game().SendLogonPrompt());
    ASSERT_TRUE(Drive("the logon text", [this] { return !game().ReceivedOfKind(kServerActionText).empty(); }));
    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "cdn/");
    ASSERT_TRUE(Drive("enter_game again", [this] { return CountAction("action|enter_game\n") == 1; }));
    EXPECT_EQ(content().GetRequests().size(), 3u);
}

TEST_F(OnlineFlowTest, DamagedDownloadKeepsTheOldCopyAndStops)
{
    ASSERT_TRUE(LogOn());
    ASSERT_TRUE(std::filesystem::create_directories(scope.dir() + "cache/game"));
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/game/one.qvtex", std::string("older copy")));
    // The record's hash is of "the real bytes", but the server sends "an error page", so the
    // download fails its hash check.
    const std::vector<uint8_t> blob = ItemDataWriter::Write({Texture("one.qvtex", "the real bytes")});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));
    content().RouteReply("/game/one.qvtex", {Ok("an error page")});

    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "");
    ASSERT_TRUE(
        Drive("the damaged line", [this] { return ConsoleHas("`4Downloaded file was damaged.  Try again later?``"); }));
    // The old cached copy survives the failed download, and the partial .part file is removed.
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/game/one.qvtex"), "older copy");
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/one.qvtex.part"));
    // Two seconds later the game is still not entered and the file has not been asked for again.
    const double until = clock.Now() + 2000.0;
    ASSERT_TRUE(Drive("two seconds", [&] { return clock.Now() >= until; }));
    EXPECT_EQ(CountAction("action|enter_game\n"), 0);
    EXPECT_EQ(content().GetRequests().size(), 1u);
}

TEST_F(OnlineFlowTest, UnsafeNamesAreNeverRequestedNorWritten)
{
    ASSERT_TRUE(LogOn());
    const std::string good = "good bytes";
    // Names that climb out of the cache with "..", absolute paths, backslash segments, and names
    // with a newline or carriage return must all be skipped. Only ok.qvtex is fetched.
    const std::vector<uint8_t> blob = ItemDataWriter::Write(
        {Texture("../../evil.qvtex", "x"), Extra("../save.dat", "x"), Extra("/tmp/evil", "x"), Extra("a\\..\\b", "x"),
         Extra("x\nHost: other", "x"), Extra("y\r", "x"), Texture("ok.qvtex", good)});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));
    // The snapshot includes the items.dat just written, so only files made by the flow count as
    // added.
    const std::set<std::string> before = FilesBelow(scope.dir());
    content().RouteReply("/c/game/ok.qvtex", {Ok(good)});

    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "c/");
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    ASSERT_EQ(content().GetRequests().size(), 1u);
    EXPECT_EQ(RequestLine(content().GetRequests()[0]), "GET /c/game/ok.qvtex HTTP/1.0");
    std::set<std::string> added;
    for (const std::string& file : FilesBelow(scope.dir()))
    {
        if (!before.count(file))
            added.insert(file);
    }
    EXPECT_EQ(added, std::set<std::string>{"cache/game/ok.qvtex"});
    EXPECT_FALSE(FileExists(scope.dir() + "../evil.qvtex"));
}

TEST_F(OnlineFlowTest, RepeatedAcceptanceDuringDownloadsKeepsOneChain)
{
    ASSERT_TRUE(LogOn());
    const std::string one = "one", two = "two";
    const std::vector<uint8_t> blob = ItemDataWriter::Write({Texture("one.qvtex", one), Texture("two.qvtex", two)});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));
    content().RouteReply("/game/one.qvtex", {Ok(one)});
    content().RouteReply("/game/two.qvtex", {Ok(two)});

    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "");
    ASSERT_TRUE(Drive("the first request", [this] { return !content().GetRequests().empty(); }));
    // A second acceptance arrives while the first download runs. It is logged and ignored, so
    // there is one download chain and one enter_game.
    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "");
    EXPECT_TRUE(log.HasLine("Ignoring a repeated logon acceptance while items update"));
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    const double until = clock.Now() + 2000.0;
    ASSERT_TRUE(Drive("two seconds", [&] { return clock.Now() >= until; }));
    EXPECT_EQ(CountAction("action|enter_game\n"), 1);
    // Each of the two files is requested once, and no second enter_game follows.
    EXPECT_EQ(content().GetRequests().size(), 2u);
}

TEST_F(OnlineFlowTest, ReceivedItemDataIsStoredAndItsFilesFetched)
{
    ASSERT_TRUE(LogOn());
    const std::string one = "one";
    const std::vector<uint8_t> blob = ItemDataWriter::Write({Texture("one.qvtex", one)});
    content().RouteReply("/game/one.qvtex", {Ok(one)});

    // No items.dat is cached, so the flow asks the game server for the item data and waits with
    // the manager unloaded.
    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "");
    ASSERT_TRUE(Drive("the refresh request", [this] { return CountAction("action|refresh_item_data\n") == 1; }));
    EXPECT_FALSE(app()->GetItemInfoManager().IsLoaded());
    ReceiveItemData(blob.data(), blob.size());
    // The received blob is written to cache/items.dat byte for byte and loaded as one item before
    // its file is fetched.
    EXPECT_EQ(ReadFileBytes(scope.dir() + "cache/items.dat"), std::vector<unsigned char>(blob.begin(), blob.end()));
    EXPECT_EQ(app()->GetItemInfoManager().GetItemCount(), 1);
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/game/one.qvtex"), one);
}

TEST_F(OnlineFlowTest, CancelDuringADownloadQuitsAndLeavesNothingBehind)
{
    // The window the player clicks in.
    SetScreenSizeAndOrientation(1024, 768, 3);
    ASSERT_TRUE(LogOn());
    // A long body in many small pieces: the transfer is under way when the player cancels.
    std::string body(64 * 1024, 'b');
    // The first chunk carries only the headers. 64 KiB in 256-byte pieces adds 256 more chunks, so
    // two.qvtex, fetched first, is still arriving when Cancel is pressed.
    std::vector<std::string> chunks{HttpReply(200, "Content-Length: " + std::to_string(body.size()) + "\r\n", "")};
    for (size_t at = 0; at < body.size(); at += 256)
        chunks.push_back(body.substr(at, 256));
    const std::vector<uint8_t> blob = ItemDataWriter::Write({Texture("one.qvtex", body), Texture("two.qvtex", "two")});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));
    content().RouteReply("/game/two.qvtex", chunks);
    content().RouteReply("/game/one.qvtex", {Ok("one")});

    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "");
    const std::string part = scope.dir() + "cache/game/two.qvtex.part";
    ASSERT_TRUE(Drive("part of the body on disk", [&] { return FileExists(part) && !ReadFileText(part).empty(); }));

    Entity* cancel = app()->GetEntityRoot()->FindEntityByName("Cancel");
    ASSERT_NE(cancel, nullptr);
    // Each input frame moves the manual clock by 5 ms before stepping the app.
    PlayerInput player([this] {
        clock.Advance(5);
        Step();
    });
    // The press alone must remove the partial file and return to the online menu.
    EXPECT_TRUE(player.Press(cancel, "Cancel"));
    EXPECT_FALSE(FileExists(part));
    EXPECT_NE(app()->GetEntityRoot()->FindEntityByName("OnlineMenu"), nullptr);
    EXPECT_TRUE(ConsoleHas("Canceled logon."));

    // Cancelling after logon tells the game server to quit.
    ASSERT_TRUE(Drive("action|quit", [this] { return !game().ReceivedOfKind(kServerControlText).empty(); }));
    EXPECT_EQ(game().ReceivedOfKind(kServerControlText).back().Text(), "action|quit");
    // Three seconds later the overlay is gone and nothing has resumed: one request, no enter_game
    // and no file for two.qvtex.
    const double until = clock.Now() + 3000.0;
    ASSERT_TRUE(Drive("three seconds", [&] { return clock.Now() >= until; }));
    EXPECT_EQ(app()->GetEntityRoot()->FindEntityByName("InitConnection"), nullptr);
    EXPECT_EQ(content().GetRequests().size(), 1u);
    EXPECT_EQ(CountAction("action|enter_game\n"), 0);
    EXPECT_FALSE(FileExists(part));
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/two.qvtex"));
    // The screen size set above is reset so later tests start from the default.
    ResetScreenState();
}

TEST_F(OnlineFlowTest, CancelledOverlayGoesHalfASecondLater)
{
    service().AddSilence();
    StartConnection();
    Entity* overlay = app()->GetEntityRoot()->FindEntityByName("InitConnection");
    ASSERT_NE(overlay, nullptr);
    Entity* cancel = overlay->FindEntityByName("Cancel");
    ASSERT_NE(cancel, nullptr);
    // A standard menu button with its box beside it; Escape presses it.
    EXPECT_NE(overlay->FindEntityByName("BGRectCancel"), nullptr);
    uint32_t at = 0;
    // Records the tick at which Cancel fires, so the overlay's removal can be timed from it.
    cancel->GetFunction("OnButtonSelected")->Connect(
        [&](VariantList*) { at = app()->GetTickMs(app()->GetPreferredTiming()); });
    PlayerInput player([this] {
        clock.Advance(5);
        Step();
    });
    player.Escape();
    ASSERT_NE(at, 0u) << "Escape pressed Cancel";
    ASSERT_TRUE(Drive("the overlay gone",
                      [this] { return app()->GetEntityRoot()->FindEntityByName("InitConnection") == nullptr; }));
    const uint32_t gone = app()->GetTickMs(app()->GetPreferredTiming());
    // The overlay must disappear between 500 and 550 ms after the Cancel press.
    EXPECT_GE(gone, at + 500);
    EXPECT_LE(gone, at + 500 + 50);
    EXPECT_NE(app()->GetEntityRoot()->FindEntityByName("OnlineMenu"), nullptr);
}

TEST_F(OnlineFlowTest, LostConnectionRunsTheFlowAgain)
{
    ASSERT_TRUE(LogOn());
    // The first attempt ended none.
    EXPECT_FALSE(log.Contains("Connection attempt")) << log.Output();
    uint32_t reconnectAt = 0;
    // Records when game logic's OnReconnect fires, to time it from the loss of the connection.
    GameLogicInstance()->GetFunction("OnReconnect")->Connect([&](VariantList*) {
        reconnectAt = app()->GetTickMs(app()->GetPreferredTiming());
    });
    service().AddReply(Ok(AddressReply()));
    game().ClearReceived();

    game().DropPeer();
    ASSERT_TRUE(Drive("the loss", [] { return ENetClientInstance()->GetState() == ENetClientState::Disconnected; }));
    const uint32_t lostAt = app()->GetTickMs(app()->GetPreferredTiming());
    // A second address request to the web service shows that the whole flow has started again.
    ASSERT_TRUE(Drive("the second address request", [this] { return service().GetRequests().size() == 2; }));
    EXPECT_TRUE(log.HasLine("Connection attempt 1 ended: a new attempt begins")) << log.Output();
    // The new attempt begins between 2000 and 2050 ms after the connection was lost.
    EXPECT_GE(reconnectAt, lostAt + 2000);
    EXPECT_LE(reconnectAt, lostAt + 2000 + 50);

    ASSERT_TRUE(Drive("the reconnection", [this] { return game().HasPeer(); }));
    game().SendLogonPrompt();
    ASSERT_TRUE(Drive("the logon text", [this] { return !game().ReceivedOfKind(kServerActionText).empty(); }));
    const std::string text = game().ReceivedOfKind(kServerActionText).back().Text();
    const std::string ending = "reconnect|1\n";
    ASSERT_GT(text.size(), ending.size());
    // The logon text sent on the new connection must end with reconnect|1.
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}

TEST_F(OnlineFlowTest, OverlayClosedEarlyDoesNotStallTheDownloads)
{
    ASSERT_TRUE(LogOn());
    std::string body(16 * 1024, 's');
    // 16 KiB in 512-byte pieces makes 32 body chunks after the header chunk, so the first file is
    // still arriving when the overlay closes.
    std::vector<std::string> chunks{HttpReply(200, "Content-Length: " + std::to_string(body.size()) + "\r\n", "")};
    for (size_t at = 0; at < body.size(); at += 512)
        chunks.push_back(body.substr(at, 512));
    const std::vector<uint8_t> blob = ItemDataWriter::Write({Texture("one.qvtex", "one"), Texture("two.qvtex", body)});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));
    content().RouteReply("/game/two.qvtex", chunks);
    content().RouteReply("/game/one.qvtex", {Ok("one")});

    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "");
    ASSERT_TRUE(Drive("the first request", [this] { return !content().GetRequests().empty(); }));
    // An early inventory packet closes the overlay while the first file is still coming.
    CloseInitConnection();
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    EXPECT_EQ(app()->GetEntityRoot()->FindEntityByName("InitConnection"), nullptr);
    // Both files still arrive whole, even though the overlay is gone.
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/game/two.qvtex"), body);
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/game/one.qvtex"), "one");
}

TEST_F(OnlineFlowTest, ItemFileOf20MiBInOneBurstIsFetchedAndVerified)
{
    ASSERT_TRUE(LogOn());
    // A content host of its own on port 80 that sends the whole file as fast as the connection takes it.
    std::string pattern(64 * 1024, '\0');
    // A 64 KiB pattern with no short repeat, so a misplaced block would fail the hash check.
    for (size_t i = 0; i < pattern.size(); i++)
        pattern[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    // 20 × 1024 × 1024 = 20971520, the Content-Length in the host's reply headers.
    const uint64_t size = 20 * 1024 * 1024;
    const std::string body = BulkHttpSender::MakeBody(pattern, size);
    BulkHttpSender host("HTTP/1.1 200 OK\r\nContent-Length: 20971520\r\n\r\n", size, pattern, NextLoopbackAddress(),
                        80);
    ASSERT_TRUE(host.IsListening()) << "bind error " << host.GetBindError();
    const std::vector<uint8_t> blob = ItemDataWriter::Write({Texture("big.qvtex", body)});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));

    // An empty prefix sends the request to /game/big.qvtex on this host.
    CheckItemData(ItemDataWriter::Hash(blob), host.GetAddress(), "");
    ASSERT_TRUE(Drive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    EXPECT_TRUE(host.HasRequest());
    // The whole 20 MiB must land in the cache with no .part file left behind and no damaged line.
    EXPECT_TRUE(ReadFileText(scope.dir() + "cache/game/big.qvtex") == body);
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/big.qvtex.part"));
    EXPECT_FALSE(log.Contains("damaged"));
}
