/*
 * Keeps the held items as an ordered list of item id and count pairs, starting with five stacks;
 * Add and TakeOne change it in place, and Block writes it in that order, followed by the
 * wardrobe's clothing entries.
 */
#include "tools/localserver/LocalInventory.h"

#include <algorithm>

#include "tests/support/server/TestItems.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalWardrobe.h"

LocalInventory::LocalInventory()
    : m_items{{uint16_t(TestItem::Fist), 1},
              {uint16_t(TestItem::Wrench), 1},
              {uint16_t(TestItem::Dirt), 50},
              {uint16_t(TestItem::Wall), 20},
              {uint16_t(TestItem::AppleSeed), 5}},
      m_gems(kLocalStartingGems)
{}

int LocalInventory::Add(uint16_t itemId, int amount)
{
    auto held = std::find_if(m_items.begin(), m_items.end(), [itemId](const auto& e) { return e.first == itemId; });
    if (held == m_items.end())
        held = m_items.insert(m_items.end(), {itemId, 0});
    // Example: with 95 held and 10 offered, clamp(10, 0, 4) adds 4; a negative amount adds 0.
    const int added = std::clamp(amount, 0, kMaxStack - held->second);
    held->second += added;
    return added;
}

bool LocalInventory::TakeOne(uint16_t itemId)
{
    auto held = std::find_if(m_items.begin(), m_items.end(), [itemId](const auto& e) { return e.first == itemId; });
    if (held == m_items.end() || held->second <= 0)
        return false;
    // An emptied stack is removed, so Block does not list it.
    if (--held->second == 0)
        m_items.erase(held);
    return true;
}

int LocalInventory::GetAmount(uint16_t itemId) const
{
    for (const auto& entry : m_items)
        if (entry.first == itemId)
            return entry.second;
    return 0;
}

std::vector<uint8_t> LocalInventory::Block(const LocalWardrobe& wardrobe) const
{
    std::vector<uint8_t> entries;
    for (const auto& entry : m_items)
    {
        const uint8_t flags = 0;
        entries.insert(entries.end(),
                       {uint8_t(entry.first & 0xFF), uint8_t(entry.first >> 8), uint8_t(entry.second), flags});
    }
    wardrobe.AppendInventoryEntries(entries);
    std::vector<uint8_t> block;
    block.reserve(2 + entries.size());
    block.push_back(0);
    // Entries are four bytes each, so the count is the byte length over four, the wardrobe's
    // entries included.
    block.push_back(uint8_t(entries.size() / 4));
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}
