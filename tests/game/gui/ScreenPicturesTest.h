#pragma once

// Pictures of the game's screens as a player sees them: a started game app (the game's own fonts, images and
// settings from the build) in the hidden 1024 x 768 GL window, its first frame run on the manual clock, so
// "GUI" holds the title screen. A test builds a screen with the game's code, lets its animations end, draws it,
// saves the picture under the build folder and checks pixels at places taken from the built entities.

#include <GL/gl.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/ConsoleWindow.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/GLWindow.h"
#include "tests/support/ScreenPicture.h"
#include "vantor/core/Entity.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

// A colour word as the screen is read: 0xRRGGBBFF.
constexpr uint32_t ScreenRgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 24) | (g << 16) | (b << 8) | 0xFF; }

// What a check looks at, where on the screen, and the colour a player should see there.
struct PixelCheck
{
    std::string what;
    Vector2 at;
    uint32_t color;
};

class ScreenPicturesTest : public ::testing::Test, public GameAppSteps
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    // Each channel of a checked pixel lies this close to the expected colour.
    static constexpr int kTolerance = 6;

    void SetUp() override
    {
        PauseLeakChecks(true);
        std::string error;
        ASSERT_TRUE(m_gl.Open("screen pictures", kWidth, kHeight, &error)) << error;
        m_scope = std::make_unique<GameAppScope>(&m_backend);
        ASSERT_TRUE(StartOnWindow(*App(), Dir(), kWidth, kHeight));
        // Clouds are placed at random: a fixed seed keeps every picture the same.
        SeedRandomGenerator(20261215);
        Frame(0);
        ASSERT_NE(Find("MainMenu"), nullptr);
    }

    void TearDown() override
    {
        m_scope.reset();  // its textures go while the context exists
        ResetOrtho2DState();
        ResetScreenState();
        ResetPlatformState();
        m_gl.Close();
        PauseLeakChecks(false);
    }

    const std::string& Dir() const { return m_scope->dir(); }

    // A player's click at the middle of where the button is drawn; it must reach the button.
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


    // Where the entity shows: its "pos2d" and its parents' added up, less its alignment offset, and its size.
    static Rect ScreenRect(Entity* entity)
    {
        const Vector2 size = GetEntitySize(entity);
        Vector2 pos = GetEntityPosition(entity) - ComputeAlignmentOffset(size, int32_t(GetEntityAlignment(entity)));
        for (Entity* parent = entity->GetParent(); parent; parent = parent->GetParent())
            pos += GetEntityPosition(parent);
        return Rect(pos, size);
    }
    // The point at fractions (fx, fy) of the entity's width and height.
    static Vector2 PointIn(Entity* entity, float fx, float fy)
    {
        const Rect r = ScreenRect(entity);
        return Vector2(r.left + fx * r.Width(), r.top + fy * r.Height());
    }
    // The box a menu button or label got from AddMenuBox: its sibling "BGRect" + its name.
    static Entity* BoxOf(Entity* text)
    {
        for (Entity* sibling : text->GetParent()->GetChildren())
            if (sibling->GetName() == "BGRect" + text->GetName())
                return sibling;
        return nullptr;
    }
    // A point of the box's fill in its margin under the text: clear of the text above and of the frame below
    // (a framed box is filled to 8 pixels above its bottom edge), halfway between them.
    static Vector2 BoxMarginUnderText(Entity* text)
    {
        Entity* box = BoxOf(text);
        EXPECT_NE(box, nullptr) << "the box of " << text->GetName();
        if (!box)
            return Vector2(-1, -1);
        const Rect t = ScreenRect(text);
        const float fillBottom = ScreenRect(box).bottom - 8;
        EXPECT_GE(fillBottom - t.bottom, 2.0f) << "room under the text of " << text->GetName();
        return Vector2(0.5f * (t.left + t.right), 0.5f * (t.bottom + fillBottom));
    }

    // Draws a frame as the program does.
    void Render()
    {
        EnterOrtho2D();
        glClearColor(0, 0, 0, 1);
        App()->RenderFrame();
        GetSharedBatcher().Flush();
    }

    // Reads the screen, saves it as <build folder>/pictures/<name>.png and checks each pixel.
    ScreenPicture CheckPicture(const std::string& name, const std::vector<PixelCheck>& checks)
    {
        const ScreenPicture picture = ScreenPicture::Read(kWidth, kHeight);
        const std::string path = TestPicturePath(name);
        std::string error;
        EXPECT_TRUE(picture.SavePng(path, &error)) << error;
        for (const PixelCheck& check : checks)
        {
            const int x = int(std::floor(check.at.x));
            const int y = int(std::floor(check.at.y));
            EXPECT_TRUE(NearColor(picture.At(x, y), check.color, kTolerance))
                << check.what << " at (" << x << ", " << y << ") in " << path;
        }
        return picture;
    }

    TestGLWindow m_gl;
    FakeBackend m_backend;
    PlayerInput m_input{m_backend, [this] { Frame(16); }};
};
