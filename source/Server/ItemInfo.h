#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

// What kind of thing an item is (the record's "type" byte). Kinds this client does not know are kept as
// received.
enum class ItemType : int32_t
{
    Fist = 0,
    Wrench = 1,
    Door = 2,
    Lock = 3,
    Sign = 4,
    Momentary = 5,
    Toggling = 6,
    DoorLike = 7,
    Hazard = 10,
    Block = 11,
    Background = 12,
    Seed = 13,
    Clothing = 14,
    Gems = 15
};

// Item ids with a fixed meaning.
enum class SpecialItemId : int32_t
{
    Fist = 18,
    Wrench = 32,
    Gems = 112
};

// One entry of the item-file download queue. name is relative to the program directory and to the cache
// folder; localPath is where the file is now.
struct DownloadRecord
{
    std::string name;
    std::string localPath;
    // Set when the file is missing; a present file's copy is compared with hash by ItemFileCheck.
    bool needsUpdate = false;
    // What the downloaded file must hash to.
    uint32_t hash = 0;
    // The first item that names the file.
    int32_t itemId = -1;
};

// Everything the client knows about one item, as the server sent it. Values are kept as received, also
// those this client does not understand (the stored item data must hash like the server's copy); users that
// index or divide by a field guard it themselves.
struct ItemInfo
{
    uint32_t id = 0;  // the record's own id; the table position is what counts
    int32_t type = static_cast<int32_t>(ItemType::Block);
    uint8_t material = 0;  // 1: glass
    std::string name;
    std::string textureFile;   // relative to "game/"
    uint32_t textureHash = 0;  // 0: no check
    int32_t reserved2 = 0;
    uint32_t color = 0xFFFFFFFF;
    int32_t textureX = 0;
    int32_t textureY = 0;
    int32_t renderType = 2;  // 1 single frame, 2 auto-tiled block, 3 strip of four
    uint8_t reserved3 = 0;
    int32_t collisionType = 1;  // 0 none, 1 solid, 2 one-way platform
    uint8_t hitsToBreak = 0;
    uint32_t healTimeSec = 0;
    int32_t clothingSlot = 0;
    uint16_t rarity = 0;
    uint8_t maxAmount = 99;  // 0: not used up when placed
    std::string extraFile;   // as stored, no "game/" prefix
    uint32_t extraFileHash = 0;
    uint32_t toggleIntervalMs = 400;
    uint8_t seedBaseFrame = 0;
    uint8_t seedOverlayFrame = 0;
    uint8_t treeBaseFrame = 0;
    uint8_t treeOverlayFrame = 0;
    uint32_t seedColor1 = 0xFFFFFFFF;
    uint32_t seedColor2 = 0xFFFFFFFF;
    uint16_t reserved4 = 0;
    uint16_t reserved5 = 0;
    uint32_t matureTimeSec = 0;

    // Fixed bytes of a record; its three texts add their lengths.
    static constexpr size_t kFixedRecordSize = 63;

    // Reads one record; on short data the reader's failed flag is set and the values are undefined.
    void Read(ByteReader& reader);

    bool IsConsumedWhenPlaced() const { return maxAmount != 0; }
};

// Inventory order: fist, wrench, then everything else by rarity, clothing last.
int32_t ItemSortKey(const ItemInfo& item);
