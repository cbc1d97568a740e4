/*
 * Drives the options menu through the dialog test fixture and checks several things: the skin
 * swatch grid, where the selection marker sits and how it shrinks, where a chosen skin goes from
 * the title screen versus inside a world, the two settings sliders and the messages the sound
 * switch queues. Each test builds the menu under the "GUI" entity, advances frames and presses
 * entities as a player would. It then reads entity geometry, save variables and what the test
 * server received. Swatches are found by their decimal index name, so every swatch check goes
 * through the Swatch helper.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "source/gui/HudLayout.h"
#include "source/gui/MainMenu.h"
#include "source/gui/OptionsMenu.h"
#include "tests/game/gui/dialogs/DialogTestSupport.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"

namespace
{
using OptionsMenuTest = DialogTest;

// Returns the direct child of the menu's "scroll_child" entity whose name is the decimal index,
// for example "7" for index 7, or nullptr when no such child exists.
Entity* Swatch(Entity* menu, int index)
{
    Entity* content = menu->FindEntityByName("scroll_child");
    for (Entity* child : content->GetChildren())
        if (child->GetName() == std::to_string(index))
            return child;
    return nullptr;
}

TEST_F(OptionsMenuTest, SwatchesFillFiveRowsOfSevenOnAnSmallerScreen)
{
    // Uses an 800 x 600 screen instead of the fixture's own size, so the numbers below check the
    // grid's scaled sizes and spacing at that size.
    SetScreenSizeAndOrientation(800, 600, 3);
    Entity* menu = CreateOptionsMenu(Find("GUI"), true);
    ASSERT_NE(menu, nullptr);
    Entity* first = Swatch(menu, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetEntitySize(first), Vector2(80, 56));
    EXPECT_NEAR(GetEntityPosition(first).x, 8.33f, 0.01f);
    // The gap is the x distance between neighbouring swatches minus one swatch width, so each
    // column starts 80 + 26.67 = 106.67 pixels after the previous one.
    EXPECT_NEAR(GetEntityPosition(Swatch(menu, 1)).x - GetEntityPosition(first).x - 80, 26.67f, 0.01f);
    // A set keeps only distinct y positions, so its size is the number of rows.
    std::set<float> rows;
    for (int i = 0; i < 32; i++)
    {
        Entity* swatch = Swatch(menu, i);
        ASSERT_NE(swatch, nullptr) << i;
        rows.insert(GetEntityPosition(swatch).y);
        EXPECT_EQ(swatch->GetVar("skinColor")->GetUint32(), kSkinColors[i]) << i;
        EXPECT_EQ(swatch->GetVar("color")->GetUint32(), kSkinColors[i]) << i;
    }
    // 32 swatches at seven per row fill indices 0-6, 7-13, 14-20, 21-27 and 28-31: five rows, with
    // four swatches in the last.
    EXPECT_EQ(rows.size(), 5u);
    // Swatch 7 opens the second row: it starts back at the left margin and sits lower than swatch
    // 6, which still shares the first row's y.
    EXPECT_NEAR(GetEntityPosition(Swatch(menu, 7)).x, 8.33f, 0.01f);
    EXPECT_GT(GetEntityPosition(Swatch(menu, 7)).y, GetEntityPosition(Swatch(menu, 6)).y);
    EXPECT_EQ(GetEntityPosition(Swatch(menu, 6)).y, GetEntityPosition(first).y);
    // The colour words keep the framework's order: swatch 19 is RGB (65, 138, 42).
    EXPECT_EQ(kSkinColors[19], 0x2A8A41FFu);
}

TEST_F(OptionsMenuTest, NoSwatchIsMarkedUntilAColourWasChosen)
{
    // A saved colour of zero stands for no choice yet, so the freshly built menu shows no marker.
    app()->GetSaveVar("skinColor")->Assign(uint32_t(0));
    Entity* menu = CreateOptionsMenu(Find("GUI"), true);
    EXPECT_EQ(menu->FindEntityByName("SkinSelected"), nullptr);

    Frames(600);
    Press(Swatch(menu, 5));
    Entity* marker = menu->FindEntityByName("SkinSelected");
    ASSERT_NE(marker, nullptr);
    Entity* swatch = Swatch(menu, 5);
    // The marker is placed on the swatch's centre, its position plus half its size.
    EXPECT_EQ(GetEntityPosition(marker), GetEntityPosition(swatch) + GetEntitySize(swatch) * 0.5f);
    // On 1024 x 768 the marker keeps its own size and shrinks onto the swatch from twice that.
    EXPECT_EQ(GetEntityScale(marker), Vector2(2, 2));
    Frames(550);
    EXPECT_EQ(GetEntityScale(marker), Vector2(1, 1));
    // The press writes the chosen colour word to the save variable and flags the change on the
    // menu through "changedSkin".
    EXPECT_EQ(app()->GetSaveVar("skinColor")->GetUint32(), 0x505C78FFu);
    EXPECT_EQ(menu->GetVar("changedSkin")->GetUint32(), 1u);
}

TEST_F(OptionsMenuTest, ElsewhereTheMarkerIsAlittleLargerThanTheSwatch)
{
    // The marker image as the build makes it (108 x 76), in this app's program folder.
    std::filesystem::create_directories(scope.dir() + "interface/large");
    // Copying the built image gives the marker a real size to scale against on the 800 x 600
    // screen set below.
    std::filesystem::copy_file(std::string(VANTOR_BIN_DIR) + "/interface/large/skin_selected_marker.qvtex",
                               scope.dir() + "interface/large/skin_selected_marker.qvtex");
    SetScreenSizeAndOrientation(800, 600, 3);
    Entity* menu = CreateOptionsMenu(Find("GUI"), true);
    Frames(600);
    Press(Swatch(menu, 2));
    Entity* marker = menu->FindEntityByName("SkinSelected");
    ASSERT_NE(marker, nullptr);
    // At rest the marker is 5 percent larger than the 80 x 56 swatch: 1.05 * 80 / 108 ≈ 0.778
    // across and 1.05 * 56 / 76 ≈ 0.774 down. It starts at twice that, about 1.556 and 1.547.
    const Vector2 final(1.05f * 80 / 108, 1.05f * 56 / 76);
    EXPECT_NEAR(GetEntityScale(marker).x, 2 * final.x, 0.001f);
    EXPECT_NEAR(GetEntityScale(marker).y, 2 * final.y, 0.001f);
    Frames(550);
    EXPECT_NEAR(GetEntityScale(marker).x, final.x, 0.001f);
    EXPECT_NEAR(GetEntityScale(marker).y, final.y, 0.001f);
}

TEST_F(OptionsMenuTest, ASkinChosenOnTheTitleScreenIsOnlyRememberedForTheNextWorld)
{
    // The live connection lets the test confirm that no action text reaches the server from the
    // title screen.
    ASSERT_TRUE(ConnectToServer());
    // Cleared first, so the 1 checked later can only come from this visit to the options menu.
    app()->GetSaveVar("sendSkinColor")->Assign(uint32_t(0));
    // The title screen as the player sees it in this window.
    Find("MainMenu")->MarkForDeletion();
    Frames(10);
    CreateMainMenu(Find("GUI"));
    // Opened from the title screen, the options menu replaces it, which the null MainMenu lookup
    // below confirms.
    PressAtRest(Find("MainMenu")->FindEntityByName("Options"));
    Frames(600);
    ASSERT_EQ(Find("MainMenu"), nullptr);
    Entity* menu = Find("OptionsMenu");
    ASSERT_NE(menu, nullptr);
    Press(Swatch(menu, 5));
    Entity* back = menu->FindEntityByName("Back");
    // Read before the press because the Back button moves away with the menu.
    const Vector2 backAt = PlayerInput::Middle(back);
    Press(back);
    // A second click where Back was, as the menu slides away.
    Frames(60);
    m_input.ClickAt(backAt);
    // On the title screen the choice is only flagged in "sendSkinColor", and the server gets no
    // action text for it.
    EXPECT_EQ(app()->GetSaveVar("sendSkinColor")->GetUint32(), 1u);
    Frames(600);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ActionTexts().empty());
    EXPECT_EQ(Find("OptionsMenu"), nullptr);
    // One title screen comes back.
    size_t titles = 0;
    // Counting children by name catches a doubled title screen, which the second Back click must
    // not cause.
    for (Entity* child : Find("GUI")->GetChildren())
        titles += child->GetName() == "MainMenu" ? 1 : 0;
    EXPECT_EQ(titles, 1u);
}

TEST_F(OptionsMenuTest, InAWorldBackSendsTheSkinOnceAndSlidesTheHudInOnce)
{
    ASSERT_TRUE(ConnectToServer());
    // In a world the title screen is long gone.
    Find("MainMenu")->MarkForDeletion();
    Frames(10);
    // The false argument builds the menu as opened from inside a world, unlike the title-screen
    // case above.
    Entity* menu = CreateOptionsMenu(Find("GUI"), false);
    Frames(600);
    Press(Swatch(menu, 5));
    Entity* back = menu->FindEntityByName("Back");
    const Vector2 backAt = PlayerInput::Middle(back);
    Press(back);
    // Back disables itself on the first press, so the later click and Escape do not send the skin
    // a second time.
    EXPECT_TRUE(IsDisabled(back));
    // A second click where Back was, and Escape, as the menu slides away.
    Frames(300);
    m_input.ClickAt(backAt);
    m_input.Escape();
    Frames(300);
    ASSERT_TRUE(Settle());
    // Exactly one action arrives, with the colour word written as an unsigned decimal after
    // "color|".
    EXPECT_EQ(ActionTexts(), std::vector<std::string>{"action|setSkin\ncolor|" + std::to_string(0x505C78FFu) + "\n"});
    // slidOut being false means the HUD ended in its slid-in position.
    EXPECT_FALSE(GetHudLayout().slidOut);
}

TEST_F(OptionsMenuTest, SlidersWriteTheSettings)
{
    Entity* menu = CreateOptionsMenu(Find("GUI"), true);
    std::vector<EntityComponent*> sliders;
    std::vector<Entity*> tree;
    // Descendants come back in tree order, which decides the checks below: the first slider writes
    // "music_vol", the second "graphic_detail".
    menu->CollectDescendants(tree);
    for (Entity* e : tree)
        if (EntityComponent* slider = e->FindComponentByName("Slider"))
            sliders.push_back(slider);
    ASSERT_EQ(sliders.size(), 2u);
    sliders[0]->GetVar("progress")->Assign(0.25f);
    sliders[1]->GetVar("progress")->Assign(0.75f);
    EXPECT_FLOAT_EQ(app()->GetSaveVar("music_vol")->GetFloat(), 0.25f);
    EXPECT_FLOAT_EQ(app()->GetSaveVar("graphic_detail")->GetFloat(), 0.75f);
    // The second slider also sets the app's live graphic detail, not only the saved value.
    EXPECT_FLOAT_EQ(app()->GetGraphicDetail(), 0.75f);
}

TEST_F(OptionsMenuTest, SoundSwitchPostsItsSoundsOnTheRightClocks)
{
    Entity* menu = CreateOptionsMenu(Find("GUI"), true);
    Frames(600);
    MessageManager& messages = *MessageManagerInstance();
    // What the click left waiting on each clock, read as the menu's handler has run.
    size_t game = 0, system = 0;
    for (const char* name : {"sound_0", "sound_1"})
        menu->FindEntityByName(name)->GetFunction("OnButtonSelected")->Connect([&](VariantList*) {
            game = messages.GetPendingCount(TimingSystem::Game);
            system = messages.GetPendingCount(TimingSystem::System);
        });
    // Clears whatever was queued while the menu opened, so the counts cover the press alone.
    messages.DeleteAllMessages();

    // Off: its sound now on the game clock, the effects off 1 ms later on the system clock.
    Press(menu->FindEntityByName("sound_0"));
    EXPECT_EQ(app()->GetSaveVar("soundDisabled")->GetUint32(), 1u);
    EXPECT_EQ(game, 1u);
    EXPECT_EQ(system, 1u);
    Frames(300);

    // On: its sound, and the menu music 200 ms later unless music is off.
    struct Row
    {
        // Value written to "musicDisabled" before the press.
        uint32_t m_musicDisabled;
        // Messages expected on the game clock right after the press: 2 with music on (the sound
        // and the music), 1 with music off.
        size_t m_gameMessages;
    };
    for (const Row& row : {Row{0, 2}, Row{1, 1}})
    {
        app()->GetSaveVar("musicDisabled")->Assign(row.m_musicDisabled);
        // Cleared for each row so each row counts only its own press.
        messages.DeleteAllMessages();
        Press(menu->FindEntityByName("sound_1"));
        EXPECT_EQ(app()->GetSaveVar("soundDisabled")->GetUint32(), 0u);
        EXPECT_EQ(game, row.m_gameMessages) << row.m_musicDisabled;
        EXPECT_EQ(system, 0u);
        // Past the button's repeat delay.
        Frames(300);
    }
    // The switch's "sound_lightbar" entity still exists after all the presses.
    EXPECT_NE(menu->FindEntityByName("sound_lightbar"), nullptr);
}
}  // namespace
