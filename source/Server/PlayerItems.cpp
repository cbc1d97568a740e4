/*
 * Keeps the player's inventory stacks, worn clothing and tool-bar quick slots, read from and
 * written back to the server's inventory block. Serialize(reader) rebuilds the stacks and derives
 * the clothing array from each stack's worn flag, then empties quick slots naming items no longer
 * held. ToggleEquip, Unequip and SetClothing change worn flags and the clothing array together.
 * EraseItem also empties quick slots that held the erased id. Item kinds and clothing slots come
 * from the item table through Info, so an id the table lacks never enters the clothing array.
 */
#include "source/Server/PlayerItems.h"

#include <algorithm>
#include <iterator>

#include "source/Server/ItemInfo.h"
#include "source/Server/ItemInfoManager.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"

namespace
{
constexpr int32_t kFistId = static_cast<int32_t>(SpecialItemId::Fist);
constexpr int32_t kWrenchId = static_cast<int32_t>(SpecialItemId::Wrench);
constexpr int32_t kGemsId = static_cast<int32_t>(SpecialItemId::Gems);
// Bytes per entry in the block: a two-byte id, then the amount, then the flags.
constexpr size_t kEntrySize = 4;

// Ids must fit the u16 that stores them; 65536 would otherwise wrap to 0.
bool IsItemId(int32_t id) { return id >= 0 && id <= 0xFFFF; }
}  // namespace

// Slot 0 starts as the fist; slots 1 to 3 start empty.
PlayerItems::PlayerItems(ItemInfoManager* items) : m_items(items) { m_quickSlots[0] = kFistId; }

ItemInfo* PlayerItems::Info(int32_t id) const { return m_items ? m_items->GetItemSafe(id) : nullptr; }

int32_t PlayerItems::ClothingSlotOf(int32_t id, bool logRefusal) const
{
    const ItemInfo* info = Info(id);
    if (!info || info->type != static_cast<int32_t>(ItemType::Clothing))
    {
        if (logRefusal)
            DebugLog("Tried to equipment item %d, a non clothes item?", id);
        return -1;
    }
    // The slot comes from the server's item data: only the six slots there are may be indexed.
    if (info->clothingSlot < 0 || info->clothingSlot >= kClothingSlotCount)
    {
        if (logRefusal)
            DebugLog("Item %d names clothing slot %d, which does not exist; not wearing it", id, info->clothingSlot);
        return -1;
    }
    return info->clothingSlot;
}

bool PlayerItems::Serialize(ByteReader& reader)
{
    // Every byte is taken before any member changes. With a count of 3, Take asks for 12 bytes; if
    // only 10 remain, the reader fails and the old inventory stays as it was.
    const uint8_t header = reader.ReadU8();
    const uint8_t count = reader.ReadU8();
    const uint8_t* entries = reader.Take(size_t(count) * kEntrySize);
    // With a count of 0 nothing is read, so a null pointer from Take is accepted then.
    if (reader.Failed() || (count > 0 && !entries))
    {
        DebugLog("Inventory data damaged, ignoring it");
        return false;
    }
    m_header = header;
    m_entries.clear();
    // Clothing is rebuilt only from the worn flags in this block. When two worn items name the
    // same slot, the later entry wins the slot, though both keep their flag.
    std::fill(std::begin(m_clothing), std::end(m_clothing), uint16_t(0));
    // A second reader bounded to exactly the taken bytes, so the entry reads cannot run past them.
    ByteReader list(entries, size_t(count) * kEntrySize);
    for (uint8_t i = 0; i < count; i++)
    {
        InventoryItem item;
        item.itemId = list.ReadU16();
        item.amount = list.ReadU8();
        item.flags = list.ReadU8();
        m_entries.push_back(item);
        if (!item.IsWorn())
            continue;
        const int32_t slot = ClothingSlotOf(item.itemId, true);
        if (slot >= 0)
            m_clothing[slot] = item.itemId;
    }
    // ValidateQuickSlots also empties slot 0 when the fist is not a held stack, so slot 0 is set
    // back to the fist afterwards, even if it held the wrench.
    ValidateQuickSlots();
    m_quickSlots[0] = kFistId;
    return true;
}

