/*
 * Checks the numeric helpers from NumberUtils.h: bit tests, a modulo whose result is never
 * negative, blending, clamping and stepping, a seedable random generator with its range helpers,
 * and conversions that saturate to int32 instead of overflowing. Table cases run through a loop so
 * a failing row prints its inputs. The random tests reseed the generator before each repeatability
 * check, because each draw depends on the ones before it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "vantor/core/NumberUtils.h"

TEST(Numbers, BitTests)
{
    // The expected result for 0 is true, so zero counts as a power of two here.
    EXPECT_TRUE(IsPowerOfTwo(0));
    EXPECT_TRUE(IsPowerOfTwo(1));
    EXPECT_TRUE(IsPowerOfTwo(1024));
    // The top bit of a 32-bit value must pass as unsigned input.
    EXPECT_TRUE(IsPowerOfTwo(0x80000000u));
    EXPECT_FALSE(IsPowerOfTwo(3));
    EXPECT_FALSE(IsPowerOfTwo(1000));
    EXPECT_TRUE(IsEvenNumber(0));
    EXPECT_TRUE(IsEvenNumber(4));
    EXPECT_FALSE(IsEvenNumber(7));
}

TEST(Numbers, PositiveModuloTable)
{
    // Each row is a mod b, and for nonzero b the result lies in [0, |b|). For -1 mod 360, C++ %
    // gives -1 and adding 360 gives 359. For INT32_MIN mod 7, % gives -2 and adding 7 gives 5.
    // INT32_MIN % -1 overflows in plain C++, and this row expects 0 for it.
    struct Case
    {
        int32_t a, b, expected;
    } cases[] = {
        {7, 3, 1},          {-1, 360, 359},    {-360, 360, 0},
        {-7, -3, 2},        {0, 5, 0},         {5, 0, 0},  // guarded: no division by zero
        {INT32_MIN, -1, 0}, {INT32_MIN, 7, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositiveModulo(c.a, c.b), c.expected) << c.a << " mod " << c.b;
}

TEST(Numbers, BlendClampStep)
{
    // Blending 10 toward 20 by a quarter gives 12.5, and t = 1 lands exactly on the end value.
    EXPECT_FLOAT_EQ(BlendFloat(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(BlendFloat(10, 20, 1), 20);

    float v = -1;
    // Clamps through the pointer, and a value already inside the range is left as it is.
    ClampInPlace(&v, 0, 1);
    EXPECT_EQ(v, 0);
    v = 2;
    ClampInPlace(&v, 0, 1);
    EXPECT_EQ(v, 1);
    v = 0.5f;
    ClampInPlace(&v, 0, 1);
    EXPECT_EQ(v, 0.5f);

    // Each row moves value toward target by at most step without overshooting. 9 toward 10 by 3
    // stops at 10, 10 toward 0 goes to 7, and equal values stay put.
    struct Case
    {
        float value, target, step, expected;
    } cases[] = {
        {0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 3, 7}, {1, 0, 3, 0}, {5, 5, 3, 5}, {-5, -4, 0.5f, -4.5f},
    };
    for (const Case& c : cases)
    {
        float value = c.value;
        StepTowardTarget(&value, c.target, c.step);
        EXPECT_FLOAT_EQ(value, c.expected) << c.value << " -> " << c.target;
    }
}

TEST(Numbers, RandomGeneratorRangeAndSeeding)
{
    // Reseeding with the same value must repeat the sequence from its start.
    SeedRandomGenerator(1234);
    int32_t first = NextRandomValue();
    SeedRandomGenerator(1234);
    EXPECT_EQ(NextRandomValue(), first);

    std::set<int32_t> seen;
    int32_t highest = 0;
    // Every draw must lie in [0, kRandomMax]. The highest value and the count of distinct values
    // show the output is not stuck in a narrow band.
    for (int i = 0; i < 100000; i++)
    {
        int32_t value = NextRandomValue();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandomMax);
        highest = std::max(highest, value);
        seen.insert(value);
    }
    EXPECT_GT(highest, 32000);  // the whole 15-bit range is used
    EXPECT_GT(seen.size(), 20000u);
}

TEST(Numbers, RandomHelpersStayInTheirRanges)
{
    SeedRandomGenerator(99);
    // Equal ends give the value without drawing a number.
    int32_t next = NextRandomValue();
    // Reseed so the check below starts from the same point in the sequence as the draw recorded
    // above.
    SeedRandomGenerator(99);
    EXPECT_EQ(RandomIntBetween(5, 5), 5);
    EXPECT_EQ(NextRandomValue(), next);

    bool sawLow = false;
    for (int i = 0; i < 5000; i++)
    {
        // The lower end is included and the upper end is not, while RandomFloatBetween below
        // allows both ends.
        int32_t n = RandomIntBetween(600, 1500);
        ASSERT_GE(n, 600);
        ASSERT_LT(n, 1500);  // the upper end never comes
        sawLow |= n == 600;
        int32_t below = RandomBelow(33);
        ASSERT_GE(below, 0);
        ASSERT_LT(below, 33);
        float f = RandomFloatBetween(1, 4);
        ASSERT_GE(f, 1);
        ASSERT_LE(f, 4);
    }
    EXPECT_TRUE(sawLow);
    // An empty range returns 0.
    EXPECT_EQ(RandomBelow(0), 0);
}

// Truncation toward zero as a cast, saturating where a cast would be undefined.
TEST(Numbers, SaturatingConversions)
{
    // 2147483646.5 truncates to 2147483646. 2147483648.0 is one past INT32_MAX and clamps.
    // -2147483648.0 is exactly INT32_MIN, so it fits. NaN maps to 0, and each infinity maps to the
    // matching end.
    const struct
    {
        double value;
        int32_t expected;
    } truncations[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483646.5, 2147483646},
        {2147483648.0, INT32_MAX},
        {1e30, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-1e30, INT32_MIN},
        {1.0 / 0.0, INT32_MAX},
        {-1.0 / 0.0, INT32_MIN},
        {0.0 / 0.0, 0},
        // Floats that reached pixel and index code from server packets.
        {double(-1.7e38f), INT32_MIN},
        {double(6.8e10f), INT32_MAX},
        {double(3e9f), INT32_MAX},
        {double(-31.5f), -31},
    };
    for (const auto& row : truncations)
        EXPECT_EQ(TruncateToInt32(row.value), row.expected) << row.value;

    // The 64-bit overload clamps to the int32 range, INT64_MIN included.
    EXPECT_EQ(SaturateToInt32(5), 5);
    EXPECT_EQ(SaturateToInt32(-5), -5);
    EXPECT_EQ(SaturateToInt32(int64_t(INT32_MAX) + 1), INT32_MAX);
    EXPECT_EQ(SaturateToInt32(int64_t(INT32_MIN) - 1), INT32_MIN);
    EXPECT_EQ(SaturateToInt32(INT64_MIN), INT32_MIN);
}
