/*
 * Small number helpers for the framework: a process-wide 15-bit pseudo-random generator, whose one
 * state every random helper below advances; conversions that saturate at the int32 range; a modulo
 * that never goes negative; and in-place clamping and stepping of floats.
 */
#include "vantor/core/NumberUtils.h"

#include <climits>

namespace
{
// Linear congruential generator with a 15-bit output, the range the callers assume.
uint32_t g_randomState = 1;
}  // namespace

void SeedRandomGenerator(uint32_t seed) { g_randomState = seed; }

int32_t NextRandomValue()
{
    g_randomState = g_randomState * 214013u + 2531011u;
    // Only bits 16 to 30 of the state are returned, so every value lies between 0 and kRandomMax.
    return static_cast<int32_t>((g_randomState >> 16) & 0x7FFF);
}

// n & (n - 1) clears the lowest set bit, so only 0 and single-bit values give 0 here.
bool IsPowerOfTwo(uint32_t n) { return (n & (n - 1)) == 0; }

bool IsEvenNumber(uint32_t n) { return (n & 1) == 0; }

int32_t TruncateToInt32(double value)
{
    // Only NaN compares unequal to itself.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t SaturateToInt32(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t PositiveModulo(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    // 64-bit so that INT32_MIN and -1 cannot overflow.
    int64_t wide = static_cast<int64_t>(a) % b;
    // C++ % keeps the sign of a, so -7 % 3 gives -1, and adding |b| turns it into 2; a negative b
    // gives the same 2.
    if (wide < 0)
        wide += b < 0 ? -static_cast<int64_t>(b) : b;
    return static_cast<int32_t>(wide);
}

int32_t RandomBelow(int32_t n)
{
    // The draw happens before the zero test, so the generator advances even when n is 0.
    int32_t value = NextRandomValue();
    if (n == 0)
        return 0;
    return value % n;
}

int32_t RandomIntBetween(int32_t a, int32_t b)
{
    if (a == b)
        return a;
    int64_t range = static_cast<int64_t>(b) - a;
    return static_cast<int32_t>(a + NextRandomValue() % range);
}

float RandomFloatBetween(float a, float b)
{
    return a + (static_cast<float>(NextRandomValue()) / static_cast<float>(kRandomMax)) * (b - a);
}

float BlendFloat(float a, float b, float t) { return a - (a - b) * t; }

void ClampInPlace(float* value, float minValue, float maxValue)
{
    if (*value < minValue)
    {
        *value = minValue;
    }
    else if (*value > maxValue)
    {
        *value = maxValue;
    }
}

void StepTowardTarget(float* value, float target, float step)
{
    if (target < *value)
    {
        *value -= step;
        // Once the step passes the target, the value lands on it: value 1, target 1.5, step 1
        // gives 2 and then 1.5.
        if (target > *value)
            *value = target;
    }
    else
    {
        *value += step;
        if (target < *value)
            *value = target;
    }
}
