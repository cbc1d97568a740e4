#pragma once

// The local server's world: a small playable map built from the local item table, sent as a world blob when
// the client asks to join one. It answers the client's tile edits (punches break a layer after the item's hits,
// placements fill an empty layer) and pick-ups, and keeps the changes for the next join.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/WorldBlobWriter.h"

class GameTestServer;

// Map size of the local world.
constexpr uint32_t kLocalWorldWidth = 40;
constexpr uint32_t kLocalWorldHeight = 24;
// The lock's owner and the one other user it lets in.
constexpr uint32_t kLocalLockOwner = 1;
constexpr uint32_t kLocalLockGuest = 2;

class LocalWorld
{
public:
    // Builds the map (ground, a house behind a lock, a tree, a bell, a lamp, spikes, a ledge, a rail, gems).
    explicit LocalWorld(const std::vector<ItemDataRecord>& items);

    // The blob of update type 4 for a world of this name.
    std::vector<uint8_t> Blob(const std::string& name) const;
    // "action|join_request" with "name|": sends the world blob.
    void Join(GameTestServer& game, const std::string& name) const;
    // An update packet from the client (kind 4, whole): tile edits (type 3) and pick-ups (type 11) are answered;
    // false for anything else.
    bool HandleClientUpdate(GameTestServer& game, const std::vector<uint8_t>& packet);

    const std::vector<ServerTile>& GetTiles() const { return m_tiles; }
    const std::vector<ServerObject>& GetObjects() const { return m_objects; }
    uint32_t GetLastObjectId() const { return m_lastObjectId; }

private:
    ServerTile& At(uint32_t x, uint32_t y) { return m_tiles[x + y * kLocalWorldWidth]; }
    uint8_t TypeOf(uint32_t itemId) const;
    void Edit(GameTestServer& game, int32_t x, int32_t y, int32_t itemId, uint32_t flags);
    void PickUp(GameTestServer& game, int32_t objectId);

    std::vector<ServerTile> m_tiles;
    std::vector<ServerObject> m_objects;
    // New drops are numbered as the client numbers them: last + 1.
    uint32_t m_lastObjectId = 0;
    std::vector<ItemDataRecord> m_items;
    // Punches each tile took since its last break.
    std::vector<uint8_t> m_hits;

};
