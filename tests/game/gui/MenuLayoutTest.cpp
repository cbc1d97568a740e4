#include <gtest/gtest.h>

#include <vector>

#include "source/gui/MenuLayout.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
class ScreenSize
{
public:
    ScreenSize(int32_t w, int32_t h) { SetScreenSizeAndOrientation(w, h, 3); }
    ~ScreenSize() { ResetScreenState(); }
};

void ExpectRect(const Rect& r, float left, float top, float width, float height)
{
    EXPECT_FLOAT_EQ(r.left, left);
    EXPECT_FLOAT_EQ(r.top, top);
    EXPECT_FLOAT_EQ(r.Width(), width);
    EXPECT_FLOAT_EQ(r.Height(), height);
}
}  // namespace

TEST(MenuLayout, MenuBoxFramesTheVisibleCornerWithItsMargins)
{
    // Top-left aligned, taller than a line: 20 wider, 10 left and 6 above, 18 higher.
    ExpectRect(ComputeMenuBoxRect(Vector2(100, 50), Vector2(80, 30), 0, 20.0f, 10.0f), 90, 44, 100, 48);
    // Lower than a line of font 1: one full line plus 1.8 margins high.
    ExpectRect(ComputeMenuBoxRect(Vector2(100, 50), Vector2(80, 5), 0, 20.0f, 10.0f), 90, 44, 100, 38);
    // Upper centre: the corner is half the width to the left of pos.
    ExpectRect(ComputeMenuBoxRect(Vector2(100, 50), Vector2(80, 30), 5, 20.0f, 10.0f), 50, 44, 100, 48);
    // Centre alignment uses the raised height (a line) for the vertical offset.
    ExpectRect(ComputeMenuBoxRect(Vector2(100, 50), Vector2(80, 5), 1, 20.0f, 10.0f), 50, 34, 100, 38);
}

TEST(MenuLayout, MenuBoxAroundIsWiderAndHasNoMinimumHeight)
{
    ExpectRect(ComputeMenuBoxAroundRect(Rect(0, 0, 200, 4), 0, 10.0f), -10, -6, 224, 22);
    ExpectRect(ComputeMenuBoxAroundRect(Rect(5, 5, 105, 45), 1, 10.0f), -55, -21, 124, 58);
}

TEST(MenuLayout, ConfirmButtonsSitOnOneRow)
{
    ScreenSize screen(480, 320);
    EXPECT_EQ(ConfirmButtonXs(1), (std::vector<float>{150}));
    EXPECT_EQ(ConfirmButtonXs(2), (std::vector<float>{20, 180}));
    EXPECT_EQ(ConfirmButtonXs(3), (std::vector<float>{80, 250, 420}));
    EXPECT_EQ(ConfirmButtonFadeDelayMs(0), 250u);
    EXPECT_EQ(ConfirmButtonFadeDelayMs(1), 350u);
    EXPECT_EQ(ConfirmButtonFadeDelayMs(2), 450u);
}

TEST(MenuLayout, ConfirmButtonsScaleWithTheScreen)
{
    ScreenSize screen(960, 640);
    EXPECT_EQ(ConfirmButtonXs(1), (std::vector<float>{300}));
    EXPECT_EQ(ConfirmButtonXs(2), (std::vector<float>{40, 360}));
    EXPECT_FLOAT_EQ(ConfirmButtonImageHeight(1024, 768), 66.0f);
    EXPECT_FLOAT_EQ(ConfirmButtonImageHeight(800, 600), 80.0f);
    EXPECT_FLOAT_EQ(ConfirmButtonImageHeight(854, 480), 80.0f);
}

TEST(MenuLayout, AboutRowStep)
{
    {
        ScreenSize screen(1024, 768);
        EXPECT_FLOAT_EQ(AboutRowStep(1024, 768), 120.0f);  // 50 of 320 lines
    }
    {
        ScreenSize screen(800, 480);
        EXPECT_FLOAT_EQ(AboutRowStep(800, 480), 142.5f);  // 95 of 320 lines
    }
    {
        ScreenSize screen(480, 320);
        EXPECT_FLOAT_EQ(AboutRowStep(480, 320), 95.0f);
    }
    {
        ScreenSize screen(1280, 720);
        EXPECT_FLOAT_EQ(AboutRowStep(1280, 720), 112.5f);
    }
}

