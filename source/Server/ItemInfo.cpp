#include "source/Server/ItemInfo.h"

#include "source/CacheFolder.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformServices.h"

namespace
{
constexpr int32_t kSortBaseFist = 0;
constexpr int32_t kSortBaseWrench = 5000;
constexpr int32_t kSortBaseClothing = 70000;
constexpr int32_t kSortBaseOther = 55000;

const char* const kTextureFolder = "game/";

void AddFile(std::vector<DownloadRecord>& queue, const std::string& name, uint32_t hash, int32_t itemId)
{
    if (!IsSafeRelativeName(name))
    {
        DebugLog("Item %d names an unsafe file, skipping it", itemId);
        return;
    }
    const std::string localPath = GetCachedOrBasePath(name);
    for (const DownloadRecord& record : queue)
    {
        if (record.localPath == localPath)
            return;
    }
    DownloadRecord record;
    record.name = name;
    record.localPath = localPath;
    // A missing file needs fetching; a present one is compared with its hash later, across frames
    // (ItemFileCheck), since hashing every file here would hold up one frame for as long as they take to read.
    record.needsUpdate = !IsFilePresent(localPath);
    record.hash = hash;
    record.itemId = itemId;
    queue.push_back(record);
}
}  // namespace

void ItemInfo::Read(ByteReader& reader)
{
    id = reader.ReadU32();
    type = reader.ReadU8();
    material = reader.ReadU8();
    name = reader.ReadShortText();
    textureFile = reader.ReadShortText();
    textureHash = reader.ReadU32();
    reserved2 = reader.ReadU8();
    color = reader.ReadU32();
    textureX = reader.ReadU8();
    textureY = reader.ReadU8();
    renderType = reader.ReadU8();
    reserved3 = reader.ReadU8();
    collisionType = reader.ReadU8();
    hitsToBreak = reader.ReadU8();
    healTimeSec = reader.ReadU32();
    clothingSlot = reader.ReadU8();
    rarity = reader.ReadU16();
    maxAmount = reader.ReadU8();
    extraFile = reader.ReadShortText();
    extraFileHash = reader.ReadU32();
    toggleIntervalMs = reader.ReadU32();
    seedBaseFrame = reader.ReadU8();
    seedOverlayFrame = reader.ReadU8();
    treeBaseFrame = reader.ReadU8();
    treeOverlayFrame = reader.ReadU8();
    seedColor1 = reader.ReadU32();
    seedColor2 = reader.ReadU32();
    reserved4 = reader.ReadU16();
    reserved5 = reader.ReadU16();
    matureTimeSec = reader.ReadU32();
}

void ItemInfo::AddFilesToQueue(std::vector<DownloadRecord>& queue, int32_t itemId) const
{
    if (!textureFile.empty() && textureHash != 0)
        AddFile(queue, kTextureFolder + textureFile, textureHash, itemId);
    if (!extraFile.empty() && extraFileHash != 0)
        AddFile(queue, extraFile, extraFileHash, itemId);
}

int32_t ItemSortKey(const ItemInfo& item)
{
    int32_t base = kSortBaseOther;
    switch (static_cast<ItemType>(item.type))
    {
    case ItemType::Fist:
        base = kSortBaseFist;
        break;
    case ItemType::Wrench:
        base = kSortBaseWrench;
        break;
    case ItemType::Clothing:
        base = kSortBaseClothing;
        break;
    default:
        break;
    }
    return base + item.rarity;
}
