/*
 * Keeps a tile map with its dropped objects, doors and planted trees, and answers the player's
 * edits by changing the map and sending update packets. First and Garden build the two worlds
 * through the private constructor, PutDoor, PutTree and AddObject. Edit chooses Punch or Place;
 * Punch may lead to Harvest, or to a break that DropAfterBreak may follow with a Drop. m_hits and
 * m_planted are keyed by the same index as m_tiles, x + y * width. A tree's age is its stored age
 * plus the steady-clock time since PutTree, so Blob reports current ages without changing the map.
 */
#include "tools/localserver/LocalWorld.h"

#include <algorithm>

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestItems.h"
#include "tools/localserver/LocalInventory.h"
#include "tools/localserver/LocalItems.h"

namespace
{
const uint8_t kWorldDataUpdateType = 4;
const uint8_t kTileEditType = 3;
const uint8_t kTileRefreshType = 5;
const uint8_t kTileHitType = 8;
const uint8_t kTreeUpdateType = 12;
const uint8_t kDroppedObjectType = 14;
// Sent as the netId of every Drop packet, whoever caused the drop.
const int32_t kNewDrop = -1;
const int32_t kTreeHarvested = -1;
const size_t kMaxWorldNameLength = 24;

// Item types of the item data that the world treats apart.
const uint8_t kFistType = 0;
const uint8_t kWrenchType = 1;
const uint8_t kDoorType = 2;
const uint8_t kLockType = 3;
const uint8_t kSignType = 4;
const uint8_t kMomentaryType = 5;
const uint8_t kTogglingType = 6;
const uint8_t kPortalType = 7;
const uint8_t kBackgroundType = 12;
const uint8_t kSeedType = 13;

const uint16_t kTileHasExtra = 0x1;
const uint16_t kTileFacesLeft = 0x20;
// A toggling item that is switched on.
const uint16_t kTileSwitchedOn = 0x40;
const uint8_t kNewTreeFruit = 3;
// Tile size in pixels: tile (x, y) starts at pixel (x * 32, y * 32).
const float kTile = 32.0f;
// Avatars are 20 x 30: one standing on a tile's row, in the middle of the tile.
const float kAvatarInsetX = 6.0f;
const float kAvatarInsetY = 2.0f;
// A dropped object is 16 x 16, put in the middle of its tile.
const float kDropInset = 8.0f;

uint16_t Id(TestItem item) { return static_cast<uint16_t>(item); }
}  // namespace

// Rows from groundRow down to the bottom get dirt in front of wall, and rows above stay default
// tiles; m_hits holds one counter for each tile.
LocalWorld::LocalWorld(const std::vector<ItemDataRecord>& items, uint32_t width, uint32_t height, uint32_t groundRow)
    : m_width(width), m_height(height), m_tiles(width * height), m_items(items), m_hits(width * height)
{
    for (uint32_t y = groundRow; y < height; y++)
        for (uint32_t x = 0; x < width; x++)
        {
            At(x, y).foreground = Id(TestItem::Dirt);
            At(x, y).background = Id(TestItem::Wall);
        }
}

