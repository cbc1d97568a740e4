/*
 * Reads one item record field by field in wire order and derives an inventory sort key from the
 * item's type and rarity.
 */
#include "source/Server/ItemInfo.h"

#include "vantor/core/ByteReader.h"

namespace
{
constexpr int32_t kSortBaseFist = 0;
constexpr int32_t kSortBaseWrench = 5000;
constexpr int32_t kSortBaseClothing = 70000;
// Clothing sits 15000 above the other kinds: a block of rarity 100 sorts at 55100 and a clothing
// item of rarity 100 at 70100.
constexpr int32_t kSortBaseOther = 55000;
}  // namespace

void ItemInfo::Read(ByteReader& reader)
{
    // Fields must be read in the record's exact order; moving or dropping one read shifts every
    // field after it.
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

int32_t ItemSortKey(const ItemInfo& item)
{
    int32_t base = kSortBaseOther;
    // Types without a case, including unknown values kept as received, use the base for other
    // items.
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
    // At most 70000 + 65535, well within int32_t.
    return base + item.rarity;
}
