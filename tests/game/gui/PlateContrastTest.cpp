// White letters on the game's own pictures must be readable: for every text drawn on one of them, each pixel of
// the shipped picture under the text has a contrast of at least 4.5:1 with white (relative luminance as the
// sRGB standard defines it), and is a pixel of the face (fully opaque), not of the rim round it or of the
// transparent corners. The pop-up's panel and buttons are checked at every window size with the game's fonts, as
// are the screens drawn over the full-screen menu picture.

#include <cmath>
#include <string>
#include <vector>

#include "source/gui/AboutMenu.h"
#include "source/gui/ConfirmMenu.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/OptionsMenu.h"
#include "source/gui/MenuBlocks.h"
#include "tests/game/gui/ScreenLayoutTestSupport.h"
#include "tests/support/FileText.h"
#include "vantor/media/TextureContainer.h"

namespace
{
const WindowSize kSizes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};

// A shipped picture, decoded: its top level, rows counted from the top.
class Picture
{
public:
    explicit Picture(const std::string& name) : m_bytes(ReadFileText(std::string(VANTOR_BIN_DIR) + "/" + name))
    {
        m_ok = ParseTextureContainer(reinterpret_cast<const uint8_t*>(m_bytes.data()),
                                     static_cast<int32_t>(m_bytes.size()), m_tex);
    }
    bool Ok() const { return m_ok; }
    int Width() const { return m_tex.imageWidth; }
    int Height() const { return m_tex.imageHeight; }
    // r, g, b, a of pixel (x, y); pictures without alpha are opaque.
    void At(int x, int y, uint8_t out[4]) const
    {
        const TextureContainerLevel& level = m_tex.levels[0];
        const int bytes = m_tex.hasAlpha ? 4 : 3;
        const uint8_t* p = level.data + (size_t(level.height - 1 - y) * level.width + x) * bytes;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = m_tex.hasAlpha ? p[3] : 255;
    }

private:
    std::string m_bytes;
    TextureContainer m_tex;
    bool m_ok = false;
};

double Linear(uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The contrast of white letters on the colour (r, g, b).
double ContrastWithWhite(const uint8_t rgb[3])
{
    const double luminance = 0.2126 * Linear(rgb[0]) + 0.7152 * Linear(rgb[1]) + 0.0722 * Linear(rgb[2]);
    return 1.05 / (luminance + 0.05);
}

// Every pixel of the picture (drawn at plate on the screen) whose centre lies under text: opaque and dark
// enough for white. Returns the first offending pixel, described, or an empty text.
std::string CheckUnderText(const Picture& picture, const Rect& plate, const Rect& text)
{
    if (text.Width() <= 0 || text.Height() <= 0)
        return "the text has no size";
    const double sx = picture.Width() / double(plate.Width());
    const double sy = picture.Height() / double(plate.Height());
    int checked = 0;
    for (int y = 0; y < picture.Height(); y++)
    {
        const double screenY = plate.top + (y + 0.5) / sy;
        if (screenY < text.top || screenY > text.bottom)
            continue;
        for (int x = 0; x < picture.Width(); x++)
        {
            const double screenX = plate.left + (x + 0.5) / sx;
            if (screenX < text.left || screenX > text.right)
                continue;
            uint8_t px[4];
            picture.At(x, y, px);
            checked++;
            const double contrast = ContrastWithWhite(px);
            if (px[3] != 255 || contrast < 4.5)
                return "picture pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") = (" +
                       std::to_string(px[0]) + ", " + std::to_string(px[1]) + ", " + std::to_string(px[2]) +
                       ", alpha " + std::to_string(px[3]) + "), contrast " + std::to_string(contrast);
        }
    }
    return checked > 0 ? std::string() : "no picture pixel lies under the text";
}

bool IsText(Entity* e)
{
    return e->FindComponentByName("TextRender") || e->FindComponentByName("TextBoxRender") ||
           e->FindComponentByName("InputTextRender");
}

class PlateContrastTest : public ::testing::TestWithParam<WindowSize>, public SizedGameApp
{
protected:
    void SetUp() override { ASSERT_TRUE(Start(GetParam())); }
};

std::string SizeCaseName(const ::testing::TestParamInfo<WindowSize>& info) { return SizeName(info.param); }
}  // namespace

TEST_P(PlateContrastTest, PopUpMessageAndLabelsSitOnDarkFaces)
{
    const Picture panel("interface/popup_bg.qvtex");
    const Picture button("interface/pop_up_button.qvtex");
    ASSERT_TRUE(panel.Ok());
    ASSERT_TRUE(button.Ok());
    Entity* about = CreateAboutMenu(Gui());
    // A long question: on a small screen it has more lines than the room above the buttons.
    CreateConfirmMenu(about,
                      "Open the game's page in your browser? It opens in the program the system uses for web pages, "
                      "which may take a moment to start. The page tells what the game is, how to play it with a "
                      "mouse and keyboard, and how to run your own server for friends on the same network. Nothing "
                      "is sent anywhere: the page is a file that came with the game.",
                      "file:///tmp/game.html", "cancel", "`wCancel", "url", "`wLaunch", true);
    Frames(1500);
    Entity* popUp = Find("ConfirmMenu");
    ASSERT_NE(popUp, nullptr);

    Entity* message = popUp->FindEntityByName("pop_up_text");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(CheckUnderText(panel, ScreenRect(popUp), ScreenRect(message)), "") << "the message";
    // And it ends above the buttons.
    for (const char* image : {"button1", "button2"})
        EXPECT_LT(ScreenRect(message).bottom, ScreenRect(popUp->FindEntityByName(image)).top) << image;
    int labels = 0;
    for (const char* image : {"button1", "button2"})
    {
        Entity* plate = popUp->FindEntityByName(image);
        ASSERT_NE(plate, nullptr) << image;
        for (Entity* label : plate->GetChildren())
        {
            labels++;
            EXPECT_EQ(CheckUnderText(button, ScreenRect(plate), ScreenRect(label)), "") << label->GetName();
        }
    }
    EXPECT_EQ(labels, 2);
}

TEST_P(PlateContrastTest, TextOnTheMenuPictureIsReadable)
{
    const Picture picture("interface/large/generic_menu.qvtex");
    ASSERT_TRUE(picture.Ok());
    const std::vector<Entity* (*)(Entity*)> screens = {
        [](Entity* gui) { return CreateOnlineMenu(gui); },
        [](Entity* gui) { return CreateOptionsMenu(gui, true); },
        [](Entity* gui) { return CreateAboutMenu(gui); },
    };
    for (auto open : screens)
    {
        Entity* menu = open(Gui());
        Frames(700);
        SCOPED_TRACE(menu->GetName());
        std::vector<Entity*> tree;
        menu->CollectDescendants(tree);
        int checked = 0;
        for (Entity* e : tree)
        {
            // Text on a box of its own sits on the box, not on the picture.
            if (!IsText(e) || FindMenuBox(e) || !Shown(e) || GetEntitySize(e).x <= 0 || GetEntitySize(e).y <= 0)
                continue;
            // Scrolled content shows only inside its scroll area.
            const Rect r = ScreenRect(e);
            if (r.top < 0 || r.bottom > GetScreenHeightF())
                continue;
            checked++;
            EXPECT_EQ(CheckUnderText(picture, ScreenRect(menu), r), "") << PathOf(e);
        }
        EXPECT_GE(checked, 2);
        menu->SetName("checked");
        menu->MarkForDeletion();
        Frame(16);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlateContrastTest, ::testing::ValuesIn(kSizes), SizeCaseName);
