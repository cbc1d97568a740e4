/*
 * Checks the console window's geometry on the fixture's 1024 x 768 screen. It covers how far the
 * drag handle "ConsoleGrab" may move, how the log rectangle and the chat bar follow it, how it
 * pushes the tool bar down, and that rebuilding the window keeps the log. SetUp builds the console
 * window before the first frame. SetGrabY places the handle directly and keeps its x.
 */
#include <string>

#include "source/gui/ChatBar.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/HudLayout.h"
#include "tests/game/hud/HudTestSupport.h"
#include "vantor/core/Console.h"
#include "vantor/gui/EntityAccessors.h"

class ConsoleWindowTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        CreateConsoleLog();
        Frame(1);
    }
    Entity* Grab() { return Find("ConsoleGrab"); }
    void SetGrabY(float y) { SetEntityPosition(Grab(), Vector2(GetEntityPosition(Grab()).x, y)); }
};

TEST_F(ConsoleWindowTest, HandleStopsAtTheTopAndAtSixTenthsOfTheScreen)
{
    ASSERT_NE(Grab(), nullptr);
    SetGrabY(100);
    // Moves are clamped: 500 up from 100 stops at 0, and 2000 down stops at 0.6 * 768 = 460.8.
    MoveConsoleGrab(0, -500);
    EXPECT_FLOAT_EQ(GetEntityPosition(Grab()).y, 0.0f);
    MoveConsoleGrab(0, 2000);
    EXPECT_FLOAT_EQ(GetEntityPosition(Grab()).y, 0.6f * 768);
}

TEST_F(ConsoleWindowTest, CollapsedHandleLeavesTheMinimumRectangleAboveTheScreen)
{
    SetGrabY(10);
    Entity* rect = Find("LogRectBG");
    // With the handle at 10, the rectangle keeps a 21-pixel minimum and starts at -11, so its
    // bottom is at -11 + 21 = 10, the handle's y. The log inside it is 1 pixel high.
    EXPECT_FLOAT_EQ(GetEntitySize(rect).y, 21.0f);
    EXPECT_FLOAT_EQ(GetEntityPosition(rect).y, -11.0f);
    EXPECT_FLOAT_EQ(GetEntitySize(Find("ConsoleLog")).y, 1.0f);
}

TEST_F(ConsoleWindowTest, ChatBarSitsOnTheHandleAndTheRectangleEndsAtItsTop)
{
    Entity* bar = CreateChatInput();
    ASSERT_NE(bar, nullptr);
    SetGrabY(300);
    const float barHeight = GetEntitySize(bar).y;
    // The bar's height is one 20-pixel line at the console font scale, plus 16.
    EXPECT_FLOAT_EQ(barHeight, kLineHeight * GetConsoleFontScale() + 16);
    EXPECT_FLOAT_EQ(GetEntityPosition(bar).y, 300 - barHeight);
    Entity* rect = Find("LogRectBG");
    EXPECT_FLOAT_EQ(GetEntityPosition(rect).y + GetEntitySize(rect).y, 300 - barHeight);

    // Closed and opened again, the rectangle reaches the handle once more and the bar sits on it again.
    CloseChatInput();
    // With the bar closed, the rectangle runs from the top down to the handle at 300.
    EXPECT_FLOAT_EQ(GetEntitySize(rect).y, 300.0f);
    Frames(2);
    bar = CreateChatInput();
    EXPECT_FLOAT_EQ(GetEntityPosition(bar).y, 300 - barHeight);
}

TEST_F(ConsoleWindowTest, HandlePushesTheToolBarTwoHandleHeightsBelowIt)
{
    Entity* items = Root()->AddChild(new Entity("ItemsParent"));
    SetEntityPosition(items, Vector2(0, 700));
    // The test has no image files, so the handle has no height of its own.
    GetHudLayout().dragHandleHeight = 20;
    const float handle = 20;
    SetGrabY(400);
    EXPECT_FLOAT_EQ(GetEntityPosition(items).y, 700.0f) << "a bar far enough below stays";
    SetGrabY(690);
    EXPECT_FLOAT_EQ(GetEntityPosition(items).y, 690 + 2 * handle);
}

TEST_F(ConsoleWindowTest, RebuildKeepsTheLinesAndAddsOneEmptyLine)
{
    Console& console = App()->GetGameConsole();
    LogToConsole("first line");
    LogWarning("careful %d", 3);
    const size_t before = console.GetLineCount();
    EXPECT_EQ(console.GetLine(before - 1), "`4WARNING: ```ocareful 3``");
    CreateConsoleLog();
    Frame(1);
    // Rebuilding adds one empty line after the existing ones and keeps the earlier lines with the
    // markup they were logged with.
    ASSERT_EQ(console.GetLineCount(), before + 1);
    EXPECT_EQ(console.GetLine(before), "");
    EXPECT_EQ(console.GetLine(before - 2), "`ofirst line``");
    // Only one live window may remain; an old one can still exist while marked for deletion.
    int windows = 0;
    for (Entity* child : Root()->GetChildren())
        if (child->GetName() == "ConsoleLogParent" && !child->IsMarkedForDeletion())
            windows++;
    EXPECT_EQ(windows, 1);
}
