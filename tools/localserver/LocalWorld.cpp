#include "tools/localserver/LocalWorld.h"

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestItems.h"

namespace
{
const uint8_t kWorldDataUpdateType = 4;
const size_t kMaxWorldNameLength = 24;
const uint8_t kTileEditType = 3;
const uint8_t kTileHitType = 8;
const uint8_t kObjectPickupType = 11;
const uint8_t kDroppedObjectType = 14;
const uint8_t kFistType = 0;
const uint8_t kBackgroundType = 12;
// Whole client update packets: the kind, then the 56-byte record.
const size_t kUpdatePacketSize = 60;
// The first row of ground; everything above is open air.
const uint32_t kGroundRow = 14;

uint16_t Id(TestItem item) { return static_cast<uint16_t>(item); }

int32_t I32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                                uint32_t(bytes[at + 3]) << 24);
}
}  // namespace

LocalWorld::LocalWorld(const std::vector<ItemDataRecord>& items)
    : m_tiles(kLocalWorldWidth * kLocalWorldHeight), m_items(items), m_hits(kLocalWorldWidth * kLocalWorldHeight)
{
    for (uint32_t y = kGroundRow; y < kLocalWorldHeight; y++)
        for (uint32_t x = 0; x < kLocalWorldWidth; x++)
        {
            At(x, y).foreground = Id(TestItem::Dirt);
            At(x, y).background = Id(TestItem::Wall);
        }

    // The house: a wall behind, a door out, a sign, and a lock whose area is the house.
    const uint32_t houseLeft = 4;
    const uint32_t houseRight = 10;
    const uint32_t houseTop = kGroundRow - 4;
    ServerTile& lock = At(houseLeft, kGroundRow - 1);
    lock.foreground = Id(TestItem::Lock);
    lock.flags = 0x1;
    lock.kind = ServerExtraKind::Lock;
    lock.value = kLocalLockOwner;
    lock.access = {kLocalLockGuest};
    const uint16_t lockIndex = static_cast<uint16_t>(houseLeft + (kGroundRow - 1) * kLocalWorldWidth);
    for (uint32_t y = houseTop; y < kGroundRow; y++)
        for (uint32_t x = houseLeft; x <= houseRight; x++)
        {
            ServerTile& tile = At(x, y);
            tile.background = Id(TestItem::Wall);
            if (&tile == &lock)
                continue;
            tile.flags |= 0x2;
            tile.lockParent = lockIndex;
            tile.secondLockParent = lockIndex;
        }
    ServerTile& door = At(houseLeft + 2, kGroundRow - 1);
    door.foreground = Id(TestItem::Door);
    door.flags |= 0x1;
    door.kind = ServerExtraKind::Door;
    door.text = "EXIT";
    ServerTile& sign = At(houseLeft + 4, kGroundRow - 1);
    sign.foreground = Id(TestItem::Sign);
    sign.flags |= 0x1;
    sign.kind = ServerExtraKind::Sign;
    sign.text = "Welcome to the local world.";
    At(houseRight, kGroundRow - 1).foreground = Id(TestItem::Lamp);
    for (uint32_t x = houseLeft; x <= houseRight; x++)
        At(x, houseTop).foreground = Id(TestItem::Crate);

    // Outside: a ripe apple tree, a bell, spikes in a pit, a ledge, a rail and a block whose sheet is missing.
    ServerTile& tree = At(14, kGroundRow - 1);
    tree.foreground = Id(TestItem::AppleSeed);
    tree.flags = 0x1;
    tree.kind = ServerExtraKind::Tree;
    tree.treeAge = 3600;
    tree.fruit = 3;
    At(17, kGroundRow - 1).foreground = Id(TestItem::Bell);
    At(20, kGroundRow).foreground = Id(TestItem::Spikes);
    for (uint32_t x = 23; x <= 25; x++)
        At(x, kGroundRow - 3).foreground = Id(TestItem::Ledge);
    for (uint32_t x = 28; x <= 33; x++)
        At(x, kGroundRow - 1).foreground = Id(TestItem::Rail);
    At(36, kGroundRow - 1).foreground = Id(TestItem::Missing);

    // Drops: gems and a stack of crates.
    const float row = float((kGroundRow - 1) * 32 + 8);
    m_objects.push_back({Id(TestItem::Gems), 19 * 32.0f, row, 5, 0, 1});
    m_objects.push_back({Id(TestItem::Crate), 21 * 32.0f + 8, row, 3, 0, 2});
    m_objects.push_back({Id(TestItem::AppleFruit), 26 * 32.0f, row, 1, 0, 3});
    m_lastObjectId = 3;
}

