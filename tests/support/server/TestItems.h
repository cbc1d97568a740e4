/*
 * Fixes an id for each item the tests name and builds the matching item records. TestItemRecords
 * first fills every slot from 0 to 112 with a filler record whose id is its own index. The set
 * lambda then overwrites the type, name, sheet, render type and frame of each named item. It hands
 * back the record so a few more fields can be set on it. Callers index the result directly with a
 * TestItem value cast to its number.
 */
#pragma once

// The item table of the local server and the world tests: one item of each kind the world knows. Ids are fixed
// so tests and scripts can name them.

#include <string>
#include <vector>

#include "tests/support/server/ItemDataWriter.h"
#include "tools/common/LocalPageFrames.h"

enum class TestItem : uint32_t
{
    Blank = 0,
    Dirt = 2,   // block, 47-frame sheet
    Rail = 4,   // block, 4-frame strip
    Crate = 6,  // block, single frame
    Wall = 8,   // background
    Door = 10,
    Sign = 12,
    Lock = 14,
    AppleFruit = 16,
    Fist = 18,
    AppleSeed = 17,  // its fruit is the item before it
    Bell = 20,       // momentary
    Lamp = 22,       // toggling
    Spikes = 24,     // hazard
    Ledge = 26,      // one-way platform
    Missing = 28,    // its sheet is not served
    Wrench = 32,
    Gems = 112
};

inline std::vector<ItemDataRecord> TestItemRecords()
{
    // There are 113 slots, so the largest id, Gems = 112, is the last index, and items[i].id
    // equals i for every slot.
    std::vector<ItemDataRecord> items(113);
    for (uint32_t i = 0; i < items.size(); i++)
    {
        items[i].id = i;
        items[i].name = "Filler " + std::to_string(i);
        items[i].textureFile = "tiles_page1.qvtex";
        items[i].renderType = 1;
        items[i].textureX = 0;
        items[i].textureY = 0;
        items[i].hitsToBreak = 3;
        items[i].healTimeSec = 8;
    }
    // The returned reference stays valid because items is never resized after this point.
    auto set = [&](TestItem id, uint8_t type, const std::string& name, const std::string& sheet, uint8_t renderType,
                   LocalPageFrame frame) -> ItemDataRecord& {
        ItemDataRecord& r = items[static_cast<uint32_t>(id)];
        r.type = type;
        r.name = name;
        r.textureFile = sheet;
        r.renderType = renderType;
        r.textureX = frame.x;
        r.textureY = frame.y;
        return r;
    };
    // Blank keeps an empty sheet name but takes its frame from kPageStone.
    ItemDataRecord& blank = set(TestItem::Blank, 11, "Blank", "", 1, kPageStone);
    blank.collisionType = 0;
    set(TestItem::Dirt, 11, "Dirt", "tiles_dirt.qvtex", 2, {0, 0});
    set(TestItem::Rail, 11, "Rail", "tiles_rail.qvtex", 3, {0, 0});
    set(TestItem::Crate, 11, "Crate", "tiles_page1.qvtex", 1, kPageCrate);
    ItemDataRecord& wall = set(TestItem::Wall, 12, "Wall", "tiles_wall.qvtex", 2, {0, 0});
    wall.collisionType = 0;
    ItemDataRecord& door = set(TestItem::Door, 2, "Door", "tiles_page1.qvtex", 1, kPageDoor);
    door.collisionType = 0;
    ItemDataRecord& sign = set(TestItem::Sign, 4, "Sign", "tiles_page1.qvtex", 1, kPageSign);
    sign.collisionType = 0;
    set(TestItem::Lock, 3, "Lock", "tiles_page1.qvtex", 1, kPageLock);
    set(TestItem::AppleFruit, 11, "Apple", "tiles_page1.qvtex", 1, kPageApple);
    // The seed points at the same page frame as the apple fruit; its growth time, tree frames and
    // colours are set below.
    ItemDataRecord& seed = set(TestItem::AppleSeed, 13, "Apple Seed", "tiles_page1.qvtex", 1, kPageApple);
    seed.collisionType = 0;
    seed.matureTimeSec = 60;
    seed.treeBaseFrame = 1;
    seed.treeOverlayFrame = 2;
    seed.seedColor1 = 0xFF3060FF;
    seed.seedColor2 = 0xFFFF8040;
    set(TestItem::Fist, 0, "Fist", "tiles_page1.qvtex", 1, kPageFist);
    ItemDataRecord& bell = set(TestItem::Bell, 5, "Bell", "tiles_page1.qvtex", 1, kPageBell);
    bell.extraFile = "audio/bell.wav";
    bell.toggleIntervalMs = 500;
    ItemDataRecord& lamp = set(TestItem::Lamp, 6, "Lamp", "tiles_page1.qvtex", 1, kPageLamp);
    lamp.extraFile = "audio/lamp_loop.wav";
    lamp.toggleIntervalMs = 400;
    set(TestItem::Spikes, 10, "Spikes", "tiles_page1.qvtex", 1, kPageSpikes);
    ItemDataRecord& ledge = set(TestItem::Ledge, 11, "Ledge", "tiles_page1.qvtex", 1, kPageLedge);
    ledge.collisionType = 2;
    set(TestItem::Missing, 11, "Missing", "tiles_missing.qvtex", 1, {0, 0});
    ItemDataRecord& wrench = set(TestItem::Wrench, 1, "Wrench", "tiles_page1.qvtex", 1, kPageWrench);
    wrench.collisionType = 0;
    ItemDataRecord& gems = set(TestItem::Gems, 15, "Gems", "gems.qvtex", 1, {0, 0});
    gems.collisionType = 0;
    return items;
}
