/*
 * Tests LogDisplayComponent and the free PlaceLogLines helper: how lines are placed for a
 * fractional scroll position, following a console as lines arrive, scrolling by drag momentum,
 * wrapping to width and font scale, and drawing colour codes. The LogDisplayTest fixture loads a
 * 20-pixel test font and adds a 300 x 100 display at (10, 40) under the app root. Scroll state is
 * read back from the child "Scrollbar" entity's "boundsRect" and "progress2d", not from the
 * component. In the progress checks below, progress is (position − 5) / (lines − 5), since five
 * 20-pixel lines fit in 100 pixels. The draw test uses WidgetGLTest and probes pixels.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Console.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/gui/LogDisplayComponent.h"
#include "vantor/gui/ScrollBarRenderComponent.h"
#include "vantor/media/RenderBatcher.h"

namespace
{

using Placement = std::vector<std::pair<uint32_t, float>>;

// Flattens PlaceLogLines over a view from 0 to 100 into (index, top) pairs. The position is passed
// by reference because PlaceLogLines may reset it.
Placement Place(float& position, uint32_t lines, float lineHeight = 20)
{
    Placement out;
    for (const LogLinePlacement& p : PlaceLogLines(position, lines, 0, 100, lineHeight))
        out.emplace_back(p.index, p.top);
    return out;
}

// A display 300 x 100 at (10, 40) under the app's root, with a 20-pixel font.
class LogDisplayTest : public ::testing::Test
{
protected:
    // The 20-pixel font fixes the line height at 20 at scale 1, which is what the BarLines
    // arithmetic and the five-line screenful assume.
    void SetUp() override { LoadWidgetTestFont(0, 20); }

    // Set "enableScrolling" for the "Scrollbar" child and the drag components the tests look up.
    // Attach a console to show it; without one the display follows the app's log.
    LogDisplayComponent* AddDisplay(bool scrolling, Console* console = nullptr)
    {
        display = app->GetEntityRoot()->AddChild(new Entity("log"));
        display->GetVar("pos2d")->Assign(Vector2(10, 40));
        display->GetVar("size2d")->Assign(Vector2(300, 100));
        LogDisplayComponent* log = new LogDisplayComponent();
        display->AttachComponent(log);
        if (console)
            log->SetConsole(console);
        if (scrolling)
            log->GetVar("enableScrolling")->Assign(uint32_t(1));
        return log;
    }
    Entity* Bar() { return display->FindEntityByName("Scrollbar"); }
    // The shown console's line count, as the bar's bounds give it (height n x 20 above "pos2d".y).
    float BarLines() { return (40 - Bar()->GetVar("boundsRect")->GetRect().top) / 20; }
    // "progress2d".y is 0 when the oldest screenful shows and 1 when the newest line sits at the
    // bottom.
    float BarProgress() { return Bar()->GetVar("progress2d")->GetVector2().y; }
    static void Fill(Console& console, int lines)
    {
        for (int i = 0; i < lines; i++)
            console.AddLine("line " + std::to_string(i));
    }

    TestAppScope app;
    Entity* display = nullptr;
};

}  // namespace

TEST(PlaceLogLines, BottomLineByWholePartLiftedByFraction)
{
    float position = 12;
    EXPECT_EQ(Place(position, 12), (Placement{{6, -20}, {7, 0}, {8, 20}, {9, 40}, {10, 60}, {11, 80}}));
    position = 11.5f;
    EXPECT_EQ(Place(position, 12), (Placement{{6, -10}, {7, 10}, {8, 30}, {9, 50}, {10, 70}, {11, 90}}));
    position = 3;
    EXPECT_EQ(Place(position, 12), (Placement{{0, 40}, {1, 60}, {2, 80}}));
    position = 0.5f;
    EXPECT_EQ(Place(position, 12), (Placement{{0, 90}}));

    // A position past the line count (or not a number) starts over at 0 and shows nothing.
    for (float bad : {13.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        position = bad;
        EXPECT_TRUE(Place(position, 12).empty());
        EXPECT_EQ(position, 0.0f);
    }
    // A zero line height places nothing, even for a valid position.
    position = 12;
    EXPECT_TRUE(Place(position, 12, 0).empty());
}

TEST_F(LogDisplayTest, NewLinesBringTheNewestToTheBottomUnlessAFingerHoldsIt)
{
    Console console;
    Fill(console, 12);
    AddDisplay(true, &console);
    ASSERT_NE(Bar(), nullptr);
    // All 12 lines are counted, and a display that follows a console starts at the newest line.
    EXPECT_EQ(BarLines(), 12.0f);
    EXPECT_FLOAT_EQ(BarProgress(), 1.0f);

    // OverStart stands for a finger on the display; while it is down, a new line grows the count
    // but the position stays at 12.
    display->GetFunction("OnOverStart")->operator()(nullptr);
    console.AddLine("while held");
    EXPECT_EQ(BarLines(), 13.0f);
    EXPECT_FLOAT_EQ(BarProgress(), 7.0f / 8.0f);  // still at 12 of 13, five lines visible

    // After OverEnd, the next new line moves the view back to the newest.
    display->GetFunction("OnOverEnd")->operator()(nullptr);
    console.AddLine("after release");
    EXPECT_FLOAT_EQ(BarProgress(), 1.0f);
}

TEST_F(LogDisplayTest, DragMomentumScrollsByLinesAndStaysInRange)
{
    Console console;
    Fill(console, 12);
    LogDisplayComponent* log = AddDisplay(true, &console);
    EntityComponent* drag = display->FindComponentByName("TouchDrag");
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(display->FindComponentByName("RenderScissor"), nullptr);
    ASSERT_NE(display->FindComponentByName("TouchHandler"), nullptr);
    // The drag component takes itself and a pixel delta; the component turns the delta into
    // momentum.
    auto dragBy = [&](float dy) {
        VariantList step(Variant(drag), Variant(Vector2(0, dy)));
        drag->GetFunction("OnTouchDragUpdate")->operator()(&step);
    };
    // 10 pixels down: momentum 1.5 pixels per frame step, 0.075 lines back at frame step 1.
    dragBy(10);
    display->GetFunction("OnUpdate")->operator()(nullptr);
    EXPECT_NEAR(BarProgress(), (11.925f - 5) / 7, 1e-5);
    // Trace: the 10-pixel drag gives 1.5 pixels of momentum, which is 0.075 of a 20-pixel line, so
    // the position is 12 − 0.075 = 11.925. On the second update the step is 0.0675, which is 0.9
    // of the first.
    display->GetFunction("OnUpdate")->operator()(nullptr);
    EXPECT_NEAR(BarProgress(), (11.925f - 0.0675f - 5) / 7, 1e-5);

    // A huge drag clamps the position at 5, the first full screenful, and progress 0. The opposite
    // drag clamps it at 12, the newest line, and progress 1.
    dragBy(100000);
    display->GetFunction("OnUpdate")->operator()(nullptr);
    EXPECT_EQ(BarProgress(), 0.0f);  // no further back than the first screenful
    dragBy(-1000000);
    display->GetFunction("OnUpdate")->operator()(nullptr);
    EXPECT_EQ(BarProgress(), 1.0f);
    (void)log;
}

TEST_F(LogDisplayTest, FewerLinesThanFitStayAtTheCountWithoutABar)
{
    Console console;
    Fill(console, 3);
    AddDisplay(true, &console);
    // With 3 lines and room for 5, the position stays at the line count, 3, and the progress reads
    // 0.
    display->GetFunction("OnUpdate")->operator()(nullptr);
    EXPECT_EQ(BarProgress(), 0.0f);
    EXPECT_EQ(BarLines(), 3.0f);
    // Laying out the bar from the display's own rect and progress must report it hidden when
    // nothing is left to scroll.
    const ScrollBarPieces bar =
        LayOutVerticalScrollBar(Vector2(10, 40), Vector2(300, 100), Bar()->GetVar("boundsRect")->GetRect(),
                                BarProgress(), Vector2(16, 8), true, 1024);
    EXPECT_FALSE(bar.visible);
}

TEST_F(LogDisplayTest, FollowsTheAppLogThenItsOwnOrAGivenConsole)
{
    LogCapture capture;
    LogDisplayComponent* log = AddDisplay(true);
    // The app's log already holds lines, so only the growth by one is checked.
    const float appLines = BarLines();
    DebugLog("one more app line");
    EXPECT_EQ(BarLines(), appLines + 1);

    // Its first line of its own makes a console of its own, followed from then on.
    VariantList line{Variant("own line")};
    // Calling AddLine on a display that follows the app log gives it a console of its own, holding
    // just that line.
    log->GetFunction("AddLine")->operator()(&line);
    EXPECT_EQ(BarLines(), 1.0f);
    DebugLog("an app line the display no longer shows");
    EXPECT_EQ(BarLines(), 1.0f);
    // Assigning "text" leaves the own console at its one line.
    log->GetVar("text")->Assign(std::string("replaced"));
    EXPECT_EQ(BarLines(), 1.0f);

    Console given;
    Fill(given, 7);
    log->SetConsole(&given);
    given.AddLine("more");
    EXPECT_EQ(BarLines(), 8.0f);
    // Passing null logs a message naming SetConsole and keeps the given console, which the count
    // of 9 after the next line confirms.
    log->SetConsole(nullptr);
    EXPECT_TRUE(capture.Contains("SetConsole"));
    given.AddLine("still followed");
    EXPECT_EQ(BarLines(), 9.0f);

    // Gone: the console's later lines reach nobody.
    app->GetEntityRoot()->DetachChild(display, true);
    // Once the display is deleted, this line must reach no listener; the test passes if it does
    // not crash.
    given.AddLine("after the display");
}

TEST_F(LogDisplayTest, ZeroWidthKeepsTheLineAndZeroLineHeightSkipsUpdates)
{
    Console console;
    LogDisplayComponent* log = AddDisplay(true, &console);
    // At zero width, AddLine still stores the whole line in one piece rather than splitting it.
    display->GetVar("size2d")->Assign(Vector2(0, 100));
    VariantList line{Variant("a line far too long for no width at all")};
    log->GetFunction("AddLine")->operator()(&line);
    ASSERT_EQ(console.GetLineCount(), 1u);
    EXPECT_EQ(console.GetLine(0), "a line far too long for no width at all");

    display->GetVar("size2d")->Assign(Vector2(300, 100));
    Fill(console, 20);
    // Scale 0 makes the line height zero. Drag, update and render must then leave the progress
    // finite, and going back to scale 1 must bring it back into [0, 1].
    log->GetVar("fontScale")->Assign(0.0f);
    EntityComponent* drag = display->FindComponentByName("TouchDrag");
    VariantList step(Variant(drag), Variant(Vector2(0, 50)));
    drag->GetFunction("OnTouchDragUpdate")->operator()(&step);
    display->GetFunction("OnUpdate")->operator()(nullptr);
    VariantList render{Variant(Vector2(0, 0))};
    display->GetFunction("OnRender")->operator()(&render);
    EXPECT_TRUE(std::isfinite(BarProgress()));
    log->GetVar("fontScale")->Assign(1.0f);
    display->GetFunction("OnUpdate")->operator()(nullptr);
    EXPECT_TRUE(std::isfinite(BarProgress()));
    EXPECT_GE(BarProgress(), 0.0f);
    EXPECT_LE(BarProgress(), 1.0f);
}

TEST_F(LogDisplayTest, WrapsAddedLinesIntoTheWidthAtItsScale)
{
    Console console;
    LogDisplayComponent* log = AddDisplay(false, &console);
    display->GetVar("size2d")->Assign(Vector2(100, 100));
    log->GetVar("fontScale")->Assign(0.5f);
    // 4 pixels a character at scale 0.5: 25 fit in 100.
    VariantList line{Variant("aaaa bbbb cccc dddd eeee ffff gggg")};
    log->GetFunction("AddLine")->operator()(&line);
    // The 34-character line splits into two at 25 characters a line, and the first piece still
    // starts with "aaaa".
    ASSERT_EQ(console.GetLineCount(), 2u);
    EXPECT_EQ(console.GetLine(0).substr(0, 4), "aaaa");
}

// 8 pixels a character at scale 1: 37 fit in 300, 12 in 100.
TEST_F(LogDisplayTest, ANewWidthOrScaleWrapsEveryLineAgainFromItsText)
{
    Console console;
    Fill(console, 6);
    LogDisplayComponent* log = AddDisplay(true, &console);
    VariantList line{Variant("aaaa bbbb cccc dddd eeee ffff gggg hhhh")};
    log->GetFunction("AddLine")->operator()(&line);
    // The 39-character line is split after "gggg", the 34 characters that fit in 37, leaving
    // "hhhh" as an eighth line.
    ASSERT_EQ(console.GetLineCount(), 8u);
    EXPECT_EQ(console.GetLine(6), "aaaa bbbb cccc dddd eeee ffff gggg");

    // At 100 pixels, 12 characters fit: the long text becomes four lines of two words each, which
    // gives 10 lines in all. The short filler lines keep their places.
    display->GetVar("size2d")->Assign(Vector2(100, 100));
    ASSERT_EQ(console.GetLineCount(), 10u);
    EXPECT_EQ(console.GetLine(5), "line 5");
    EXPECT_EQ(console.GetLine(6), "aaaa bbbb");
    EXPECT_EQ(console.GetLine(9), "gggg hhhh");
    EXPECT_EQ(BarLines(), 10.0f);
    EXPECT_FLOAT_EQ(BarProgress(), 1.0f) << "the newest line still at the bottom";

    // A view scrolled two lines back (momentum 40 pixels at frame step 1) keeps two lines below it.
    EntityComponent* drag = display->FindComponentByName("TouchDrag");
    // A drag of d pixels gives 0.15 × d of momentum, so 40 / 0.15 yields 40 pixels, which is two
    // lines back from 10, at position 8.
    VariantList step(Variant(drag), Variant(Vector2(0, 40 / 0.15f)));
    drag->GetFunction("OnTouchDragUpdate")->operator()(&step);
    display->GetFunction("OnUpdate")->operator()(nullptr);
    ASSERT_FLOAT_EQ(BarProgress(), (8.0f - 5) / (10 - 5));
    display->GetVar("size2d")->Assign(Vector2(300, 100));
    // Going back to 300 wide gives 8 lines again. The two lines below the view stay below it, so
    // the position is 6 and the progress is (6 − 5) / 3.
    ASSERT_EQ(console.GetLineCount(), 8u);
    EXPECT_FLOAT_EQ(BarProgress(), (6.0f - 5) / (8 - 5));

    // At half the scale 25 characters fit in 100.
    display->GetVar("size2d")->Assign(Vector2(100, 100));
    // At 0.5 scale, 25 characters fit in 100 pixels, so the long text splits into the 24-character
    // "aaaa … eeee" and the rest.
    log->GetVar("fontScale")->Assign(0.5f);
    ASSERT_EQ(console.GetLineCount(), 8u);
    EXPECT_EQ(console.GetLine(6), "aaaa bbbb cccc dddd eeee");
    EXPECT_EQ(console.GetLine(7), "ffff gggg hhhh");
}

// The app's log is shown as it was logged: a new width leaves its lines as they are.
TEST_F(LogDisplayTest, ANewWidthLeavesTheAppLogAsLogged)
{
    LogCapture capture;
    AddDisplay(false);
    DebugLog("an app line far too long for a display only a hundred pixels wide");
    Console& appLog = BaseAppInstance()->GetConsole();
    const uint32_t lines = appLog.GetLineCount();
    // Resizing wraps only a console's own text; the app log's line count and its last line stay
    // exactly as logged.
    display->GetVar("size2d")->Assign(Vector2(100, 100));
    EXPECT_EQ(appLog.GetLineCount(), lines);
    EXPECT_EQ(appLog.GetLine(lines - 1), "an app line far too long for a display only a hundred pixels wide");
}

namespace
{
// Gives the draw test a GL context so that it can read back pixels.
class LogDisplayDrawTest : public WidgetGLTest
{};
}  // namespace

TEST_F(LogDisplayDrawTest, AColourCodeLeftOpenColoursTheNextLinesOfThatFrameOnly)
{
    LoadWidgetTestFont(0, 20);
    Console console;
    // The first line opens a colour code and never closes it.
    console.AddLine("`4ab");
    console.AddLine("cd");
    Entity* display = BaseAppInstance()->GetEntityRoot()->AddChild(new Entity("log"));
    display->GetVar("pos2d")->Assign(Vector2(100, 100));
    display->GetVar("size2d")->Assign(Vector2(300, 40));
    LogDisplayComponent* log = new LogDisplayComponent();
    display->AttachComponent(log);
    log->SetConsole(&console);
    console.AddLine("ef");  // the newest line at the bottom: lines 1 and 2 show

    auto draw = [&]() {
        ClearScreen();
        VariantList list{Variant(Vector2(0, 0))};
        display->GetFunction("OnRender")->operator()(&list);
    };
    // Line 0 sits above the display (drawn, only a scissor would hide it); its code colours "cd" and "ef".
    draw();
    EXPECT_TRUE(NearColor(ReadPixel(104, 92), 0xFF0000FF));   // "ab", above the top edge
    EXPECT_TRUE(NearColor(ReadPixel(104, 112), 0xFF0000FF));  // "cd"
    EXPECT_TRUE(NearColor(ReadPixel(104, 132), 0xFF0000FF));  // "ef"

    // Without the line that opened it, the next frame draws in the display's colour.
    console.Clear();
    // After Clear, nothing in the frame opens the code, so "cd" alone takes the display's default
    // colour. The colour does not carry over from the last frame.
    console.AddLine("cd");
    draw();
    EXPECT_TRUE(NearColor(ReadPixel(104, 132), 0xFFFFFFFF));
}
