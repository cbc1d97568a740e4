/*
 * Checks CoverMask, which collects rectangles through Add and answers through Hides whether an
 * area is wholly covered inside the 128 x 128 view of the GLTest fixture. A table of cases covers
 * touching and overlapping covers, thin gaps, a hole, areas reaching past the view and a NaN
 * corner. Two fixed tests check filling the whole view and when the pixel-snap setting is read.
 * Each case builds its own mask, so no state passes from one case to the next.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "vantor/media/CoverMask.h"
#include "tests/support/services/TestApp.h"

namespace
{

// Whether an area lies wholly under the rectangles a mask marks, in the fixture's 128 x 128 view.
struct HideCase
{
    // This is used as the generated test name, so it must be unique and a valid identifier.
    const char* name;
    std::vector<Rect> covers;
    Rect area;
    bool hidden;
};

class CoverMaskHides : public GLTest, public ::testing::WithParamInterface<HideCase>
{};

TEST_P(CoverMaskHides, AnAreaIsHiddenOnlyWhereTheMarkedRectanglesCoverAllOfIt)
{
    CoverMask mask;
    for (const Rect& r : GetParam().covers)
        mask.Add(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(mask.Hides(GetParam().area), GetParam().hidden);
}

// Every comparison with NaN is false. The NaNCorner case expects such an area not to count as
// hidden, even under a cover of the whole view.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, CoverMaskHides,
    ::testing::Values(
        HideCase{"InsideOneCover", {Rect(0, 0, 64, 64)}, Rect(10, 10, 50, 50), true},
        HideCase{"ReachingPastTheCover", {Rect(0, 0, 64, 64)}, Rect(10, 10, 70, 50), false},
        HideCase{"BesideTheCoverOnlyTouching", {Rect(0, 0, 64, 64)}, Rect(64, 0, 100, 64), false},
        HideCase{"TwoColumnsSideBySide", {Rect(0, 0, 32, 128), Rect(32, 0, 64, 128)}, Rect(0, 0, 64, 128), true},
        // Tiles of a column, queued top to bottom, and of the next column.
        HideCase{"TilesOfTwoColumns",
                 {Rect(0, 0, 32, 32), Rect(0, 32, 32, 64), Rect(32, 0, 64, 32), Rect(32, 32, 64, 64)},
                 Rect(5, 5, 60, 60), true},
        HideCase{"ColumnsWithAThinGap", {Rect(0, 0, 32, 128), Rect(32.5f, 0, 64, 128)}, Rect(0, 0, 64, 128), false},
        HideCase{"RowsWithAThinGap", {Rect(0, 0, 64, 40), Rect(0, 40.25f, 64, 128)}, Rect(0, 0, 64, 128), false},
        HideCase{"OverlappingInAnyOrder",
                 {Rect(0, 64, 64, 128), Rect(20, 0, 64, 70), Rect(0, 0, 30, 64)},
                 Rect(0, 0, 64, 128), true},
        HideCase{"AHoleInTheMiddle",
                 {Rect(0, 0, 64, 20), Rect(0, 40, 64, 64), Rect(0, 20, 20, 40), Rect(30, 20, 64, 40)},
                 Rect(0, 0, 64, 64), false},
        HideCase{"ThePartOutsideTheViewCountsForNothing", {Rect(0, 0, 128, 128)}, Rect(-50, -50, 200, 200), true},
        HideCase{"WhollyOutsideTheView", {}, Rect(200, 0, 300, 50), true},
        HideCase{"NoCovers", {}, Rect(0, 0, 10, 10), false},
        HideCase{"NaNCorner", {Rect(0, 0, 128, 128)}, Rect(kNaN, 0, 10, 10), false}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

TEST_F(GLTest, CoverMaskHidesTheViewOnlyWhenItsRectanglesFillIt)
{
    const Rect view(0, 0, kSize, kSize);
    CoverMask quarters;
    for (const Rect& r : {Rect(0, 0, 64, 64), Rect(64, 0, 128, 64), Rect(0, 64, 64, 128), Rect(64, 64, 128, 128)})
        quarters.Add(r.left, r.top, r.right, r.bottom);
    EXPECT_TRUE(quarters.Hides(view));

    CoverMask shortOfTheRightEdge;
    // A right edge at 127 leaves the column from 127 to 128 uncovered, so the view is not hidden.
    // The empty mask below hides nothing at all.
    shortOfTheRightEdge.Add(0, 0, 127, 128);
    EXPECT_FALSE(shortOfTheRightEdge.Hides(view));
    EXPECT_FALSE(CoverMask().Hides(view));
}

// The pixel-snap setting is read at the first quad after a Clear: a quad marked with it on keeps its rounded edges
// when the setting goes off, and the next frame's quads go by the new setting.
TEST_F(GLTest, CoverMaskReadsThePixelSnapAtTheFirstQuadAfterAClear)
{
    CoverMask mask;
    GetTestApp()->SetSnapToPixels(true);
    mask.Clear();
    // With snapping on, the edge at 10.5 is rounded so that an area reaching out to 11 counts as
    // covered.
    mask.Add(0, 0, 10.5f, 10);
    GetTestApp()->SetSnapToPixels(false);
    // Snapping was turned off after the first quad, yet this quad still snaps, so 30.5 covers out
    // to 31.
    mask.Add(20, 0, 30.5f, 10);
    EXPECT_TRUE(mask.Hides(Rect(0, 0, 11, 10)));
    EXPECT_TRUE(mask.Hides(Rect(20, 0, 31, 10)));

    mask.Clear();
    // After Clear the setting is read again, now off, so the edge stays at 10.5 and an area out to
    // 11 is not covered.
    mask.Add(0, 0, 10.5f, 10);
    EXPECT_TRUE(mask.Hides(Rect(0, 0, 10.5f, 10)));
    EXPECT_FALSE(mask.Hides(Rect(0, 0, 11, 10)));
}

}  // namespace
