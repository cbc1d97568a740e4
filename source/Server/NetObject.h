#pragma once

// Objects of a world that the server addresses by net id. NetBase holds the position (top-left corner, world
// units), size, name and id, plus an embedded component whose functions the server calls by name. NetMoving
// also moves through the tile map with collision, in steps of one unit.

#include <cstdint>
#include <string>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

struct KrellUpdatePacket;
class World;
struct Tile;

class NetBase
{
public:
    NetBase() = default;
    virtual ~NetBase() = default;
    NetBase(const NetBase&) = delete;
    NetBase& operator=(const NetBase&) = delete;

    virtual void RenderShadow() {}
    virtual void Render() {}
    virtual void Update() {}
    // A type 0 state addressed to this object.
    virtual void OnStatePacket(const KrellUpdatePacket&) {}

    Rect GetRect() const { return Rect(m_pos.x, m_pos.y, m_pos.x + m_size.x, m_pos.y + m_size.y); }
    void SetSize(float width, float height) { m_size = Vector2(width, height); }
    Vector2 GetSize() const { return m_size; }
    Vector2 GetPos() const { return m_pos; }
    void SetPos(const Vector2& pos) { m_pos = pos; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetNetId() const { return m_netId; }
    void SetNetId(int32_t netId) { m_netId = netId; }
    // A marked object is neither updated, drawn nor hit; its manager deletes it at the end of the next update.
    bool IsDeleted() const { return m_deleted; }
    void MarkDeleted() { m_deleted = true; }
    // Holds the functions the server may call on this object.
    EntityComponent& GetComponent() { return m_component; }

protected:
    Vector2 m_pos;
    Vector2 m_size;
    std::string m_name;
    int32_t m_netId = -1;
    bool m_deleted = false;
    EntityComponent m_component;
};

// Whether a solid tile stops a step, and where the object would be after it.
struct TileContact
{
    Tile* tile = nullptr;
    bool positive = false;  // the step goes right or down
    int32_t newX = 0;
    int32_t newY = 0;
};

class NetMoving : public NetBase
{
public:
    // Steps one MoveBy takes at most on each axis: the widest map, in units.
    static constexpr int32_t kMaxSteps = 8192;

    // world may be null: then nothing blocks and nothing is touched.
    explicit NetMoving(World* world);

    virtual bool IsOnGround() = 0;
    // A tile with a foreground beside the next horizontal (vertical) position; false stops further contacts.
    // speedX and speedY are the object's own speed, which a contact may change.
    virtual bool OnHorizontalContact(Tile& tile, float& speedX, float& speedY) = 0;
    virtual bool OnVerticalContact(Tile& tile, float& speedX, float& speedY) = 0;
    virtual bool BlocksHorizontally(const TileContact& contact);
    virtual bool BlocksVertically(const TileContact& contact);

    // Moves with collision. A non-finite delta does nothing; at most kMaxSteps units per axis. The map's left,
    // right and bottom edges block like solid tiles (its top is open).
    void MoveBy(float dx, float dy);
    void CheckContacts(float dx, float dy, float& speedX, float& speedY);
    // Whether the rectangle placed at (x, y) meets a blocking tile (a one-way platform only by its top edge) or
    // reaches below the map; the tile found, or null for the map's bottom edge, goes through the out argument.
    bool CollidesAt(float x, float y, Tile** tile);
    void ResetRemainder() { m_remainder = Vector2(0, 0); }
    Vector2 GetRemainder() const { return m_remainder; }
    World* GetWorld() const { return m_world; }

protected:
    World* m_world;
    Vector2 m_remainder;

private:
    // Steps one axis; false when a tile or a map edge blocked it.
    bool StepAxis(int32_t steps, bool horizontal);
    // Whether a step of this sign to (x, y) takes the rectangle further past the left, right or bottom edge.
    bool LeavesMap(float x, float y, int32_t step, bool horizontal) const;
};
