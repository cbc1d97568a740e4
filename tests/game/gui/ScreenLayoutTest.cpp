// Every screen at every window size from 800 x 600 to 1920 x 1080: each control it draws lies inside the window,
// and on the screens drawn over the full-screen menu picture inside the picture's frame. Each screen is measured
// built at the size, and built at another size and then resized at run time, between two frames, while its
// entrance still runs.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "source/Component/GameLogicComponent.h"
#include "source/gui/AboutMenu.h"
#include "source/gui/ConfirmMenu.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/GenericDialog.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/OptionsMenu.h"
#include "source/gui/PauseMenu.h"
#include "source/gui/PlayerPicker.h"
#include "source/gui/WorldSelectMenu.h"
#include "source/net/ConnectFlow.h"
#include "tests/game/gui/ScreenLayoutTestSupport.h"

namespace
{
const WindowSize kSizes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};

const char* const kWorldList = "default|START\n"
                               "add_floater|START|0|1.0\n"
                               "add_floater|HOME|3|1.0\n"
                               "add_floater|MARKETPLACE|124|1.0\n"
                               "add_floater|THE_VERY_LONG_WORLD_NAME|12|2.0\n"
                               "add_floater|BUSY|7|1.5\n"
                               "add_floater|GARDEN|0|1.0\n"
                               "add_floater|CASTLEHILL|2|1.8\n";

const char* const kShopDialog = "add_label_with_icon|big|The travelling shop|left|2\n"
                                "add_textbox|Pick a wrapped gift for a friend, or keep it for yourself.|left\n"
                                "add_button|buy|Buy now|x\n"
                                "add_player_picker|give|Give to...\n"
                                "add_checkbox|wrap|Wrap it in gold paper|1\n"
                                "add_text_input|note|Card:|Happy birthday|24\n"
                                "end_dialog|shop|Cancel|OK\n";

// One screen of the game: how a player gets it in front of them, the entities that make it up, and whether it is
// drawn over the framed menu picture.
struct ScreenSpec
{
    const char* name;
    std::function<void(SizedGameApp&)> open;
    std::vector<std::string> roots;
    bool framed;
    // Parts that lie off the screen on purpose in this state.
    std::vector<std::string> offScreen;
};

struct LayoutCase
{
    int screen;
    WindowSize size;
    bool resized;
};

const std::vector<ScreenSpec>& Screens();
}  // namespace

class ScreenLayoutTest : public ::testing::TestWithParam<LayoutCase>, public SizedGameApp
{
public:
    // A resized screen starts at 1024 x 768, or at 1920 x 1080 when it goes to 1024 x 768.
    static WindowSize OtherSize(const WindowSize& size)
    {
        return size.width == 1024 ? WindowSize{1920, 1080} : WindowSize{1024, 768};
    }
};

namespace
{
const std::vector<ScreenSpec>& Screens()
{
    static const std::vector<ScreenSpec> screens = {
        {"Title", [](SizedGameApp&) {}, {"MainMenu"}, false, {}},
        {"Logon", [](SizedGameApp& t) { CreateOnlineMenu(t.Gui()); }, {"OnlineMenu"}, true, {}},
        {"Connecting", [](SizedGameApp& t) {
             // Nothing answers on this port: the screen waits with its Cancel.
             t.App()->SetServiceAddress("127.0.0.1", 9);
             StartConnection();
         },
         {"InitConnection"}, true, {}},
        {"WorldSelect",
         [](SizedGameApp& t) {
             CreateConsoleLog();
             CreateWorldSelectMenu(t.Gui(), kWorldList);
         },
         {"WorldSelectMenu", "ConsoleLogParent"}, true, {}},
        {"Options", [](SizedGameApp& t) { CreateOptionsMenu(t.Gui(), true); }, {"OptionsMenu"}, true, {}},
        {"About", [](SizedGameApp& t) { CreateAboutMenu(t.Gui()); }, {"AboutMenu"}, true, {}},
        {"AboutPopUp",
         [](SizedGameApp& t) {
             Entity* about = CreateAboutMenu(t.Gui());
             CreateConfirmMenu(about, "Open the game's page in your browser?", "file:///tmp/game.html", "cancel",
                               "`wCancel", "url", "`wLaunch", true);
         },
         {"ConfirmMenu", "pop_up_darken"}, false, {}},
        {"World", [](SizedGameApp& t) { t.EnterWorld(); }, {"GameMenu", "ConsoleLogParent"}, false,
         // Under the tool bar until the player pulls it up.
         {"InventoryBGMenu", "InventoryButtonBGMenu"}},
        {"WorldInventoryOpen",
         [](SizedGameApp& t) {
             t.EnterWorld();
             t.Frames(1000);
             Entity* grab = t.Find("InventoryGrab");
             const Rect r = ScreenLayoutFixture::ScreenRect(grab);
             const Vector2 from((r.left + r.right) / 2, (r.top + r.bottom) / 2);
             t.Drag(from, Vector2(from.x, 0));
         },
         {"GameMenu", "ConsoleLogParent"}, false, {}},
        {"PauseMenu",
         [](SizedGameApp& t) {
             t.EnterWorld();
             CreatePauseMenu(t.Gui());
         },
         {"PauseMenu"}, false, {}},
        {"Dialog",
         [](SizedGameApp& t) {
             t.EnterWorld();
             CreateGenericDialog(t.Find("WorldSpecificGUI"), kShopDialog);
         },
         {"GenericDialog"}, false, {}},
        {"PlayerPicker",
         [](SizedGameApp& t) {
             t.EnterWorld();
             CreatePlayerPicker(t.Find("WorldSpecificGUI"), "give");
         },
         {"PlayerPick"}, false, {}},
    };
    return screens;
}

std::vector<LayoutCase> AllCases()
{
    std::vector<LayoutCase> cases;
    for (int screen = 0; screen < int(Screens().size()); screen++)
        for (const WindowSize& size : kSizes)
            for (bool resized : {false, true})
                cases.push_back({screen, size, resized});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& info)
{
    return std::string(Screens()[info.param.screen].name) + "_" + SizeName(info.param.size) +
           (info.param.resized ? "_resized" : "_built");
}
}  // namespace

