#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/MathTypes.h"

class ByteReader;
class World;
struct ItemInfo;

// World units per tile side.
constexpr int32_t kTileSize = 32;

// Bits of Tile::flags.
enum class TileFlag : uint16_t
{
    HasExtra = 0x0001,
    LockArea = 0x0002,
    Cleared4 = 0x0004,  // cleared with Triggered when the foreground empties; otherwise unused
    TreeBit = 0x0008,   // as the server sends it; nothing drawn from it
    TreeScaled = 0x0010,
    FacingLeft = 0x0020,
    Triggered = 0x0040
};

enum class TileExtraKind : uint8_t
{
    None = 0,
    DoorLike = 1,
    Sign = 2,
    Lock = 3,
    Tree = 4
};

// The extra data some foregrounds carry: door texts, sign text, lock owner and access list, tree age and fruit.
struct TileExtra
{
    virtual ~TileExtra() = default;

    // One extra record (kind byte included). The network form of a door carries one text. Counts are checked
    // against the bytes left before anything is allocated; on failure the reader's flag is set.
    void Read(ByteReader& reader, bool networkForm, uint32_t now);

    // Tree age in whole seconds.
    int32_t GetAge(uint32_t now) const;
    void Rebase(uint32_t now);
    void SetAge(int32_t seconds, uint32_t now);
    bool MayUse(int32_t userId) const;

    uint8_t kind = static_cast<uint8_t>(TileExtraKind::None);
    uint8_t extraFlags = 0;
    int32_t owner = -1;  // lock owner; a sign's 32-bit value
    std::string label;
    std::string text;
    std::string thirdText;
    uint32_t plantedTime = 0;
    int32_t ageBase = 0;
    uint8_t fruit = 0;
    std::vector<uint32_t> accessList;
};

// What drawing a tile's frame may set off: the momentary sound and the search for the nearest toggling loop.
class TileFrameContext
{
public:
    virtual ~TileFrameContext() = default;
    virtual bool HasLocalAvatar() const = 0;
    virtual int32_t GetLocalUserId() const = 0;
    // The local avatar's top-left corner.
    virtual Vector2 GetLocalAvatarPos() const = 0;
    virtual uint32_t GetSystemMs() const = 0;
    // The item's sound file at a world point (the name is the item's, unchecked).
    virtual void PlayPositionedSound(const std::string& file, const Vector2& pos) = 0;
    // A switched-on toggling tile at this distance from the avatar names its loop.
    virtual void OfferLoopSound(const std::string& file, float distance) = 0;
};

// One cell of the map: foreground and background item, auto-tile variants, damage and lock membership.
struct Tile
{
    Tile() = default;
    Tile(Tile&&) noexcept = default;
    Tile& operator=(Tile&&) noexcept = default;

    void Clear();

    // Releases a replaced lock's area, drops the old extra and makes the new item's extra.
    void SetForeground(uint16_t itemId, uint16_t variant, World& world);
    void SetBackground(uint16_t itemId, uint16_t variant);
    void Plant(uint16_t seedId, World& world, uint8_t fruitCount, bool setTreeBit);
    // One tile record. The tile changes only when the whole record was read (false otherwise).
    bool Read(ByteReader& reader, World& world, bool networkForm);

    bool IsDoor() const { return IsKind(TileExtraKind::DoorLike); }
    bool IsSign() const { return IsKind(TileExtraKind::Sign); }
    bool IsLock() const { return IsKind(TileExtraKind::Lock); }
    bool IsTree() const { return IsKind(TileExtraKind::Tree); }
    bool IsWrenchable(World& world) const;
    bool IsPunchable(World& world) const;
    Vector2 GetPosition() const { return Vector2(float(x) * kTileSize, float(y) * kTileSize); }
    // The tile's square in world units.
    Rect GetRect() const
    {
        const float left = float(x) * kTileSize, top = float(y) * kTileSize;
        return Rect(left, top, left + kTileSize, top + kTileSize);
    }
    // Strict overlap with the tile's square.
    bool Overlaps(const Rect& other) const;
    void SetLockParent(uint16_t parentIndex);
    bool HasFlag(TileFlag flag) const { return (flags & static_cast<uint16_t>(flag)) != 0; }
    void SetFlag(TileFlag flag, bool on);

    // Damage from a hit; negative damage counts as none.
    void Punch(int32_t damage, World& world, uint32_t now);
    // 1 when undamaged; forgets damage whose heal time has passed.
    float GetHealth(World& world, uint32_t now);
    // The crack strip's column for a health below 1 (0 light .. 3 nearly broken).
    static int32_t GetCrackColumn(float health);
    // Age over ripening time, at most 1; a ripening time of 0 is ripe at once. 0 for a non-tree.
    float GetRipeness(World& world, uint32_t now) const;
    std::string GetTreeText(World& world, uint32_t now) const;
    // The frame of a layer in its item's sheet (framesPerRow: the sheet's columns); may play the momentary
    // sound and offer the loop sound.
    int32_t GetFrame(bool isBackground, World& world, uint32_t now, int32_t framesPerRow, TileFrameContext& context);
    // The same with the layer's item already looked up.
    int32_t GetFrame(bool isBackground, const ItemInfo& item, uint32_t now, int32_t framesPerRow,
                     TileFrameContext& context);

    // A map holds up to 65536 of these: fields are ordered so that no padding falls between them.
    uint16_t foreground = 0;
    uint16_t background = 0;
    uint16_t flags = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint16_t index = 0;
    uint16_t foregroundVariant = 0;
    uint16_t backgroundVariant = 0;
    uint8_t solid = 0;
    uint8_t collisionType = 0;  // the foreground item's (which the item data gives in one byte)
    std::unique_ptr<TileExtra> extra;
    uint32_t healTime = 0;
    uint32_t toggleTime = 0;
    uint16_t lockParent = 0;
    uint8_t hits = 0;

private:
    bool IsKind(TileExtraKind kind) const { return extra && extra->kind == static_cast<uint8_t>(kind); }
    // The item that takes damage: the foreground, or the background when the foreground is empty.
    ItemInfo* GetDamagedItem(World& world) const;
};

// Fruit icon offsets from a tree tile's top-left; fruit past the fifth share the fifth spot.
Vector2 GetFruitOffset(int32_t fruitIndex);
