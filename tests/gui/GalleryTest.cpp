/*
 * Builds one screen holding one of each GUI widget on a real GL context, renders it, saves it as a
 * PNG, and spot-checks pixels against colours worked out from the inputs. Box, Image and Label
 * each add an entity under the root with one render component. MakeButton turns any entity into a
 * button by attaching a touch handler and a Button2DComponent. The pixels come back in ReadPixel's
 * 0xRRGGBBAA layout.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/gui/GuiGLTest.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/OverlayRenderComponent.h"
#include "vantor/gui/RectRenderComponent.h"
#include "vantor/gui/TextBoxRenderComponent.h"
#include "vantor/gui/TextRenderComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/gui/UnderlineRenderComponent.h"

// One screen with one of each widget, saved as build/gallery/widgets.png for a look by eye. Widgets of
// further components join this screen.
namespace
{
// Alpha goes in the low byte and blue in the high byte, the reverse of ReadPixel's order. Word(40,
// 90, 160) is 0xA05A28FF, and the box drawn with it reads back as 0x285AA0FF.
uint32_t Word(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return uint32_t(a) | (uint32_t(r) << 8) | (uint32_t(g) << 16) | (uint32_t(b) << 24);
}

// 128 x 64: red on the left, green on the right.
uint32_t Sheet(int x, int) { return x < 64 ? 0xE04040FF : 0x40C040FF; }

class GalleryTest : public GuiGLTest
{
protected:
    // The colour is set on the entity, while the visual style and border colour are set on its
    // RectRenderComponent.
    Entity* Box(float x, float y, float w, float h, uint32_t color, uint32_t style, uint32_t border = 0xFFFFFF00)
    {
        Entity* e = AddBox(Root(), "box", x, y, w, h);
        e->GetVar("color")->Assign(color);
        auto* rect = new RectRenderComponent();
        rect->GetVar("visualStyle")->Assign(style);
        rect->GetVar("borderColor")->Assign(border);
        e->AttachComponent(rect);
        return e;
    }
    Entity* Image(float x, float y, const std::string& file)
    {
        Entity* e = AddBox(Root(), "image", x, y, 0, 0);
        auto* overlay = new OverlayRenderComponent();
        e->AttachComponent(overlay);
        overlay->GetVar("fileName")->Assign(file);
        return e;
    }
    Entity* Label(Entity* parent, float x, float y, const std::string& text)
    {
        Entity* e = AddBox(parent, "label", x, y, 0, 0);
        auto* label = new TextRenderComponent();
        e->AttachComponent(label);
        label->GetVar("text")->Assign(text);
        return e;
    }
    // The touch handler is attached before the button, and the button is set to trigger on
    // release.
    void MakeButton(Entity* e)
    {
        e->AttachComponent(new TouchHandlerComponent());
        auto* button = new Button2DComponent();
        button->GetVar("buttonStyle")->Assign(uint32_t(Button2DComponent::ClickTrigger::OnRelease));
        e->AttachComponent(button);
    }
};

TEST_F(GalleryTest, Widgets)
{
    // The texture is written into the app's directory, and the image entities load it by the
    // returned path.
    const std::string sheet = WriteImage("sheet.qvtex", 128, 64, Sheet);
    const std::string frame = std::string(VANTOR_BIN_DIR) + "/game/gui_box_white.qvtex";

    Box(40, 40, 200, 100, Word(40, 90, 160), 0);
    Box(280, 40, 200, 100, Word(128, 128, 128), 1);
    Box(520, 40, 200, 100, Word(0, 0, 255), 2, Word(255, 220, 0));
    Entity* framed = Box(760, 40, 200, 100, Word(20, 30, 50), 0, Word(200, 220, 255, 0));
    framed->FindComponentByName("RectRender")->GetVar("bmpBorderFileName")->Assign(frame);

    Image(40, 200, sheet);
    Entity* pressed = Image(240, 200, sheet);
    MakeButton(pressed);
    // A touch start at (250, 210), inside the second image, with no release, leaves it pressed.
    // The check at (260, 230) sees this as half alpha over black: red 0xE0 halves to 0x70.
    PostTouch(App(), MessageType::TouchStart, 250, 210, 0);

    Entity* strip = Box(30, 310, 340, 40, Word(200, 200, 200), 0);
    // The label sits at (10, 10) inside the strip at (30, 310), so its glyphs start at x 40 and,
    // after the font's 3-pixel offset, at y 323.
    Entity* shadowed = Label(strip, 10, 10, "Quillmoor widgets");
    shadowed->FindComponentByName("TextRender")->GetVar("shadowColor")->Assign(Word(0, 0, 0));

    Entity* text = AddBox(Root(), "textbox", 420, 300, 300, 0);
    auto* box = new TextBoxRenderComponent();
    box->GetVar("textAlignment")->Assign(uint32_t(5));
    text->AttachComponent(box);
    box->GetVar("text")->Assign("A centred text box wraps its `4words`` into lines");

    // The test font's glyphs are 14 pixels tall below a 3-pixel offset. The label at y 420
    // therefore ends at 437, and the underline is read at 438.
    Entity* textButton = Label(Root(), 40, 420, "Underlined button");
    MakeButton(textButton);
    textButton->AttachComponent(new UnderlineRenderComponent());

    // The screen is cleared to opaque black before rendering, so blended pixels are measured
    // against black.
    ClearScreen();
    Render();
    const std::filesystem::path dir = std::filesystem::path(VANTOR_TOOLS_DIR) / "gallery";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(SaveScreen((dir / "widgets.png").string()));

    EXPECT_TRUE(NearColor(ReadPixel(140, 90), 0x285AA0FF, 3));  // plain box
    EXPECT_TRUE(NearColor(ReadPixel(520, 90), 0xFFDC00FF, 3));  // outline only
    EXPECT_TRUE(NearColor(ReadPixel(620, 90), 0x000000FF, 3));
    EXPECT_GT(ReadPixel(762, 90) >> 24, 150u);                  // the frame, tinted light
    EXPECT_TRUE(NearColor(ReadPixel(860, 90), 0x141E32FF, 3));   // framed box fill
    EXPECT_TRUE(NearColor(ReadPixel(60, 230), 0xE04040FF, 3));   // image
    EXPECT_TRUE(NearColor(ReadPixel(260, 230), 0x702020FF, 3));  // pressed image: half alpha
    EXPECT_TRUE(NearColor(ReadPixel(45, 330), 0xFAF0E6FF, 3));   // label glyph, in the font's plain colour
    EXPECT_TRUE(NearColor(ReadPixel(51, 338), 0x000000FF, 3));   // its shadow
    EXPECT_GT(ReadPixel(100, 438) >> 24, 100u);                 // underline: one pixel below the 17-pixel label
}
}  // namespace
