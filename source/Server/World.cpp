/*
 * Keeps the client's copy of a world: a header, a tile map and a list of dropped objects. Load
 * fills it from a world blob, and refresh records and update packets then change it. Input is read
 * through a ByteReader, and short or damaged input is logged and otherwise ignored. Packet
 * handlers check that coordinates lie on the map and that item ids exist in the item table before
 * changing anything. Tile damage, tree ages and drop fades take their time from the injected clock
 * through Now.
 */
#include "source/Server/World.h"

#include "source/Server/ItemInfoManager.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"

// The tile map gets a reference to this world while it is still being built and uses it for item
// lookups through GetItem.
World::World(ItemInfoManager& items, TickSource clock) : m_items(items), m_clock(clock), m_tileMap(*this) {}

World::~World() = default;

uint32_t World::AppPreferredTickMs()
{
    BaseApp* app = GetLiveBaseApp();
    return app ? app->GetTickMs(app->GetPreferredTiming()) : 0;
}

ItemInfo* World::GetItem(uint16_t itemId)
{
    ItemInfo* item = m_items.GetItemSafe(itemId);
    // Id 0 means an empty layer and is never logged. The set insert succeeds only the first time
    // an id is seen, so each unknown id is logged once per World.
    if (!item && itemId != 0 && m_loggedUnknownIds.insert(itemId).second)
        DebugLog("World names item %d, which the item data does not hold", itemId);
    return item;
}

bool World::RejectUnknownItem(int32_t itemId, const char* what)
{
    // Id 0 is always accepted, so a packet naming the empty item passes.
    if (itemId == 0 || m_items.GetItemSafe(itemId))
        return false;
    DebugLog("%s names unknown item %d; ignoring it", what, itemId);
    return true;
}

void World::Clear()
{
    m_version = 0;
    m_flags = 0;
    m_name.clear();
    m_tileMap.Clear();
    m_objects.Clear();
}

bool World::Load(const uint8_t* data, size_t size, bool networkForm)
{
    // Starting from an empty world means a failed load cannot leave old and new data mixed.
    Clear();
    ByteReader reader(data, size);
    uint32_t start = Now();
    m_version = reader.ReadU16();
    m_flags = reader.ReadU32();
    m_name = reader.ReadShortText();
    // Each section is read only when the ones before it succeeded, so a failed header skips the
    // tiles and the objects.
    bool ok = !reader.Failed() && m_tileMap.Read(reader, networkForm);
    if (ok)
    {
        DebugLog("loading tiles took %d ms - (%s, line %d)", static_cast<int32_t>(Now() - start), __FILE__, __LINE__);
        start = Now();
        ok = m_objects.Read(reader);
    }
    if (!ok)
    {
        DebugLog("World data damaged at byte %d, ignoring it", static_cast<int32_t>(reader.Offset()));
        // Cleared again so that a half-read tile map or object list never stays in place.
        Clear();
        return false;
    }
    DebugLog("loading objects took %d ms - (%s, line %d)", static_cast<int32_t>(Now() - start), __FILE__, __LINE__);
    size_t memory = sizeof(Tile) * static_cast<size_t>(m_tileMap.GetTileCount()) + m_objects.GetMemoryUse();
    DebugLog("Loaded map, %d bytes, decompressed. %d cells and %d objects. It's still taking %d bytes of mem though.",
             static_cast<int32_t>(reader.Offset()), m_tileMap.GetTileCount(),
             static_cast<int32_t>(m_objects.GetObjects().size()), static_cast<int32_t>(memory));
    // This runs only after a full load. It gives each tile its coordinates and index and then its
    // draw variants, which need every neighbour already read.
    m_tileMap.PrepareTiles();
    return true;
}

bool World::RefreshNamesUnknownItem(ByteReader record)
{
    const uint16_t foreground = record.ReadU16();
    const uint16_t background = record.ReadU16();
    // A record too short to hold both ids gives false here. The real read below then meets the
    // same shortage and reports it as damage.
    return !record.Failed() &&
           (RejectUnknownItem(foreground, "Tile refresh") || RejectUnknownItem(background, "Tile refresh"));
}

bool World::RefreshTile(int32_t x, int32_t y, const uint8_t* data, size_t size)
{
    Tile* tile = m_tileMap.GetTile(x, y);
    if (!tile)
        return false;
    ByteReader reader(data, size);
    // The check reads from a copy, so reader is still at the start of the record and the tile
    // reads all of it.
    if (RefreshNamesUnknownItem(reader))
        return false;
    if (!tile->Read(reader, *this, true))
    {
        DebugLog("Tile data damaged at byte %d, ignoring it", static_cast<int32_t>(reader.Offset()));
        return false;
    }
    // Only the refreshed tile takes a new variant; its neighbours keep theirs until their own refresh or edit.
    m_tileMap.UpdateVariants(x, y);
    return true;
}

