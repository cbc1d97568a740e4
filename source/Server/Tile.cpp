/*
 * Holds a map cell's state, plus the extra record some foregrounds carry, and the rules that
 * change them: placing items, reading tile records from bytes, punching and healing, tree age, and
 * choosing animation frames. Item properties are looked up through World on each call. Only the
 * collision type and the solid byte are copied, by SetForeground, when the foreground changes.
 * Times are u32 millisecond counters compared through ElapsedMs. Damage sums and ages the server
 * supplies are widened to 64 bits and then saturated.
 */
#include "source/Server/Tile.h"

#include <algorithm>
#include <cmath>

#include "source/Server/ItemInfo.h"
#include "source/Server/World.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/TextUtils.h"

namespace
{
// A null item has no type.
bool IsType(const ItemInfo* item, ItemType type) { return item && item->type == static_cast<int32_t>(type); }

// The extra kind an item type brings as a foreground.
TileExtraKind ExtraKindForType(const ItemInfo* item)
{
    if (!item)
        return TileExtraKind::None;
    switch (static_cast<ItemType>(item->type))
    {
    case ItemType::Door:
    case ItemType::DoorLike:
        return TileExtraKind::DoorLike;
    case ItemType::Sign:
        return TileExtraKind::Sign;
    case ItemType::Lock:
        return TileExtraKind::Lock;
    case ItemType::Seed:
        return TileExtraKind::Tree;
    default:
        return TileExtraKind::None;
    }
}

// The wrapping difference taken as signed: now 5 and since 0xFFFFFFFE give 7. Counters that wrap
// still order correctly within about 24 days.
int32_t ElapsedMs(uint32_t now, uint32_t since) { return static_cast<int32_t>(now - since); }
}  // namespace

void TileExtra::Read(ByteReader& reader, bool networkForm, uint32_t now)
{
    // An unknown kind is kept, but no further bytes are read for it.
    kind = reader.ReadU8();
    switch (static_cast<TileExtraKind>(kind))
    {
    case TileExtraKind::DoorLike:
        // The network form carries only the middle text, so label and thirdText stay empty.
        if (networkForm)
        {
            text = reader.ReadShortText();
        }
        else
        {
            label = reader.ReadShortText();
            text = reader.ReadShortText();
            thirdText = reader.ReadShortText();
        }
        extraFlags = reader.ReadU8();
        break;
    case TileExtraKind::Sign:
        text = reader.ReadShortText();
        owner = reader.ReadI32();
        break;
    case TileExtraKind::Lock:
    {
        extraFlags = reader.ReadU8();
        owner = reader.ReadI32();
        uint32_t count = reader.ReadU32();
        // Never allocate more ids than the bytes left can hold.
        if (reader.Failed() || count > reader.Remaining() / 4)
        {
            reader.Fail();
            return;
        }
        accessList.resize(count);
        for (uint32_t& id : accessList)
            id = reader.ReadU32();
        break;
    }
    case TileExtraKind::Tree:
        // The age is unsigned on the wire; kept within the int32 range of the age arithmetic.
        ageBase = SaturateToInt32(reader.ReadU32());
        fruit = reader.ReadU8();
        // ageBase is the age at plantedTime; time is counted onward from the moment of reading.
        plantedTime = now;
        break;
    default:
        break;
    }
}

// Ages come from the server and may lie near the int32 limit: summed wide, then saturated.
int32_t TileExtra::GetAge(uint32_t now) const
{
    // Elapsed seconds are truncated. Planted at 1000 ms, asked at 6500 ms with ageBase 10, the age
    // is 5 + 10 = 15.
    return SaturateToInt32(int64_t(ElapsedMs(now, plantedTime) / 1000) + ageBase);
}

void TileExtra::Rebase(uint32_t now)
{
    // Folds the elapsed time into ageBase, so the age stays the same but now counts from this
    // moment.
    ageBase = GetAge(now);
    plantedTime = now;
}

void TileExtra::SetAge(int32_t seconds, uint32_t now)
{
    // Only the new plantedTime from Rebase lasts, since ageBase is overwritten next. A negative
    // age becomes 0.
    Rebase(now);
    // A tree is never younger than planted.
    ageBase = std::max(seconds, 0);
}

