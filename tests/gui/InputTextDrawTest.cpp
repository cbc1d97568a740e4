/*
 * Draws InputTextRenderComponent fields in the GL test window and checks single pixels: the masked
 * style, the caret's position and colour, cut text while typing and not, double scale, the
 * placeholder, the disabled opacity, and a paste from the real SDL clipboard. Each field is an
 * entity at (100, 100) under the app's root. Draw clears the screen, calls that entity's OnRender
 * and flushes the shared batcher, so pixels can be read right afterwards. The manual clock is set
 * in SetUp so the blinking caret is fully shown whenever a test reads it.
 */
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/gui/InputTextRenderComponent.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"
#include "vantor/platform/WindowProc.h"

namespace
{

const uint32_t kWhite = 0xFFFFFFFF;
const uint32_t kBlack = 0x000000FF;
// ReadPixel packs red in the top byte, so the caret's red 209, green 181 and blue 137 read here as
// D1, B5, 89.
const uint32_t kCaret = 0xD1B589FF;  // the caret colour word 0x89B5D1FF: red 209, green 181, blue 137

// Fields at (100, 100) of 200 pixels width drawn with a font whose glyphs are solid 8 x 16 boxes, 2 pixels
// below the text's top, 8 apart: the text starts at (103, 103).
class InputTextDrawTest : public WidgetGLTest
{
protected:
    void SetUp() override
    {
        WidgetGLTest::SetUp();
        // The base fixture's screen state is replaced by the window's own size, so field
        // coordinates land on the window pixels the tests read.
        ResetScreenState();
        SetScreenSizeAndOrientation(kWidth, kHeight, 1);
        LoadWidgetTestFont(0, 20);
        // The caret's sine is at its top when the system tick is 125 past a multiple of 500.
        InstallManualClock(1125);
        // The game timer is updated once so it picks up the manual clock before any field reads
        // the time.
        BaseAppInstance()->GetGameTimer().Update();
    }
    void TearDown() override
    {
        // The fields made by AddField are the root's only children here, so deleting them leaves
        // an empty root for the next test.
        BaseAppInstance()->GetEntityRoot()->DeleteAllChildren();
        RemoveManualClock();
        WidgetGLTest::TearDown();
    }
    InputTextRenderComponent* AddField(const std::string& text)
    {
        Entity* e = BaseAppInstance()->GetEntityRoot()->AddChild(new Entity("field"));
        e->GetVar("pos2d")->Assign(Vector2(100, 100));
        // The height is 0 on purpose: the masked-field test shows that the component sets it to 26
        // itself.
        e->GetVar("size2d")->Assign(Vector2(200, 0));
        InputTextRenderComponent* field = new InputTextRenderComponent();
        field->GetVar("text")->Assign(text);
        e->AttachComponent(field);
        return field;
    }
    void Draw(InputTextRenderComponent* field)
    {
        ClearScreen();
        // The list's first item is a (0, 0) offset, so the field draws at its own pos2d.
        VariantList list{Variant(Vector2(0, 0))};
        field->GetParent()->GetFunction("OnRender")->operator()(&list);
        // The batcher holds quads until it is flushed; without this the pixels would be read
        // before anything reached the screen.
        GetSharedBatcher().Flush();
    }
};

}  // namespace

TEST_F(InputTextDrawTest, MaskedFieldDrawsOneStarPerCharacterWithTheCaretAfterThem)
{
    InputTextRenderComponent* field = AddField("Secret7");
    // Style 1 draws one star per character. ActivateKeyboard gives the field focus, which is what
    // makes the caret appear.
    field->GetVar("visualStyle")->Assign(uint32_t(1));
    field->GetFunction("ActivateKeyboard")->operator()(nullptr);
    EXPECT_EQ(field->GetParent()->GetVar("size2d")->GetVector2(), Vector2(200, 26));
    Draw(field);
    // Seven stars 8 apart, starting at 103, end at 103 + 7 × 8 = 159, where the caret begins. So
    // 158 lies in the last star, while 162 and 166 lie past the caret on black.
    EXPECT_TRUE(NearColor(ReadPixel(104, 112), kWhite));
    EXPECT_TRUE(NearColor(ReadPixel(158, 112), kWhite));
    EXPECT_TRUE(NearColor(ReadPixel(159, 104), kCaret));
    EXPECT_TRUE(NearColor(ReadPixel(160, 121), kCaret));
    EXPECT_TRUE(NearColor(ReadPixel(162, 112), kBlack));
    EXPECT_TRUE(NearColor(ReadPixel(166, 112), kBlack));
    // The one-pixel border.
    EXPECT_TRUE(NearColor(ReadPixel(100, 110), kWhite));
    // With a height of 26 the bottom border row is 100 + 26 − 1 = 125; the row above it is inside
    // the field and black.
    EXPECT_TRUE(NearColor(ReadPixel(200, 125), kWhite));
    EXPECT_TRUE(NearColor(ReadPixel(200, 124), kBlack));
}

