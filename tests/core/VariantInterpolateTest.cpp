/*
 * Checks Variant::Interpolate, which writes into the calling Variant a blend of two source
 * Variants at a fraction, shaped by an easing kind. It also checks the static EaseFactor, which
 * maps a fraction to its eased weight. Error cases read the log through LogCapture and count
 * change-signal firings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vantor/core/Variant.h"
#include "tests/support/LogCapture.h"

namespace
{

TEST(VariantInterpolate, FloatByEasingKind)
{
    struct Case
    {
        uint32_t kind;
        float atHalf;
    };
    // At 0.5 the result is 10 + 10 times the eased weight. So 17.5 means a weight of 0.75, 12.5
    // means 0.25, 19.375 means 0.9375, 10.625 means 0.0625 and 17.65625 means 0.765625. Kinds 0,
    // 1, 7 and 8 stay linear for floats.
    const std::vector<Case> cases = {
        {0, 15.0f},   {1, 15.0f},     {2, 17.5f}, {3, 12.5f}, {4, 19.375f},
        {5, 10.625f}, {6, 17.65625f}, {7, 15.0f}, {8, 15.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Variant from(10.0f), to(20.0f), out;
        out.Interpolate(from, to, 0.0f, c.kind);
        EXPECT_NEAR(out.GetFloat(), 10.0f, 1e-4);
        out.Interpolate(from, to, 0.5f, c.kind);
        EXPECT_NEAR(out.GetFloat(), c.atHalf, 1e-4);
        out.Interpolate(from, to, 1.0f, c.kind);
        EXPECT_NEAR(out.GetFloat(), 20.0f, 1e-4);
    }
}

TEST(VariantInterpolate, BounceOutAtItsSegmentBoundaries)
{
    const uint32_t bounce = 6;
    // These are the middles of the second, third and fourth segments, whose values fall short of 1
    // by 0.25, 0.0625 and 0.015625.
    EXPECT_NEAR(Variant::EaseFactor(1.5f / 2.75f, bounce), 0.75f, 1e-6);
    EXPECT_NEAR(Variant::EaseFactor(2.25f / 2.75f, bounce), 0.9375f, 1e-6);
    EXPECT_NEAR(Variant::EaseFactor(2.625f / 2.75f, bounce), 0.984375f, 1e-6);
    // Each segment meets the next at height 1 (the bounces touch the ground).
    for (float threshold : {0.36363637f, 0.72727275f, 0.90909094f})
    {
        SCOPED_TRACE(threshold);
        EXPECT_NEAR(Variant::EaseFactor(threshold, bounce), 1.0f, 1e-5);
        // 0.36363637 is 1/2.75 rounded to a float, and the others are 2/2.75 and 2.5/2.75.
        // nextafter gives the float just below each boundary, so the branches on both sides of it
        // must give 1.
        EXPECT_NEAR(Variant::EaseFactor(std::nextafter(threshold, 0.0f), bounce), 1.0f, 1e-5);
    }
    EXPECT_EQ(Variant::EaseFactor(0.0f, bounce), 0.0f);
    EXPECT_NEAR(Variant::EaseFactor(1.0f, bounce), 1.0f, 1e-6);
}

TEST(VariantInterpolate, ColourKindsMixEachByte)
{
    for (uint32_t kind : {7u, 8u})
    {
        // Per byte, 0xFF to 0x00 and 0x00 to 0xFF at 0.5 each give 127.5, which truncates to 0x7F.
        Variant from(0xFF000000u), to(0x00FF0000u), out;
        out.Interpolate(from, to, 0.5f, kind);
        EXPECT_EQ(out.GetUint32(), 0x7F7F0000u) << kind;
    }
    // Other kinds treat the word as one number.
    Variant from(0xFF000000u), to(0x00FF0000u), out;
    // As one number, 4278190080 + (16711680 − 4278190080) × 0.5 = 2147450880, which is 0x7FFF8000.
    out.Interpolate(from, to, 0.5f, 0u);
    EXPECT_EQ(out.GetUint32(), 0x7FFF8000u);
}

TEST(VariantInterpolate, IntegersTruncateTowardZero)
{
    struct Case
    {
        Variant from, to;
        Variant::Kind kind;
        int64_t expected;
    };
    // Each midpoint ends in .5: 11.5 gives 11 in either direction, −11.5 gives −11, and
    // 2147483647.5 gives 2147483647 while keeping the Uint32 kind.
    const std::vector<Case> cases = {
        {Variant(10u), Variant(13u), Variant::Kind::Uint32, 11},
        {Variant(13u), Variant(10u), Variant::Kind::Uint32, 11},
        {Variant(int32_t(-10)), Variant(int32_t(-13)), Variant::Kind::Int32, -11},
        {Variant(int32_t(10)), Variant(int32_t(13)), Variant::Kind::Int32, 11},
        {Variant(0u), Variant(4294967295u), Variant::Kind::Uint32, 2147483647},
    };
    for (const Case& c : cases)
    {
        Variant to(c.to), out;
        out.Interpolate(c.from, to, 0.5f, 0u);
        ASSERT_EQ(out.GetKind(), c.kind);
        const int64_t value = c.kind == Variant::Kind::Uint32 ? int64_t(out.GetUint32()) : int64_t(out.GetInt32());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(VariantInterpolate, Vector2ComponentWise)
{
    Variant from(0.0f, 0.0f), to(10.0f, 20.0f), out;
    out.Interpolate(from, to, 0.25f, 0u);
    EXPECT_EQ(out.GetVector2(), Vector2(2.5f, 5.0f));
}

TEST(VariantInterpolate, NoneTargetBecomesZeroOfTheKindAndFiresOnce)
{
    Variant from(10.0f), to, out;
    int toFires = 0, outFires = 0;
    to.ChangeSignal().Connect([&](Variant*) { ++toFires; });
    out.ChangeSignal().Connect([&](Variant*) { ++outFires; });
    // The None target first becomes Float 0 and fires once, so the result is 10 + (0 − 10) × 0.5 =
    // 5.
    out.Interpolate(from, to, 0.5f, 0u);
    EXPECT_EQ(to.GetKind(), Variant::Kind::Float);
    EXPECT_FLOAT_EQ(out.GetFloat(), 5.0f);
    EXPECT_EQ(toFires, 1);
    EXPECT_EQ(outFires, 1);
}

TEST(VariantInterpolate, UnsupportedKindIsReportedAndLeavesTargetUnchanged)
{
    LogCapture log;
    Variant from("a"), to("b"), out(3.0f);
    int fires = 0;
    out.ChangeSignal().Connect([&](Variant*) { ++fires; });
    // Strings cannot be blended, so the call logs and sets the error flag without writing to or
    // firing the target.
    out.Interpolate(from, to, 0.5f, 0u);
    EXPECT_TRUE(log.Contains("ERROR: Interpolate: Don't handle this combination yet\n"));
    EXPECT_TRUE(GetErrorOccurred());
    EXPECT_FLOAT_EQ(out.GetFloat(), 3.0f);
    EXPECT_EQ(fires, 0);
}

TEST(VariantInterpolate, UnknownEasingIsReportedThenLinear)
{
    LogCapture log;
    Variant from(10.0f), to(20.0f), out;
    // Kind 9 is past the known easings, so after logging the call falls back to linear: 10 + 10 ×
    // 0.25 = 12.5.
    out.Interpolate(from, to, 0.25f, 9u);
    EXPECT_TRUE(log.Contains("ERROR: Unknown interpolation type\n"));
    EXPECT_FLOAT_EQ(out.GetFloat(), 12.5f);
}

}  // namespace
