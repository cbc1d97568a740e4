#pragma once

// The local server's item data and item files: a small table with the special items at their ids (fist 18,
// wrench 32, gems 112) and, when the content host is up, one item file the client downloads and verifies.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/server/ItemDataWriter.h"

// The gem count a player has on entering the game.
constexpr int32_t kLocalStartingGems = 150;

// Where the item files live on the content host (port 80 of the server's address).
constexpr const char* kLocalContentPath = "quillmoor_content/";

struct LocalItemFile
{
    std::string name;  // relative to the client's cache folder and to the content path
    std::string bytes;
};

inline std::vector<LocalItemFile> LocalItemFiles()
{
    return {{"localserver/readme.txt", "Item files from the local server reach the client's cache folder.\n"}};
}

inline std::vector<ItemDataRecord> LocalItems(bool withFiles)
{
    std::vector<ItemDataRecord> items(113);
    for (size_t id = 0; id < items.size(); id++)
    {
        items[id].id = static_cast<uint32_t>(id);
        items[id].name = "Item " + std::to_string(id);
    }
    const auto set = [&items](size_t id, const char* name, uint8_t type) {
        items[id].name = name;
        items[id].type = type;
    };
    set(0, "Blank", 11);
    set(2, "Dirt", 11);
    set(4, "Rock", 11);
    set(14, "Cave Background", 12);
    set(18, "Fist", 0);
    set(32, "Wrench", 1);
    set(112, "Gems", 15);
    items[18].maxAmount = 0;
    items[32].maxAmount = 0;
    if (withFiles)
    {
        const LocalItemFile file = LocalItemFiles()[0];
        items[2].extraFile = file.name;
        items[2].extraFileHash = ItemDataWriter::Hash(file.bytes);
    }
    return items;
}
