// The inventory block of update type 9: read through the bounded reader into an inventory that knows a few
// clothing items (one naming a slot that does not exist), then every operation the server's packets drive.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/Server/ItemInfoManager.h"
#include "source/Server/PlayerItems.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/core/ByteReader.h"

namespace
{
ItemInfoManager& Table()
{
    static ItemInfoManager table;
    if (!table.IsLoaded())
    {
        std::vector<ItemDataRecord> records(64);
        for (size_t id = 0; id < records.size(); id++)
        {
            records[id].id = static_cast<uint32_t>(id);
            records[id].rarity = static_cast<uint16_t>(id % 7);
        }
        for (size_t id = 40; id < 48; id++)
        {
            records[id].type = 14;
            records[id].clothingSlot = static_cast<uint8_t>(id - 40);  // 46 and 47 name slots 6 and 7
        }
        std::vector<uint8_t> blob = ItemDataWriter::Write(records);
        table.Load(blob.data(), blob.size());
    }
    return table;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlayerItems items(&Table());
    ByteReader reader(data, size);
    if (!items.Serialize(reader))
        return 0;
    items.Sort();
    items.ValidateQuickSlots();
    std::vector<uint8_t> written;
    items.Serialize(written);
    uint16_t outfit[kClothingSlotCount] = {};
    for (size_t i = 0; i < items.GetEntries().size() && i < kClothingSlotCount; i++)
        outfit[i] = items.GetEntries()[i].itemId;
    items.SetClothing(outfit);
    for (size_t i = 2; i + 1 < size; i += 2)
    {
        const int32_t id = data[i] | (data[i + 1] << 8);
        items.ToggleEquip(id);
        items.PushRecentItem(id);
        items.AddItem(id, data[i + 1] % 120);
        items.RemoveItem(id, data[i] % 120);
    }
    items.UnequipAll();
    return 0;
}