LocalWorld LocalWorld::First(const std::vector<ItemDataRecord>& items)
{
    const uint32_t ground = 14;
    LocalWorld world(items, kLocalWorldWidth, kLocalWorldHeight, ground);
    // Pixel start position: column 3, row 10, at 32 pixels a tile.
    world.m_startX = 96.0f;
    world.m_startY = 320.0f;

    // The house: a wall behind, a door to the garden, a sign, and a lock whose area is the house.
    const uint32_t houseLeft = 4;
    const uint32_t houseRight = 10;
    // The house spans rows 10 to 13 and columns 4 to 10, just above ground row 14.
    const uint32_t houseTop = ground - 4;
    ServerTile& lock = world.At(houseLeft, ground - 1);
    lock.foreground = Id(TestItem::Lock);
    lock.flags = kTileHasExtra;
    lock.kind = ServerExtraKind::Lock;
    lock.value = kLocalLockOwner;
    // Index of the lock tile: 4 + 13 * 40 = 524.
    const uint16_t lockIndex = static_cast<uint16_t>(houseLeft + (ground - 1) * kLocalWorldWidth);
    for (uint32_t y = houseTop; y < ground; y++)
        for (uint32_t x = houseLeft; x <= houseRight; x++)
        {
            ServerTile& tile = world.At(x, y);
            tile.background = Id(TestItem::Wall);
            // The lock tile keeps its own flags; every other house tile points at it as its lock
            // parent.
            if (&tile == &lock)
                continue;
            tile.flags |= 0x2;
            tile.lockParent = lockIndex;
            tile.secondLockParent = lockIndex;
        }
    world.PutDoor(houseLeft + 2, ground - 1, kLocalGardenName);
    ServerTile& sign = world.At(houseLeft + 4, ground - 1);
    sign.foreground = Id(TestItem::Sign);
    sign.flags |= kTileHasExtra;
    sign.kind = ServerExtraKind::Sign;
    sign.text = "Welcome to the local world.";
    world.At(houseRight, ground - 1).foreground = Id(TestItem::Lamp);
    // The house's top row, row 10, is made of crates.
    for (uint32_t x = houseLeft; x <= houseRight; x++)
        world.At(x, houseTop).foreground = Id(TestItem::Crate);

    // Outside: a ripe apple tree, a bell, spikes in a pit, a ledge, a rail and a block whose sheet is missing.
    world.PutTree(14, ground - 1, Id(TestItem::AppleSeed), 3600);
    world.At(17, ground - 1).foreground = Id(TestItem::Bell);
    // Row 14 is the ground row, so the spikes replace dirt there.
    world.At(20, ground).foreground = Id(TestItem::Spikes);
    for (uint32_t x = 23; x <= 25; x++)
        world.At(x, ground - 3).foreground = Id(TestItem::Ledge);
    for (uint32_t x = 28; x <= 33; x++)
        world.At(x, ground - 1).foreground = Id(TestItem::Rail);
    world.At(36, ground - 1).foreground = Id(TestItem::Missing);

    // Drops: gems, a stack of crates and an apple.
    const float row = (ground - 1) * kTile + kDropInset;
    world.AddObject(Id(TestItem::Gems), 19 * kTile, row, 5);
    world.AddObject(Id(TestItem::Crate), 21 * kTile + kDropInset, row, 3);
    world.AddObject(Id(TestItem::AppleFruit), 26 * kTile, row, 1);
    return world;
}

LocalWorld LocalWorld::Garden(const std::vector<ItemDataRecord>& items)
{
    const uint32_t ground = 8;
    LocalWorld world(items, 16, 12, ground);
    // An empty target marks the door back; LabelWayBack later gives it a visible label.
    world.PutDoor(2, ground - 1, "");
    world.PutTree(7, ground - 1, kLocalDirtSeed, 0);
    world.PutTree(12, ground - 1, Id(TestItem::AppleSeed), 3600);
    world.At(10, ground - 1).foreground = Id(TestItem::Crate);
    world.AddObject(Id(TestItem::Gems), 5 * kTile, (ground - 1) * kTile + kDropInset, 10);
    // Start in front of the door at (2, 7): x = 2 * 32 + 6 = 70 and y = 7 * 32 + 2 = 226.
    world.m_startX = world.GetDoorX();
    world.m_startY = world.GetDoorY();
    return world;
}

void LocalWorld::PutDoor(uint32_t x, uint32_t y, const std::string& target)
{
    ServerTile& door = At(x, y);
    door.foreground = Id(TestItem::Door);
    door.flags |= kTileHasExtra;
    door.kind = ServerExtraKind::Door;
    door.text = target;
    // DoorTarget and GetDoorX read m_doors; the tile text is what the blob carries.
    m_doors[x + y * m_width] = target;
}

void LocalWorld::PutTree(uint32_t x, uint32_t y, uint16_t seed, uint32_t ageSeconds)
{
    ServerTile& tree = At(x, y);
    tree.foreground = seed;
    tree.flags |= kTileHasExtra;
    tree.kind = ServerExtraKind::Tree;
    tree.treeAge = ageSeconds;
    tree.fruit = kNewTreeFruit;
    // The age counts from this moment: TreeAge adds the seconds since then to treeAge.
    m_planted[x + y * m_width] = Clock::now();
}

void LocalWorld::AddObject(uint16_t itemId, float x, float y, uint8_t amount)
{
    // Ids start at 1 and grow by one for each new object, and a pick-up does not free its id for
    // reuse.
    m_objects.push_back({itemId, x, y, amount, 0, ++m_lastObjectId});
}

