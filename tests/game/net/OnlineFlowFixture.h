#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "tests/game/ConsoleStandIn.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/gui/MenuTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestServers.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/ScreenScaling.h"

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
        // Buttons measure their text: small test fonts in every slot, on a 1024 x 768 screen.
        SetScreenSizeAndOrientation(1024, 768, 3);
        const std::vector<uint8_t> font = MakeMenuTestFont(20);
        for (int32_t slot = 0; slot < 3; slot++)
            ASSERT_TRUE(app()->GetFont(slot)->LoadFromMemory(font.data(), static_cast<int32_t>(font.size())));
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

    void TearDown() override { ResetScreenState(); }

    // A tap as the player makes it: finger 0 down and up in the middle of where the button shows, once its
    // screen has come to rest. Returns once the button reported the click; the servers stand still meanwhile.
    ::testing::AssertionResult Tap(Entity* button)
    {
        if (!button)
            return ::testing::AssertionFailure() << "no button to tap";
        Vector2 at = ScreenCentre(button);
        for (int i = 0; i < 200; i++)
        {
            Frame();
            const Vector2 now = ScreenCentre(button);
            if (now == at)
                break;
            at = now;
        }
        bool clicked = false;
        SignalReceiver watch;
        watch.Connect(*button->GetFunction("OnButtonSelected"), [&clicked](VariantList*) { clicked = true; });
        MessageManagerInstance()->PostGUIWithParm(MessageType::TouchStart, at.x, at.y, 0, 0, TimingSystem::System);
        Frame();
        MessageManagerInstance()->PostGUIWithParm(MessageType::TouchEnd, at.x, at.y, 0, 0, TimingSystem::System);
        for (int i = 0; i < 20 && !clicked; i++)
            Frame();
        if (!clicked)
            return ::testing::AssertionFailure()
                   << "a tap at " << at.x << ", " << at.y << " did not click " << button->GetName();
        return ::testing::AssertionSuccess();
    }

    template <typename Done>
    ::testing::AssertionResult Drive(const std::string& condition, Done done, DriveLimits limits = Fast())
    {
        return DriveUntil(
            condition, servers, clock, [this] { Step(); }, done, limits);
    }
    // One frame of 10 ms with the servers standing still.
    void Frame()
    {
        clock.Advance(10);
        Step();
    }
    // The middle of where the entity shows: its position and its parents' added up, less its alignment offset.
    static Vector2 ScreenCentre(Entity* entity)
    {
        const Vector2 size = GetEntitySize(entity);
        Vector2 at = GetEntityPosition(entity) - ComputeAlignmentOffset(size, int32_t(GetEntityAlignment(entity)));
        for (Entity* up = entity->GetParent(); up; up = up->GetParent())
            at += GetEntityPosition(up);
        return at + size / 2;
    }
    // Steps of 25 ms of the manual clock.
    static DriveLimits Fast() { return DriveLimits{25.0, 4000, kDriveLoopRealMs, 200}; }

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

// The same, logged on before each test: the server's next word is the acceptance of the logon.
class LoggedOnFlowTest : public OnlineFlowTest
{
protected:
    void SetUp() override
    {
        OnlineFlowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(LogOn());
    }
};
