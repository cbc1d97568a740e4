#include "source/Server/ItemInfoManager.h"

#include "vantor/core/ByteReader.h"

namespace
{
// u16 not read, u32 record count.
constexpr size_t kHeaderSize = 6;
}  // namespace

bool ItemInfoManager::Load(const uint8_t* data, size_t size)
{
    if (!data || size < kHeaderSize)
        return false;
    ByteReader reader(data, size);
    reader.ReadU16();
    const uint32_t count = reader.ReadU32();
    // Every record takes at least its fixed bytes: a count the blob cannot hold is refused before anything
    // is allocated.
    if (reader.Failed() || count > (size - kHeaderSize) / ItemInfo::kFixedRecordSize)
        return false;

    std::vector<ItemInfo> items(count);
    for (ItemInfo& item : items)
    {
        item.Read(reader);
        if (reader.Failed())
            return false;
    }
    m_items.swap(items);
    m_loaded = true;
    m_generation++;
    return true;
}

ItemInfo* ItemInfoManager::GetItemSafe(int32_t id)
{
    if (id < 0 || id >= GetItemCount())
        return nullptr;
    return &m_items[static_cast<size_t>(id)];
}

void ItemInfoManager::SetItemTexture(int32_t id, int32_t renderType, int32_t textureX, int32_t textureY)
{
    ItemInfo* item = GetItemSafe(id);
    if (!item)
        return;
    item->renderType = renderType;
    item->textureX = textureX;
    item->textureY = textureY;
}