uint32_t LocalWorld::TreeAge(uint32_t index) const
{
    const auto planted = m_planted.find(index);
    // An index with no entry keeps its stored age. Example: a stored 3600 and planting 10 s ago
    // give 3610.
    const uint32_t since =
        planted == m_planted.end()
            ? 0
            : uint32_t(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - planted->second).count());
    return m_tiles[index].treeAge + since;
}

std::vector<uint8_t> LocalWorld::Blob(const std::string& name) const
{
    // A copy receives the current ages, so m_tiles keeps the age at planting and later calls don't
    // add the elapsed time twice.
    std::vector<ServerTile> tiles = m_tiles;
    for (const auto& tree : m_planted)
        tiles[tree.first].treeAge = TreeAge(tree.first);
    return WorldBlobWriter::Write(name, m_width, m_height, tiles, m_objects, m_lastObjectId);
}

void LocalWorld::Send(GameTestServer& game, const std::string& name) const
{
    ServerUpdateRecord record;
    record.packetType = kWorldDataUpdateType;
    // The name is the client's: kept short enough for the blob's 16-bit text length and the world select.
    game.SendUpdate(record, Blob(name.substr(0, kMaxWorldNameLength)));
}

float LocalWorld::GetDoorX() const
{
    // m_doors is ordered by index, so the first door is the topmost, then leftmost one, and the
    // avatar stands inset within that door's tile; without doors, the start position is used.
    return m_doors.empty() ? m_startX : float(m_doors.begin()->first % m_width) * kTile + kAvatarInsetX;
}

float LocalWorld::GetDoorY() const
{
    return m_doors.empty() ? m_startY : float(m_doors.begin()->first / m_width) * kTile + kAvatarInsetY;
}

const std::string* LocalWorld::DoorTarget(int32_t x, int32_t y) const
{
    if (!Inside(x, y))
        return nullptr;
    const auto door = m_doors.find(uint32_t(x) + uint32_t(y) * m_width);
    return door == m_doors.end() ? nullptr : &door->second;
}

void LocalWorld::LabelWayBack(const std::string& world)
{
    // Only the tile text changes; m_doors keeps the empty target, so DoorTarget still reports this
    // door as the way back.
    for (const auto& door : m_doors)
        if (door.second.empty())
            m_tiles[door.first].text = world;
}

bool LocalWorld::Inside(int32_t x, int32_t y) const
{
    // The checks use signed values, so negative coordinates are rejected before they become
    // unsigned indexes.
    return x >= 0 && y >= 0 && x < int32_t(m_width) && y < int32_t(m_height);
}

const ServerTile* LocalWorld::GetTile(int32_t x, int32_t y) const
{
    return Inside(x, y) ? &m_tiles[uint32_t(x) + uint32_t(y) * m_width] : nullptr;
}

bool LocalWorld::HasSign() const
{
    return std::any_of(m_tiles.begin(), m_tiles.end(),
                       [](const ServerTile& tile) { return tile.kind == ServerExtraKind::Sign; });
}

// An id outside the item table counts as the fist type.
uint8_t LocalWorld::TypeOf(uint32_t itemId) const { return itemId < m_items.size() ? m_items[itemId].type : kFistType; }

bool LocalWorld::SetSignText(GameTestServer& game, int32_t x, int32_t y, const std::string& text)
{
    // Only a tile whose extra kind is Sign takes text; nothing is sent otherwise.
    if (!Inside(x, y) || At(uint32_t(x), uint32_t(y)).kind != ServerExtraKind::Sign)
        return false;
    ServerTile& sign = At(uint32_t(x), uint32_t(y));
    sign.text = text;
    ServerUpdateRecord record;
    record.packetType = kTileRefreshType;
    record.tileX = x;
    record.tileY = y;
    // The whole tile record is resent, so the client gets the sign with its new text.
    game.SendUpdate(record, WorldBlobWriter::TileRecord(sign));
    return true;
}

void LocalWorld::Edit(GameTestServer& game, int32_t x, int32_t y, int32_t itemId, bool facingLeft, int32_t netId,
                      LocalInventory& inventory)
{
    // Coordinates off the map and ids outside the item table are ignored, with no reply.
    if (!Inside(x, y) || itemId < 0 || size_t(itemId) >= m_items.size())
        return;
    // Fist-type items punch, wrenches and gems do nothing, and every other item is placed.
    const uint8_t type = TypeOf(uint32_t(itemId));
    if (type == kFistType)
        Punch(game, x, y, netId);
    else if (type != kWrenchType && itemId != Id(TestItem::Gems))
        Place(game, x, y, uint16_t(itemId), facingLeft, netId, inventory);
}

