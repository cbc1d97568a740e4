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
    const Rect area(10, 100, 310, 160);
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
    // The next row would end below the area's bottom.
    EXPECT_FALSE(PlaceWorldFloater(x, y, at, area, Vector2(200, 20), h));
    EXPECT_FALSE(PlaceWorldFloater(x, y, at, area, Vector2(1, 20), h));
}
