#pragma once

// A world of the local server: a small map built from the local item table, sent as a world blob when the
// player enters it. It answers the player's tile edits as a game server does (a punch hits, and breaks a layer
// after the item's hits; a placement takes the item from the inventory; a seed becomes a tree, and a ripe tree
// gives its fruit when punched), drops an item now and then where a block broke, answers pick-ups for the
// player, and keeps every change for the next visit.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/WorldBlobWriter.h"

class GameTestServer;
class LocalInventory;

// Map size of the first world.
constexpr uint32_t kLocalWorldWidth = 40;
constexpr uint32_t kLocalWorldHeight = 24;
// The first world's lock: its owner, the player (the server's one user); it lets nobody else in.
constexpr uint32_t kLocalLockOwner = 1;
// The small second world behind the first world's door.
constexpr const char* kLocalGardenName = "GARDEN";
// Every third block broken drops something: its seed when it has one and the block itself in turn.
constexpr uint32_t kLocalDropEvery = 3;

class LocalWorld
{
public:
    // The first world: ground, a house behind a lock with a sign and a door to the garden, a ripe tree, a bell,
    // a lamp, spikes, a ledge, a rail, a block whose sheet is missing, and gems, crates and an apple to pick up.
    static LocalWorld First(const std::vector<ItemDataRecord>& items);
    // The garden: a patch of ground with a young tree, a few gems, and a door back to where the player came
    // from.
    static LocalWorld Garden(const std::vector<ItemDataRecord>& items);

    // The blob of update type 4 for this world under the given name, and the packet that carries it.
    std::vector<uint8_t> Blob(const std::string& name) const;
    void Send(GameTestServer& game, const std::string& name) const;

    // Where an avatar appears: the world's start, or in front of its first door.
    float GetStartX() const { return m_startX; }
    float GetStartY() const { return m_startY; }
    float GetDoorX() const;
    float GetDoorY() const;
    // The world a door leads to ("" where it leads back to where the player came from); null for no door.
    const std::string* DoorTarget(int32_t x, int32_t y) const;
    // The label of the doors that lead back.
    void LabelWayBack(const std::string& world);

    const ServerTile* GetTile(int32_t x, int32_t y) const;
    // Whether a sign stands anywhere in the world now.
    bool HasSign() const;
    // The text of the sign at (x, y), sent to the client as a tile refresh; false when no sign is there.
    bool SetSignText(GameTestServer& game, int32_t x, int32_t y, const std::string& text);

    // The player's tile edit with the fist or an item to place; netId is the player's avatar.
    void Edit(GameTestServer& game, int32_t x, int32_t y, int32_t itemId, bool facingLeft, int32_t netId,
              LocalInventory& inventory);
    // The player's pick-up of a dropped object: it joins the inventory (gems the gem count) and the client is
    // told who took it. False when no such object lies here.
    bool PickUp(GameTestServer& game, int32_t objectId, int32_t netId, LocalInventory& inventory);

    const std::vector<ServerTile>& GetTiles() const { return m_tiles; }
    const std::vector<ServerObject>& GetObjects() const { return m_objects; }
    uint32_t GetLastObjectId() const { return m_lastObjectId; }

private:
    using Clock = std::chrono::steady_clock;

    LocalWorld(const std::vector<ItemDataRecord>& items, uint32_t width, uint32_t height, uint32_t groundRow);
    bool Inside(int32_t x, int32_t y) const;
    ServerTile& At(uint32_t x, uint32_t y) { return m_tiles[x + y * m_width]; }
    uint8_t TypeOf(uint32_t itemId) const;
    void PutDoor(uint32_t x, uint32_t y, const std::string& target);
    void PutTree(uint32_t x, uint32_t y, uint16_t seed, uint32_t ageSeconds);
    void AddObject(uint16_t itemId, float x, float y, uint8_t amount);
    uint32_t TreeAge(uint32_t index) const;
    void Punch(GameTestServer& game, int32_t x, int32_t y, int32_t netId);
    void Place(GameTestServer& game, int32_t x, int32_t y, uint16_t itemId, bool facingLeft, int32_t netId,
               LocalInventory& inventory);
    void Harvest(GameTestServer& game, int32_t x, int32_t y, int32_t netId);
    // A new object on the ground where a tile was, sent as a new drop.
    void Drop(GameTestServer& game, int32_t x, int32_t y, uint16_t itemId, uint8_t amount);
    void DropAfterBreak(GameTestServer& game, int32_t x, int32_t y, uint16_t brokenItem);

    uint32_t m_width;
    uint32_t m_height;
    std::vector<ServerTile> m_tiles;
    std::vector<ServerObject> m_objects;
    // New drops are numbered as the client numbers them: last + 1.
    uint32_t m_lastObjectId = 0;
    std::vector<ItemDataRecord> m_items;
    // Punches each tile took since its last break.
    std::vector<uint8_t> m_hits;
    uint32_t m_breaks = 0;
    float m_startX = 0;
    float m_startY = 0;
    // Door tiles by index and the world each leads to.
    std::map<uint32_t, std::string> m_doors;
    // Trees by index: when their age was last known.
    std::map<uint32_t, Clock::time_point> m_planted;
};