void LocalWorld::Punch(GameTestServer& game, int32_t x, int32_t y, int32_t netId)
{
    const uint32_t index = uint32_t(x) + uint32_t(y) * m_width;
    ServerTile& tile = m_tiles[index];
    // A punch hits the foreground first and reaches the background only once the foreground is
    // gone.
    const uint16_t layer = tile.foreground != 0 ? tile.foreground : tile.background;
    if (layer == 0)
        return;
    const ItemDataRecord& item = m_items[layer];
    // A ripe tree is harvested at the first punch, whatever its hit count.
    if (tile.kind == ServerExtraKind::Tree && item.matureTimeSec > 0 && TreeAge(index) >= item.matureTimeSec)
    {
        Harvest(game, x, y, netId);
        return;
    }
    ServerUpdateRecord record;
    record.netId = netId;
    record.tileX = x;
    record.tileY = y;
    // Doors, signs and locks take the punch but stay: the world's way around and its texts; so do the bell and
    // the lamp, which a punch rings or switches.
    const uint8_t type = TypeOf(layer);
    // Only a foreground can be lasting; a background of these types still breaks.
    const bool lasting = tile.foreground != 0 && (type == kDoorType || type == kLockType || type == kSignType ||
                                                  type == kPortalType || type == kMomentaryType || type == kTogglingType);
    uint8_t& hits = m_hits[index];
    // Lasting tiles never touch the counter. Otherwise, with hitsToBreak 3, punches 1 and 2 send a
    // hit and punch 3 breaks the layer; with hitsToBreak 0 or 1, the first punch breaks it.
    if (lasting || ++hits < item.hitsToBreak)
    {
        // The client switches a toggling item at every hit; the world keeps it so for the next visit.
        if (tile.foreground != 0 && type == kTogglingType)
            tile.flags ^= kTileSwitchedOn;
        record.packetType = kTileHitType;
        record.itemOrDelay = 1;
        game.SendUpdate(record);
        return;
    }
    // The counter starts over for whatever the tile holds next.
    hits = 0;
    // Blocks drop now and then; a tree broken before it was ripe gives nothing.
    const bool dropsSomething = tile.foreground != 0 && tile.kind != ServerExtraKind::Tree;
    if (tile.foreground != 0)
    {
        // A fresh tile that keeps only the background clears the extra kind, text, flags and lock
        // parents along with the item.
        ServerTile emptied;
        emptied.background = tile.background;
        tile = emptied;
        // Without this, Blob would keep writing a tree age into the emptied tile.
        m_planted.erase(index);
    }
    else
        tile.background = 0;
    record.packetType = kTileEditType;
    // A tile edit carrying the fist's id tells the client that the layer broke.
    record.itemOrDelay = Id(TestItem::Fist);
    game.SendUpdate(record);
    if (dropsSomething)
        DropAfterBreak(game, x, y, layer);
}

void LocalWorld::Harvest(GameTestServer& game, int32_t x, int32_t y, int32_t netId)
{
    const uint32_t index = uint32_t(x) + uint32_t(y) * m_width;
    ServerTile& tree = m_tiles[index];
    // The seed and the fruit count are read before the tile is cleared.
    const uint16_t seed = tree.foreground;
    const uint8_t fruit = tree.fruit;
    ServerUpdateRecord record;
    record.packetType = kTreeUpdateType;
    record.netId = netId;
    record.value = kTreeHarvested;
    record.tileX = x;
    record.tileY = y;
    game.SendUpdate(record);
    ServerTile emptied;
    emptied.background = tree.background;
    tree = emptied;
    m_planted.erase(index);
    m_hits[index] = 0;
    // The fruit is the item before its seed; the seed comes back with it.
    if (fruit > 0)
        Drop(game, x, y, uint16_t(seed - 1), fruit);
    Drop(game, x, y, seed, 1);
}