void PlayerItems::Serialize(std::vector<uint8_t>& out) const
{
    out.push_back(m_header);
    out.push_back(static_cast<uint8_t>(m_entries.size()));
    for (const InventoryItem& item : m_entries)
    {
        // The id is written low byte first.
        out.push_back(static_cast<uint8_t>(item.itemId & 0xFF));
        out.push_back(static_cast<uint8_t>(item.itemId >> 8));
        out.push_back(item.amount);
        out.push_back(item.flags);
    }
}

InventoryItem* PlayerItems::FindItem(int32_t id)
{
    for (InventoryItem& item : m_entries)
        if (item.itemId == id)
            return &item;
    return nullptr;
}

const InventoryItem* PlayerItems::FindItem(int32_t id) const
{
    for (const InventoryItem& item : m_entries)
        if (item.itemId == id)
            return &item;
    return nullptr;
}

uint8_t PlayerItems::GetAmount(int32_t id) const
{
    for (const InventoryItem& item : m_entries)
        if (item.itemId == id)
            return item.amount;
    return 0;
}

bool PlayerItems::Holds(int32_t id) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const InventoryItem& item) { return item.itemId == id; });
}

int32_t PlayerItems::AddItem(int32_t id, int32_t amount)
{
    // Gems are counted by the game logic; nothing (not even an empty stack) is made for no amount.
    if (id == kGemsId || amount <= 0 || !IsItemId(id))
        return 0;
    InventoryItem* item = FindItem(id);
    if (!item)
    {
        // A new stack goes at the end of the list with amount 0 and not worn. The clamping below
        // then fills it.
        m_entries.push_back(InventoryItem{static_cast<uint16_t>(id), 0, 0});
        item = &m_entries.back();
    }
    // Holding 95 and adding 10: 95 + 10 exceeds 99, so only 4 are added and 4 is returned.
    if (item->amount + amount > kMaxStackAmount)
        amount = kMaxStackAmount - item->amount;
    // A stack the server sent above 99 (for example 200) would give 99 - 200 = -101 here. That is
    // taken as nothing added.
    if (amount < 0)
        amount = 0;
    item->amount = static_cast<uint8_t>(item->amount + amount);
    return amount;
}

int32_t PlayerItems::RemoveItem(int32_t id, int32_t amount)
{
    InventoryItem* item = FindItem(id);
    if (!item)
    {
        DebugLog("Error, can't remove item %d from inventory, they don't have it", id);
        return 0;
    }
    // Holding 5 and removing 7 logs and removes all 5. The stack is then erased and 0 returned.
    // Removing 2 leaves 3 and returns 3.
    if (amount > item->amount)
    {
        DebugLog("Error, can't remove all %d items of type %d from inventory", amount, id);
        amount = item->amount;
    }
    // A negative amount removes nothing. A stack already at amount 0 still matches the next test
    // and is erased.
    if (amount < 0)
        amount = 0;
    if (amount == item->amount)
    {
        EraseItem(id);
        return 0;
    }
    item->amount = static_cast<uint8_t>(item->amount - amount);
    return item->amount;
}

void PlayerItems::EraseItem(int32_t id)
{
    // Erases every stack with this id, including duplicates the server sent.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [id](const InventoryItem& item) { return item.itemId == id; }),
                    m_entries.end());
    for (uint16_t& slot : m_quickSlots)
        if (slot == id)
            slot = 0;
}

void PlayerItems::SetQuickSlot(int32_t index, int32_t id)
{
    // Out-of-range indexes or ids are ignored. Unlike PushRecentItem, this may put any id in slot
    // 0.
    if (index >= 0 && index < kQuickSlotCount && IsItemId(id))
        m_quickSlots[index] = static_cast<uint16_t>(id);
}

uint16_t PlayerItems::GetQuickSlot(int32_t index) const
{
    return index >= 0 && index < kQuickSlotCount ? m_quickSlots[index] : 0;
}

