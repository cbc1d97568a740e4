/*
 * Keeps one worn item id per clothing slot and a skin colour. The constructor fills the slots from
 * the clothing table, and Toggle and SetSkin change only this state. AppendInventoryEntries and
 * Send then report the current state to the client.
 */
#include "tools/localserver/LocalWardrobe.h"

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"

namespace
{
const LocalClothingItem* FindClothing(uint16_t id)
{
    for (const LocalClothingItem& item : kLocalClothing)
        if (item.id == id)
            return &item;
    return nullptr;
}
}  // namespace

LocalWardrobe::LocalWardrobe()
{
    // Each table item whose slot is at most Feet is worn at the start; when several items share a
    // slot, the last one in the table wins.
    for (const LocalClothingItem& item : kLocalClothing)
        if (item.slot <= ClothingSlot::Feet)
            m_worn[static_cast<int>(item.slot)] = item.id;
}

void LocalWardrobe::AppendInventoryEntries(std::vector<uint8_t>& entries) const
{
    for (const LocalClothingItem& item : kLocalClothing)
    {
        const bool worn = m_worn[static_cast<int>(item.slot)] == item.id;
        // Four bytes per item: the id's low byte first (0x0123 gives 0x23, 0x01), then amount 1,
        // then 1 when that id is the one worn in its slot.
        entries.insert(entries.end(), {uint8_t(item.id & 0xFF), uint8_t(item.id >> 8), 1, uint8_t(worn ? 1 : 0)});
    }
}

void LocalWardrobe::Send(GameTestServer& game, int32_t netId, bool sound) const
{
    game.SendRemoteCall(RemoteCall("OnSetClothing")
                            .Vector3(1, m_worn[0], m_worn[1], m_worn[2])
                            .Vector3(2, m_worn[3], m_worn[4], m_worn[5])
                            .Uint32(3, m_skin)
                            .Uint32(4, sound ? 1 : 0),
                        -1, netId);
}

bool LocalWardrobe::Toggle(uint16_t itemId)
{
    const LocalClothingItem* item = FindClothing(itemId);
    if (!item)
        return false;
    uint16_t& slot = m_worn[static_cast<int>(item->slot)];
    // Toggling the worn item empties its slot (0); any other clothing item replaces what the slot
    // held.
    slot = slot == itemId ? 0 : itemId;
    return true;
}