void LocalWorld::Place(GameTestServer& game, int32_t x, int32_t y, uint16_t itemId, bool facingLeft, int32_t netId,
                       LocalInventory& inventory)
{
    // Nothing changes and nothing is sent unless the inventory holds the item; every later early
    // return also sends nothing.
    if (inventory.GetAmount(itemId) == 0)
        return;
    const uint32_t index = uint32_t(x) + uint32_t(y) * m_width;
    ServerTile& tile = m_tiles[index];
    const uint8_t type = TypeOf(itemId);
    ServerUpdateRecord record;
    record.packetType = kTileEditType;
    record.netId = netId;
    record.tileX = x;
    record.tileY = y;
    record.itemOrDelay = itemId;
    record.flags = facingLeft ? 0x10 : 0;
    // A background goes only where there is no background; every other item needs an empty
    // foreground.
    if (type == kBackgroundType)
    {
        if (tile.background != 0)
            return;
        tile.background = itemId;
    }
    else
    {
        if (tile.foreground != 0)
            return;
        if (type == kSeedType)
        {
            // PutTree fills this same tile, so tile.fruit is the new tree's fruit count.
            PutTree(uint32_t(x), uint32_t(y), itemId, 0);
            record.count2 = tile.fruit;
        }
        else
        {
            tile.foreground = itemId;
            // A placed door gets the Door kind but no m_doors entry, so DoorTarget returns null
            // for it.
            if (type == kDoorType || type == kPortalType)
                tile.kind = ServerExtraKind::Door;
            else if (type == kSignType)
                tile.kind = ServerExtraKind::Sign;
            else if (type == kLockType)
            {
                // The one who places a lock owns it.
                tile.kind = ServerExtraKind::Lock;
                // The placing avatar's netId becomes the lock's owner.
                tile.value = uint32_t(netId);
            }
            if (tile.kind != ServerExtraKind::None)
                tile.flags |= kTileHasExtra;
        }
        if (facingLeft)
            tile.flags |= kTileFacesLeft;
    }
    // Items whose maxAmount is 0 are placed without using one up.
    if (m_items[itemId].maxAmount != 0)
        inventory.TakeOne(itemId);
    game.SendUpdate(record);
}

bool LocalWorld::PickUp(GameTestServer& game, int32_t objectId, int32_t netId, LocalInventory& inventory)
{
    const auto object = std::find_if(m_objects.begin(), m_objects.end(), [objectId](const ServerObject& o) {
        // Only the low 16 bits are compared: objectId 0x10005 matches object 5.
        return (o.id & 0xFFFF) == (uint32_t(objectId) & 0xFFFF);
    });
    if (object == m_objects.end())
        return false;
    if (object->itemId == Id(TestItem::Gems))
        inventory.AddGems(object->amount);
    else
        inventory.Add(object->itemId, object->amount);
    ServerUpdateRecord record;
    record.packetType = kDroppedObjectType;
    record.netId = netId;
    // The record carries the id as the client sent it, not the stored one.
    record.itemOrDelay = objectId;
    m_objects.erase(object);
    game.SendUpdate(record);
    return true;
}

void LocalWorld::Drop(GameTestServer& game, int32_t x, int32_t y, uint16_t itemId, uint8_t amount)
{
    // The drop is put in the middle of its tile: tile (14, 13) gives pixel (456, 424).
    const float px = x * kTile + kDropInset;
    const float py = y * kTile + kDropInset;
    AddObject(itemId, px, py, amount);
    ServerUpdateRecord record;
    record.packetType = kDroppedObjectType;
    record.netId = kNewDrop;
    record.itemOrDelay = itemId;
    record.x = px;
    record.y = py;
    // The amount is sent as a float.
    record.floatValue = amount;
    game.SendUpdate(record);
}

void LocalWorld::DropAfterBreak(GameTestServer& game, int32_t x, int32_t y, uint16_t brokenItem)
{
    // Only foreground breaks of non-tree tiles are counted here; with kLocalDropEvery 3, breaks 3,
    // 6 and 9 drop something and the others do not.
    if (++m_breaks % kLocalDropEvery != 0)
        return;
    // The seed of an item is the one after it: a seed whose fruit is the broken block.
    const uint16_t seed = uint16_t(brokenItem + 1);
    const bool hasSeed = TypeOf(seed) == kSeedType;
    // Break 3 gives turn 1 (the seed), break 6 gives turn 2 (the block), and break 9 gives the
    // seed again; an item with no seed after it always drops itself.
    const bool seedsTurn = (m_breaks / kLocalDropEvery) % 2 == 1;
    Drop(game, x, y, hasSeed && seedsTurn ? seed : brokenItem, 1);
}