bool TileExtra::MayUse(int32_t userId) const
{
    // The owner is checked first. Access-list ids are compared as u32.
    if (userId == owner)
        return true;
    return std::find(accessList.begin(), accessList.end(), static_cast<uint32_t>(userId)) != accessList.end();
}

void Tile::Clear()
{
    // Position, index and variants are kept, so a cleared tile keeps its place in the map.
    extra.reset();
    foreground = 0;
    background = 0;
    flags = 0;
    lockParent = 0;
    hits = 0;
    healTime = 0;
    toggleTime = 0;
    solid = 0;
    collisionType = 0;
}

void Tile::SetFlag(TileFlag flag, bool on)
{
    if (on)
        flags |= static_cast<uint16_t>(flag);
    else
        flags &= static_cast<uint16_t>(~static_cast<uint16_t>(flag));
}

void Tile::SetForeground(uint16_t itemId, uint16_t variant, World& world)
{
    hits = 0;
    // This must run before the extra is dropped, since IsLock reads it. Placing the same lock
    // again keeps its area.
    if (IsLock() && itemId != foreground)
        world.GetTileMap().ClearLockArea(*this);
    extra.reset();
    ItemInfo* item = itemId == 0 ? nullptr : world.GetItem(itemId);
    foreground = itemId;
    foregroundVariant = variant;
    // Item 0 is always empty, and an unknown item never blocks.
    collisionType = item ? static_cast<uint8_t>(item->collisionType) : 0;
    // Derived from the collision type: any non-zero type is solid.
    solid = collisionType != 0 ? 1 : 0;
    if (itemId == 0)
    {
        // Emptying the foreground also drops the Triggered and Cleared4 bits.
        SetFlag(TileFlag::Cleared4, false);
        SetFlag(TileFlag::Triggered, false);
    }
    TileExtraKind kind = ExtraKindForType(item);
    if (kind != TileExtraKind::None)
    {
        extra = std::make_unique<TileExtra>();
        extra->kind = static_cast<uint8_t>(kind);
        // New trees start at age 0 with 3 fruit. Other kinds keep the record's defaults (owner -1,
        // empty texts).
        if (kind == TileExtraKind::Tree)
        {
            extra->plantedTime = world.Now();
            extra->ageBase = 0;
            extra->fruit = 3;
        }
        SetFlag(TileFlag::HasExtra, true);
    }
}

void Tile::SetBackground(uint16_t itemId, uint16_t variant)
{
    hits = 0;
    background = itemId;
    backgroundVariant = variant;
}

void Tile::Plant(uint16_t seedId, World& world, uint8_t fruitCount, bool setTreeBit)
{
    if (setTreeBit)
        SetFlag(TileFlag::TreeBit, true);
    // Fruit is set only when SetForeground made an extra for this id; otherwise the count is
    // dropped.
    SetForeground(seedId, 0, world);
    if (extra)
        extra->fruit = fruitCount;
}

bool Tile::Read(ByteReader& reader, World& world, bool networkForm)
{
    // Everything is read into locals first, so a short record leaves the tile untouched.
    uint16_t newForeground = reader.ReadU16();
    uint16_t newBackground = reader.ReadU16();
    uint16_t newLockParent = reader.ReadU16();
    uint16_t newFlags = reader.ReadU16();
    if (newFlags & static_cast<uint16_t>(TileFlag::LockArea))
        newLockParent = reader.ReadU16();  // the second copy is the one kept
    std::unique_ptr<TileExtra> newExtra;
    if (newFlags & static_cast<uint16_t>(TileFlag::HasExtra))
    {
        newExtra = std::make_unique<TileExtra>();
        newExtra->Read(reader, networkForm, world.Now());
    }
    if (reader.Failed())
        return false;

    // The foreground is still the old one here, so a replaced lock releases its area.
    SetForeground(newForeground, foregroundVariant, world);
    // The record's flags replace all bits. The HasExtra bit that SetForeground set is kept while
    // an extra exists: a sign record without bit 0 still ends with it.
    uint16_t madeExtra = flags & static_cast<uint16_t>(TileFlag::HasExtra);
    flags = newFlags;
    if (extra)
        flags |= madeExtra;
    // Only the Triggered and Cleared4 bits are cleared for an empty foreground, even when the
    // record set them.
    if (newForeground == 0)
        flags &= static_cast<uint16_t>(
            ~(static_cast<uint16_t>(TileFlag::Cleared4) | static_cast<uint16_t>(TileFlag::Triggered)));
    background = newBackground;
    lockParent = newLockParent;
    // The record's extra replaces the one SetForeground made, even when its kind differs.
    if (newExtra)
        extra = std::move(newExtra);  // the record's kind wins over the item's
    return true;
}