TEST(MenuLayout, FloatersWrapOneLineApartAndStopAtTheBottom)
{
    const Rect area(10, 100, 310, 180);
    const float h = 20.0f;  // gap = 0.6 h + 10 = 22
    float x = area.left, y = area.top;
    Vector2 at;
    ASSERT_TRUE(PlaceWorldFloater(x, y, at, area, Vector2(100, 20), h));
    EXPECT_EQ(at, Vector2(10, 100));
    EXPECT_FLOAT_EQ(x, 132);
    // A large label (scale 2) still only moves the next row one unscaled line down.
    ASSERT_TRUE(PlaceWorldFloater(x, y, at, area, Vector2(200, 40), h));
    EXPECT_EQ(at, Vector2(10, 120));
    ASSERT_TRUE(PlaceWorldFloater(x, y, at, area, Vector2(200, 40), h));
    EXPECT_EQ(at, Vector2(10, 140));
    // A large label must end above the bottom too: at 160 it would reach 200.
    EXPECT_FALSE(PlaceWorldFloater(x, y, at, area, Vector2(200, 40), h));
    // A small one still fits that row; then the next row would end below the area's bottom.
    ASSERT_TRUE(PlaceWorldFloater(x, y, at, area, Vector2(200, 20), h));
    EXPECT_EQ(at, Vector2(10, 160));
    EXPECT_FALSE(PlaceWorldFloater(x, y, at, area, Vector2(200, 20), h));
    EXPECT_FALSE(PlaceWorldFloater(x, y, at, area, Vector2(1, 20), h));
}

TEST(MenuLayout, AFloaterWiderThanTheAreaIsNotPlaced)
{
    const Rect area(10, 100, 310, 400);
    float x = area.left, y = area.top;
    Vector2 at;
    // 279 wide and the gap of 22 pass the area's 300.
    EXPECT_FALSE(PlaceWorldFloater(x, y, at, area, Vector2(279, 20), 20.0f));
    ASSERT_TRUE(PlaceWorldFloater(x, y, at, area, Vector2(278, 20), 20.0f));
    EXPECT_EQ(at, Vector2(10, 100));
}

TEST(MenuLayout, BoxesAreKeptInsideAnArea)
{
    const Rect area(16, 12, 1008, 756);
    struct Case
    {
        Rect box;
        Vector2 offset;
    };
    for (const Case& c : {Case{Rect(-9, 600, 91, 680), Vector2(25, 0)}, Case{Rect(900, 700, 1050, 770), Vector2(-42, -14)},
                          Case{Rect(100, 100, 200, 200), Vector2(0, 0)},
                          // Wider than the area: its left edge goes onto the area's.
                          Case{Rect(0, 0, 1100, 50), Vector2(16, 12)}})
        EXPECT_EQ(OffsetToKeepInside(c.box, area), c.offset) << c.box.left << ", " << c.box.top;
}

TEST(MenuLayout, TheMenuPicturesFrameIsASixtyFourthOfTheScreen)
{
    ExpectRect(GenericMenuFrameInterior(1024, 768), 16, 12, 992, 744);
    ExpectRect(GenericMenuFrameInterior(800, 600), 12.5f, 9.375f, 775, 581.25f);
}

TEST(MenuLayout, PlateFacesAndLabelsFittedOnThem)
{
    // The pop-up button at 200 x 66: in by the corner radius across and by the rim up and down.
    ExpectRect(PlateFace(kPopUpButtonArt, Vector2(200, 66)), 16, 3, 168, 60);
    // Drawn twice as large, the face grows with it.
    ExpectRect(PlateFace(kPopUpButtonArt, Vector2(400, 132)), 32, 6, 336, 120);
    ExpectRect(PlateFace(kPopUpPanelArt, Vector2(614.4f, 460.8f)), 19.2f, 19.2f, 576, 422.4f);
    const Rect face(16, 3, 184, 63);
    // A label that fits keeps its size; a tall one shrinks to end on the face, a wide one to its width.
    EXPECT_FLOAT_EQ(FitLabelScale(face, 8.25f, 33, 90), 1.0f);
    EXPECT_FLOAT_EQ(FitLabelScale(face, 8.25f, 60, 90), (63 - 8.25f) / 60);
    EXPECT_FLOAT_EQ(FitLabelScale(face, 8.25f, 33, 336), 0.5f);
}
