/*
 * Holds the tool bar's view of the player's items: a linear lookup over the entries, and four
 * quick slots with the fist in slot 0 and slots 1 to 3 kept most recent first.
 */
#include "source/gui/HudItems.h"

#include <algorithm>

namespace
{
constexpr int32_t kFist = 18;
constexpr int32_t kWrench = 32;
}  // namespace

const HudItemEntry* HudItems::Find(int32_t id) const
{
    for (const HudItemEntry& entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

int32_t HudItems::GetQuickSlot(int32_t index) const
{
    return index >= 0 && index < kQuickSlots ? m_quick[index] : 0;
}

void HudItems::SetQuickSlot(int32_t index, int32_t id)
{
    if (index >= 0 && index < kQuickSlots)
        m_quick[index] = id;
}

void HudItems::PushRecentItem(int32_t id)
{
    // Example: with slots {18, 5, 7, 9}, pushing 9 rotates it to slot 1 and gives {18, 9, 5, 7}.
    // Pushing 4, which is not present, brings slot 3 to the front and overwrites it, giving {18,
    // 4, 5, 7}.
    if (id == kFist || id == kWrench || id <= 0)
        return;
    int32_t* first = m_quick + 1;
    int32_t* last = m_quick + kQuickSlots;
    int32_t* at = std::find(first, last, id);
    if (at == last)
        at = last - 1;
    std::rotate(first, at, at + 1);
    *first = id;
}

void HudItems::Clear()
{
    m_entries.clear();
    m_quick[0] = kFist;
    std::fill(m_quick + 1, m_quick + kQuickSlots, 0);
}

HudItems& GetHudItems()
{
    static HudItems items;
    return items;
}
