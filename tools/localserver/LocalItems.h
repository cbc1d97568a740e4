#pragma once

// The local server's item data and item files: the world's item table (the special items at their ids: fist 18,
// wrench 32, gems 112; one clothing item per slot) and, when the content host is up, the item files the client
// downloads and verifies: the item sheets and sounds generated into the content folder at build time, and a
// small text file.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/TestItems.h"
#include "tools/common/LocalClothing.h"

// The gem count a player has on entering the game.
constexpr int32_t kLocalStartingGems = 150;
// A seed the dirt drops now and then: a tree whose fruit is dirt. A seed's fruit is the item before it.
constexpr uint16_t kLocalDirtSeed = 3;
// Tree colours: brown trunks, green crowns (colour words: alpha in the low byte, then red, green, blue).
constexpr uint32_t kLocalTrunkColor = 0x28486EFF;
constexpr uint32_t kLocalCrownColor = 0x32A046FF;

// Where the item files live on the content host (port 80 of the server's address).
constexpr const char* kLocalContentPath = "quillmoor_content/";

struct LocalItemFile
{
    std::string name;  // relative to the client's cache folder and to the content path
    std::string bytes;
};

// The folder the build generates the served sheets and sounds into.
inline std::string DefaultLocalContentDir()
{
#if defined(LOCAL_SERVER_CONTENT_DIR)
    return LOCAL_SERVER_CONTENT_DIR;
#elif defined(VANTOR_TOOLS_DIR)
    return std::string(VANTOR_TOOLS_DIR) + "/localserver_content";
#else
    return "localserver_content";
#endif
}

// The generated files the items name; one that is missing from the folder is not offered.
inline std::vector<std::string> LocalGeneratedFileNames()
{
    return {"game/tiles_page1.qvtex", "game/tiles_dirt.qvtex", "game/tiles_wall.qvtex", "game/tiles_rail.qvtex",
            "game/gems.qvtex",        "audio/bell.wav",        "audio/lamp_loop.wav"};
}

inline std::vector<LocalItemFile> LocalItemFiles(const std::string& contentDir = DefaultLocalContentDir())
{
    std::vector<LocalItemFile> files = {
        {"localserver/readme.txt", "Item files from the local server reach the client's cache folder.\n"}};
    for (const std::string& name : LocalGeneratedFileNames())
    {
        std::ifstream in(contentDir + "/" + name, std::ios::binary);
        if (!in)
            continue;
        in.seekg(0, std::ios::end);
        std::string bytes(static_cast<size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
        files.push_back({name, bytes});
    }
    return files;
}

// The item table; with files, every item names the hash of the served files it uses.
inline std::vector<ItemDataRecord> LocalItems(bool withFiles, const std::string& contentDir = DefaultLocalContentDir())
{
    std::vector<ItemDataRecord> items = TestItemRecords();
    items[static_cast<size_t>(TestItem::Fist)].maxAmount = 0;
    items[static_cast<size_t>(TestItem::Wrench)].maxAmount = 0;
    ItemDataRecord& apple = items[static_cast<size_t>(TestItem::AppleSeed)];
    apple.seedColor1 = kLocalTrunkColor;
    apple.seedColor2 = kLocalCrownColor;
    ItemDataRecord& dirtSeed = items[kLocalDirtSeed];
    dirtSeed = apple;
    dirtSeed.id = kLocalDirtSeed;
    dirtSeed.name = "Dirt Seed";
    dirtSeed.matureTimeSec = 30;
    dirtSeed.treeBaseFrame = 0;
    dirtSeed.treeOverlayFrame = 0;
    dirtSeed.seedBaseFrame = 2;
    dirtSeed.seedOverlayFrame = 2;
    dirtSeed.seedColor1 = 0x2B5A8BFF;  // the dirt's brown, on the seed icon and the trunk
    dirtSeed.seedColor2 = 0x2E8C3CFF;
    // One clothing item per slot, its icon on the page sheet at the frame its avatar sheet draws.
    for (const LocalClothingItem& clothing : kLocalClothing)
    {
        ItemDataRecord& item = items[clothing.id];
        item.type = kClothingItemType;
        item.name = clothing.name;
        item.textureFile = "tiles_page1.qvtex";
        item.renderType = 1;
        item.textureX = clothing.textureX;
        item.textureY = clothing.textureY;
        item.collisionType = 0;
        item.clothingSlot = static_cast<uint8_t>(clothing.slot);
        item.rarity = 20;
    }
    if (!withFiles)
        return items;
    const std::vector<LocalItemFile> files = LocalItemFiles(contentDir);
    items[1].extraFile = files[0].name;
    // Most items share a sheet: each file is hashed once.
    for (const LocalItemFile& file : files)
    {
        const uint32_t hash = ItemDataWriter::Hash(file.bytes);
        for (ItemDataRecord& item : items)
        {
            if (!item.textureFile.empty() && file.name == "game/" + item.textureFile)
                item.textureHash = hash;
            if (!item.extraFile.empty() && file.name == item.extraFile)
                item.extraFileHash = hash;
        }
    }
    return items;
}
