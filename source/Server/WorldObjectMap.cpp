/*
 * Holds the loose items of a world in a list. Objects are read from the blob's object section,
 * added and removed by packets, and looked up by id or by area. Each object fades by its own spawn
 * and pick-up times, measured against a tick the caller passes in.
 */
#include "source/Server/WorldObjectMap.h"

#include "source/Server/WorldTileMap.h"
#include "vantor/core/ByteReader.h"

namespace
{
// Unsigned subtraction followed by a signed cast keeps elapsed time right across a tick wrap: now
// 5 and since 0xFFFFFFFB give 10.
int32_t ElapsedMs(uint32_t now, uint32_t since) { return static_cast<int32_t>(now - since); }
}  // namespace

float WorldObject::GetFade(uint32_t now)
{
    if (collectTime != 0)
    {
        int32_t elapsed = ElapsedMs(now, collectTime);
        if (elapsed <= static_cast<int32_t>(kObjectCollectRetryMs))
        {
            // The fade is linear over kObjectCollectFadeMs, so 250 ms gives 0.75. From then until
            // the retry limit the clamp holds it at 0, and a clock reading before collectTime
            // clamps it to 1.
            float fade = 1.0f - float(elapsed) / float(kObjectCollectFadeMs);
            return fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
        }
        // The server never confirmed the pick-up: show it again.
        collectTime = 0;
        return 1.0f;
    }
    if (spawnTime != 0)
    {
        int32_t elapsed = ElapsedMs(now, spawnTime);
        if (elapsed >= 0 && elapsed <= static_cast<int32_t>(kObjectSpawnFadeMs))
        {
            float t = float(elapsed) / float(kObjectSpawnFadeMs);
            // Squared, so the drop grows slowly at first: 315 ms of 630 gives 0.25.
            return t * t;
        }
    }
    return 1.0f;
}

uint8_t ClampDropAmount(float amount)
{
    if (!(amount > 0.0f))
        return 0;  // also NaN
    if (amount >= 255.0f)
        return 255;
    return static_cast<uint8_t>(amount);
}

bool WorldObjectMap::Read(ByteReader& reader)
{
    uint32_t count = reader.ReadU32();
    uint32_t lastId = reader.ReadU32();
    // A count that cannot fit in the remaining bytes fails at once instead of running a long loop
    // of failing reads.
    if (reader.Failed() || count > reader.Remaining() / kObjectRecordSize)
    {
        reader.Fail();
        return false;
    }
    m_lastObjectId = lastId;
    for (uint32_t i = 0; i < count; i++)
    {
        WorldObject object;
        object.itemId = reader.ReadU16();
        object.pos.x = reader.ReadF32();
        object.pos.y = reader.ReadF32();
        object.amount = reader.ReadU8();
        object.objectFlags = reader.ReadU8();
        object.objectId = reader.ReadU32();
        if (reader.Failed() || !IsSaneWorldPosition(object.pos.x, object.pos.y))
        {
            reader.Fail();
            return false;
        }
        // Read appends to the list; Load empties the map through Clear beforehand.
        m_list.push_back(object);
    }
    return true;
}

WorldObject& WorldObjectMap::Add(uint16_t itemId, float x, float y, uint8_t amount, uint8_t objectFlags, uint32_t now)
{
    WorldObject object;
    object.itemId = itemId;
    object.pos = Vector2(x, y);
    object.amount = amount;
    object.objectFlags = objectFlags;
    // New ids continue from the last id read from the blob, or from 0 after Clear.
    object.objectId = ++m_lastObjectId;
    object.spawnTime = now;
    m_list.push_back(object);
    return m_list.back();
}

bool WorldObjectMap::Remove(uint32_t objectId)
{
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
    {
        // Only the low 16 bits are compared, so ids 0x10001 and 1 match, and the first such object
        // in arrival order is removed.
        if (static_cast<uint16_t>(it->objectId) == static_cast<uint16_t>(objectId))
        {
            m_list.erase(it);
            return true;
        }
    }
    return false;
}

WorldObject* WorldObjectMap::Find(uint32_t objectId)
{
    for (WorldObject& object : m_list)
    {
        if (static_cast<uint16_t>(object.objectId) == static_cast<uint16_t>(objectId))
            return &object;
    }
    return nullptr;
}

void WorldObjectMap::Clear()
{
    m_list.clear();
    m_lastObjectId = 0;
}

void WorldObjectMap::QueryNear(const Rect& rect, std::vector<WorldObject*>& out)
{
    for (WorldObject& object : m_list)
    {
        // The 16-unit margin on the left and top takes in objects whose 16 x 16 square reaches
        // into rect from above or from the left. Results are appended to out, which is not
        // cleared.
        if (object.pos.x >= rect.left - 16 && object.pos.x <= rect.right && object.pos.y >= rect.top - 16 &&
            object.pos.y <= rect.bottom)
            out.push_back(&object);
    }
}
