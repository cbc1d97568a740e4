/*
 * Blends two 32-bit colours one byte lane at a time, from the low byte up.
 */
#include "vantor/core/ColorMath.h"

uint32_t InterpolateColor(uint32_t a, uint32_t b, float t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float from = static_cast<float>((a >> shift) & 0xFF);
        const float to = static_cast<float>((b >> shift) & 0xFF);
        float mixed = from + (to - from) * t;
        // t outside 0..1 would overflow the byte; keep it in range instead.
        if (!(mixed > 0.0f))
            mixed = 0.0f;
        if (mixed > 255.0f)
            mixed = 255.0f;
        // The cast truncates: going from 0x00 to 0xFF with t = 0.5 gives 127.5, stored as 0x7F.
        result |= static_cast<uint32_t>(mixed) << shift;
    }
    return result;
}
