#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "tests/game/ConsoleStandIn.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestServers.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"

// A game app after its first frame (on the real file services: downloads reach the disk) with a stand-in console, the manual clock, a captured debugger output and
// this test's own servers: the game server, the address service and the content host on port 80. One client
// step answers the platform's connection requests as the main loop does and runs one app frame.
class OnlineFlowTest : public ::testing::Test
{
protected:
    static TestServers::Options WithContentHost()
    {
        TestServers::Options options;
        options.contentHost = true;
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(servers.IsReady()) << "content host bind error " << servers.GetContentHostError();
        app()->SetServiceAddress(servers.GetAddress(), static_cast<uint16_t>(servers.AddressService().GetPort()));
        app()->UpdateFrame();
        ASSERT_NE(ENetClientInstance(), nullptr);
        console = AddConsoleStandIn(app());
    }

    App* app() { return scope.app(); }
    ConnectFlow& flow() { return app()->GetConnectFlow(); }
    GameTestServer& game() { return servers.Game(); }
    LoopbackHttpServer& service() { return servers.AddressService(); }
    LoopbackHttpServer& content() { return servers.ContentHost(); }

    void Step()
    {
        auto& queue = app()->GetPlatformMessages();
        while (answerLinks && !queue.empty())
        {
            const PlatformMessage message = queue.front();
            queue.pop_front();
            if (message.type == PlatformRequestType::RequestConnection)
                MessageManagerInstance()->PostGUI(MessageType::ConnectionResult, 1.0f, 0, 0, TimingSystem::System);
        }
        app()->UpdateFrame();
    }

    template <typename Done>
    ::testing::AssertionResult Drive(const std::string& condition, Done done, DriveLimits limits = Fast())
    {
        return DriveUntil(
            condition, servers, clock, [this] { Step(); }, done, limits);
    }
    // HTTP polls every third of a second of the manual clock.
    static DriveLimits Fast() { return DriveLimits{25.0, 4000, TestTimeLimitMs(20000), 200}; }

    std::string AddressReply()
    {
        return "server|" + servers.GetAddress() + "\nport|" + std::to_string(servers.Game().GetPort()) + "\n";
    }

    // Address request, connection and logon, as the player's Start does.
    ::testing::AssertionResult LogOn()
    {
        service().AddReply(HttpReply(200, "", AddressReply()));
        StartConnection();
        auto connected = Drive("the connection", [this] {
            return game().HasPeer() && ENetClientInstance()->GetState() == ENetClientState::Connected;
        });
        if (!connected)
            return connected;
        game().SendLogonPrompt();
        return Drive("the logon text", [this] { return !game().ReceivedOfKind(kServerActionText).empty(); });
    }

    // Action texts the game server received, without the logon text.
    std::vector<std::string> Actions() { return servers.Game().ReceivedActions(); }
    int CountAction(const std::string& text)
    {
        int count = 0;
        for (const std::string& action : Actions())
            count += action == text;
        return count;
    }
    bool ConsoleHas(const std::string& text) const
    {
        for (const std::string& line : console->lines)
        {
            if (line == "`o" + text + "``")
                return true;
        }
        return false;
    }

    GameAppScope scope;
    // While false the platform leaves connection requests unanswered (they wait in the queue).
    bool answerLinks = true;
    ManualClock clock{1000.0};
    LogCapture log;
    TestServers servers{WithContentHost()};
    LogDisplayStandIn* console = nullptr;
};
