// The local server program (bin/localserver) as scripts/play starts it, with the game client against it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/GameWorld.h"
#include "source/Server/PlayerItems.h"
#include "source/Server/World.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "source/net/KeyValueText.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/endtoend/LocalServerRun.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/LoopbackAddress.h"
#include "tests/support/server/ManualClock.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalWorld.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The password is both saved as the client's logon password and searched for in the server log
// afterwards, so its text must not occur in the log for any other reason.
const char* const kPassword = "LocalSecret";

// The local server started in a folder of its own on a fresh loopback address, its address service's port read.
class LocalServer : public ::testing::Test
{
protected:
    // Each test gets its own folder and a fresh loopback address, so the two tests' servers and
    // their server.log files never meet.
    void SetUp() override
    {
        // An empty path means no folder could be made, and the server would then have nowhere of
        // its own to run.
        ASSERT_FALSE(m_temp.Path().empty());
        dir = m_temp.Dir();
        address = NextLoopbackAddress();
        server = std::make_unique<LocalServerRun>(dir, address);
        servicePort = server->WaitForPort();
        // A port of 0 or less means the address service never came up; the failure then shows the
        // server's own log.
        ASSERT_GT(servicePort, 0) << ReadFileText(dir + "server.log");
    }

    // The address service's answer to the client's request, as it came.
    std::string AskAddress() { return ExchangeHttp(address, servicePort, ExpectedAddressRequest(address)); }

    TempDir m_temp;
    std::string dir;
    std::string address;
    std::unique_ptr<LocalServerRun> server;
    // Stays 0 until SetUp reads the port, so AskAddress is only meaningful after a successful
    // SetUp.
    int servicePort = 0;
};
}  // namespace

TEST_F(LocalServer, GivesItsAddressAndTakesTheLogonWithoutLoggingThePassword)
{
    const std::string reply = AskAddress();
    // rfind with position 0 only matches at the start, so this asserts the reply begins with that
    // status line and header.
    ASSERT_EQ(reply.rfind("HTTP/1.0 200 OK\r\nContent-Length: ", 0), 0u) << reply;
    std::string host;
    int32_t gamePort = 0;
    ASSERT_TRUE(GetTextValue(reply, "server|", host));
    ASSERT_TRUE(GetTextValueInt(reply, "port|", gamePort));
    EXPECT_EQ(host, address);
    // The reply has to carry a maint line with an empty value.
    EXPECT_NE(reply.find("\nmaint|\n"), std::string::npos);

    FakeBackend backend;
    GameAppScope scope;
    ManualClock clock;
    LogCapture log;
    App* app = scope.app();
    app->UpdateFrame();
    // These saved values supply the logon's name and password once the client connects directly to
    // the host and game port from the reply.
    app->GetSaveVar("krellid_checkbox")->Assign(uint32_t(1));
    app->GetSaveVar("krellid_name")->Assign(std::string("quill"));
    app->GetSaveVar("krellid_password")->Assign(std::string(kPassword));
    ASSERT_TRUE(ENetClientInstance()->Connect(host, uint32_t(gamePort)));
    // RunGameUntil steps the game on the manual clock until the predicate holds, giving false if
    // it never does.
    EXPECT_TRUE(RunGameUntil(*app, clock, [&] { return log.HasLine("Welcome to the local server."); }));
    // The server is stopped with status 0 before its log is read, so the log is read once the
    // server has ended.
    EXPECT_EQ(server->Stop(), 0);

    const std::string serverLog = ReadFileText(dir + "server.log");
    // The doubled backslash matches a literal backslash-n in the log: the logon text is written on
    // one line, its password field replaced by "(not logged)".
    EXPECT_NE(serverLog.find("logon text: krellIDName|quill\\nkrellIDPass|(not logged)\\nrequestedName|"),
              std::string::npos)
        << serverLog;
    EXPECT_EQ(serverLog.find(kPassword), std::string::npos);
    // The ports stay in their file: a server started again in this folder takes the same ones.
    EXPECT_TRUE(FileExists(dir + "port"));
}

