/*
 * Tests PlayerItems, a player's inventory, against an item table built from TestItemRecords in
 * which a few ids are made clothing with slots and rarities. Block builds an inventory block, and
 * the fixture reads it through a ByteReader into Serialize. The tests check stacking and removal,
 * the three recent quick slots, worn clothing, the refusal of damaged blocks with nothing changed,
 * equipping and sort order. LogCapture records the log lines that several tests compare exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "source/Server/ItemInfoManager.h"
#include "source/Server/PlayerItems.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/TestItems.h"
#include "vantor/core/ByteReader.h"

namespace
{
// Clothing of the table below: a hat and a cap share slot 0, a shirt is slot 1, a cape names slot 6.
constexpr uint16_t kHat = 40;
constexpr uint16_t kCap = 41;
constexpr uint16_t kShirt = 42;
constexpr uint16_t kCape = 43;
constexpr uint16_t kDirt = 2;
constexpr uint16_t kSeed = 17;
constexpr uint16_t kUnknown = 900;  // beyond the table

struct Entry
{
    uint16_t id;
    uint8_t amount;
    uint8_t flags;
};

// One header byte, one count byte, then four bytes per entry: the id with its low byte first, the
// amount, and the flags, where 1 marks worn clothing in these tests.
std::vector<uint8_t> Block(uint8_t header, const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out = {header, static_cast<uint8_t>(entries.size())};
    for (const Entry& e : entries)
    {
        out.push_back(static_cast<uint8_t>(e.id & 0xFF));
        out.push_back(static_cast<uint8_t>(e.id >> 8));
        out.push_back(e.amount);
        out.push_back(e.flags);
    }
    return out;
}

class PlayerItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ItemDataRecord> records = TestItemRecords();
        // Records are indexed by item id, and type 14 is what makes an item clothing here; the
        // cape's slot 6 names no real slot, as the block test's log shows.
        auto clothing = [&](uint16_t id, uint8_t slot, uint16_t rarity) {
            records[id].type = 14;
            records[id].clothingSlot = slot;
            records[id].rarity = rarity;
        };
        clothing(kHat, 0, 1);
        clothing(kCap, 0, 1);
        clothing(kShirt, 1, 1);
        clothing(kCape, 6, 1);
        // The rarities of dirt and the seed decide where they fall in the sort test.
        records[kDirt].rarity = 5;
        records[kSeed].rarity = 3;
        std::vector<uint8_t> blob = ItemDataWriter::Write(records);
        ASSERT_TRUE(m_table.Load(blob.data(), blob.size()));
    }

    // Reads the block into the fixture's items and returns whether Serialize accepted it.
    bool Read(const std::vector<uint8_t>& block)
    {
        ByteReader reader(block.data(), block.size());
        return items.Serialize(reader);
    }
    std::vector<uint16_t> Slots() const
    {
        // Slot 0 first, then the three recent slots, 1 to 3.
        return {items.GetQuickSlot(0), items.GetQuickSlot(1), items.GetQuickSlot(2), items.GetQuickSlot(3)};
    }
    std::vector<uint16_t> Ids() const
    {
        std::vector<uint16_t> ids;
        for (const InventoryItem& item : items.GetEntries())
            ids.push_back(item.itemId);
        return ids;
    }
    // False when the item is not held.
    bool Worn(uint16_t id) { return items.FindItem(id) && items.FindItem(id)->IsWorn(); }

    ItemInfoManager m_table;
    PlayerItems items{&m_table};
    LogCapture log;
};

struct AddRow
{
    const char* name;
    uint8_t held;  // 0: not held
    uint16_t id;
    int32_t add;
    int32_t added;
    uint8_t endAmount;  // 0: no entry
};

TEST_F(PlayerItemsTest, AddItemCapsStacksAndStoresNoGemsOrEmptyStacks)
{
    // Dirt stacks stop at 99, so 50 + 60 adds only 49 and a full stack adds 0. Id 112 is never
    // stored, and an amount of 0 makes no entry.
    const std::vector<AddRow> rows = {
        {"50 + 60 adds 49", 50, kDirt, 60, 49, 99},
        {"99 + 1 adds nothing", 99, kDirt, 1, 0, 99},
        {"gems are never stored", 0, 112, 5, 0, 0},
        {"a new id gets its own stack", 0, kSeed, 3, 3, 3},
        {"an amount of 0 makes no entry", 0, kSeed, 0, 0, 0},
        {"an unknown id is kept like any item", 0, kUnknown, 7, 7, 7},
    };
    for (const AddRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty inventory on the same table.
        PlayerItems fresh(&m_table);
        if (row.held)
            fresh.AddItem(row.id, row.held);
        EXPECT_EQ(fresh.AddItem(row.id, row.add), row.added);
        EXPECT_EQ(fresh.GetAmount(row.id), row.endAmount);
        EXPECT_EQ(fresh.FindItem(row.id) != nullptr, row.endAmount != 0);
    }
}

struct RemoveRow
{
    const char* name;
    uint8_t held;  // 0: not held
    int32_t remove;
    int32_t left;
    const char* line;  // null: no error line
};

TEST_F(PlayerItemsTest, RemoveItemTable)
{
    // Asking for more than is held removes the whole stack and logs the first error line; asking
    // for an item not held logs the second and returns 0.
    const std::vector<RemoveRow> rows = {
        {"less than held", 5, 2, 3, nullptr},
        {"exactly the amount", 5, 5, 0, nullptr},
        {"5 from 3", 3, 5, 0, "Error, can't remove all 5 items of type 2 from inventory"},
        {"not held", 0, 1, 0, "Error, can't remove item 2 from inventory, they don't have it"},
    };
    for (const RemoveRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        log.Clear();
        PlayerItems fresh(&m_table);
        if (row.held)
        {
            fresh.AddItem(kDirt, row.held);
            // Pushing dirt puts it in quick slot 1, which must be emptied when the stack is
            // erased.
            fresh.PushRecentItem(kDirt);
        }
        EXPECT_EQ(fresh.RemoveItem(kDirt, row.remove), row.left);
        EXPECT_EQ(fresh.GetAmount(kDirt), row.left);
        EXPECT_EQ(fresh.FindItem(kDirt) != nullptr, row.left != 0);
        // An erased stack leaves no quick slot pointing at it.
        EXPECT_EQ(fresh.GetQuickSlot(1), row.left ? kDirt : 0);
        if (row.line)
            EXPECT_TRUE(log.HasLine(row.line)) << log.Output();
        else
            EXPECT_FALSE(log.Contains("Error")) << log.Output();
    }
}

TEST_F(PlayerItemsTest, RecentItemsFillTheThreeSlotsOnceEach)
{
    // The four pushes leave the last three, 101, 102 and 103, in slots 1 to 3. Pushing 101 again
    // changes nothing, 32 takes slot 0 in place of 18, and the clothing kHat takes no slot.
    for (uint16_t id : {100, 101, 102, 103})
        items.PushRecentItem(id);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{18, 101, 102, 103}));
    items.PushRecentItem(101);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{18, 101, 102, 103}));
    items.PushRecentItem(32);
    items.PushRecentItem(kHat);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{32, 101, 102, 103}));

    // Slot 1 emptied while slot 2 still holds 102: pushing 102 must not show it twice.
    items.SetQuickSlot(1, 0);
    items.PushRecentItem(102);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{32, 0, 102, 103}));
    // An empty slot is filled first, so 104 takes slot 1 and 103 is kept.
    items.PushRecentItem(104);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{32, 104, 102, 103}));

    // After any block slot 0 is the fist again, and slots of items no longer held are emptied.
    ASSERT_TRUE(Read(Block(0, {{102, 4, 0}})));
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{18, 0, 102, 0}));
}

TEST_F(PlayerItemsTest, BlockWearsOnlyClothingThatNamesARealSlot)
{
    // Dirt and 900 are flagged worn but are not clothing, the cape's slot 6 is no real slot, and
    // the shirt is flagged 0, so only the hat is worn.
    ASSERT_TRUE(Read(Block(7, {{kDirt, 10, 1}, {kHat, 1, 1}, {kCape, 1, 1}, {kShirt, 1, 0}, {kUnknown, 2, 1}})));
    EXPECT_EQ(items.GetHeader(), 7);
    EXPECT_EQ(items.GetClothing(0), kHat);
    EXPECT_EQ(items.GetClothing(1), 0);
    for (int32_t slot = 2; slot < kClothingSlotCount; slot++)
        EXPECT_EQ(items.GetClothing(slot), 0) << slot;
    EXPECT_TRUE(log.HasLine("Tried to equipment item 2, a non clothes item?")) << log.Output();
    EXPECT_TRUE(log.HasLine("Tried to equipment item 900, a non clothes item?")) << log.Output();
    EXPECT_TRUE(log.Contains("Item 43 names clothing slot 6")) << log.Output();

    // Unknown ids and all flags are written back as received.
    std::vector<uint8_t> written;
    // The written block matches the one read, including the unknown id and the worn flags that
    // were not applied.
    items.Serialize(written);
    EXPECT_EQ(written, Block(7, {{kDirt, 10, 1}, {kHat, 1, 1}, {kCape, 1, 1}, {kShirt, 1, 0}, {kUnknown, 2, 1}}));

    // The slot-6 cape stays unworn whichever way it is asked for.
    EXPECT_FALSE(items.ToggleEquip(kCape));
    const uint16_t outfit[kClothingSlotCount] = {0, 0, 0, 0, 0, kCape};
    // The cape, listed at index 5 of the outfit, is still not worn.
    items.SetClothing(outfit);
    for (int32_t slot = 0; slot < kClothingSlotCount; slot++)
        EXPECT_EQ(items.GetClothing(slot), 0) << slot;
}

TEST_F(PlayerItemsTest, EachBlockWearsOnlyWhatItSaysIsWorn)
{
    ASSERT_TRUE(Read(Block(0, {{kHat, 1, 1}, {kShirt, 1, 1}})));
    EXPECT_EQ(items.GetClothing(0), kHat);
    EXPECT_EQ(items.GetClothing(1), kShirt);
    // The next block still holds both, wearing only the shirt; then one that holds neither.
    ASSERT_TRUE(Read(Block(0, {{kHat, 1, 0}, {kShirt, 1, 1}})));
    EXPECT_EQ(items.GetClothing(0), 0);
    EXPECT_EQ(items.GetClothing(1), kShirt);
    ASSERT_TRUE(Read(Block(0, {{kDirt, 3, 0}})));
    for (int32_t slot = 0; slot < kClothingSlotCount; slot++)
        EXPECT_EQ(items.GetClothing(slot), 0) << slot;
}

TEST_F(PlayerItemsTest, GemsNeverTakeARecentSlot)
{
    items.PushRecentItem(kDirt);
    items.PushRecentItem(112);
    // The gem is skipped, and dirt takes slot 1 as the first recent item.
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{18, kDirt, 0, 0}));
}

TEST_F(PlayerItemsTest, DamagedBlocksChangeNothing)
{
    ASSERT_TRUE(Read(Block(1, {{kDirt, 10, 0}, {kHat, 1, 1}})));
    std::vector<uint8_t> twoEntries = Block(2, {{kSeed, 3, 0}, {kShirt, 1, 1}});
    // The cases are an empty block, a header with no count, a block one byte short, and a count of
    // 255 with only one entry's bytes.
    const std::vector<std::vector<uint8_t>> damaged = {
        {},
        {2},
        std::vector<uint8_t>(twoEntries.begin(), twoEntries.end() - 1),  // one byte short of 2 + 4 x 2
        {0, 255, 1, 0, 1, 0},
    };
    for (const std::vector<uint8_t>& block : damaged)
    {
        SCOPED_TRACE(block.size());
        log.Clear();
        EXPECT_FALSE(Read(block));
        // Each must fail with this log line and keep the header, entries and worn hat of the first
        // block.
        EXPECT_TRUE(log.HasLine("Inventory data damaged, ignoring it")) << log.Output();
        EXPECT_EQ(items.GetHeader(), 1);
        EXPECT_EQ(Ids(), (std::vector<uint16_t>{kDirt, kHat}));
        EXPECT_EQ(items.GetClothing(0), kHat);
    }
    // Bytes after the entries are no damage.
    twoEntries.push_back(0xEE);
    // Extra bytes after the last entry are accepted.
    EXPECT_TRUE(Read(twoEntries));
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{kSeed, kShirt}));
    EXPECT_EQ(items.GetClothing(1), kShirt);
}

TEST_F(PlayerItemsTest, EquipSwapsWithinASlotAndRefusesNonClothing)
{
    ASSERT_TRUE(Read(Block(0, {{kHat, 1, 1}, {kCap, 1, 0}, {kShirt, 1, 0}, {kDirt, 5, 0}})));
    // The cap shares slot 0 with the worn hat, so wearing it takes the hat off.
    EXPECT_TRUE(items.ToggleEquip(kCap));
    EXPECT_EQ(items.GetClothing(0), kCap);
    EXPECT_FALSE(Worn(kHat));
    EXPECT_TRUE(Worn(kCap));

    EXPECT_FALSE(items.ToggleEquip(kDirt));
    EXPECT_FALSE(Worn(kDirt));
    EXPECT_EQ(items.GetClothing(0), kCap);

    EXPECT_TRUE(items.ToggleEquip(kCap));
    EXPECT_EQ(items.GetClothing(0), 0);
    EXPECT_FALSE(Worn(kCap));

    log.Clear();
    EXPECT_FALSE(items.ToggleEquip(kSeed));
    EXPECT_TRUE(log.HasLine("Can't toggle item 17 as clothing, don't have it")) << log.Output();

    // The same id listed twice is worn once; the later item of a shared slot wins.
    const uint16_t outfit[kClothingSlotCount] = {kShirt, kHat, kShirt, 0, kCap, 0};
    // The shirt goes to its own slot 1, wherever it is listed in the outfit.
    items.SetClothing(outfit);
    EXPECT_EQ(items.GetClothing(0), kCap);
    EXPECT_EQ(items.GetClothing(1), kShirt);
    EXPECT_TRUE(Worn(kShirt));
    EXPECT_TRUE(Worn(kCap));
    EXPECT_FALSE(Worn(kHat));
}

TEST_F(PlayerItemsTest, SortIsStableFistWrenchRarityThenClothing)
{
    ASSERT_TRUE(Read(Block(0, {{kShirt, 1, 0}, {kDirt, 1, 0}, {32, 1, 0}, {kHat, 1, 0}, {kSeed, 1, 0}, {18, 1, 0},
                               {kUnknown, 1, 0}, {kCap, 1, 0}})));
    // 18 and 32 come first, then 900, then the seed (rarity 3) and dirt (rarity 5). The clothing
    // comes last in its block order, since all three have rarity 1. It sorts after the rest, in
    // line with ItemSortKey's 70000 + rarity for type 14.
    items.Sort();
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{18, 32, kUnknown, kSeed, kDirt, kShirt, kHat, kCap}));
}
}  // namespace