// 32 characters in a field 25 wide: while typing the end shows, with the caret after it; otherwise the start.
TEST_F(InputTextDrawTest, ACutTextShowsTheEndAtTheCaretWhileTyping)
{
    LoadWidgetTestFont(0, 20, ".");
    InputTextRenderComponent* field = AddField(std::string(20, '.') + std::string(12, 'x'));
    field->GetVar("truncateTextIfNeeded")->Assign(uint32_t(1));
    // Glyph column n of the field starts at x = 103 + 8 n.
    struct Row
    {
        bool typing;
        int firstX, lastX;  // the columns of the first and the last x shown
    };
    // Typing shows the last 25 of 32 characters: 7 dots in columns 0 to 12 is wrong, so the trace
    // is the 7 hidden dots dropped, the remaining 13 dots in columns 0 to 12, then the 12 x's in
    // columns 13 to 24. Otherwise the first 25 show: 20 dots, then x's in columns 20 to 24. The
    // dots read as black in these checks.
    for (const Row& row : {Row{true, 13, 24}, Row{false, 20, 24}})
    {
        if (row.typing)
            field->GetFunction("ActivateKeyboard")->operator()(nullptr);
        else
            field->GetFunction("CloseKeyboard")->operator()(nullptr);
        Draw(field);
        EXPECT_TRUE(NearColor(ReadPixel(103 + 8 * (row.firstX - 1) + 4, 112), kBlack)) << row.typing;
        EXPECT_TRUE(NearColor(ReadPixel(103 + 8 * row.firstX + 4, 112), kWhite)) << row.typing;
        EXPECT_TRUE(NearColor(ReadPixel(103 + 8 * row.lastX + 4, 112), kWhite)) << row.typing;
    }
    // The caret stands after the last x.
    field->GetFunction("ActivateKeyboard")->operator()(nullptr);
    Draw(field);
    // Column 25 starts at 103 + 8 × 25 = 303, right after the last x, which is where the caret is
    // expected.
    EXPECT_TRUE(NearColor(ReadPixel(103 + 8 * 25, 112), kCaret));
}

TEST_F(InputTextDrawTest, CaretTouchesTheTextAtDoubleScale)
{
    InputTextRenderComponent* field = AddField("Secret7");
    field->GetParent()->GetVar("scale2d")->Assign(Vector2(2, 2));
    field->GetVar("visualStyle")->Assign(uint32_t(1));
    field->GetFunction("ActivateKeyboard")->operator()(nullptr);
    Draw(field);
    // Text from x 106 (offset 3 x 2), seven glyphs 16 apart: it ends at 218, where the caret starts.
    EXPECT_TRUE(NearColor(ReadPixel(107, 120), kWhite));
    EXPECT_TRUE(NearColor(ReadPixel(217, 120), kWhite));
    EXPECT_TRUE(NearColor(ReadPixel(218, 120), kCaret));
    EXPECT_TRUE(NearColor(ReadPixel(219, 140), kCaret));
    EXPECT_TRUE(NearColor(ReadPixel(221, 120), kBlack));
}

TEST_F(InputTextDrawTest, PlaceholderShowsOnlyWithoutFocus)
{
    InputTextRenderComponent* field = AddField("");
    field->GetVar("placeHolderText")->Assign(std::string("name"));
    Draw(field);
    // The placeholder "name" has four glyphs from 103, ending at 135: 133 is inside the last glyph
    // and 137 is past it.
    EXPECT_TRUE(NearColor(ReadPixel(104, 112), kWhite));
    EXPECT_TRUE(NearColor(ReadPixel(133, 112), kWhite));
    EXPECT_TRUE(NearColor(ReadPixel(137, 112), kBlack));

    field->GetFunction("ActivateKeyboard")->operator()(nullptr);
    Draw(field);
    // With focus the placeholder is no longer drawn, and the caret stands at the text's start, x
    // 103.
    EXPECT_TRUE(NearColor(ReadPixel(110, 112), kBlack));
    EXPECT_TRUE(NearColor(ReadPixel(103, 112), kCaret));
}

TEST_F(InputTextDrawTest, DisabledFieldDrawsAtHalfOpacityAtMost)
{
    InputTextRenderComponent* field = AddField("abc");
    field->GetVar("disabled")->Assign(uint32_t(1));
    Draw(field);
    // The top byte of ReadPixel is red. White at half opacity over the black clear gives about
    // 127, so 101 to 129 allows for rounding.
    const uint32_t glyph = ReadPixel(104, 112);
    EXPECT_GT(glyph >> 24, 100u);
    EXPECT_LE(glyph >> 24, 129u);
}

TEST_F(InputTextDrawTest, TextOnTheRealClipboardPastesIntoTheFocusedField)
{
    SdlBackend backend;
    ASSERT_TRUE(backend.InitVideo());
    InstallPlatformBackend(&backend);
    BaseAppInstance()->GetEntityRoot()->AttachComponent(new FocusUpdateComponent());
    BaseAppInstance()->GetEntityRoot()->AttachComponent(new FocusInputComponent());
    InputTextRenderComponent* field = AddField("");
    // Filtering 1 keeps the clipboard's spaces, which filtering 0 drops.
    field->GetVar("filtering")->Assign(uint32_t(1));
    field->GetFunction("ActivateKeyboard")->operator()(nullptr);
    ASSERT_EQ(SDL_SetClipboardText("from the clipboard"), 0) << SDL_GetError();

    EXPECT_EQ(backend.ClipboardText(), "from the clipboard");
    // Key 86 with Ctrl is the paste shortcut of the window layer; two frames then run before the
    // text is read.
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, 86, ModifierCtrl));
    AdvanceManualClock(20);
    BaseAppInstance()->UpdateFrame();
    AdvanceManualClock(20);
    BaseAppInstance()->UpdateFrame();
    // The backend is a local object, so it is uninstalled before it goes out of scope at the end
    // of the test.
    InstallPlatformBackend(nullptr);
    // Only the first 10 of the clipboard's 18 characters arrive, so a 10-character limit applies
    // to the paste.
    EXPECT_EQ(field->GetVar("text")->GetString(), "from the c");
}
