#pragma once

#include <cstdint>

// Mixes two colour words byte by byte: a + (b - a) * t for each byte, truncated (clamped to 0..255).
uint32_t InterpolateColor(uint32_t a, uint32_t b, float t);
