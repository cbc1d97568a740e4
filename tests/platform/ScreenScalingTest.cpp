/*
 * Checks the screen and video-mode services on the shared PlatformTest fixture, reading effects
 * from program-wide getters and the fake backend's log. The services covered are the mode table
 * and selection by name, platform ids, orientation, scaling from the 480x320 and 1024x768
 * reference layouts, the pixels-per-inch estimate, and native-input notifications. Error reports
 * are captured by pointing SetDebugOutputSink at a file-level vector. The DrawMath tests use no
 * fixture and check pure functions with worked values.
 */
#include <gtest/gtest.h>

#include "vantor/core/Logging.h"
#include "vantor/platform/DrawMath.h"
#include "tests/platform/PlatformTestFixture.h"

namespace
{
using Strings = std::vector<std::string>;

// No additions to PlatformTest; it only groups these tests.
class ScreenTest : public PlatformTest
{};

// Lives for the whole program, so it is cleared before each capture.
std::vector<std::string> reported;

void CaptureReport(const char* text) { reported.push_back(text); }

TEST_F(ScreenTest, VideoModeTableHasTheThirtyFiveModesInOrder)
{
    // The 1600x900 desktop becomes the size of "Windows Native", the one entry that follows the
    // desktop.
    backend.desktopWidth = 1600;
    backend.desktopHeight = 900;
    FillVideoModeTable();
    const std::vector<VideoModeRecord>& table = GetVideoModeTable();
    struct Mode
    {
        const char* name;
        int32_t width, height, platform, orientation;
    };
    const Mode expected[] = {
        {"Windows", 1024, 768, 0, 0},
        {"Windows Wide", 1280, 800, 0, 0},
        {"Windows Native", 1600, 900, 0, 0},
        {"OSX", 1024, 768, 2, 0},
        {"OSX Wide", 1280, 800, 2, 0},
        {"iPhone", 320, 480, 1, 0},
        {"iPhone Landscape", 480, 320, 1, 1},
        {"iPad", 768, 1024, 1, 0},
        {"iPad Landscape", 1024, 768, 1, 1},
        {"iPhone4", 640, 960, 1, 0},
        {"iPhone4 Landscape", 960, 640, 1, 1},
        {"iPhone5", 640, 1136, 1, 0},
        {"iPhone5 Landscape", 1136, 640, 1, 1},
        {"iPad HD", 1536, 2048, 1, 0},
        {"iPad HD Landscape", 2048, 1536, 1, 1},
        {"Pre", 320, 480, 6, 0},
        {"Pre Landscape", 480, 320, 6, 0},
        {"Pixi", 320, 400, 6, 0},
        {"Pre 3", 480, 800, 6, 0},
        {"Pre 3 Landscape", 800, 480, 6, 0},
        {"Touchpad", 768, 1024, 6, 0},
        {"Touchpad Landscape", 1024, 768, 6, 0},
        {"G1", 320, 480, 4, 0},
        {"G1 Landscape", 480, 320, 4, 0},
        {"Nexus One", 480, 800, 4, 0},
        {"Nexus One Landscape", 800, 480, 4, 0},
        {"Droid Landscape", 854, 480, 4, 0},
        {"Xoom Landscape", 1280, 800, 4, 0},
        {"Xoom", 800, 1280, 4, 0},
        {"Galaxy Tab 7.7 Landscape", 1024, 600, 4, 0},
        {"Galaxy Tab 10.1 Landscape", 1280, 800, 4, 0},
        {"Xperia Play Landscape", 854, 480, 4, 0},
        {"Playbook", 600, 1024, 7, 0},
        {"Playbook Landscape", 1024, 600, 7, 0},
        {"Flash", 640, 480, 8, 0},
    };
    // The size is asserted first so the loop cannot index past the 35 rows of expected.
    ASSERT_EQ(table.size(), 35u);
    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(table[i].name, expected[i].name);
        EXPECT_EQ(table[i].width, expected[i].width);
        EXPECT_EQ(table[i].height, expected[i].height);
        EXPECT_EQ(table[i].platformId, expected[i].platform);
        EXPECT_EQ(table[i].orientationOverride, expected[i].orientation);
    }
    // "iPhone Landscape" was selected, then the app's BeforeVideoInit ran.
    EXPECT_EQ(GetOrientationOverride(), 1);
    EXPECT_EQ(Log({"BeforeVideoInit"}).size(), 1u);
    // Filling again does not double the table.
    FillVideoModeTable();
    EXPECT_EQ(GetVideoModeTable().size(), 35u);
}

