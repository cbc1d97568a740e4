#pragma once

#include <cstdint>

class World;

// How an avatar looks: the six worn clothing items, the sheet frame each is drawn with, and the skin colour.
struct AvatarData
{
    static constexpr int kClothingSlots = 6;
    enum Slot
    {
        Hair = 0,
        Shirt = 1,
        Pants = 2,
        Feet = 3,
        FaceItem = 4,
        HandItem = 5
    };

    // Takes the six item ids and looks up their frames in the world's item data (none without a world). An id
    // the item data does not hold logs "Can't locate clothing item %d.." and draws frame 0.
    void SetClothing(const uint16_t ids[kClothingSlots], World* world);
    bool IsWorn(Slot slot) const { return clothing[slot] != 0; }

    uint16_t clothing[kClothingSlots] = {0, 0, 0, 0, 0, 0};
    // Texture x + texture y x 8 of each worn item; 0 for an empty slot.
    int32_t clothingFrames[kClothingSlots] = {0, 0, 0, 0, 0, 0};
    // Opaque white until the server sets it.
    uint32_t skinColor = 0xFFFFFFFF;
};