TEST_P(ScreenLayoutTest, EveryControlLiesInsideTheWindowAndTheMenuFrame)
{
    const LayoutCase& c = GetParam();
    const ScreenSpec& spec = Screens()[c.screen];
    const WindowSize other = OtherSize(c.size);
    // A resize keeps nothing of the old layout: the screen ends as it is built at the new size, in a program
    // that started at the old one.
    std::vector<std::vector<DrawnControl>> fresh;
    if (c.resized)
    {
        SizedGameApp built;
        ASSERT_TRUE(built.Start(c.size, &other));
        spec.open(built);
        built.Frames(3500);
        for (const std::string& name : spec.roots)
        {
            ASSERT_NE(built.Find(name), nullptr) << name;
            fresh.push_back(DrawnControls(built.Find(name), spec.offScreen));
        }
    }

    ASSERT_TRUE(Start(c.resized ? other : c.size));
    spec.open(*this);
    if (c.resized)
    {
        // Part way through the entrance, as a window manager or Alt+Enter would do it.
        Frames(300);
        SetScreenSizeAndOrientation(c.size.width, c.size.height, 3);
    }
    // Slides, fades, drops and the floaters' delayed fade-ins all end.
    Frames(3500);
    ASSERT_EQ(GetScreenWidth(), c.size.width);

    const float w = float(c.size.width), h = float(c.size.height);
    const Rect bounds = spec.framed ? GenericMenuFrameInterior(w, h) : Rect(0, 0, w, h);
    for (const std::string& name : spec.roots)
    {
        Entity* root = Find(name);
        ASSERT_NE(root, nullptr) << name;
        // The menu picture itself covers the whole window, frame and all.
        std::vector<std::string> outside;
        if (spec.framed && root->FindComponentByName("OverlayRender"))
        {
            EXPECT_EQ(ScreenRect(root).right, w) << name << " covers the window";
            EXPECT_EQ(ScreenRect(root).bottom, h) << name << " covers the window";
            for (Entity* child : root->GetChildren())
                for (const std::string& line : ControlsOutside(child, bounds, spec.offScreen))
                    outside.push_back(line);
        }
        else
        {
            outside = ControlsOutside(root, name == "ConsoleLogParent" ? Rect(0, 0, w, h) : bounds, spec.offScreen);
        }
        for (const std::string& line : outside)
            ADD_FAILURE() << line;
    }
    for (size_t i = 0; i < fresh.size(); i++)
    {
        const std::vector<DrawnControl> now = DrawnControls(Find(spec.roots[i]), spec.offScreen);
        EXPECT_EQ(now.size(), fresh[i].size()) << spec.roots[i] << ": controls shown after the resize";
        for (size_t k = 0; k < now.size() && k < fresh[i].size(); k++)
        {
            const Rect& a = now[k].rect;
            const Rect& b = fresh[i][k].rect;
            const bool same = now[k].path == fresh[i][k].path && std::abs(a.left - b.left) <= 1 &&
                              std::abs(a.top - b.top) <= 1 && std::abs(a.right - b.right) <= 1 &&
                              std::abs(a.bottom - b.bottom) <= 1;
            EXPECT_TRUE(same) << now[k].path << " at " << Describe(a) << " after the resize, " << fresh[i][k].path
                              << " at " << Describe(b) << " built at the size";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, ::testing::ValuesIn(AllCases()), CaseName);

class WorldFloaterAreaTest : public ::testing::Test, public SizedGameApp
{};

TEST_F(WorldFloaterAreaTest, FloatersKeepAsFarFromTheRightEdgeAsFromTheLeftAndEndAboveBack)
{
    ASSERT_TRUE(Start({1024, 768}));
    CreateConsoleLog();
    Entity* menu = CreateWorldSelectMenu(Gui(), kWorldList);
    ASSERT_NE(menu, nullptr);
    Frames(600);
    const Rect area = WorldFloaterArea(menu);
    EXPECT_FLOAT_EQ(area.left, 45);
    EXPECT_FLOAT_EQ(area.right, 1024 - 45);
    // Back's box starts 0.6 of its margin of 20 above Back at 630; a floater's box reaches 1.2 of its margin of
    // 10 below its text.
    EXPECT_FLOAT_EQ(area.bottom, 630 - 12 - 12);
}
