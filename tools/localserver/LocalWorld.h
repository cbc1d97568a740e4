#pragma once

// The local server's world: a small playable map built from the local item table, sent as a world blob when
// the client asks to join one.

#include <cstdint>
#include <string>
#include <vector>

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
    LocalWorld();

    // The blob of update type 4 for a world of this name.
    std::vector<uint8_t> Blob(const std::string& name) const;
    // "action|join_request" with "name|": sends the world blob.
    void Join(GameTestServer& game, const std::string& name) const;

    const std::vector<ServerTile>& GetTiles() const { return m_tiles; }
    const std::vector<ServerObject>& GetObjects() const { return m_objects; }
    uint32_t GetLastObjectId() const { return m_lastObjectId; }

private:
    ServerTile& At(uint32_t x, uint32_t y) { return m_tiles[x + y * kLocalWorldWidth]; }

    std::vector<ServerTile> m_tiles;
    std::vector<ServerObject> m_objects;
    // New drops are numbered as the client numbers them: last + 1.
    uint32_t m_lastObjectId = 0;
};
