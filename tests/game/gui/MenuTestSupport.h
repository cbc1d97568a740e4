#pragma once

// A game app on the manual clock with a 1024 x 768 screen, a fake platform, small test fonts in every slot
// and its first frame run (so "GUI" holds the title screen). The log is captured.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/App.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LogCapture.h"
#include "tools/common/QVFontWriter.h"
#include "tools/common/QVTexWriter.h"
#include "tools/common/RasterImage.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Variant.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/ScreenScaling.h"

// Every glyph 8 wide, lines lineHeight high.
inline std::vector<uint8_t> MakeMenuTestFont(int16_t lineHeight)
{
    QVFontData font;
    font.lineHeight = lineHeight;
    font.firstChar = 32;
    font.endChar = 127;
    font.blankAdvance = 8;
    for (int c = font.firstChar; c < font.endChar; c++)
    {
        QVFontGlyph g;
        g.width = 8;
        g.height = static_cast<int16_t>(lineHeight - 4);
        g.yOffset = 2;
        g.advance = 8;
        font.glyphs.push_back(g);
    }
    font.colors.push_back(QVFontColor{FontColorWord(255, 255, 255), 'w'});
    RasterImage image(32, 32, 4);
    for (uint8_t& byte : image.pixels)
        byte = 255;
    std::string error;
    EXPECT_TRUE(BuildQVTex(image, false, &font.glyphImage, &error)) << error;
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildQVFont(font, &out, &error)) << error;
    return out;
}

class MenuTest : public ::testing::Test, public GameAppSteps
{
protected:
    static constexpr int16_t kLineHeight = 20;

    void SetUp() override
    {
        m_scope = std::make_unique<GameAppScope>(&m_backend);
        SetScreenSizeAndOrientation(1024, 768, 3);
        const std::vector<uint8_t> data = MakeMenuTestFont(kLineHeight);
        for (int32_t slot = 0; slot < 3; slot++)
        {
            QVFont* font = App()->GetFont(slot);
            ASSERT_NE(font, nullptr);
            ASSERT_TRUE(font->LoadFromMemory(data.data(), static_cast<int32_t>(data.size())));
        }
        Frame(0);
    }

    void TearDown() override
    {
        m_scope.reset();
        ResetScreenState();
    }

    // The game clock (the preferred one) runs smoothed, so timed steps are checked against it.
    static uint32_t GameTick() { return GetTickMs(TimingSystem::Game); }
    void RunUntilGameTick(uint32_t target)
    {
        for (int i = 0; i < 10000 && GameTick() < target; i++)
            Frame(1);
    }
    // Runs frames until the game clock has moved on by ms, and one more.
    void Frames(uint32_t ms)
    {
        RunUntilGameTick(GameTick() + ms);
        Frame(5);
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

    static EntityComponent* Input(Entity* field)
    {
        return field ? field->FindComponentByName("InputTextRender") : nullptr;
    }

    FakeBackend m_backend;
    LogCapture m_log;
    PlayerInput m_input{m_backend, [this] { Frame(5); }};
};
