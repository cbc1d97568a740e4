/*
 * Checks the pause menu against the test server. It covers which buttons are built with and
 * without an account, their even vertical spacing, the text and packet kind each button sends,
 * what Quit and Options do, and the traffic lines it logs. CreatePauseMenu builds the menu under
 * the "GUI" entity and returns the "PauseMenuSub" entity inside "PauseMenu". A menu closes when
 * Back or another button is pressed and the fade has run out.
 */
#include <string>
#include <vector>

#include "source/gui/HudLayout.h"
#include "source/gui/PauseMenu.h"
#include "tests/game/gui/dialogs/DialogTestSupport.h"
#include "vantor/gui/EntityAccessors.h"

namespace
{
using PauseMenuTest = DialogTest;

// Names of the direct children that carry a Button2D component, in child order, so the order of
// the expected list is checked too.
std::vector<std::string> ButtonNames(Entity* sub)
{
    std::vector<std::string> names;
    for (Entity* child : sub->GetChildren())
        if (child->FindComponentByName("Button2D"))
            names.push_back(child->GetName());
    return names;
}

TEST_F(PauseMenuTest, FiveButtonsWithoutAnAccountAndFourWithOneEvenlySpaced)
{
    for (bool account : {false, true})
    {
        // The second pass marks the player as having an account, which drops the "quillID" button.
        if (account)
            Call(RemoteCall("SetHasQuillID").Uint32(1, 1).String(2, "name").String(3, "secret"));
        Entity* sub = CreatePauseMenu(Find("GUI"));
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetName(), "PauseMenuSub");
        EXPECT_EQ(sub->GetParent()->GetName(), "PauseMenu");
        const std::vector<std::string> expected =
            account ? std::vector<std::string>{"Quit", "Respawn", "Options", "Back"}
                    : std::vector<std::string>{"Quit", "Respawn", "Options", "quillID", "Back"};
        EXPECT_EQ(ButtonNames(sub), expected);
        // From y 130 (on 768) down in steps of 50 on 320: 120 pixels on 768.
        float y = 130;
        for (const std::string& name : expected)
        {
            Entity* button = sub->FindEntityByName(name);
            EXPECT_FLOAT_EQ(GetEntityPosition(button).y, y) << name;
            // 512 is the horizontal middle of a 1024-wide screen.
            EXPECT_FLOAT_EQ(GetEntityPosition(button).x, 512) << name;
            y += 120;
        }
        EXPECT_NE(sub->FindEntityByName("BGRectPauseMenuSub"), nullptr);
        // Building the menu logs both traffic lines.
        EXPECT_TRUE(log.Contains("Total bytes received: "));
        EXPECT_TRUE(log.Contains("Total bytes sent: "));
        // Closes the menu so the next pass builds a fresh one.
        Press(sub->FindEntityByName("Back"));
        Frames(600);
        ASSERT_TRUE(IsPauseMenuClosed());
    }
}

TEST_F(PauseMenuTest, EachButtonSendsItsExactTextAndKind)
{
    ASSERT_TRUE(ConnectToServer());
    for (const char* name : {"Respawn", "quillID", "Quit"})
    {
        Entity* sub = CreatePauseMenu(Find("GUI"));
        Entity* button = sub->FindEntityByName(name);
        Press(button);
        // A second click during the fade sends nothing more.
        Frames(300);
        // The click still reaches the button, but the packet lists checked below show it sent
        // nothing.
        EXPECT_TRUE(m_input.Click(button, name));
        Frames(600);
        EXPECT_TRUE(IsPauseMenuClosed()) << name;
    }
    ASSERT_TRUE(Settle());
    // Respawn and quillID send kind 2 action texts that end in a newline. Quit sends one kind 3
    // text with no trailing newline.
    EXPECT_EQ(ActionTexts(), (std::vector<std::string>{"action|respawn\n", "action|quillid\n"}));
    EXPECT_EQ(TextsOfKind(3), std::vector<std::string>{"action|quit_to_exit"});
    EXPECT_FALSE(GetHudLayout().slidOut);
}

TEST_F(PauseMenuTest, ExitWorldWithoutAWorldKeepsTheLastWorldAndOpensWorldSelect)
{
    ASSERT_TRUE(ConnectToServer());
    app()->GetSaveVar("lastworld")->Assign(std::string("OLDWORLD"));
    Entity* sub = CreatePauseMenu(Find("GUI"));
    Press(sub->FindEntityByName("Quit"));
    // With no world to leave, the saved last world stays as it was.
    EXPECT_EQ(app()->GetSaveVar("lastworld")->GetString(), "OLDWORLD");
    EXPECT_NE(Find("WorldSelectMenu"), nullptr);
    EXPECT_TRUE(log.HasLine("Clicked Quit entity"));
    EXPECT_FALSE(log.Contains("SlideHudIn"));
}

TEST_F(PauseMenuTest, OptionsReplacesTheMenuWithoutTheHudAndTheMenuStaysDuringItsFade)
{
    Entity* sub = CreatePauseMenu(Find("GUI"));
    Press(sub->FindEntityByName("Options"));
    const uint32_t pressed = GameTick();
    Entity* options = Find("OptionsMenu");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetParent(), Find("GUI"));
    // FromMainMenu 0 marks the options menu as opened from the pause menu, not the title screen.
    EXPECT_EQ(options->GetVar("FromMainMenu")->GetUint32(), 0u);
    EXPECT_FALSE(log.Contains("SlideHudIn"));
    // The pause menu stays through a 500-tick fade: still open at 490, closed a few frames after
    // 500.
    RunUntilGameTick(pressed + 490);
    EXPECT_FALSE(IsPauseMenuClosed());
    RunUntilGameTick(pressed + 500);
    Frames(10);
    EXPECT_TRUE(IsPauseMenuClosed());
}

TEST(PauseMenuTraffic, LinesPrintUnsignedCountersAndAZeroRatioBeforeAnyTraffic)
{
    // 3000000000 is above the signed 32-bit range. Its kilobytes are 3000000000 / 1024 =
    // 2929687.5, printed truncated. With nothing unpacked, the ratio prints as 0.00.
    EXPECT_EQ(TrafficLine("received", 3000000000u, 0),
              "Total bytes received: 3000000000 (2929687 kb) (unpacked is 0)  Compression ratio: 0.00");
    // 512 bytes round down to 0 kb, and the ratio is sent over unpacked: 512 / 2048 = 0.25.
    EXPECT_EQ(TrafficLine("sent", 512, 2048),
              "Total bytes sent: 512 (0 kb) (unpacked is 2048)  Compression ratio: 0.25");
}
}  // namespace
