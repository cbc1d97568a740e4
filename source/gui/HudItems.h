#pragma once

// What the tool bar needs of the player's items: the stacks in inventory order, the four quick slots and the
// recent-items push. Until the player's item store is wired to the game logic, the HUD keeps this small
// program-wide copy, which the inventory packet handling fills.

#include <cstdint>
#include <vector>

struct HudItemEntry
{
    int32_t id = 0;
    uint8_t amount = 0;
    bool worn = false;
};

class HudItems
{
public:
    static constexpr int32_t kQuickSlots = 4;

    void SetEntries(const std::vector<HudItemEntry>& entries) { m_entries = entries; }
    const std::vector<HudItemEntry>& GetEntries() const { return m_entries; }
    // Null when the player does not own the item.
    const HudItemEntry* Find(int32_t id) const;
    bool Owns(int32_t id) const { return Find(id) != nullptr; }

    int32_t GetQuickSlot(int32_t index) const;
    void SetQuickSlot(int32_t index, int32_t id);
    // Puts the item first among slots 1 to 3 (slot 0 keeps the fist or wrench); the fist and wrench go nowhere.
    void PushRecentItem(int32_t id);
    void Clear();

private:
    std::vector<HudItemEntry> m_entries;
    int32_t m_quick[kQuickSlots] = {18, 0, 0, 0};
};

HudItems& GetHudItems();