TEST_F(ScreenTest, SelectVideoModeTakesSizePlatformAndOverrideOrReportsAnUnknownName)
{
    FillVideoModeTable();
    // Selecting by name copies the mode's size to the window, its platform id to the active id,
    // and its orientation override.
    ASSERT_TRUE(SelectVideoMode("Playbook"));
    EXPECT_EQ(GetWindowPixelWidth(), 600);
    EXPECT_EQ(GetActivePlatformId(), 7);
    EXPECT_EQ(GetOrientationOverride(), 0);

    ASSERT_TRUE(SelectVideoMode("iPad Landscape"));
    EXPECT_EQ(GetWindowPixelWidth(), 1024);
    EXPECT_EQ(GetWindowPixelHeight(), 768);
    EXPECT_EQ(GetActivePlatformId(), 1);
    EXPECT_EQ(GetOrientationOverride(), 1);

    reported.clear();
    // The earlier sink is restored right after the one failing call, so the capture reaches no
    // other output.
    DebugOutputSink previous = SetDebugOutputSink(&CaptureReport);
    // Names match case-sensitively: the lower-case name fails and leaves the earlier selection in
    // place.
    EXPECT_FALSE(SelectVideoMode("ipad landscape"));
    SetDebugOutputSink(previous);
    ASSERT_FALSE(reported.empty());
    // rfind from position 0 tests that the first report starts with this text.
    EXPECT_EQ(reported[0].rfind("ERROR: Don't have ipad landscape registered as a video mode.", 0), 0u);
    EXPECT_EQ(GetWindowPixelWidth(), 1024);
    EXPECT_EQ(GetActivePlatformId(), 1);
    EXPECT_EQ(GetOrientationOverride(), 1);
}

TEST_F(ScreenTest, PlatformIdServices)
{
    // With no override the active id is 0, which counts as desktop.
    EXPECT_EQ(GetActivePlatformId(), 0);
    EXPECT_TRUE(IsDesktopPlatform());
    // Platform 6 is not desktop and reports device version 3.05; platform 2 is desktop and reports
    // 0.
    OverridePlatformId(6);
    EXPECT_FALSE(IsDesktopPlatform());
    EXPECT_FLOAT_EQ(GetDeviceVersionNumber(), 3.05f);
    OverridePlatformId(2);
    EXPECT_TRUE(IsDesktopPlatform());
    EXPECT_EQ(GetDeviceVersionNumber(), 0.0f);
    // -1 removes the override, so the id falls back to 0.
    OverridePlatformId(-1);
    EXPECT_EQ(GetActivePlatformId(), 0);
    // 640x960 has a side of 960; 1024x768 has none.
    SetWindowPixelSize(640, 960);
    EXPECT_TRUE(HasDimension960());
    SetWindowPixelSize(1024, 768);
    EXPECT_FALSE(HasDimension960());
}

TEST_F(ScreenTest, OrientationOverrideWinsAndTheAppGetsTheGivenOrientation)
{
    app.alive = true;
    // The override 1 wins for CurrentScreenOrientation, yet the app is still handed the requested
    // 3 in ApplyScreenSize.
    SetOrientationOverride(1);
    SetScreenSizeAndOrientation(1024, 768, 3);
    EXPECT_EQ(CurrentScreenOrientation(), 1);
    EXPECT_EQ(Log({"ApplyScreenSize"}), Strings{"ApplyScreenSize 1024x768 3"});
    SetOrientationOverride(0);
    SetScreenSizeAndOrientation(1024, 768, 4);
    EXPECT_EQ(CurrentScreenOrientation(), 4);
    EXPECT_TRUE(IsOrientationLandscape(4));
    EXPECT_FALSE(IsOrientationLandscape(2));
    EXPECT_EQ(GetOrientationAngle(2), 180.0f);
    EXPECT_EQ(GetOrientationAngle(3), -90.0f);
    EXPECT_EQ(GetOrientationAngle(4), 90.0f);
    EXPECT_EQ(GetOrientationAngle(1), 0.0f);
    // No app alive: the size is still taken.
    app.alive = false;
    SetScreenSizeAndOrientation(480, 320, 1);
    EXPECT_EQ(GetScreenWidth(), 480);
    // With the app not alive the size is stored but ApplyScreenSize is not called, so the log
    // still holds only the two earlier entries.
    EXPECT_EQ(Log({"ApplyScreenSize"}).size(), 2u);
}

