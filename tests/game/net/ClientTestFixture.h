#pragma once

#include <gtest/gtest.h>

#include <string>

#include "source/App.h"
#include "source/net/ENetClient.h"
#include "tests/game/ConsoleStandIn.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestServers.h"

// A game app after its first frame (client and game logic built) with a stand-in console, the manual clock,
// a captured debugger output and this test's own servers. One client step is one app frame.
class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(servers.IsReady());
        app()->UpdateFrame();
        ASSERT_NE(ENetClientInstance(), nullptr);
        console = AddConsoleStandIn(app());
    }

    App* app() { return scope.app(); }
    ENetClient& client() { return *ENetClientInstance(); }
    GameTestServer& server() { return servers.Game(); }

    void Step() { app()->UpdateFrame(); }

    template <typename Done>
    ::testing::AssertionResult Drive(const std::string& condition, Done done, DriveLimits limits = DriveLimits())
    {
        return DriveUntil(
            condition, servers, clock, [this] { Step(); }, done, limits);
    }

    // Connects to this test's game server and waits until both sides see the connection.
    ::testing::AssertionResult ConnectToServer()
    {
        if (!client().Connect(servers.GetAddress(), server().GetPort()))
            return ::testing::AssertionFailure() << "Connect refused";
        // 1 ms per step keeps the 5000 ms connect deadline far beyond what a loaded machine needs.
        DriveLimits limits;
        limits.advanceMs = 1.0;
        return Drive(
            "the connection on both sides",
            [this] { return client().GetState() == ENetClientState::Connected && server().HasPeer(); }, limits);
    }

    uint32_t Tick(TimingSystem timing) { return app()->GetTickMs(timing); }

    FakeBackend backend;
    GameAppScope scope{&backend};
    ManualClock clock{1000.0};
    LogCapture log;
    TestServers servers;
    LogDisplayStandIn* console = nullptr;
};
