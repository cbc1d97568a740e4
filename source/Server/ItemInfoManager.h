#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/Server/ItemInfo.h"

// The item table the server sent: entry i describes item id i.
class ItemInfoManager
{
public:
    // Replaces the table from an items blob (u16 not read, u32 count, the records). A blob that is short,
    // claims more records than it can hold, or is missing keeps the current table and gives false.
    bool Load(const uint8_t* data, size_t size);

    // The id must be below GetItemCount().
    ItemInfo& GetItem(int32_t id) { return m_items[static_cast<size_t>(id)]; }
    const ItemInfo& GetItem(int32_t id) const { return m_items[static_cast<size_t>(id)]; }
    // Null for a negative id or one at or above the count.
    ItemInfo* GetItemSafe(int32_t id);
    int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
    bool IsLoaded() const { return m_loaded; }
    // Counts the tables loaded: what was read from an earlier table (its tile sheets) is read again.
    uint32_t GetGeneration() const { return m_generation; }

    // Points an item at another sheet cell (the tile-sheet loader's fallback); ignored for unknown ids.
    void SetItemTexture(int32_t id, int32_t renderType, int32_t textureX, int32_t textureY);

private:
    std::vector<ItemInfo> m_items;
    bool m_loaded = false;
    uint32_t m_generation = 0;
};