TEST_F(ScreenTest, LayoutConversionsOnBothReferenceScreens)
{
    struct Case
    {
        int32_t w, h;
        float x480, y320, x1024, y768;
        Vector2 map480, map1024;
        float large;
        bool over480;
    };
    // Worked for 1024x768: MapXFrom480(100) = 100*1024/480, about 213.33, and MapYFrom320(100) =
    // 100*768/320 = 240, while MapFrom480x320 gives (213,240), so the vector forms drop the
    // fraction. On 480x320, 46.875 and 41.67 become (46,41).
    const Case cases[] = {
        {1024, 768, 102400.0f / 480, 76800.0f / 320, 100, 100, Vector2(213, 240), Vector2(100, 100), 20.28125f, true},
        {480, 320, 100, 100, 48000.0f / 1024, 32000.0f / 768, Vector2(100, 100), Vector2(46, 41), 10, false},
        {640, 480, 64000.0f / 480, 48000.0f / 320, 64000.0f / 1024, 48000.0f / 768, Vector2(133, 150), Vector2(62, 62),
         20.28125f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.w);
        SetScreenSizeAndOrientation(c.w, c.h, 1);
        EXPECT_FLOAT_EQ(MapXFrom480(100), c.x480);
        EXPECT_FLOAT_EQ(MapYFrom320(100), c.y320);
        EXPECT_FLOAT_EQ(MapXFrom1024(100), c.x1024);
        EXPECT_FLOAT_EQ(MapYFrom768(100), c.y768);
        EXPECT_EQ(MapFrom480x320(100, 100), c.map480);
        EXPECT_EQ(MapFrom480x320XY(Vector2(100, 100)), c.map480);
        EXPECT_EQ(MapFrom1024x768(100, 100), c.map1024);
        EXPECT_EQ(MapFrom1024x768XY(Vector2(100, 100)), c.map1024);
        // ScaleForLargeScreen(10) gives the same 20.28125 on 1024x768 and 640x480 and leaves 10 at
        // 480x320, in step with IsScreenOver480.
        EXPECT_EQ(ScaleForLargeScreen(10), c.large);
        EXPECT_EQ(IsScreenOver480(), c.over480);
    }
    SetScreenSizeAndOrientation(1024, 768, 1);
    EXPECT_EQ(GetScreenRect(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(GetScreenSizeF(), Vector2(1024, 768));
    float x = 12.75f;
    float y = 3.5f;
    // At orientation 1 both conversions leave the coordinates as they are, fraction included.
    ConvertWindowToScreen(x, y);
    EXPECT_EQ(x, 12.75f);
    int32_t ix = 7;
    int32_t iy = 9;
    ConvertWindowToScreenInt(ix, iy);
    EXPECT_EQ(ix, 7);
    EXPECT_EQ(iy, 9);
}

TEST_F(ScreenTest, PixelsPerInchFollowsTheRuleOrder)
{
    struct Case
    {
        int32_t w, h, ppi;
        bool tablet;
    };
    // The rules run in order and orientation can matter: 1024x768 and 768x1024 both give 132, but
    // 1536x2048 gives 163 while 2048x1536 gives 264.
    const Case cases[] = {
        {1024, 768, 132, true}, {768, 1024, 132, true},  {320, 480, 235, false},  {480, 320, 163, false},
        {854, 480, 235, false}, {1536, 2048, 163, true}, {2048, 1536, 264, true}, {1024, 600, 169, true},
        {600, 1024, 169, true}, {640, 960, 326, false},  {1136, 640, 326, false}, {1280, 800, 149, true},
        {800, 1280, 235, true}, {854, 300, 265, false},  {1920, 1080, 163, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Screen state is reset per case so each size is estimated from scratch.
        ResetScreenState();
        SetScreenSizeAndOrientation(c.w, c.h, 1);
        EXPECT_EQ(EstimateScreenPPI(), c.ppi);
        EXPECT_EQ(IsTabletScreen(), c.tablet);
    }
    // A window that changes size is estimated again, as if it had started at the new size.
    ResetScreenState();
    SetScreenSizeAndOrientation(1024, 768, 1);
    EXPECT_EQ(EstimateScreenPPI(), 132);
    SetScreenSizeAndOrientation(800, 600, 1);
    EXPECT_EQ(EstimateScreenPPI(), 235);
    EXPECT_FALSE(IsTabletScreen());
    SetScreenSizeAndOrientation(1024, 768, 1);
    EXPECT_EQ(EstimateScreenPPI(), 132);
    EXPECT_TRUE(IsTabletScreen());
}

TEST_F(ScreenTest, NativeInputNotifiesOnlyOnChange)
{
    // The first false matches the starting state, so of the four calls only the two real changes
    // log.
    SetNativeInputShown(false);
    SetNativeInputShown(true);
    SetNativeInputShown(true);
    SetNativeInputShown(false);
    EXPECT_EQ(Log({"onNativeInputChanged"}), (Strings{"onNativeInputChanged 1", "onNativeInputChanged 0"}));

    Entity* first = reinterpret_cast<Entity*>(0x10);
    Entity* second = reinterpret_cast<Entity*>(0x20);
    SetNativeInputFocusEntity(first, true);    // no current owner: nobody to tell
    SetNativeInputFocusEntity(second, false);  // no notify
    SetNativeInputFocusEntity(first, true);    // both exist: the old owner hears it
    SetNativeInputFocusEntity(first, true);    // same entity: nothing
    SetNativeInputFocusEntity(nullptr, true);  // no new owner: nobody told
    EXPECT_EQ(Log({"OnLosingNativeGUIFocus"}).size(), 1u);
    EXPECT_EQ(GetNativeInputFocusEntity(), nullptr);
}

TEST(DrawMath, FadeInOutRamp)
{
    // With 1000, 500 and 200, the values fit a rise over the first 500 and a fall over the last
    // 200. 250 gives 250/500 = 0.5, 900 gives (1000-900)/200 = 0.5, 600 lies between at 1, and
    // both ends give 0.
    EXPECT_FLOAT_EQ(FadeInOutRamp(250, 1000, 500, 200), 0.5f);
    EXPECT_FLOAT_EQ(FadeInOutRamp(900, 1000, 500, 200), 0.5f);
    EXPECT_FLOAT_EQ(FadeInOutRamp(1000, 1000, 500, 200), 0.0f);
    EXPECT_FLOAT_EQ(FadeInOutRamp(0, 1000, 500, 200), 0.0f);
    EXPECT_FLOAT_EQ(FadeInOutRamp(600, 1000, 500, 200), 1.0f);
    // The fade-out test comes first where the two overlap.
    EXPECT_FLOAT_EQ(FadeInOutRamp(350, 400, 500, 100), 0.5f);
}

TEST(DrawMath, TurnAngleTowardTakesTheShortWay)
{
    struct Case
    {
        float from, target, step, expected;
    };
    // 10 toward 350 by 5 goes down through 0 to 5 instead of up 5 to 15, and 355 toward 5 by 3
    // wraps up to 358. A step wider than the gap, as in 20 toward 10 by 50, stops on the target.
    const Case cases[] = {
        {10, 350, 5, 5},   {350, 10, 30, 20}, {10, 20, 5, 15},  {20, 10, 50, 10},
        {5, 350, 20, 345}, {355, 5, 3, 358},  {0, 359, 1, 359},
    };
    for (const Case& c : cases)
    {
        float angle = c.from;
        TurnAngleToward(angle, c.target, c.step);
        EXPECT_FLOAT_EQ(angle, c.expected) << c.from << " -> " << c.target << " by " << c.step;
    }
}

TEST(DrawMath, ModulateColor)
{
    // Alpha in the lowest byte, then red, green, blue.
    EXPECT_EQ(ModulateColor(0x336699FFu, 0xFFFFFFFFu, 1.0f), 0x336699FFu);
    // Half of alpha 0xFF is 127.5, which gives 0x7F with the fraction dropped.
    EXPECT_EQ(ModulateColor(0x336699FFu, 0xFFFFFFFFu, 0.5f), 0x3366997Fu);
    EXPECT_EQ(ModulateColor(0x80808080u, 0xFF0080FFu, 1.0f), 0x80000180u);
    EXPECT_EQ(ModulateColor(0x80808080u, 0xFF0080FFu, 0.5f), 0x80000140u);
    // A factor above 1 stops at a full alpha instead of spilling into red.
    EXPECT_EQ(ModulateColor(0x112233C0u, 0xFFFFFFFEu, 2.0f), 0x112233FFu);
    EXPECT_EQ(ModulateColor(0x112233C0u, 0xFFFFFFFFu, 2.0f), 0x112233FFu);
}

TEST(DrawMath, AlignmentOffsetsAndSmallHelpers)
{
    const Vector2 size(100, 50);
    // Offsets inside a 100x50 box: (0,0) for 0, the centre (50,25) for 1, and so on through 7.
    // Index 8 is outside the eight and gives (0,0).
    const Vector2 expected[] = {Vector2(0, 0),  Vector2(50, 25), Vector2(50, 50), Vector2(100, 0),
                                Vector2(0, 50), Vector2(50, 0),  Vector2(0, 25),  Vector2(100, 50)};
    for (int32_t a = 0; a < 8; ++a)
        EXPECT_EQ(ComputeAlignmentOffset(size, a), expected[a]) << a;
    EXPECT_EQ(ComputeAlignmentOffset(size, 8), Vector2(0, 0));
    EXPECT_EQ(ComputeAlignmentOffset(size, Alignment::BottomCenter), Vector2(50, 50));
    // RoundUpCoordinate is a ceiling: 10.2 becomes 11, and 10 stays 10.
    EXPECT_EQ(RoundUpCoordinate(10.2f), 11.0f);
    EXPECT_EQ(RoundUpCoordinate(10.0f), 10.0f);
    EXPECT_EQ(SineToUnitRange(-1), 0.0f);
    EXPECT_EQ(SineToUnitRange(1), 1.0f);
}
}  // namespace
