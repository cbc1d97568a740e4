#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "vantor/core/MathTypes.h"

class ByteReader;
struct KrellUpdatePacket;

// Bytes of one object record in the world blob.
constexpr size_t kObjectRecordSize = 16;
// How long a new drop grows in, and how long a pick-up waits for the server before the drop shows again.
constexpr uint32_t kObjectSpawnFadeMs = 630;
constexpr uint32_t kObjectCollectFadeMs = 1000;
constexpr uint32_t kObjectCollectRetryMs = 3000;

// An item lying loose in the world, 16 x 16 units from pos.
struct WorldObject
{
    virtual ~WorldObject() = default;

    Rect GetRect() const { return Rect(pos.x, pos.y, pos.x + 16, pos.y + 16); }
    // 0..1: grows in after a spawn, fades out after a pick-up request; resets an unanswered request.
    float GetFade(uint32_t now);

    Vector2 pos;
    uint16_t itemId = 0;
    uint8_t amount = 0;
    uint8_t objectFlags = 0;
    uint32_t objectId = 0;
    uint32_t spawnTime = 0;    // 0 for objects of the world blob
    uint32_t collectTime = 0;  // 0 when no pick-up was asked
};

// The amount field of a new-drop packet as a byte: clamped to 0..255, NaN gives 0, then truncated.
uint8_t ClampDropAmount(float amount);

// The dropped objects of a world, in arrival order.
class WorldObjectMap
{
public:
    virtual ~WorldObjectMap() = default;

    // The object section: count, last id, records; false when short or a position is not a sane world position.
    bool Read(ByteReader& reader);
    WorldObject& Add(uint16_t itemId, float x, float y, uint8_t amount, uint8_t objectFlags, uint32_t now);
    // Ids are compared by their low 16 bits on both sides.
    bool Remove(uint32_t objectId);
    WorldObject* Find(uint32_t objectId);
    void Clear();
    void QueryNear(const Rect& rect, std::vector<WorldObject*>& out);
    size_t GetMemoryUse() const { return sizeof(WorldObject) * m_list.size(); }

    uint32_t GetLastObjectId() const { return m_lastObjectId; }
    std::list<WorldObject>& GetObjects() { return m_list; }

private:
    uint32_t m_lastObjectId = 0;
    std::list<WorldObject> m_list;
};
