#pragma once

// A game app after its first frame on the manual clock with a 1024 x 768 screen, small test fonts, this
// test's own servers and a captured log; EnterWorld builds the console window and the HUD as a world load
// does.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/ConsoleWindow.h"
#include "source/net/ENetClient.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/gui/MenuTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestServers.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/core/Services.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

class HudTest : public ::testing::Test, public GameAppSteps
{
protected:
    static constexpr int16_t kLineHeight = 20;

    void SetUp() override
    {
        m_scope = std::make_unique<GameAppScope>(&m_backend);
        SetScreenSizeAndOrientation(1024, 768, 3);
        const std::vector<uint8_t> data = MakeMenuTestFont(kLineHeight);
        for (int32_t slot = 0; slot < 3; slot++)
            ASSERT_TRUE(App()->GetFont(slot)->LoadFromMemory(data.data(), static_cast<int32_t>(data.size())));
        Frame(0);
        ASSERT_NE(App()->GetGameLogic(), nullptr);
    }

    void TearDown() override
    {
        m_scope.reset();
        OverridePlatformId(PlatformId::None);
        ResetScreenState();
    }

    GameLogicComponent* Logic() { return App()->GetGameLogic(); }

    void Frames(int count, double ms = 20)
    {
        for (int i = 0; i < count; i++)
            Frame(ms);
    }

    // The key that gives the character, pressed on the keyboard: Escape for the Back key, Enter, Backspace,
    // Escape held down (27), Ctrl+Backspace (127) and the F-keys as key presses, printable characters as the
    // text the layout types.
    void Type(uint32_t ch)
    {
        if (ch == VirtualKey::Back)
            m_input.Key(WinKey::Escape);
        else if (ch == WinKey::Return || ch == WinKey::Backspace)
            m_input.Key(ch);
        else if (ch == WinKey::Escape)
            m_input.KeyDown(WinKey::Escape, 0, true);
        else if (ch == 127)
            m_input.Key(WinKey::Backspace, ModifierCtrl);
        else if (ch >= VirtualKey::F1 && ch <= VirtualKey::F1 + 11)
            m_input.Key(WinKey::F1 + (ch - VirtualKey::F1));
        else
            m_input.Type(std::string(1, static_cast<char>(ch)));
    }
    void TypeText(const std::string& text)
    {
        for (char c : text)
            Type(static_cast<uint8_t>(c));
    }

    static EntityComponent* Input(Entity* field)
    {
        return field ? field->FindComponentByName("InputTextRender") : nullptr;
    }
    std::string ChatText()
    {
        EntityComponent* input = Input(Find("ConsoleInputBox"));
        return input ? input->GetVar("text")->GetString() : "(no bar)";
    }

    // A player's click at the middle of where the button is drawn; it must reach the button.
    void Press(Entity* button)
    {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(m_input.Press(button, button->GetName()));
    }

    FakeBackend m_backend;
    LogCapture m_log;
    PlayerInput m_input{m_backend, [this] { Frame(1); }};
};

// HudTest with this test's own servers, the client connected to the game server.
class HudServerTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        ASSERT_TRUE(m_servers.IsReady());
        ASSERT_TRUE(ConnectToServer());
    }

    ENetClient& Client() { return *ENetClientInstance(); }
    GameTestServer& Server() { return m_servers.Game(); }

    template <typename Done>
    ::testing::AssertionResult Drive(const std::string& condition, Done done, DriveLimits limits = DriveLimits())
    {
        // The app runs on the scope's clock, which Frame moves; the drive loop's own clock stays still.
        limits.advanceMs = 0;
        return DriveUntil(
            condition, m_servers, m_clock, [this] { Frame(1); }, done, limits);
    }
    ::testing::AssertionResult ConnectToServer()
    {
        if (!Client().Connect(m_servers.GetAddress(), Server().GetPort()))
            return ::testing::AssertionFailure() << "Connect refused";
        return Drive("the connection on both sides",
                     [this] { return Client().GetState() == ENetClientState::Connected && Server().HasPeer(); });
    }
    // Texts of kind 2 the server received.
    std::vector<std::string> ActionTexts() { return TextsOfKind(2); }
    std::vector<std::string> TextsOfKind(uint32_t kind)
    {
        std::vector<std::string> out;
        for (const ReceivedGamePacket& p : Server().ReceivedOfKind(kind))
            out.push_back(p.Text());
        return out;
    }

    TestServers m_servers;
    ManualClock m_clock{1000.0};
};
