#pragma once

// The local server's clothing, one item per slot. The frame (texture x, y) is both the item's icon on the item
// sheet "tiles_page1.qvtex" and its frame on the avatar sheet of its slot, so imagetool draws both from this
// table and the local server names the same frames. A feet item uses two rows of its sheet, so its y stays
// at most 3.

#include <cstdint>

enum class ClothingSlot : uint8_t
{
    Hair = 0,
    Shirt = 1,
    Pants = 2,
    Feet = 3,
    FaceItem = 4,
    HandItem = 5
};

// The item data's type byte of clothing.
constexpr uint8_t kClothingItemType = 14;

struct LocalClothingItem
{
    uint16_t id;
    ClothingSlot slot;
    const char* name;
    uint8_t textureX;
    uint8_t textureY;
};

constexpr LocalClothingItem kLocalClothing[] = {
    {40, ClothingSlot::Hair, "Red Cap", 0, 4},
    {42, ClothingSlot::Shirt, "Green Shirt", 1, 4},
    {44, ClothingSlot::Pants, "Blue Jeans", 2, 4},
    {46, ClothingSlot::Feet, "Brown Boots", 5, 3},
    {48, ClothingSlot::FaceItem, "Sunglasses", 3, 4},
    {50, ClothingSlot::HandItem, "Torch", 4, 4},
};
