#include "tests/game/endtoend/RoadLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/AboutMenu.h"
#include "source/gui/ConfirmMenu.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/GenericDialog.h"
#include "source/gui/HudLayout.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/OptionsMenu.h"
#include "source/gui/PauseMenu.h"
#include "source/gui/ToolBar.h"
#include "source/gui/WorldSelectMenu.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FileText.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/ScreenScaling.h"

const char* const kRoadShopDialog = "set_default_color|`o\n"
                                    "add_label|big|Shop|left\n"
                                    "add_text_input|amount|Amount:||2\n"
                                    "add_checkbox|gift|Gift wrap|0\n"
                                    "embed_data|tilex|5\n"
                                    "end_dialog|shop|Cancel|OK\n";
const char* const kRoadSwatch = "5";
const char* const kRoadConsoleLine = "The sign by the door reads: mind the apple trees, the garden lies through the "
                                     "door, and the lock keeps the house for its owner and one guest of theirs.";
const char* const kRoadConsoleLastLine1024 = "lock keeps the house for its owner and one guest of theirs.";
const char* const kRoadConsoleLastLine800 = "owner and one guest of theirs.";

namespace
{
// The entity's rectangle on the screen: its and its ancestors' positions, less its alignment.
struct ScreenBox
{
    float x = 0, y = 0, w = 0, h = 0;
};

ScreenBox BoxOf(Entity* e)
{
    if (!e)
    {
        ADD_FAILURE() << "an entity of the road's screens is missing";
        return ScreenBox();
    }
    const Vector2 size = GetEntitySize(e);
    Vector2 at = GetEntityScreenPosition(e);
    at -= ComputeAlignmentOffset(size, int32_t(GetEntityAlignment(e)));
    return ScreenBox{at.x, at.y, size.x, size.y};
}

Spot Centre(Entity* e)
{
    const ScreenBox b = BoxOf(e);
    return Spot{int(b.x + b.w / 2), int(b.y + b.h / 2)};
}

// A point of an image entity given in the image's own pixels (imageW x imageH as drawn by its art tool).
Spot ImagePoint(Entity* e, float imageW, float imageH, float px, float py)
{
    const ScreenBox b = BoxOf(e);
    return Spot{int(b.x + px * b.w / imageW), int(b.y + py * b.h / imageH)};
}

// The left end of a menu box, at half its height; its fill starts right of the border there.
Spot BoxMargin(Entity* box)
{
    const ScreenBox b = BoxOf(box);
    return Spot{int(b.x), int(b.y + b.h / 2)};
}

// A text field is clicked near its left end, where the typed text goes.
Spot FieldSpot(Entity* field)
{
    const ScreenBox b = BoxOf(field);
    return Spot{int(b.x + 20), int(b.y + b.h / 2)};
}

FieldRow RowOfField(Entity* field)
{
    const ScreenBox b = BoxOf(field);
    return FieldRow{int(b.x), int(b.x + b.w), int(b.y + b.h / 2)};
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    const std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The console's bottom line and where the letters of lastLine (the text as the player reads it) fall in it.
ConsoleRow ConsoleRowOf(App* app, const std::string& lastLine)
{
    ConsoleRow row;
    Entity* log = app->GetEntityRoot()->FindEntityByName("ConsoleLog");
    EntityComponent* display = log ? log->FindComponentByName("LogDisplay") : nullptr;
    QVFont* font = display ? app->GetFont(int32_t(display->GetVar("font")->GetUint32())) : nullptr;
    if (!font)
    {
        ADD_FAILURE() << "no console window on the road's screens";
        return row;
    }
    const float scale = display->GetVar("fontScale")->GetFloat();
    const ScreenBox b = BoxOf(log);
    row.left = int(b.x);
    row.right = int(b.x + b.w);
    row.top = int(b.y + b.h - font->GetLineHeight(scale));
    row.bottom = int(b.y + b.h);
    for (size_t i = 0; i <= lastLine.size(); i++)
        row.letterEdges.push_back(int(b.x + font->MeasureTextSize(lastLine.substr(0, i), scale).x));
    return row;
}

// A point low on the grip, clear of the console handle's reach when the open inventory pushed it against the grip.
Spot LowOnGrip(Entity* grip)
{
    const ScreenBox b = BoxOf(grip);
    return Spot{int(b.x + b.w / 2), int(b.y + 0.75f * b.h)};
}

class LayoutRun
{
public:
    // With startedAt1024, the program first had a 1024 x 768 window (whose pixel density it keeps).
    LayoutRun(int32_t width = kRoadScreenWidth, int32_t height = kRoadScreenHeight, bool startedAt1024 = false)
        : m_scope(&m_backend)
    {
        EXPECT_TRUE(LinkProgramFolders(m_scope.dir()));
        if (startedAt1024)
        {
            SetScreenSizeAndOrientation(kRoadScreenWidth, kRoadScreenHeight, 3);
            EstimateScreenPPI();
        }
        SetScreenSizeAndOrientation(width, height, 3);
    }
    ~LayoutRun() { ResetScreenState(); }

    App* app() { return m_scope.app(); }
    Entity* Find(const std::string& name) { return app()->GetEntityRoot()->FindEntityByName(name); }

    void LoadFonts()
    {
        const std::string interface = std::string(VANTOR_BIN_DIR) + "/interface/";
        const std::vector<uint8_t> normal = FileBytes(interface + "font_century_gothicx2.qvfont");
        const std::vector<uint8_t> big = FileBytes(interface + "font_century_gothic_bigx2.qvfont");
        ASSERT_TRUE(app()->GetFont(0)->LoadFromMemory(normal.data(), int32_t(normal.size())));
        ASSERT_TRUE(app()->GetFont(1)->LoadFromMemory(big.data(), int32_t(big.size())));
    }

    // Two seconds of frames: every slide, drop and fade has reached its place.
    void Settle()
    {
        for (int i = 0; i < 200; i++)
        {
            m_now += 10.0;
            GameAppScope::SetClock(m_now);
            app()->UpdateFrame();
        }
    }

    // A world load: the menus go and the HUD comes.
    void LoadWorld(Entity* gui)
    {
        for (Entity* child : gui->GetChildren())
            if (child->GetName() != "WorldSpecificGUI")
                child->MarkForDeletion();
        Settle();
        CreateConsoleLog();
        app()->GetGameLogic()->NewWorld(false);
        Settle();
    }

    void First()
    {
        GameAppScope::SetClock(m_now);
        app()->UpdateFrame();
    }

private:
    FakeBackend m_backend;
    GameAppScope m_scope;
    double m_now = 1000.0;
};
// The HUD of a world and the pause menu over it, laid out for a window of 800 x 600 that first was 1024 x 768.
void BuildHudLayoutAt800x600(RoadLayout& layout)
{
    LayoutRun run(800, 600, true);
    run.LoadFonts();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.First();
    Entity* gui = run.Find("GUI");
    ASSERT_NE(gui, nullptr);
    run.LoadWorld(gui);
    Entity* menu = run.Find("MENU");
    ASSERT_NE(menu, nullptr);
    layout.menuButton800 = Centre(menu);
    layout.menuBar800 = ImagePoint(menu, 128, 64, 64, 19.5f);
    layout.consoleRow800 = ConsoleRowOf(run.app(), kRoadConsoleLastLine800);

    Entity* items = run.Find("ItemsParent");
    ASSERT_NE(items, nullptr);
    layout.gripClosed800 = LowOnGrip(run.Find("InventoryGrab"));
    layout.quickSlot0_800 = Centre(run.Find("Tool0"));
    const ScreenBox slot1 = BoxOf(run.Find("Tool1"));
    layout.quickSlot1Bottom800 = Spot{int(slot1.x + slot1.w / 2), int(slot1.y + slot1.h)};
    const Vector2 closed = GetEntityPosition(items);
    SetEntityPosition(items, Vector2(closed.x, 600 - GetHudLayout().totalHeight));
    layout.gripOpen800 = LowOnGrip(run.Find("InventoryGrab"));
    layout.quickSlot0Open800 = Centre(run.Find("Tool0"));
    SetEntityPosition(items, closed);
    Entity* pause = CreatePauseMenu(gui);
    ASSERT_NE(pause, nullptr);
    run.Settle();
    layout.pauseBorder800 = BoxMargin(pause->FindEntityByName("BGRectPauseMenuSub"));
}
}  // namespace

namespace
{
void BuildScreensAt1024x768(RoadLayout& layout)
{
    LayoutRun run;
    run.LoadFonts();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.First();
    run.Settle();
    Entity* gui = run.Find("GUI");
    ASSERT_NE(gui, nullptr);

    Entity* title = run.Find("MainMenu");
    ASSERT_NE(title, nullptr);
    Entity* online = title->FindEntityByName("Online");
    ASSERT_NE(online, nullptr);
    layout.playOnline = Centre(online);
    layout.about = Centre(title->FindEntityByName("About"));
    layout.titleBox = BoxMargin(title->FindEntityByName("BGRectAbout"));

    Entity* about = CreateAboutMenu(gui);
    ASSERT_NE(about, nullptr);
    run.Settle();
    layout.aboutRow = Centre(about->FindEntityByName("about_game"));
    layout.aboutBack = Centre(about->FindEntityByName("Back"));
    layout.aboutBackBox = BoxMargin(about->FindEntityByName("BGRectBack"));
    ASSERT_NE(CreateConfirmMenu(about, "?", "", "cancel", "`wCancel", "url", "`wLaunch", true), nullptr);
    run.Settle();
    layout.popUpCancel = Centre(run.Find("ConfirmMenu")->FindEntityByName("cancel"));
    run.Find("ConfirmMenu")->MarkForDeletion();
    run.Find("pop_up_darken")->MarkForDeletion();
    about->MarkForDeletion();
    run.Settle();

    Entity* logon = CreateOnlineMenu(gui);
    ASSERT_NE(logon, nullptr);
    run.Settle();
    layout.nameField = FieldSpot(logon->FindEntityByName("name_input_box"));
    layout.nameFieldRow = RowOfField(logon->FindEntityByName("name_input_box"));
    layout.connect = Centre(logon->FindEntityByName("Start"));
    layout.connectBox = BoxMargin(logon->FindEntityByName("BGRectStart"));

    // The connect flow opens the console before world select, which places its name row below it.
    CreateConsoleLog();
    run.Settle();
    Entity* world = CreateWorldSelectMenu(gui, "");
    ASSERT_NE(world, nullptr);
    run.Settle();
    layout.worldField = FieldSpot(world->FindEntityByName("name_input_box"));
    layout.worldFieldRow = RowOfField(world->FindEntityByName("name_input_box"));
    layout.enterWorld = Centre(world->FindEntityByName("Start"));
    layout.enterWorldBox = BoxMargin(world->FindEntityByName("BGRectStart"));

    run.LoadWorld(gui);
    Entity* menu = run.Find("MENU");
    Entity* chat = run.Find("CHAT");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(chat, nullptr);
    layout.menuButton = Centre(menu);
    // The art: MENU 128 x 64 with light bars from y 16 to 23 between x 34 and 94, its rim from x 2 to 6; CHAT
    // 128 x 128 with dots of radius 7 at y 57, the middle one at x 64, its rim from x 8 to 13.
    layout.menuBar = ImagePoint(menu, 128, 64, 64, 19.5f);
    layout.menuRim = ImagePoint(menu, 128, 64, 4, 32);
    layout.chatDot = ImagePoint(chat, 128, 128, 64, 57);
    layout.chatRim = ImagePoint(chat, 128, 128, 10.5f, 57);
    layout.quickSlot0 = Centre(run.Find("Tool0"));
    layout.consoleRow1024 = ConsoleRowOf(run.app(), kRoadConsoleLastLine1024);

    Entity* dialog = CreateGenericDialog(run.Find("WorldSpecificGUI"), kRoadShopDialog);
    ASSERT_NE(dialog, nullptr);
    run.Settle();
    layout.amountField = FieldSpot(dialog->FindEntityByName("input_string|amount"));
    layout.amountFieldRow = RowOfField(dialog->FindEntityByName("input_string|amount"));
    layout.giftBox = Centre(dialog->FindEntityByName("input_checkbox|gift"));
    layout.ok = Centre(dialog->FindEntityByName("button_ok"));
    layout.okBox = BoxMargin(dialog->FindEntityByName("BGRectbutton_ok"));
    dialog->SetName("GenericDialogClosing");
    dialog->MarkForDeletion();
    run.Settle();

    Entity* pause = CreatePauseMenu(gui);
    ASSERT_NE(pause, nullptr);
    run.Settle();
    layout.exitWorld = Centre(pause->FindEntityByName("Quit"));
    layout.pauseOptions = Centre(pause->FindEntityByName("Options"));
    layout.pauseBorder = BoxMargin(pause->FindEntityByName("BGRectPauseMenuSub"));
    run.Find("PauseMenu")->MarkForDeletion();
    run.Settle();

    Entity* options = CreateOptionsMenu(gui, false);
    ASSERT_NE(options, nullptr);
    run.Settle();
    Entity* content = options->FindEntityByName("scroll_child");
    ASSERT_NE(content, nullptr);
    Entity* swatch = nullptr;
    for (Entity* child : content->GetChildren())
        if (child->GetName() == kRoadSwatch)
            swatch = child;
    layout.swatch = Centre(swatch);
    // The options menu scrolls: the swatch must show without scrolling.
    EXPECT_LT(layout.swatch.y, kRoadScreenHeight);
    layout.optionsBack = Centre(options->FindEntityByName("Back"));
}
}  // namespace

// One app at a time: each size's screens are built in an app of their own.
void BuildRoadLayout(RoadLayout& layout)
{
    BuildScreensAt1024x768(layout);
    if (!::testing::Test::HasFatalFailure())
        BuildHudLayoutAt800x600(layout);
}
