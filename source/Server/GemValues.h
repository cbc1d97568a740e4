#pragma once

#include <cstdint>

// Gem denominations, smallest first; the index of an amount picks the gem sprite.
extern int32_t GemValues[5];
// The index of the denomination equal to amount; 0 when none is.
int32_t GetGemIndex(int32_t amount);