void World::RefreshTileList(const uint8_t* data, size_t size)
{
    ByteReader reader(data, size);
    while (true)
    {
        int32_t x = reader.ReadI32();
        int32_t y = reader.ReadI32();
        // An x of -1 ends the list. A header too short to read also ends it, without a log line.
        if (reader.Failed() || x == -1)
            break;
        Tile* tile = m_tileMap.GetTile(x, y);
        // An off-map record, or one naming an item the table does not hold, is read and dropped so the rest
        // still applies.
        Tile scratch;
        if (!tile || RefreshNamesUnknownItem(reader))
            tile = &scratch;
        if (!tile->Read(reader, *this, true))
        {
            DebugLog("Tile data damaged at byte %d, ignoring it", static_cast<int32_t>(reader.Offset()));
            // After a damaged record the start of the next one is unknown, so the rest of the list
            // is dropped; records already read stay applied.
            break;
        }
    }
    // Variants are recomputed for the whole map once, after all records, because any record may
    // change how its neighbours join.
    m_tileMap.UpdateAllVariants();
}

bool World::EditTile(const KrellUpdatePacket& packet)
{
    // SetTile takes a 16-bit id, so values outside 0 .. 0xFFFF are refused rather than cut down.
    if (packet.itemOrDelay < 0 || packet.itemOrDelay > 0xFFFF || RejectUnknownItem(packet.itemOrDelay, "Tile edit"))
        return false;
    if (!m_tileMap.SetTile(packet.tileX, packet.tileY, static_cast<uint16_t>(packet.itemOrDelay)))
        return false;
    Tile* tile = m_tileMap.GetTile(packet.tileX, packet.tileY);
    if (tile->IsTree())
    {
        // For a tree, count 1 sets the tree bit and count2 becomes the fruit value.
        tile->SetFlag(TileFlag::TreeBit, packet.count == 1);
        tile->SetFlag(TileFlag::TreeScaled, true);
        tile->extra->fruit = packet.count2;
    }
    // Bit 0x10 of the packet flags marks the tile as facing left; nothing here clears that flag.
    if (packet.flags & 0x10)
        tile->SetFlag(TileFlag::FacingLeft, true);
    return true;
}

bool World::HitTile(const KrellUpdatePacket& packet)
{
    Tile* tile = m_tileMap.GetTile(packet.tileX, packet.tileY);
    if (!tile)
        return false;
    tile->Punch(packet.itemOrDelay, *this, Now());
    return true;
}

bool World::HandlePacket(const KrellUpdatePacket& packet)
{
    switch (static_cast<WorldPacketType>(packet.packetType))
    {
    case WorldPacketType::TileEdit:
        // Edits and hits report true even when refused; the results of EditTile and HitTile are
        // not passed on here.
        EditTile(packet);
        return true;
    case WorldPacketType::TileHit:
        HitTile(packet);
        return true;
    case WorldPacketType::TreeUpdate:
    {
        Tile* tile = m_tileMap.GetTile(packet.tileX, packet.tileY);
        if (!tile || !tile->IsTree())
            return false;
        if (packet.value == -1)
        {
            // A value of -1 removes the tree by emptying the foreground.
            tile->SetForeground(0, 0, *this);
            return true;
        }
        // Only the low byte of itemOrDelay is kept as the fruit value.
        tile->extra->fruit = static_cast<uint8_t>(packet.itemOrDelay & 0xFF);
        tile->SetFlag(TileFlag::TreeBit, packet.count == 1);
        tile->SetFlag(TileFlag::TreeScaled, packet.count2 == 1);
        // Value 1 is a hit on the tree, not an age.
        if (packet.value != 1)
            tile->extra->SetAge(packet.value, Now());
        return true;
    }
    case WorldPacketType::DroppedObjectChange:
        // A netId of -1 announces a new drop whose item is in itemOrDelay. Any other netId removes
        // the object whose id is in itemOrDelay.
        if (packet.netId == -1)
        {
            if (RejectUnknownItem(packet.itemOrDelay, "New drop"))
                return false;
            if (!IsSaneWorldPosition(packet.x, packet.y))
            {
                DebugLog("New drop at %g, %g, outside the world; ignoring it", packet.x, packet.y);
                return false;
            }
            m_objects.Add(static_cast<uint16_t>(packet.itemOrDelay), packet.x, packet.y,
                          ClampDropAmount(packet.floatValue), packet.objectFlags, Now());
            return true;
        }
        return m_objects.Remove(static_cast<uint32_t>(packet.itemOrDelay));
    case WorldPacketType::LockArea:
        m_tileMap.ApplyLock(packet);
        return true;
    default:
        // Unknown types are logged but still reported as handled.
        DebugLog("Don't know how to handle net game packet type %d yet", packet.packetType);
        return true;
    }
}
