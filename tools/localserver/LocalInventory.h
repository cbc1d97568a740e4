#pragma once

// What the player holds on the local server: the fist and the wrench, the blocks, backgrounds and seeds, and
// the gem count. Pick-ups add to it and placements take from it, so the inventory the client is sent on the next
// logon is the one the player played with; the clothing comes from the wardrobe.

#include <cstdint>
#include <utility>
#include <vector>

class LocalWardrobe;

class LocalInventory
{
public:
    // The stack limit the client keeps too.
    static constexpr int kMaxStack = 99;

    // The fist, the wrench, dirt, cave background and apple seeds, and the starting gems.
    LocalInventory();

    // Adds up to the stack limit; returns how many were added.
    int Add(uint16_t itemId, int amount);
    // Takes one away; false when none is held.
    bool TakeOne(uint16_t itemId);
    int GetAmount(uint16_t itemId) const;

    void AddGems(int amount) { m_gems += amount; }
    int32_t GetGems() const { return m_gems; }

    // The inventory block of update type 9: header, entry count, then u16 item id, amount and flags per entry,
    // the clothing last with bit 0 of its flags for what is worn.
    std::vector<uint8_t> Block(const LocalWardrobe& wardrobe) const;

private:
    std::vector<std::pair<uint16_t, int>> m_items;
    int32_t m_gems;
};