void PlayerItems::PushRecentItem(int32_t id)
{
    // Gems are counted, never held.
    if (id <= 0 || !IsItemId(id) || id == kGemsId)
        return;
    // Fist and wrench only ever replace slot 0; they never enter the recent slots.
    if (id == kFistId || id == kWrenchId)
    {
        m_quickSlots[0] = static_cast<uint16_t>(id);
        return;
    }
    const ItemInfo* info = Info(id);
    // Clothing never enters the bar. An id the table does not know does enter it.
    if (info && info->type == static_cast<int32_t>(ItemType::Clothing))
        return;
    // A slot that already holds the id wins over an empty one before it, so the bar never shows it twice.
    for (int32_t i = 1; i < kQuickSlotCount; i++)
        if (m_quickSlots[i] == id)
            return;
    // The first empty recent slot takes the id.
    for (int32_t i = 1; i < kQuickSlotCount; i++)
    {
        if (m_quickSlots[i] == 0)
        {
            m_quickSlots[i] = static_cast<uint16_t>(id);
            return;
        }
    }
    // With the bar full, slot 1 drops out and the rest shift left: [fist, A, B, C] after pushing D
    // is [fist, B, C, D].
    for (int32_t i = 1; i < kQuickSlotCount - 1; i++)
        m_quickSlots[i] = m_quickSlots[i + 1];
    m_quickSlots[kQuickSlotCount - 1] = static_cast<uint16_t>(id);
}

void PlayerItems::ValidateQuickSlots()
{
    // Slot 0 is checked too, so a fist or wrench that is not a held stack is emptied here.
    for (uint16_t& slot : m_quickSlots)
        if (slot != 0 && !Holds(slot))
            slot = 0;
}

void PlayerItems::Unequip(int32_t slot)
{
    if (slot < 0 || slot >= kClothingSlotCount || m_clothing[slot] == 0)
        return;
    // Only the first stack with this id loses its worn flag. The slot is emptied even when no
    // stack is found.
    InventoryItem* item = FindItem(m_clothing[slot]);
    if (item)
        item->flags = static_cast<uint8_t>(item->flags & ~InventoryItem::kWornFlag);
    else
        DebugLog("Can't remove item %d as clothing, don't have it", m_clothing[slot]);
    m_clothing[slot] = 0;
}

bool PlayerItems::ToggleEquip(int32_t id)
{
    InventoryItem* item = FindItem(id);
    if (!item)
    {
        DebugLog("Can't toggle item %d as clothing, don't have it", id);
        return false;
    }
    const int32_t slot = ClothingSlotOf(id, true);
    if (slot < 0)
        return false;
    if (item->IsWorn())
    {
        item->flags = static_cast<uint8_t>(item->flags & ~InventoryItem::kWornFlag);
        // Taking off empties the slot only if the slot names this id. Another item worn there
        // stays.
        if (m_clothing[slot] == id)
            m_clothing[slot] = 0;
        return true;
    }
    // Putting on first takes off whatever occupies the item's slot, flag included.
    Unequip(slot);
    // Unequip may have touched the list's flags, never its layout; the pointer still holds.
    item->flags = static_cast<uint8_t>(item->flags | InventoryItem::kWornFlag);
    m_clothing[slot] = static_cast<uint16_t>(id);
    return true;
}

void PlayerItems::UnequipAll()
{
    for (int32_t slot = 0; slot < kClothingSlotCount; slot++)
        Unequip(slot);
}

void PlayerItems::SetClothing(const uint16_t ids[kClothingSlotCount])
{
    // Slots are taken from each item's own data, not from its index in ids. Two ids naming one
    // slot leave the later one worn. Ids not held or not clothing are logged and skipped by
    // ToggleEquip.
    UnequipAll();
    for (int32_t i = 0; i < kClothingSlotCount; i++)
    {
        if (ids[i] == 0)
            continue;
        // Listed twice: the second toggle would take it off again.
        const InventoryItem* item = FindItem(ids[i]);
        if (item && item->IsWorn())
            continue;
        ToggleEquip(ids[i]);
    }
}

uint16_t PlayerItems::GetClothing(int32_t slot) const
{
    return slot >= 0 && slot < kClothingSlotCount ? m_clothing[slot] : 0;
}

void PlayerItems::Sort()
{
    // Ids the table lacks sort with the key of a default ItemInfo.
    const ItemInfo plain;
    auto key = [&](const InventoryItem& item) {
        const ItemInfo* info = Info(item.itemId);
        return ItemSortKey(info ? *info : plain);
    };
    // The key is looked up on every comparison. Being stable, equal keys keep their list order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [&](const InventoryItem& a, const InventoryItem& b) { return key(a) < key(b); });
}
