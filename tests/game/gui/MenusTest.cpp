/*
 * Drives the game's menus through the MenuTest fixture: frames on the manual clock, clicks sent
 * through PlayerInput, entities looked up by name, and the results read from save vars, the
 * captured log and the fake backend. Menus that leave are renamed at once so their names are free,
 * then removed once 500 ms of game time have passed. Several tests check this by looking at 495 ms
 * and again just after 500 ms. Before most presses the tests run about 600 ms of frames so that a
 * menu has slid in and its buttons can be reached.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "source/gui/AboutMenu.h"
#include "source/gui/ConfirmMenu.h"
#include "source/gui/MainMenu.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/WorldList.h"
#include "source/gui/WorldSelectMenu.h"
#include "source/net/ENetClient.h"
#include "tests/game/gui/MenuTestSupport.h"
#include "tests/support/FileText.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
// Only an existing entity with a Button2D whose "disabled" var is 1 counts, so a null entity or
// one with no button reads as enabled.
bool ButtonDisabled(Entity* e)
{
    EntityComponent* button = e ? e->FindComponentByName("Button2D") : nullptr;
    return button && button->GetVar("disabled")->GetUint32() == 1;
}
}  // namespace

TEST_F(MenuTest, TitleScreenShowsInPlaceFirstAndSlidesInLater)
{
    Entity* menu = Find("MainMenu");
    ASSERT_NE(menu, nullptr);
    for (const char* name : {"Online", "Options", "About", "BGRectOnline", "BGRectOptions", "BGRectAbout", "MainLogo"})
        EXPECT_NE(menu->FindEntityByName(name), nullptr) << name;
    EXPECT_EQ(menu->GetVar("pos2d")->GetVector2(), Vector2(0, 0));
    // The boxes are sent behind the buttons.
    EXPECT_EQ(menu->GetChildren()[0]->GetName().rfind("BGRect", 0), 0u);
    // The sky runs behind it.
    EXPECT_NE(menu->FindComponentByName("MapBGComponent"), nullptr);

    // A second title menu starts one screen width (1024) to the left and must reach the origin
    // within 600 ms.
    Entity* again = CreateMainMenu(Gui());
    EXPECT_EQ(again->GetVar("pos2d")->GetVector2(), Vector2(-1024, 0));
    Frames(600);
    EXPECT_EQ(again->GetVar("pos2d")->GetVector2(), Vector2(0, 0));
}

TEST_F(MenuTest, EscapeOnTheTitleScreenRequestsTheExit)
{
    m_input.Escape();
    EXPECT_TRUE(m_log.HasLine("Exiting the app"));
}

TEST_F(MenuTest, EachTitleButtonReachesItsScreenAndTheOldMenuGoes)
{
    struct Route
    {
        const char* m_button;
        const char* m_screen;
    };
    // Options is checked separately below because its menu carries the FromMainMenu flag and its
    // Back has to bring the title back.
    for (const Route& route : {Route{"Online", "OnlineMenu"}, Route{"About", "AboutMenu"}})
    {
        // Each route starts from the title screen, so the previous route's Back must have
        // recreated it.
        Entity* menu = Find("MainMenu");
        ASSERT_NE(menu, nullptr) << route.m_button;
        PressAtRest(menu->FindEntityByName(route.m_button));
        // The clock is read after the press, and the 500 ms slide-out is measured from this point.
        const uint32_t start = GameTick();
        EXPECT_TRUE(m_log.Contains(std::string("Clicked ") + route.m_button + " entity at "));
        Entity* screen = Find(route.m_screen);
        ASSERT_NE(screen, nullptr) << route.m_screen;
        // A second press while the menu slides out does nothing, and no search finds it by its name.
        EXPECT_TRUE(ButtonDisabled(menu->FindEntityByName(route.m_button)));
        EXPECT_EQ(Find("MainMenu"), nullptr);
        RunUntilGameTick(start + 495);
        // The game clock is smoothed, so this guards against the loop overshooting past 500 ms,
        // which would make the next check meaningless.
        ASSERT_LT(GameTick(), start + 500);
        EXPECT_EQ(Find(kLeavingMenuName), menu);
        RunUntilGameTick(start + 500);
        // One more frame after 500 ms gives the pending deletion a chance to run.
        Frame(5);
        EXPECT_EQ(Find(kLeavingMenuName), nullptr);
        Press(screen->FindEntityByName("Back"));
        const uint32_t back = GameTick();
        RunUntilGameTick(back + 500);
        Frame(5);
        EXPECT_EQ(Find(route.m_screen), nullptr);
    }
    // Options opens the options menu, whose Back brings the title screen back.
    PressAtRest(Find("MainMenu")->FindEntityByName("Options"));
    const uint32_t options = GameTick();
    Entity* optionsMenu = Find("OptionsMenu");
    ASSERT_NE(optionsMenu, nullptr);
    // 1 marks that the options menu was opened from the title screen.
    EXPECT_EQ(optionsMenu->GetVar("FromMainMenu")->GetUint32(), 1u);
    RunUntilGameTick(options + 500);
    Frame(5);
    // The title screen leaves on the same 500 ms timing while options stays open.
    EXPECT_EQ(Find("MainMenu"), nullptr);
    Press(optionsMenu->FindEntityByName("Back"));
    const uint32_t back = GameTick();
    RunUntilGameTick(back + 500);
    Frame(5);
    EXPECT_NE(Find("MainMenu"), nullptr);
    EXPECT_EQ(Find("OptionsMenu"), nullptr);
}

TEST_F(MenuTest, MenuBoxIsAtLeastOneLineHigh)
{
    // At 8 pixels per glyph, "ab" is 16 wide, and its height is forced down to 5, below one
    // 20-pixel line.
    Entity* label = AddTextLabel(Gui(), "tiny", 100, 50, "ab");
    label->GetVar("size2d")->Assign(Vector2(16, 5));
    // With margin 10 the box is placed 10 to the left and 6 above (100-10, 50-6). It is 16+20 = 36
    // wide and one line plus 18 high, because the minimum line height wins over 5.
    Entity* box = AddMenuBox(label, 0xCCB887FF, 0xCCB887FF, 10, true, 1.0f);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "BGRecttiny");
    EXPECT_EQ(box->GetParent(), Gui());
    // The box is inserted before its label's siblings, so it is drawn underneath them.
    EXPECT_EQ(Gui()->GetChildren()[0], box);
    EXPECT_EQ(box->GetVar("pos2d")->GetVector2(), Vector2(90, 44));
    EXPECT_EQ(box->GetVar("size2d")->GetVector2(), Vector2(36, kLineHeight + 18));
    EXPECT_EQ(box->FindComponentByName("RectRender")->GetVar("bmpBorderFileName")->GetString(),
              "game/gui_box_upwhite.qvtex");
}

TEST_F(MenuTest, SlideAndDeleteFreesTheNameAtOnce)
{
    Entity* old = Gui()->AddChild(new Entity("Picker"));
    // The old menu is renamed to "BeingDeleted" straight away, so a new entity with the same name
    // can be added and found in the same frame.
    SlideAndDeleteMenu(old);
    EXPECT_EQ(Find("Picker"), nullptr);
    Entity* fresh = Gui()->AddChild(new Entity("Picker"));
    EXPECT_EQ(Find("Picker"), fresh);
    const uint32_t start = GameTick();
    RunUntilGameTick(start + 495);
    ASSERT_LT(GameTick(), start + 500);
    EXPECT_NE(Find("BeingDeleted"), nullptr);
    RunUntilGameTick(start + 500);
    Frame(5);
    EXPECT_EQ(Find("BeingDeleted"), nullptr);
    // The removal after 500 ms takes only the renamed entity and leaves the fresh one with the
    // name alone.
    EXPECT_EQ(Find("Picker"), fresh);
}

TEST_F(MenuTest, RestoreCallerFocusTable)
{
    struct Case
    {
        const char* m_label;
        bool m_openerAlive;
        bool m_requireMoveMessages;
        bool m_returnsOpener;
        size_t m_focusAdded;
    };
    for (const Case& c : {Case{"opener gone", false, false, false, 0}, Case{"own focus", true, true, true, 0},
                          Case{"focus handed back", true, false, true, 1}})
    {
        Entity* opener = Gui()->AddChild(new Entity("Opener"));
        Entity* popUp = Gui()->AddChild(new Entity("PopUp"));
        popUp->GetVar("finishMenuName")->Assign(std::string("Opener"));
        if (c.m_requireMoveMessages)
            popUp->GetVar("requireMoveMessages")->Assign(uint32_t(1));
        // The button sits two levels below the pop-up, and the pop-up's finishMenuName names the
        // opener.
        Entity* button = popUp->AddChild(new Entity("image"))->AddChild(new Entity("ok"));
        if (!c.m_openerAlive)
            Gui()->DetachChild(opener, true);
        Entity* got = RestoreCallerFocus(button);
        EXPECT_EQ(got != nullptr, c.m_returnsOpener) << c.m_label;
        if (got)
        {
            size_t focus = 0;
            for (EntityComponent* component : got->GetComponents())
                focus += component->GetName() == "FocusInput";
            EXPECT_EQ(focus, c.m_focusAdded) << c.m_label;
            // Both entities are removed so the next case can add fresh ones under the same names.
            Gui()->DetachChild(got, true);
        }
        Gui()->DetachChild(popUp, true);
    }
}

TEST_F(MenuTest, LogonFieldsAndTheirLimits)
{
    Entity* menu = CreateOnlineMenu(Gui());
    ASSERT_NE(menu, nullptr);
    const std::string name = App()->GetSaveVar("name")->GetString();
    EXPECT_FALSE(name.empty());
    // The stored name must already pass the character filter unchanged.
    EXPECT_EQ(FilterNameChars(name), name);
    EXPECT_EQ(Input(menu->FindEntityByName("name_input_box"))->GetVar("text")->GetString(), name);
    EXPECT_EQ(Input(menu->FindEntityByName("name_input_box"))->GetVar("inputLengthMax")->GetUint32(), 10u);
    EXPECT_EQ(Input(menu->FindEntityByName("krellid_name"))->GetVar("inputLengthMax")->GetUint32(), 64u);
    EntityComponent* password = Input(menu->FindEntityByName("krellid_password"));
    EXPECT_EQ(password->GetVar("inputLengthMax")->GetUint32(), 18u);
    EXPECT_EQ(password->GetVar("visualStyle")->GetUint32(), 1u);
    EXPECT_EQ(password->GetVar("filtering")->GetUint32(), 1u);

    // Exactly one way to log on is usable.
    auto disabled = [&](const char* e) {
        return Input(menu->FindEntityByName(e))->GetVar("disabled")->GetUint32() == 1;
    };
    EXPECT_FALSE(disabled("name_input_box"));
    EXPECT_TRUE(disabled("krellid_name"));
    Entity* check = menu->FindEntityByName("check_krellid");
    SetCheckboxChecked(check, true);
    // After the checkbox is set, UpdateAccountFields reapplies which fields are disabled, turning
    // off the plain name and turning on both account fields.
    UpdateAccountFields(menu);
    EXPECT_TRUE(disabled("name_input_box"));
    EXPECT_FALSE(disabled("krellid_name"));
    EXPECT_FALSE(disabled("krellid_password"));

    // Back stores the typed values; the random name stays for the next visit.
    Input(menu->FindEntityByName("krellid_name"))->GetVar("text")->Assign(std::string("me@home"));
    Frames(600);
    Press(menu->FindEntityByName("Back"));
    // Back saves the checkbox as 1 and the typed account name.
    EXPECT_EQ(App()->GetSaveVar("krellid_checkbox")->GetUint32(), 1u);
    EXPECT_EQ(App()->GetSaveVar("krellid_name")->GetString(), "me@home");
    // The menu has to finish sliding out before a new one is created under the same name.
    Frames(550);
    Entity* again = CreateOnlineMenu(Gui());
    EXPECT_EQ(Input(again->FindEntityByName("name_input_box"))->GetVar("text")->GetString(), name);
}

TEST_F(MenuTest, StartStoresANewRandomNameForAnEmptyFieldAndNeverLogsThePassword)
{
    Entity* menu = CreateOnlineMenu(Gui());
    // An empty name field makes Start generate and store a new name rather than an empty one.
    Input(menu->FindEntityByName("name_input_box"))->GetVar("text")->Assign(std::string());
    Input(menu->FindEntityByName("krellid_password"))->GetVar("text")->Assign(std::string("pa$$ w|rd~"));
    // Start has to clear this flag.
    App()->GetClient()->reconnecting = true;
    // Nothing listens there: the address request fails at once.
    App()->SetServiceAddress("127.0.0.1", 1);
    Frames(600);
    Press(menu->FindEntityByName("Start"));
    EXPECT_FALSE(App()->GetSaveVar("name")->GetString().empty());
    EXPECT_EQ(App()->GetSaveVar("krellid_password")->GetString(), "pa$$ w|rd~");
    EXPECT_FALSE(App()->GetClient()->reconnecting);
    // Start opens the console log.
    EXPECT_NE(Find("ConsoleLogParent"), nullptr);
    // The connect flow started: its overlay with Cancel is up.
    Entity* overlay = Find("InitConnection");
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->FindEntityByName("Cancel"), nullptr);
    Frames(550);
    // Once the connect attempt has failed, the password must appear neither in the captured log
    // nor in log.txt, even though it was saved.
    EXPECT_EQ(m_log.Output().find("pa$$"), std::string::npos);
    EXPECT_EQ(ReadFileText(GetProgramDirectory() + "log.txt").find("pa$$"), std::string::npos);
}

TEST_F(MenuTest, LogonStoresItsOwnNameWhileWorldSelectStillSlidesOut)
{
    Entity* world = CreateWorldSelectMenu(Gui(), "");
    ASSERT_NE(world, nullptr);
    Input(world->FindEntityByName("name_input_box"))->GetVar("text")->Assign(std::string("myworld"));
    Frames(600);
    Press(world->FindEntityByName("Back"));
    // Back renames world select and opens the logon menu in its place.
    EXPECT_NE(Find("WorldSelectDeleting"), nullptr);
    Entity* logon = Find("OnlineMenu");
    ASSERT_NE(logon, nullptr);
    Input(logon->FindEntityByName("name_input_box"))->GetVar("text")->Assign(std::string("Tester"));
    // Its Back is in reach a moment before world select has slid away.
    Frames(400);
    // 400 ms after the press, world select has still not been removed.
    ASSERT_NE(Find("WorldSelectDeleting"), nullptr);
    Press(logon->FindEntityByName("Back"));
    // The logon menu's Back saves its own field, not the world name typed earlier.
    EXPECT_EQ(App()->GetSaveVar("name")->GetString(), "Tester");
}

TEST_F(MenuTest, WorldSelectFillsFloatersAndSendsTheJoin)
{
    // Lines are split on newlines and fields on the pipe character. The default line sets
    // lastworld, and each add_floater line adds a button named "button|" plus the world name.
    Entity* menu = CreateWorldSelectMenu(Gui(), "default|NEXT\nadd_floater|HOME|0|1\nadd_floater|BUSY|12|2\n");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(App()->GetSaveVar("lastworld")->GetString(), "NEXT");
    // The field showed the value from before the list.
    EXPECT_EQ(Input(menu->FindEntityByName("name_input_box"))->GetVar("text")->GetString(), "START");
    Entity* home = menu->FindEntityByName("button|HOME");
    Entity* busy = menu->FindEntityByName("button|BUSY");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(busy, nullptr);
    // The label carries the number from BUSY's list line after its name.
    EXPECT_EQ(busy->FindComponentByName("TextRender")->GetVar("text")->GetString(), "BUSY (`w12``)");

    // A second list while open: null, floaters laid out again from the same start.
    EXPECT_EQ(CreateWorldSelectMenu(Gui(), "add_floater|OTHER|0|1\n"), nullptr);
    Entity* other = menu->FindEntityByName("button|OTHER");
    ASSERT_NE(other, nullptr);
    // Placing starts again at the same spot, which is why OTHER overlaps HOME.
    EXPECT_EQ(other->GetVar("pos2d")->GetVector2().x, home->GetVar("pos2d")->GetVector2().x);
    // The darkening is drawn first, over the picture only: every box, the late floaters' too, comes after it.
    ASSERT_FALSE(menu->GetChildren().empty());
    EXPECT_EQ(menu->GetChildren().front()->GetName(), "darken");

    // OTHER lies over HOME now: BUSY is the one the player can reach.
    Frames(600);
    Press(busy);
    // Pressing a floater copies its world name into the field.
    EXPECT_EQ(Input(menu->FindEntityByName("name_input_box"))->GetVar("text")->GetString(), "BUSY");

    Input(menu->FindEntityByName("name_input_box"))->GetVar("text")->Assign(std::string("my world!"));
    Entity* start = menu->FindEntityByName("Start");
    Press(start);
    // The field is filtered before it is saved, which drops the space and the exclamation mark.
    EXPECT_EQ(App()->GetSaveVar("lastworld")->GetString(), "myworld");
    // Start stays disabled until EnableWorldSelectStart has been called and a frame has run.
    EXPECT_TRUE(ButtonDisabled(start));
    EnableWorldSelectStart();
    Frames(100);
    EXPECT_FALSE(ButtonDisabled(start));

    KillWorldSelectMenu();
    // KillWorldSelectMenu frees the name at once, and the sliding copy is gone after 550 ms.
    EXPECT_EQ(Find("WorldSelectMenu"), nullptr);
    Frames(550);
    EXPECT_EQ(Find("WorldSelectDeleting"), nullptr);
}

TEST_F(MenuTest, ConfirmPopUpOneAtATimeAndItsKeys)
{
    Entity* opener = Gui()->AddChild(new Entity("Asker"));
    std::vector<std::string> calls;
    // Records the first argument's string and whether the second argument holds an entity.
    opener->GetFunction("answer")->Connect([&](VariantList* list) {
        calls.push_back(list->Get(0).GetString() + "/" + (list->Get(1).GetEntity() ? "opener" : "none"));
    });

    Entity* popUp = CreateConfirmMenu(opener, "Sure?", "", "answer", "Yes", "", "", false);
    ASSERT_NE(popUp, nullptr);
    Entity* one = popUp->FindEntityByName("button1");
    ASSERT_NE(one, nullptr);
    // One button sits at 150 in 480-wide coordinates, mapped to the 1024-wide screen.
    EXPECT_FLOAT_EQ(one->GetVar("pos2d")->GetVector2().x, MapXFrom480(150));
    // While a pop-up is open, another request returns null.
    EXPECT_EQ(CreateConfirmMenu(opener, "Again?", "", "cancel", "No", "", "", false), nullptr);

    // The pressed button calls the opener's function with that function's name and the opener
    // itself.
    Press(one->FindEntityByName("answer"));
    EXPECT_EQ(calls, std::vector<std::string>{"answer/opener"});
    // A new question may open at once while the old one fades.
    Entity* second = CreateConfirmMenu(opener, "Two?", "", "cancel", "No", "answer", "Yes", false);
    ASSERT_NE(second, nullptr);
    // Two buttons sit at 20 and 180 in 480-wide coordinates.
    EXPECT_FLOAT_EQ(second->FindEntityByName("button1")->GetVar("pos2d")->GetVector2().x, MapXFrom480(20));
    EXPECT_FLOAT_EQ(second->FindEntityByName("button2")->GetVar("pos2d")->GetVector2().x, MapXFrom480(180));

    // The opener gone: nothing is called.
    Gui()->DetachChild(opener, true);
    Press(second->FindEntityByName("button2")->FindEntityByName("answer"));
    // With the opener detached, the press reaches no function, so the count stays at 1.
    EXPECT_EQ(calls.size(), 1u);
    Frames(550);
    EXPECT_EQ(Find("ConfirmMenu"), nullptr);
}

TEST_F(MenuTest, AboutRowLaunchesItsPageAfterThePopUp)
{
    // The rows' pictures as the build makes them, so they have a size to click in.
    ASSERT_EQ(symlink((std::string(VANTOR_BIN_DIR) + "/interface").c_str(), (m_scope->dir() + "interface").c_str()), 0);
    PressAtRest(Find("MainMenu")->FindEntityByName("About"));
    Entity* about = Find("AboutMenu");
    ASSERT_NE(about, nullptr);
    Entity* content = about->FindEntityByName("scroll_child");
    ASSERT_NE(content, nullptr);
    Frames(600);
    Press(content->FindEntityByName("about_game"));
    Entity* popUp = Find("ConfirmMenu");
    ASSERT_NE(popUp, nullptr);
    // The shade keeps the screen under it from the pointer: Back and a second row take no click.
    EXPECT_TRUE(m_input.Click(about->FindEntityByName("Back"), "Back"));
    EXPECT_EQ(Find("AboutMenu"), about);
    EXPECT_TRUE(m_input.Click(content->FindEntityByName("about_framework"), "the second row"));
    EXPECT_EQ(popUp->GetName(), "ConfirmMenu");
    EXPECT_FALSE(m_log.Contains("Clicked Back entity"));

    // The pop-up's own buttons lie over the shade and take their clicks.
    Press(popUp->FindEntityByName("url"));
    // The page is given as a file URL under the program directory.
    const std::string url = "file://" + GetProgramDirectory() + "about/game.html";
    EXPECT_TRUE(m_log.HasLine("Launch url: " + url));
    // The launch must reach the backend exactly once as an OpenUrl call.
    EXPECT_EQ(m_backend.LogWith({"OpenUrl"}), std::vector<std::string>{"OpenUrl " + url});

    Press(about->FindEntityByName("Back"));
    Frames(550);
    EXPECT_EQ(Find("AboutMenu"), nullptr);
    // Back on the about screen brings the title screen back.
    EXPECT_NE(Find("MainMenu"), nullptr);
}
