// Pictures of the screens from the title into a world: title, logon, world select, and about with its pop-up.
#include <string>
#include <vector>

#include "source/gui/WorldSelectMenu.h"
#include "tests/game/gui/ScreenPicturesTest.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/Surface.h"

namespace
{
// The standard box 0xCCB887FF as drawn.
constexpr uint32_t kStandardBox = ScreenRgb(135, 184, 204);
// The title screen's box 0xFBE3A5FF as drawn.
constexpr uint32_t kTitleBox = ScreenRgb(165, 227, 251);
// A world floater's box 0xB31588FF as drawn.
constexpr uint32_t kFloaterBox = ScreenRgb(136, 21, 179);
// The sky's fill.
constexpr uint32_t kSky = ScreenRgb(96, 215, 242);
// The title plaque's warm colour around its letters.
constexpr uint32_t kPlaque = ScreenRgb(236, 172, 72);
}  // namespace

TEST_F(ScreenPicturesTest, TitleScreenShowsSkyPlaqueAndItsBoxes)
{
    // The logo has moved in and the boxes have slid in; the logo bobs from now on, which its position follows.
    Frames(2000);
    Entity* menu = Find("MainMenu");
    ASSERT_NE(menu, nullptr);
    Entity* logo = menu->FindEntityByName("MainLogo");
    ASSERT_NE(logo, nullptr);
    Render();
    const Rect plaque = ScreenRect(logo);
    std::vector<PixelCheck> checks = {
        {"the sky above the logo", Vector2(0.5f * (plaque.left + plaque.right), 0.5f * plaque.top), kSky},
        // The plaque is 512 x 192 with a rim 5 wide; the outlined word fills its middle from y 50 to 145.
        {"the plaque above the Q", PointIn(logo, 32.0f / 512, 25.0f / 192), kPlaque},
        {"the plaque below the last r", PointIn(logo, 480.0f / 512, 167.0f / 192), kPlaque},
    };
    for (const char* name : {"Online", "Options", "About"})
        checks.push_back({std::string("the box of ") + name, BoxMarginUnderText(menu->FindEntityByName(name)), kTitleBox});
    // The whole screen as it was drawn when its images were drawn one at a time, each with its own draw call.
    EXPECT_EQ(CheckPicture("title", checks).Fingerprint(), 0xea7ecb8b3d3674ccull) << "the title screen changed";
}

TEST_F(ScreenPicturesTest, LogonScreenShowsStandardBoxes)
{
    PressAtRest(Find("MainMenu")->FindEntityByName("Online"));
    Frames(1000);
    Entity* menu = Find("OnlineMenu");
    ASSERT_NE(menu, nullptr);
    Render();
    CheckPicture("logon", {
                              {"the box of Connect", BoxMarginUnderText(menu->FindEntityByName("Start")), kStandardBox},
                              {"the box of Back", BoxMarginUnderText(menu->FindEntityByName("Back")), kStandardBox},
                          });
}

TEST_F(ScreenPicturesTest, WorldSelectScreenShowsStandardAndFloaterBoxes)
{
    Entity* menu = CreateWorldSelectMenu(Find("GUI"), "default|START\nadd_floater|HOME|0|1\nadd_floater|BUSY|12|1\n");
    ASSERT_NE(menu, nullptr);
    // Slid in, and the floaters faded in (they wait up to 1.6 s and fade up to 1.5 s).
    Frames(3500);
    Entity* home = menu->FindEntityByName("button|HOME");
    Render();
    std::vector<PixelCheck> checks = {
        {"the box of Enter World", BoxMarginUnderText(menu->FindEntityByName("Start")), kStandardBox},
        {"the box of Back", BoxMarginUnderText(menu->FindEntityByName("Back")), kStandardBox},
        {"the box of the world name field", BoxMarginUnderText(menu->FindEntityByName("name_input_box")), kStandardBox},
    };
    EXPECT_NE(home, nullptr) << "the floater of HOME";
    if (home)
        checks.push_back({"the box of the floater HOME", BoxMarginUnderText(home), kFloaterBox});
    CheckPicture("world_select", checks);
}

TEST_F(ScreenPicturesTest, AboutScreenAndItsPopUp)
{
    PressAtRest(Find("MainMenu")->FindEntityByName("About"));
    Frames(1000);
    Entity* menu = Find("AboutMenu");
    ASSERT_NE(menu, nullptr);
    Entity* back = menu->FindEntityByName("Back");
    ASSERT_NE(back, nullptr);
    Render();
    CheckPicture("about", {{"the box of Back", BoxMarginUnderText(back), kStandardBox}});

    Press(menu->FindEntityByName("about_game"));
    // The darkening takes 400 ms, the buttons wait up to 350 ms and fade in over 300 ms.
    Frames(1000);
    Entity* popUp = Find("ConfirmMenu");
    ASSERT_NE(popUp, nullptr);
    Entity* cancel = popUp->FindEntityByName("button1");
    ASSERT_NE(cancel, nullptr);
    Render();
    const ScreenPicture popUpPicture = CheckPicture("about_popup",
                 {
                     // The darkening at 0.7 over the screen leaves 30 % of the box.
                     {"the box of Back under the darkening", BoxMarginUnderText(back), ScreenRgb(41, 55, 61)},
                     // The panel's dark face runs from (58, 46, 38) at the top to (38, 30, 26) at the bottom; the
                     // message is centred, 50 narrower than the panel on each side.
                     {"the pop-up's face half way down", PointIn(popUp, 0.06f, 0.5f), ScreenRgb(48, 38, 32)},
                     // The button's face runs from (46, 84, 150) at the top to (28, 52, 104) at the bottom.
                     {"the Cancel plate half way down", PointIn(cancel, 0.08f, 0.5f), ScreenRgb(37, 68, 127)},
                 });
    // The whole screen as it was drawn when its images were drawn one at a time, each with its own draw call.
    EXPECT_EQ(popUpPicture.Fingerprint(), 0xad29d7140a0c22aaull) << "the pop-up screen changed";
}

TEST_F(ScreenPicturesTest, TitleLogoTextureGoesWithTheTitleScreenAndComesBackWhenDrawnAgain)
{
    // The logo's 512 x 192 image in its 512 x 256 texture, four bytes a texel.
    const int32_t logoBytes = 512 * 256 * 4;
    ResourceManager& cache = App()->GetResourceManager();
    ResourceEntry* logo = cache.FindResource("interface/large/game_title.qvtex");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->surface->GetTextureBytes(), logoBytes);

    PressAtRest(Find("MainMenu")->FindEntityByName("About"));
    Frames(1000);
    ASSERT_EQ(Find("MainMenu"), nullptr);
    Render();
    // The image stays cached; its texture went with the title screen.
    EXPECT_EQ(cache.FindResource("interface/large/game_title.qvtex"), logo);
    EXPECT_EQ(logo->surface->GetTextureBytes(), 0);

    Press(Find("AboutMenu")->FindEntityByName("Back"));
    Frames(2000);
    Entity* menu = Find("MainMenu");
    ASSERT_NE(menu, nullptr);
    Render();
    EXPECT_EQ(logo->surface->GetTextureBytes(), logoBytes);
    Entity* logoEntity = menu->FindEntityByName("MainLogo");
    ASSERT_NE(logoEntity, nullptr);
    CheckPicture("title_again", {
                                    {"the plaque above the Q", PointIn(logoEntity, 32.0f / 512, 25.0f / 192), kPlaque},
                                    {"the plaque below the last r", PointIn(logoEntity, 480.0f / 512, 167.0f / 192),
                                     kPlaque},
                                });
}
