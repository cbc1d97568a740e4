#pragma once

#include <cstdint>

// Largest value of the process-wide pseudo-random generator.
constexpr int32_t kRandomMax = 32767;

// Seeds the process-wide generator (once at start-up, with the tick count).
void SeedRandomGenerator(uint32_t seed);
// Next value of the process-wide generator, 0 to kRandomMax.
int32_t NextRandomValue();

// True for 0 as well; callers that need a size state their own "greater than 0".
bool IsPowerOfTwo(uint32_t n);
bool IsEvenNumber(uint32_t n);

// The one conversion of a float to an integer wherever the float may come from outside data (a server
// position, a font measure, a screen size): it truncates toward zero as a cast does, but saturates at the int32
// range and gives 0 for NaN, where a cast is undefined. Every float that becomes a pixel or an index goes
// through it (floats are widened to double exactly).
int32_t TruncateToInt32(double value);
// The value clamped to the int32 range.
int32_t SaturateToInt32(int64_t value);

// a mod b, never negative for a positive b; 0 when b is 0.
int32_t PositiveModulo(int32_t a, int32_t b);

// Random value mod n; 0 when n is 0.
int32_t RandomBelow(int32_t n);
// a when a equals b, else a + random mod (b - a): b itself never comes.
int32_t RandomIntBetween(int32_t a, int32_t b);
float RandomFloatBetween(float a, float b);

float BlendFloat(float a, float b, float t);
void ClampInPlace(float* value, float minValue, float maxValue);
// Moves value by step toward target, landing on the target instead of passing it.
void StepTowardTarget(float* value, float target, float step);
