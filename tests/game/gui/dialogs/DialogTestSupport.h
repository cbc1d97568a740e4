#pragma once

// A started game app connected (on demand) to its own test server, on a 1024 x 768 screen with the game's own
// fonts from the build, for the server dialogs and the in-world menus. The clock moves by hand.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "source/net/NetMessage.h"
#include "vantor/media/QVFont.h"
#include "vantor/core/Entity.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

// Puts text into a dialog's text field as if typed.
inline void TypeInto(Entity* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    field->FindComponentByName("InputTextRender")->GetVar("text")->Assign(text);
}

class DialogTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        SetScreenSizeAndOrientation(1024, 768, 3);
        LoadFont(0, "font_century_gothicx2.qvfont");
        LoadFont(1, "font_century_gothic_bigx2.qvfont");
    }

    void TearDown() override
    {
        OverridePlatformId(PlatformId::None);
        ResetScreenState();
    }

    void LoadFont(int32_t slot, const std::string& file)
    {
        std::ifstream in(std::string(VANTOR_BIN_DIR) + "/interface/" + file, std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(data.empty()) << file;
        ASSERT_TRUE(app()->GetFont(slot)->LoadFromMemory(data.data(), static_cast<int32_t>(data.size()))) << file;
    }

    Entity* Root() { return app()->GetEntityRoot(); }
    Entity* Find(const std::string& name) { return Root()->FindEntityByName(name); }
    Entity* Open(const std::string& description)
    {
        Call(RemoteCall("OnDialogRequest").String(1, description));
        return Find("GenericDialog");
    }
    // Moves the clock on in 5 ms frames.
    void Frames(double ms)
    {
        for (double done = 0; done < ms; done += 5)
        {
            clock.Advance(5);
            Step();
        }
    }
    // Timed steps run on the game clock, which is smoothed: they are checked against it.
    uint32_t GameTick() { return Tick(TimingSystem::Game); }
    void RunUntilGameTick(uint32_t target)
    {
        for (int i = 0; i < 10000 && GameTick() < target; i++)
        {
            clock.Advance(1);
            Step();
        }
    }
    // A player's click at the middle of where the button is drawn, in 5 ms frames; it must reach the button.
    void Press(Entity* button)
    {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(m_input.Press(button, button->GetName()));
    }
    // The same once the button has come to rest where it is drawn: the title's buttons slide in one by one.
    void PressAtRest(Entity* button)
    {
        ASSERT_TRUE(m_input.PressAtRest(button, button ? button->GetName() : "a missing button"));
    }
    static bool IsDisabled(Entity* e)
    {
        EntityComponent* button = e ? e->FindComponentByName("Button2D") : nullptr;
        return button && button->GetVar("disabled")->GetUint32() == 1;
    }
    // The texts of kind want the server received, oldest first.
    std::vector<std::string> TextsOfKind(uint32_t want)
    {
        std::vector<std::string> out;
        for (const ReceivedGamePacket& p : server().ReceivedOfKind(want))
            out.push_back(p.Text());
        return out;
    }
    // Sends a marker text and runs until the server has it: reliable texts on one channel arrive in order, so
    // every text the client sent before is at the server then. The marker is dropped from the list.
    ::testing::AssertionResult Settle()
    {
        const std::string marker = "test|marker|" + std::to_string(++m_markers) + "\n";
        SendTextPacket(NetMessageKind::ActionText, marker, client().GetPeer());
        return Drive("the marker at the server", [&] {
            for (const ReceivedGamePacket& p : server().GetReceived())
                if (p.Text() == marker)
                    return true;
            return false;
        });
    }
    std::vector<std::string> ActionTexts()
    {
        std::vector<std::string> out;
        for (const std::string& text : TextsOfKind(2))
            if (text.compare(0, 12, "test|marker|") != 0)
                out.push_back(text);
        return out;
    }

    int m_markers = 0;
    PlayerInput m_input{backend, [this] {
                            clock.Advance(5);
                            Step();
                        }};
};
