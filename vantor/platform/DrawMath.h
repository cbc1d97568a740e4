#pragma once

#include <cmath>
#include <cstdint>

#include "vantor/core/ColorMath.h"
#include "vantor/core/MathTypes.h"

// Small colour, wave and geometry helpers shared by the drawing code.
// Colour words: byte 0 alpha, byte 1 red, byte 2 green, byte 3 blue.

float SineToUnitRange(float value);
// sin(2 pi (system tick mod period) / period).
float SineWaveByPeriodMs(int32_t periodMs);
// 0 outside (0, total); ramps up over fadeIn and down over the last fadeOut; 1 between.
float FadeInOutRamp(int32_t t, int32_t total, int32_t fadeIn, int32_t fadeOut);
// Darkens the colour by the modulation colour (255 keeps a byte) and scales its alpha by the factor.
uint32_t ModulateColor(uint32_t color, uint32_t mod, float factor);
// Moves an angle in degrees toward the target by at most step, the short way round.
void TurnAngleToward(float& angle, float target, float step);
// The anchor point of an Alignment code within a size; (0, 0) for unknown codes.
Vector2 ComputeAlignmentOffset(const Vector2& size, int32_t alignment);
inline Vector2 ComputeAlignmentOffset(const Vector2& size, Alignment alignment)
{
    return ComputeAlignmentOffset(size, static_cast<int32_t>(alignment));
}
// Inline: called for every corner of every quad.
inline float RoundUpCoordinate(float value) { return std::ceil(value); }
// A flat fill's place and size as it is drawn snapped to pixels: each of the four rounded up on its own.
inline void RoundUpFill(float& x, float& y, float& width, float& height)
{
    x = RoundUpCoordinate(x);
    y = RoundUpCoordinate(y);
    width = RoundUpCoordinate(width);
    height = RoundUpCoordinate(height);
}