bool Tile::IsWrenchable(World& world) const
{
    // Only Door, Lock and Sign qualify; DoorLike does not.
    ItemInfo* item = foreground == 0 ? nullptr : world.GetItem(foreground);
    return IsType(item, ItemType::Door) || IsType(item, ItemType::Lock) || IsType(item, ItemType::Sign);
}

bool Tile::IsPunchable(World& world) const
{
    // Foreground 0 is looked up too. An item the table lacks counts as punchable.
    ItemInfo* item = world.GetItem(foreground);
    return !(IsType(item, ItemType::DoorLike) || (item && item->type == 9));
}

bool Tile::Overlaps(const Rect& other) const
{
    const Rect rect = GetRect();
    // Touching edges do not count: a rectangle starting at x 32 does not overlap the tile spanning
    // 0 to 32.
    return other.left < rect.right && other.right > rect.left && other.top < rect.bottom && other.bottom > rect.top;
}

void Tile::SetLockParent(uint16_t parentIndex)
{
    lockParent = parentIndex;
    // Parent 0 counts as no lock area and clears the bit.
    SetFlag(TileFlag::LockArea, parentIndex != 0);
}

ItemInfo* Tile::GetDamagedItem(World& world) const { return world.GetItem(foreground != 0 ? foreground : background); }

void Tile::Punch(int32_t damage, World& world, uint32_t now)
{
    // Damage whose heal time has passed is forgotten before the new hit adds. A healTime of 0
    // means nothing is pending.
    if (healTime != 0 && ElapsedMs(now, healTime) > 0)
    {
        hits = 0;
        healTime = 0;
    }
    ItemInfo* item = GetDamagedItem(world);
    int32_t hitsToBreak = item ? item->hitsToBreak : 0;
    // The damage is the server's number: the sum saturates before the item's hits cap it.
    int32_t total = std::min(SaturateToInt32(int64_t(hits) + std::max(damage, 0)), hitsToBreak);
    hits = static_cast<uint8_t>(std::max(total, 0));
    // Each hit pushes the heal time on, so the tile heals healTimeSec seconds after its last hit.
    healTime = now + (item ? item->healTimeSec : 0) * 1000u;
    // A hit on the background alone triggers nothing.
    if (foreground == 0)
        return;
    ItemInfo* top = world.GetItem(foreground);
    if (IsType(top, ItemType::Toggling))
    {
        // A toggling tile flips on every punch.
        flags ^= static_cast<uint16_t>(TileFlag::Triggered);
    }
    else if (IsType(top, ItemType::Momentary) && ElapsedMs(now, toggleTime) >= 0)
    {
        flags ^= static_cast<uint16_t>(TileFlag::Triggered);
        toggleTime = now + top->toggleIntervalMs;
    }
}

float Tile::GetHealth(World& world, uint32_t now)
{
    if (hits == 0)
        return 1.0f;
    // Past the heal time, the damage is dropped here as well as in Punch.
    if (ElapsedMs(now, healTime) > 0)
    {
        hits = 0;
        healTime = 0;
        return 1.0f;
    }
    ItemInfo* item = GetDamagedItem(world);
    if (!item || item->hitsToBreak == 0)
        return 1.0f;
    // Hits 2 of 8 give 0.75.
    return std::max(0.0f, 1.0f - float(hits) / float(item->hitsToBreak));
}

int32_t Tile::GetCrackColumn(float health)
{
    // Health 0.75 gives 4 - 4 = 0. Health 0.74 gives 4 - 3 = 1. Health 0.2 gives 4 - 1 = 3. Health
    // 1 gives -1, which is clamped to 0.
    int32_t column = 4 - static_cast<int32_t>(health * 4.0f + 1.0f);
    return std::clamp(column, 0, 3);
}

float Tile::GetRipeness(World& world, uint32_t now) const
{
    if (!IsTree())
        return 0.0f;
    ItemInfo* seed = world.GetItem(foreground);
    if (!seed || seed->matureTimeSec == 0)
        return 1.0f;
    // IsTree guarantees the extra exists here.
    float ripeness = float(extra->GetAge(now)) / float(seed->matureTimeSec);
    return std::clamp(ripeness, 0.0f, 1.0f);
}

