#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteReader;
class ItemInfoManager;
struct ItemInfo;

constexpr int32_t kClothingSlotCount = 6;
constexpr int32_t kQuickSlotCount = 4;
constexpr uint8_t kMaxStackAmount = 99;

// One stack of the inventory.
struct InventoryItem
{
    uint16_t itemId = 0;
    uint8_t amount = 0;
    uint8_t flags = 0;  // bit 0: worn

    bool IsWorn() const { return (flags & kWornFlag) != 0; }
    static constexpr uint8_t kWornFlag = 0x01;
};

// The local player's inventory as the server last described it: the stacks, the worn clothing and the four
// quick slots of the tool bar (slot 0 the fist or wrench, slots 1 to 3 the most recently used items). Item ids
// the item table does not hold are kept and written back, and count as plain non-clothing items.
class PlayerItems
{
public:
    // The table is looked up for item kinds, clothing slots and sort keys; null counts every id as unknown.
    explicit PlayerItems(ItemInfoManager* items = nullptr);

    // Reads the inventory block: header, entry count, then that many {u16 id, u8 amount, u8 flags}. A block
    // whose entries do not fit logs "Inventory data damaged, ignoring it", changes nothing and gives false.
    bool Serialize(ByteReader& reader);
    // Writes the block in list order.
    void Serialize(std::vector<uint8_t>& out) const;

    InventoryItem* FindItem(int32_t id);
    const InventoryItem* FindItem(int32_t id) const;
    uint8_t GetAmount(int32_t id) const;
    // Returns the amount actually added (stacks stop at 99; gems are counted elsewhere and never stored).
    int32_t AddItem(int32_t id, int32_t amount);
    // Returns the amount left.
    int32_t RemoveItem(int32_t id, int32_t amount);
    // Drops the stack and empties the quick slots that held it.
    void EraseItem(int32_t id);

    void SetQuickSlot(int32_t index, int32_t id);
    uint16_t GetQuickSlot(int32_t index) const;
    void PushRecentItem(int32_t id);
    void ValidateQuickSlots();

    void Unequip(int32_t slot);
    // False when the item is not held or is no clothing.
    bool ToggleEquip(int32_t id);
    void UnequipAll();
    // Wears exactly these ids (0 = nothing), each at most once.
    void SetClothing(const uint16_t ids[kClothingSlotCount]);
    uint16_t GetClothing(int32_t slot) const;

    // Stable: fist, wrench, the rest by rarity, clothing last.
    void Sort();

    uint8_t GetHeader() const { return m_header; }
    const std::vector<InventoryItem>& GetEntries() const { return m_entries; }

private:
    // Null for an id the table does not hold.
    ItemInfo* Info(int32_t id) const;
    // The clothing slot of a clothing item, or -1 when the item is unknown, no clothing or names no slot.
    int32_t ClothingSlotOf(int32_t id, bool logRefusal) const;
    bool Holds(int32_t id) const;

    ItemInfoManager* m_items;
    uint8_t m_header = 0;
    uint16_t m_clothing[kClothingSlotCount] = {};
    std::vector<InventoryItem> m_entries;
    uint16_t m_quickSlots[kQuickSlotCount] = {};
};
