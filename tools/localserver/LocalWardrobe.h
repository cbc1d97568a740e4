#pragma once

// The player's clothing on the local server: the player holds all of its clothing items and starts in cap,
// shirt, jeans and boots. Using a clothing item puts it on or takes it off, and a skin chosen in the options
// is kept. Every change reaches the client as "OnSetClothing" for the player's avatar.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/LocalClothing.h"

class GameTestServer;

class LocalWardrobe
{
public:
    static constexpr int kSlots = 6;
    static constexpr uint32_t kStartSkin = 0x8CA1D2FF;

    LocalWardrobe();

    // Inventory entries of the clothing items (u16 id, amount 1, flags with bit 0 for worn).
    void AppendInventoryEntries(std::vector<uint8_t>& entries) const;
    // "OnSetClothing" for the avatar with netId; sound asks the client for the change sound.
    void Send(GameTestServer& game, int32_t netId, bool sound) const;
    // Puts the item on (taking off what its slot held) or takes it off; false for an item that is no clothing.
    bool Toggle(uint16_t itemId);
    void SetSkin(uint32_t color) { m_skin = color; }

    uint16_t GetWorn(int slot) const { return slot >= 0 && slot < kSlots ? m_worn[slot] : 0; }
    uint32_t GetSkin() const { return m_skin; }

private:
    uint16_t m_worn[kSlots] = {};
    uint32_t m_skin = kStartSkin;
};
