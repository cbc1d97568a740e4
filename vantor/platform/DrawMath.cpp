/*
 * Small pure helpers for drawing: colour-word arithmetic, sine and fade curves, angle stepping and
 * alignment anchors. Only SineWaveByPeriodMs reads outside state, the system tick. Colour words
 * keep alpha in the low byte, which ByteOf index 0 extracts.
 */
#include "vantor/platform/DrawMath.h"

#include <cmath>

#include "vantor/core/BaseApp.h"

namespace
{
// Index 0 is the low byte; for example, ByteOf(0x11223344, 1) is 0x33.
uint32_t ByteOf(uint32_t word, int index) { return (word >> (index * 8)) & 0xFF; }

uint32_t ClampByte(float value)
{
    // Written as !(value > 0) so that NaN and negative values both give 0.
    if (!(value > 0.0f))
        return 0;
    if (value > 255.0f)
        return 255;
    // Truncates toward zero: 127.9 becomes 127.
    return static_cast<uint32_t>(value);
}
}  // namespace

// Maps sine's -1..1 onto 0..1: -1 gives 0, 0 gives 0.5, 1 gives 1.
float SineToUnitRange(float value) { return (value + 1.0f) * 0.5f; }

float SineWaveByPeriodMs(int32_t periodMs)
{
    // A non-positive period would divide by zero or wrap in the unsigned modulo, so it yields a
    // flat 0.
    if (periodMs <= 0)
        return 0.0f;
    uint32_t tick = GetTickMs(TimingSystem::System);
    // Example: period 1000 and tick 12250 give phase 250, and sin(pi/2) = 1.
    uint32_t phase = tick % static_cast<uint32_t>(periodMs);
    return static_cast<float>(std::sin(2.0 * 3.141592 * static_cast<double>(phase) / static_cast<double>(periodMs)));
}

float FadeInOutRamp(int32_t t, int32_t total, int32_t fadeIn, int32_t fadeOut)
{
    if (t <= 0 || t >= total)
        return 0.0f;
    // The fade-out is tested first, so where both ramps overlap it wins. Example: total 100,
    // fadeOut 20, t 90 gives 1 - 10/20 = 0.5.
    if (t > total - fadeOut)
        return 1.0f - static_cast<float>(t + fadeOut - total) / static_cast<float>(fadeOut);
    if (t < fadeIn)
        return static_cast<float>(t) / static_cast<float>(fadeIn);
    return 1.0f;
}

uint32_t ModulateColor(uint32_t color, uint32_t mod, float factor)
{
    // An all-255 modulation colour keeps every byte, so only alpha needs scaling, and a factor of
    // exactly 1 returns the colour untouched.
    if (mod == 0xFFFFFFFFu)
    {
        if (factor == 1.0f)
            return color;
        uint32_t alpha = ClampByte(static_cast<float>(ByteOf(color, 0)) * factor);
        return (color & 0xFFFFFF00u) | alpha;
    }
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Each byte becomes color + mod - 255, floored at 0: mod 255 keeps the byte, and mod 128
        // on a byte of 200 gives 73.
        int32_t value = static_cast<int32_t>(ByteOf(color, i)) + static_cast<int32_t>(ByteOf(mod, i)) - 255;
        if (value < 0)
            value = 0;
        result |= static_cast<uint32_t>(value) << (i * 8);
    }
    // Only the alpha byte takes the factor; a factor above 1 stops at 255 instead of spilling into red.
    uint32_t alpha = ClampByte(static_cast<float>(ByteOf(result, 0)) * factor);
    return (result & 0xFFFFFF00u) | alpha;
}

void TurnAngleToward(float& angle, float target, float step)
{
    // The step is clamped to the gap so the angle never overshoots the target. For angles in
    // 0..360, a gap of 180 or more means going the other way round is shorter.
    float distance = std::fabs(target - angle);
    if (step > distance)
        step = distance;
    if (distance < 180.0f)
    {
        if (target > angle)
            angle += step;
        else
            angle -= step;
        return;
    }
    // The short way crosses 0/360.
    if (target < angle)
    {
        // Example: angle 350, target 10, step 15 gives a distance of 340, so the angle rises to
        // 365 and wraps to 5.
        angle += step;
        while (angle >= 360.0f)
            angle -= 360.0f;
    }
    else
    {
        angle -= step;
        if (angle < 0.0f)
            angle += 360.0f;
    }
}

Vector2 ComputeAlignmentOffset(const Vector2& size, int32_t alignment)
{
    float w = size.x;
    float h = size.y;
    // Example: code 2 with size (40, 20) gives (20, 20). Codes outside 0..7 fall back to (0, 0),
    // as code 0 does.
    switch (alignment)
    {
    case 0:
        return Vector2(0, 0);
    case 1:
        return Vector2(w / 2, h / 2);
    case 2:
        return Vector2(w / 2, h);
    case 3:
        return Vector2(w, 0);
    case 4:
        return Vector2(0, h);
    case 5:
        return Vector2(w / 2, 0);
    case 6:
        return Vector2(0, h / 2);
    case 7:
        return Vector2(w, h);
    default:
        return Vector2(0, 0);
    }
}