std::vector<uint8_t> LocalWorld::Blob(const std::string& name) const
{
    return WorldBlobWriter::Write(name, kLocalWorldWidth, kLocalWorldHeight, m_tiles, m_objects, m_lastObjectId);
}

void LocalWorld::Join(GameTestServer& game, const std::string& name) const
{
    ServerUpdateRecord record;
    record.packetType = kWorldDataUpdateType;
    // The name is the client's: kept short enough for the blob's 16-bit text length and the world select.
    game.SendUpdate(record, Blob(name.substr(0, kMaxWorldNameLength)));
}

uint8_t LocalWorld::TypeOf(uint32_t itemId) const
{
    return itemId < m_items.size() ? m_items[itemId].type : kFistType;
}

bool LocalWorld::HandleClientUpdate(GameTestServer& game, const std::vector<uint8_t>& packet)
{
    if (packet.size() < kUpdatePacketSize)
        return false;
    const uint8_t type = packet[4];
    if (type == kTileEditType)
        Edit(game, I32At(packet, 48), I32At(packet, 52), I32At(packet, 24), static_cast<uint32_t>(I32At(packet, 16)));
    else if (type == kObjectPickupType)
        PickUp(game, I32At(packet, 24));
    else
        return false;
    return true;
}

void LocalWorld::Edit(GameTestServer& game, int32_t x, int32_t y, int32_t itemId, uint32_t flags)
{
    if (x < 0 || y < 0 || x >= int32_t(kLocalWorldWidth) || y >= int32_t(kLocalWorldHeight) || itemId < 0 ||
        size_t(itemId) >= m_items.size())
        return;
    ServerTile& tile = At(uint32_t(x), uint32_t(y));
    uint8_t& hits = m_hits[size_t(x) + size_t(y) * kLocalWorldWidth];
    ServerUpdateRecord record;
    record.tileX = x;
    record.tileY = y;
    record.itemOrDelay = itemId;
    record.flags = flags & 0x10;
    if (TypeOf(uint32_t(itemId)) == kFistType)
    {
        const uint16_t layer = tile.foreground != 0 ? tile.foreground : tile.background;
        if (layer == 0)
            return;
        if (++hits < m_items[layer].hitsToBreak)
        {
            record.packetType = kTileHitType;
            record.itemOrDelay = 1;
            game.SendUpdate(record);
            return;
        }
        hits = 0;
        if (tile.foreground != 0)
        {
            ServerTile emptied;
            emptied.background = tile.background;
            tile = emptied;
        }
        else
            tile.background = 0;
    }
    else if (TypeOf(uint32_t(itemId)) == kBackgroundType)
    {
        if (tile.background != 0)
            return;
        tile.background = static_cast<uint16_t>(itemId);
    }
    else
    {
        if (tile.foreground != 0)
            return;
        tile.foreground = static_cast<uint16_t>(itemId);
    }
    record.packetType = kTileEditType;
    game.SendUpdate(record);
}

void LocalWorld::PickUp(GameTestServer& game, int32_t objectId)
{
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
    {
        if ((it->id & 0xFFFF) != (uint32_t(objectId) & 0xFFFF))
            continue;
        ServerUpdateRecord record;
        record.packetType = kDroppedObjectType;
        record.netId = -2;  // no avatar of this server's making collects it
        record.itemOrDelay = objectId;
        m_objects.erase(it);
        game.SendUpdate(record);
        return;
    }
}
