#pragma once

// Where each picture sits on the local item sheet "tiles_page1.qvtex" (8 x 8 frames of 32 pixels). imagetool
// draws every picture at its frame and the local item table names the same frames, so the two never drift
// apart. The clothing icons' frames are in LocalClothing.h.

#include <cstdint>

struct LocalPageFrame
{
    uint8_t x;
    uint8_t y;
};

// A plain stone block: the frame every item without a picture of its own shows.
constexpr LocalPageFrame kPageStone{0, 0};
constexpr LocalPageFrame kPageCrate{1, 0};
constexpr LocalPageFrame kPageDoor{2, 0};
constexpr LocalPageFrame kPageSign{3, 0};
// A lock draws the frame after its own for a guest, two after for a stranger, three after for its owner.
constexpr LocalPageFrame kPageLock{4, 0};
constexpr LocalPageFrame kPageApple{0, 1};
constexpr LocalPageFrame kPageSpikes{1, 1};
constexpr LocalPageFrame kPageLedge{2, 1};
// A momentary item shows the next frame while triggered.
constexpr LocalPageFrame kPageBell{0, 2};
// The game draws this frame of the fist's sheet over a worn item's icon: a mark that leaves the icon visible.
constexpr LocalPageFrame kPageWornMark{2, 2};
constexpr LocalPageFrame kPageWrench{3, 2};
constexpr LocalPageFrame kPageFist{4, 2};
// A toggling item shows the next two frames in turn while on.
constexpr LocalPageFrame kPageLamp{0, 3};