std::string Tile::GetTreeText(World& world, uint32_t now) const
{
    if (!IsTree())
        return "";
    ItemInfo* seed = world.GetItem(foreground);
    // The name comes from the item whose id is one below the seed. Seed id 0 has no name.
    ItemInfo* fruitItem = foreground > 0 ? world.GetItem(static_cast<uint16_t>(foreground - 1)) : nullptr;
    std::string name = fruitItem ? fruitItem->name : "";
    int64_t matureSec = seed ? seed->matureTimeSec : 0;
    int64_t age = extra->GetAge(now);
    std::string suffix;
    // Ripe only once the age is past maturity. With maturity 3600 and age 3000, 600000 ms are
    // left.
    if (age > matureSec || matureSec == 0)
    {
        suffix = " (`wPunch to harvest``)";
    }
    else
    {
        int64_t leftMs = (matureSec - age) * 1000;
        // The remaining milliseconds are saturated before formatting, because server ages may make
        // them huge.
        suffix = "\n" + FormatDurationText(SaturateToInt32(leftMs), true) + " to harvest";
    }
    return "`7" + name + " Tree" + suffix + "``";
}

int32_t Tile::GetFrame(bool isBackground, World& world, uint32_t now, int32_t framesPerRow, TileFrameContext& context)
{
    uint16_t itemId = isBackground ? background : foreground;
    ItemInfo* item = world.GetItem(itemId);
    // An item the table lacks shows frame 0.
    if (!item)
        return 0;
    return GetFrame(isBackground, *item, now, framesPerRow, context);
}

int32_t Tile::GetFrame(bool isBackground, const ItemInfo& info, uint32_t now, int32_t framesPerRow,
                       TileFrameContext& context)
{
    const ItemInfo* item = &info;
    int32_t base = isBackground ? backgroundVariant : foregroundVariant;
    // Render types 0 and 1 take their place in the sheet from the item. For example, textureX 3,
    // textureY 2 and 8 columns give 19. Other render types use the stored auto-tile variant.
    if (item->renderType == 1 || item->renderType == 0)
        base = item->textureX + item->textureY * framesPerRow;
    switch (static_cast<ItemType>(item->type))
    {
    case ItemType::Lock:
        // Lock frames: +3 for the owner, +1 for a user on the access list, and +2 otherwise. +2 is
        // also used without an avatar, on the background, or without a lock extra.
        if (!context.HasLocalAvatar() || !IsLock() || isBackground)
            return base + 2;
        if (context.GetLocalUserId() == extra->owner)
            return base + 3;
        return extra->MayUse(context.GetLocalUserId()) ? base + 1 : base + 2;
    case ItemType::Momentary:
        // Drawing clears the bit, so each trigger plays the sound once. The next frame is shown
        // until toggleTime passes.
        if (!isBackground && HasFlag(TileFlag::Triggered))
        {
            SetFlag(TileFlag::Triggered, false);
            context.PlayPositionedSound(item->extraFile, GetPosition());
        }
        return ElapsedMs(now, toggleTime) < 0 ? base + 1 : base;
    case ItemType::Toggling:
    {
        if (isBackground || !HasFlag(TileFlag::Triggered))
            return base;
        if (context.HasLocalAvatar())
            context.OfferLoopSound(item->extraFile, GetPosition().DistanceTo(context.GetLocalAvatarPos()));
        // An interval of 0 shows the triggered frame steadily.
        if (item->toggleIntervalMs == 0)
            return base + 2;
        // With an interval of 500, 1200 ms gives 2, so base + 2; 1700 ms gives 3, so base + 1.
        return (context.GetSystemMs() / item->toggleIntervalMs) % 2 == 0 ? base + 2 : base + 1;
    }
    default:
        return base;
    }
}

Vector2 GetFruitOffset(int32_t fruitIndex)
{
    static const Vector2 kSpots[5] = {Vector2(10, 3), Vector2(22, 3), Vector2(4, 14), Vector2(15, 14), Vector2(28, 14)};
    // A negative index takes the first spot.
    return kSpots[std::clamp(fruitIndex, 0, 4)];
}