TEST_F(LocalServer, ServesItsItemFilesOnceAndOpensAWorld)
{
    // The server logs this line when it could not take port 80; the item files then cannot be
    // fetched from it, and the test skips rather than fails.
    if (ReadFileText(dir + "server.log").find("content host not on port 80") != std::string::npos)
        GTEST_SKIP() << "the local server may not listen on port 80 here";

    GameAppScope scope;
    ManualClock clock;
    LogCapture log;
    App* app = scope.app();
    app->SetServiceAddress(address, uint16_t(servicePort));
    app->UpdateFrame();
    const auto runUntil = [&](const std::function<bool()>& done) { return RunGameUntil(*app, clock, done); };
    // The returned predicate copies the line but refers to the log, so it sees lines logged after
    // it was made.
    const auto logged = [&](const std::string& line) { return [&log, line] { return log.HasLine(line); }; };

    // The first logon downloads every served file into the cache.
    const std::vector<LocalItemFile> files = LocalItemFiles();
    // Eight files here matches the "update 8 files" line awaited below.
    ASSERT_EQ(files.size(), 8u) << "the generated sheets and sounds are in the content folder";
    StartConnection();
    ASSERT_TRUE(runUntil(logged("We'll need to update 8 files.")));
    ASSERT_TRUE(runUntil(logged("Entering game...")));
    for (const LocalItemFile& file : files)
        EXPECT_EQ(ReadFileText(scope.dir() + "cache/" + file.name), file.bytes) << file.name;
    EXPECT_TRUE(FileExists(scope.dir() + "cache/game/tiles_dirt.qvtex"));
    EXPECT_TRUE(FileExists(scope.dir() + "cache/audio/lamp_loop.wav"));
    EXPECT_EQ(app->GetItemInfoManager().GetItem(int32_t(SpecialItemId::Wrench)).name, "Wrench");
    // Then the inventory, the world list and the gem count arrive.
    ASSERT_TRUE(runUntil([] { return GameLogicInstance()->GetGems() == uint32_t(kLocalStartingGems); }));

    // Joining a world brings its blob.
    ASSERT_TRUE(runUntil([] { return ENetClientInstance()->GetPeer() != nullptr; }));
    SendTextPacket(NetMessageKind::ControlText, "action|join_request\nname|START\ninvitedWorld|0\n",
                   ENetClientInstance()->GetPeer());
    GameLogicComponent* logic = GameLogicInstance();
    ASSERT_TRUE(runUntil([&] { return logic->GetWorld() != nullptr; }));
    World& world = logic->GetWorld()->GetWorld();
    EXPECT_EQ(world.GetName(), "START");
    EXPECT_EQ(world.GetTileMap().GetWidth(), int32_t(kLocalWorldWidth));
    // The world holds objects with ids up to 3; object 1 is the one picked up further on.
    EXPECT_EQ(world.GetObjects().GetLastObjectId(), 3u);

    // The player arrives in cap, shirt, jeans and boots; using the cap takes it off, and a chosen skin is worn.
    const auto dressed = [&](uint16_t cap, uint32_t skin) {
        // True only once the local avatar exists with the given item in clothing slot 0 and the
        // given skin colour.
        return [&logic, cap, skin] {
            NetAvatar* avatar = logic->GetLocalAvatar();
            return avatar && avatar->GetData().clothing[0] == cap && avatar->GetData().skinColor == skin;
        };
    };
    ASSERT_TRUE(runUntil(dressed(40, 0x8CA1D2FF)));
    // Slots 0 to 3 hold cap, shirt, jeans and boots; slots 4 and 5 are empty.
    const uint16_t arrivedIn[] = {40, 42, 44, 46, 0, 0};
    for (int slot = 0; slot < 6; slot++)
        EXPECT_EQ(logic->GetPlayerItems().GetClothing(slot), arrivedIn[slot]) << slot;
    KrellUpdatePacket useCap;
    useCap.packetType = static_cast<uint8_t>(UpdatePacketType::ItemUse);
    useCap.itemOrDelay = 40;
    SendUpdatePacket(NetMessageKind::UpdatePacket, useCap, nullptr, ENetClientInstance()->GetPeer(), true);
    ASSERT_TRUE(runUntil(dressed(0, 0x8CA1D2FF)));
    EXPECT_EQ(logic->GetPlayerItems().GetClothing(0), 0);
    // 1348237567 is 0x505C78FF in decimal, the colour awaited on the next line.
    SendTextPacket(NetMessageKind::ActionText, "action|setSkin\ncolor|1348237567\n", ENetClientInstance()->GetPeer());
    ASSERT_TRUE(runUntil(dressed(0, 0x505C78FF)));

    // Three punches break the dirt at (0, 14) down to its wall; a pick-up removes the gems.
    KrellUpdatePacket punch;
    punch.packetType = static_cast<uint8_t>(UpdatePacketType::TileEdit);
    punch.tileX = 0;
    punch.tileY = 14;
    punch.itemOrDelay = int32_t(SpecialItemId::Fist);
    ENetPeer* peer = ENetClientInstance()->GetPeer();
    // A reference into the client's own tile map: the server's updates change this tile in place,
    // so the predicates below read its current hits and layers.
    Tile& dirt = *world.GetTileMap().GetTile(0, 14);
    SendUpdatePacket(NetMessageKind::UpdatePacket, punch, nullptr, peer, true);
    SendUpdatePacket(NetMessageKind::UpdatePacket, punch, nullptr, peer, true);
    // After two punches the tile counts 2 hits and is still dirt; only the third clears its
    // foreground.
    ASSERT_TRUE(runUntil([&] { return dirt.hits == 2; }));
    EXPECT_EQ(dirt.foreground, uint16_t(TestItem::Dirt));
    SendUpdatePacket(NetMessageKind::UpdatePacket, punch, nullptr, peer, true);
    KrellUpdatePacket pickUp;
    pickUp.packetType = static_cast<uint8_t>(UpdatePacketType::ObjectPickup);
    pickUp.itemOrDelay = 1;
    SendUpdatePacket(NetMessageKind::UpdatePacket, pickUp, nullptr, peer, true);
    // The break and the removal of object 1 both come from the server, so one wait covers both.
    ASSERT_TRUE(runUntil([&] { return dirt.foreground == 0 && world.GetObjects().Find(1) == nullptr; }));
    EXPECT_EQ(dirt.background, uint16_t(TestItem::Wall));

    // The second logon finds everything current: no item data, no files.
    log.Clear();
    ENetClientInstance()->DropConnectionNow();
    StartConnection();
    ASSERT_TRUE(runUntil(logged("We'll need to update 0 files.")));
    ASSERT_TRUE(runUntil(logged("Entering game...")));
    // The world's sheets are drawn from the cached copies.
    EXPECT_EQ(app->GetCachedOrBasePath("game/tiles_dirt.qvtex"), "cache/game/tiles_dirt.qvtex");

    EXPECT_EQ(server->Stop(), 0);
    const std::string serverLog = ReadFileText(dir + "server.log");
    // The search restarts one character past each match, so every occurrence in the log is
    // counted.
    const auto count = [&serverLog](const std::string& part) {
        size_t n = 0;
        for (size_t at = serverLog.find(part); at != std::string::npos; at = serverLog.find(part, at + 1))
            n++;
        return n;
    };
    // One item-data send over two logons: the second logon gets none.
    EXPECT_EQ(count("sending the item data"), 1u) << serverLog;
    // One request per served file in all, so the second logon fetched nothing.
    EXPECT_EQ(count("item file request: "), files.size()) << serverLog;
    EXPECT_EQ(count("item file request: GET /quillmoor_content/game/tiles_page1.qvtex HTTP/1.0"), 1u) << serverLog;
    // Only the first logon joined START; the second stops after entering the game.
    EXPECT_EQ(count("client joins world START"), 1u) << serverLog;
}
