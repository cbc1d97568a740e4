#pragma once

#include <cstdint>

// How an avatar looks: the six worn clothing items and the skin colour.
struct AvatarData
{
    static constexpr int kClothingSlots = 6;
    uint16_t clothing[kClothingSlots] = {0, 0, 0, 0, 0, 0};
    uint32_t skinColor = 0;
};
