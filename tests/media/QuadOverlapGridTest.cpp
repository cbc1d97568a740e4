#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantor/media/QuadOverlapGrid.h"

namespace
{

// Rectangles added in this order into a 256 x 256 view (cells of 32), then one query: the highest batch above
// `above` that shares area with it.
struct AddedRect
{
    QuadOverlapGrid::Area area;
    int32_t batch;
};

struct GridCase
{
    const char* name;
    std::vector<AddedRect> added;
    QuadOverlapGrid::Area query;
    int32_t above;
    int32_t highest;
};

class QuadOverlapGridAnswers : public ::testing::TestWithParam<GridCase>
{};

TEST_P(QuadOverlapGridAnswers, TheHighestBatchSharingAreaWithTheQuery)
{
    QuadOverlapGrid grid;
    grid.Reset(256, 256);
    for (const AddedRect& added : GetParam().added)
        grid.Add(grid.Locate(added.area), added.batch);
    const int32_t enough = 1000;  // never reached: the search goes through every rectangle
    EXPECT_EQ(grid.HighestOverlap(grid.Locate(GetParam().query), GetParam().above, enough), GetParam().highest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuadOverlapGridAnswers,
    ::testing::Values(
        GridCase{"NothingAdded", {}, {0, 0, 10, 10}, -1, -1},
        GridCase{"NothingAddedAnswersAbove", {}, {0, 0, 10, 10}, 2, 2},
        GridCase{"OverOneRectangle", {{{0, 0, 10, 10}, 1}}, {5, 5, 15, 15}, -1, 1},
        GridCase{"OnlyTouching", {{{0, 0, 10, 10}, 1}}, {10, 0, 20, 10}, -1, -1},
        // Two rectangles of one batch added in a row, in one cell: the query lies within their bounds but over
        // neither.
        GridCase{"BetweenTheRectanglesOfAStretch",
                 {{{0, 0, 4, 4}, 1}, {{8, 8, 12, 12}, 1}},
                 {8, 0, 12, 4},
                 -1,
                 -1},
        // The same with the query over the second one only.
        GridCase{"OverTheLastRectangleOfAStretch", {{{0, 0, 4, 4}, 1}, {{8, 8, 12, 12}, 1}}, {9, 9, 10, 10}, -1, 1},
        // The second rectangle of the stretch reaches into the next cell, where the query lies.
        GridCase{"WhereARectangleTakesItsStretchIntoANewCell",
                 {{{0, 0, 8, 8}, 1}, {{28, 0, 40, 8}, 1}},
                 {34, 0, 36, 4},
                 -1,
                 1},
        // Rectangles far apart in a row of one batch: the query over the last of them.
        GridCase{"OverTheLastOfAFarReachingRow",
                 {{{0, 0, 8, 8}, 1}, {{60, 0, 68, 8}, 1}, {{120, 0, 128, 8}, 1}, {{200, 0, 208, 8}, 1}},
                 {204, 4, 206, 6},
                 -1,
                 1},
        // A batch at or below `above` changes nothing: only the higher one counts.
        GridCase{"BatchesUpToAboveAreNotLookedFor",
                 {{{0, 0, 10, 10}, 1}, {{20, 0, 30, 10}, 3}},
                 {0, 0, 30, 10},
                 1,
                 3},
        GridCase{"OverOnlyBatchesUpToAbove", {{{0, 0, 10, 10}, 0}, {{20, 0, 30, 10}, 1}}, {0, 0, 30, 10}, 1, 1},
        // A high batch added first, then two stretches of a lower one in the same cell (another batch between
        // them elsewhere): the query over the high one and the later low one still finds the high one.
        GridCase{"AHighBatchAddedBeforeLowerOnesInItsCell",
                 {{{0, 0, 10, 10}, 3}, {{20, 20, 24, 24}, 1}, {{100, 100, 104, 104}, 2}, {{12, 0, 16, 4}, 1}},
                 {8, 0, 14, 2},
                 -1,
                 3},
        // Parts outside the view are not kept: a query there overlaps nothing.
        GridCase{"OutsideTheView", {{{200, 0, 300, 10}, 1}}, {260, 0, 280, 10}, -1, -1}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// A view without area: every rectangle overlaps everything added.
TEST(QuadOverlapGridTest, WithoutAViewEverythingOverlaps)
{
    QuadOverlapGrid grid;
    grid.Reset(0, 256);
    EXPECT_FALSE(grid.HasView());
    grid.Add(grid.Locate({0, 0, 10, 10}), 2);
    EXPECT_EQ(grid.HighestOverlap(grid.Locate({100, 100, 110, 110}), -1, 1000), 2);
    EXPECT_EQ(grid.HighestOverlap(grid.Locate({100, 100, 110, 110}), 4, 1000), 4);
}

// A Reset forgets what was added, and a grid used again answers as a new one.
TEST(QuadOverlapGridTest, ResetForgetsEverything)
{
    QuadOverlapGrid grid;
    grid.Reset(256, 256);
    grid.Add(grid.Locate({0, 0, 10, 10}), 2);
    grid.Reset(256, 256);
    EXPECT_EQ(grid.HighestOverlap(grid.Locate({0, 0, 10, 10}), -1, 1000), -1);
    grid.Add(grid.Locate({40, 40, 50, 50}), 1);
    EXPECT_EQ(grid.HighestOverlap(grid.Locate({0, 0, 10, 10}), -1, 1000), -1);
    EXPECT_EQ(grid.HighestOverlap(grid.Locate({45, 45, 46, 46}), -1, 1000), 1);
}

}  // namespace
