#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "source/Server/WorldObjectMap.h"
#include "source/Server/WorldTileMap.h"
#include "vantor/core/ByteReader.h"

class ItemInfoManager;
struct ItemInfo;
struct KrellUpdatePacket;

enum class WorldPacketType : uint8_t
{
    TileEdit = 3,
    WorldData = 4,
    TileRefresh = 5,
    TileRefreshList = 6,
    TileHit = 8,
    TreeUpdate = 12,
    DroppedObjectChange = 14,
    LockArea = 15
};

// The client's copy of the world the player is in, built from the server's world blob and changed only by
// the server's update packets.
class World
{
public:
    // The clock of tile damage, trees and drops; by default the app's preferred clock.
    using TickSource = uint32_t (*)();
    explicit World(ItemInfoManager& items, TickSource clock = &AppPreferredTickMs);
    virtual ~World();

    // Reads a world blob of exactly size bytes (bytes after the objects are ignored). A damaged blob logs
    // "World data damaged at byte %d, ignoring it", leaves the world empty and gives false.
    bool Load(const uint8_t* data, size_t size, bool networkForm);
    // Types 3, 8, 12, 14 and 15; false for a tree update on a non-tree and a failed object change.
    bool HandlePacket(const KrellUpdatePacket& packet);
    // Type 3 and type 8 on their own: true when applied (on the map, a known item), for the sounds that follow.
    bool EditTile(const KrellUpdatePacket& packet);
    bool HitTile(const KrellUpdatePacket& packet);
    // Type 5: one tile record for (x, y); false when the record is short or damaged or names an unknown item.
    bool RefreshTile(int32_t x, int32_t y, const uint8_t* data, size_t size);
    // Type 6: {int32 x, int32 y, record} ... up to x = -1; off-map records and records naming an unknown item
    // are read and dropped.
    void RefreshTileList(const uint8_t* data, size_t size);
    void Clear();
    std::string GetName() const { return m_name; }

    WorldTileMap& GetTileMap() { return m_tileMap; }
    WorldObjectMap& GetObjects() { return m_objects; }
    uint16_t GetVersion() const { return m_version; }
    uint32_t GetFlags() const { return m_flags; }

    // The item of a tile layer, or null for an id the item table does not hold (logged once per id).
    ItemInfo* GetItem(uint16_t itemId);
    uint32_t Now() const { return m_clock(); }
    // The app's current tick on its preferred clock (0 without an app).
    static uint32_t AppPreferredTickMs();

private:
    // An id the table does not hold: logged with the reason, true when the id is unknown.
    bool RejectUnknownItem(int32_t itemId, const char* what);
    // Whether the tile record ahead of the reader names an unknown item (read from a copy, so the caller's reader
    // stays before the record); such a refresh is logged and ignored.
    bool RefreshNamesUnknownItem(ByteReader record);

    ItemInfoManager& m_items;
    TickSource m_clock;
    WorldTileMap m_tileMap;
    WorldObjectMap m_objects;
    uint16_t m_version = 0;
    std::string m_name;
    uint32_t m_flags = 0;
    std::set<uint16_t> m_loggedUnknownIds;
};
