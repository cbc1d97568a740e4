/*
 * Tests how the game logic turns server inventory records, tile edits and pickups into the
 * player's item list, quick slots and gem count. Each test feeds records through `Handle`, built
 * by the shared `GameLogicTestSupport` helpers. It then reads the results back through the logic's
 * accessors and the captured log. The item table is loaded in `SetUp`, so item ids resolve in
 * every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/support/server/TestItems.h"
#include "vantor/core/Entity.h"

namespace
{
// This casts the test enum to the 16-bit id the item records and inventory use.
uint16_t Id(TestItem item) { return static_cast<uint16_t>(item); }

class GameLogicInventoryTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        // If the table fails to load, the test stops here, before any record depends on it.
        ASSERT_TRUE(LoadItems(TestItemRecords()));
    }
    void Inventory(const std::vector<uint8_t>& block)
    {
        // The inventory block travels in the record's extra data, with net id -1 and no item.
        Handle(ReceivedRecord(UpdatePacketType::InventoryData, -1, 0, block));
    }
    // A tile edit the server confirms for an avatar.
    void Edit(int32_t netId, int32_t itemId)
    {
        KrellUpdatePacket record = ReceivedRecord(UpdatePacketType::TileEdit, netId, itemId);
        record.tileX = 1;
        record.tileY = 1;
        Handle(record);
    }
    std::vector<uint16_t> Ids()
    {
        std::vector<uint16_t> ids;
        for (const InventoryItem& item : logic().GetPlayerItems().GetEntries())
            ids.push_back(item.itemId);
        return ids;
    }
};

TEST_F(GameLogicInventoryTest, TheBlockIsReadSortedAndShown)
{
    logic().GetPlayerItems().SetQuickSlot(0, Id(TestItem::Wrench));
    logic().GetPlayerItems().SetQuickSlot(2, Id(TestItem::Crate));
    // Dirt, fist, wrench, an id the table does not hold.
    Inventory({0, 4, 2, 0, 40, 0, 18, 0, 1, 0, 32, 0, 1, 0, 0x84, 0x03, 9, 0});
    // The resulting order is the entry order `Ids` reads, not the order of the block. The quick
    // slots set beforehand do not survive: slot 0 now holds 18 and slot 2 is empty.
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{18, 32, 2, 900}));
    EXPECT_EQ(logic().GetQuickSlotItem(0), 18);
    EXPECT_EQ(logic().GetQuickSlotItem(2), 0);

    // A damaged block leaves it as it was.
    log.Clear();
    Inventory({0, 3, 2, 0, 40, 0});
    EXPECT_TRUE(log.HasLine("Inventory data damaged, ignoring it")) << log.Output();
    // The entries are still those of the previous block.
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{18, 32, 2, 900}));
}

TEST_F(GameLogicInventoryTest, RemovalsAndUsedUpPlacements)
{
    Inventory({0, 3, 18, 0, 1, 0, 2, 0, 3, 0, 17, 0, 1, 0});
    LoadWorld();
    Spawn("spawn|avatar\nnetID|4\ntype|local\n");
    Spawn("spawn|avatar\nnetID|5\n");

    // Type 13: only the last one rebuilds the display.
    log.Clear();
    KrellUpdatePacket remove = ReceivedRecord(UpdatePacketType::InventoryRemove, -1, Id(TestItem::Dirt));
    remove.count = 1;
    Handle(remove);
    // Removing one leaves two, and a single removal does not log a display rebuild.
    EXPECT_EQ(logic().GetPlayerItems().GetAmount(2), 2);
    EXPECT_FALSE(log.Contains("RebuildInventoryDisplay"));

    // Another player's placement and the fist use nothing up.
    Edit(5, Id(TestItem::Dirt));
    Edit(4, Id(TestItem::Fist));
    EXPECT_EQ(logic().GetPlayerItems().GetAmount(2), 2);
    EXPECT_EQ(logic().GetPlayerItems().GetAmount(18), 1);

    // Placing the last block of the stack goes back to quick slot 0's item and ends the held touch.
    logic().SetActiveItem(Id(TestItem::Dirt));
    Edit(4, Id(TestItem::Dirt));
    EXPECT_EQ(logic().GetPlayerItems().GetAmount(2), 1);
    EXPECT_EQ(logic().GetActiveItem(), 2);
    Edit(4, Id(TestItem::Dirt));
    // The second placement empties the stack, so the entry is removed and the active item falls
    // back to 18, the item in quick slot 0.
    EXPECT_EQ(logic().GetPlayerItems().FindItem(2), nullptr);
    EXPECT_EQ(logic().GetActiveItem(), 18);

    log.Clear();
    // The same record is reused with a different item and count. The removal asks for more than is
    // held, logs an error and still leaves no entry for item 17.
    remove.itemOrDelay = Id(TestItem::AppleSeed);
    remove.count = 5;
    Handle(remove);
    EXPECT_TRUE(log.HasLine("Error, can't remove all 5 items of type 17 from inventory"));
    EXPECT_EQ(logic().GetPlayerItems().FindItem(17), nullptr);
}

TEST_F(GameLogicInventoryTest, TouchHandlersComeWithTheWorldOnce)
{
    // Loading a world twice must not add a second copy of either touch component.
    LoadWorld();
    LoadWorld();
    int arcade = 0, level = 0;
    for (EntityComponent* component : logic().GetParent()->GetComponents())
    {
        arcade += component->GetName() == "TouchHandlerArcade";
        level += component->GetName() == "LevelTouch";
    }
    EXPECT_EQ(arcade, 1);
    EXPECT_EQ(level, 1);
    logic().RemoveTouchHandler();
    EXPECT_EQ(logic().GetParent()->FindComponentByName("TouchHandlerArcade"), nullptr);
}
TEST_F(GameLogicInventoryTest, PickUpsTakeTheRecentSlotsButGemsOnlyAddToTheCount)
{
    Inventory({0, 1, 18, 0, 1, 0});
    LoadWorld();
    Spawn("spawn|avatar\nnetID|4\ntype|local\n");
    // Three drops from the server (object ids 1, 2 and 3), then the local avatar takes each.
    for (TestItem item : {TestItem::Crate, TestItem::Gems, TestItem::Dirt})
    {
        KrellUpdatePacket drop = ReceivedRecord(UpdatePacketType::DroppedObjectChange, -1, Id(item));
        drop.x = 20;
        drop.y = 20;
        // `floatValue` 5 becomes the amount each pickup gives: the crate stack reads 5 and the gem
        // count reaches 5.
        drop.floatValue = 5;
        Handle(drop);
    }
    auto slots = [&] {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < 4; i++)
            ids.push_back(logic().GetQuickSlotItem(i));
        return ids;
    };
    const struct
    {
        int32_t objectId;
        std::vector<int32_t> slots;
        uint32_t gems;
    } rows[] = {
        {1, {18, 6, 0, 0}, 0},
        {2, {18, 6, 0, 0}, 5},
        {3, {18, 6, 2, 0}, 5},
    };
    for (const auto& row : rows)
    {
        // A collect record names the local avatar (4) as its net id and carries the drop's object
        // id in the item field.
        Handle(ReceivedRecord(UpdatePacketType::DroppedObjectChange, 4, row.objectId));
        EXPECT_EQ(slots(), row.slots) << row.objectId;
        EXPECT_EQ(logic().GetGems(), row.gems) << row.objectId;
    }
    // Gems only ever raise the counter; they never become an inventory entry or take a quick slot.
    EXPECT_EQ(logic().GetPlayerItems().FindItem(Id(TestItem::Gems)), nullptr);
    EXPECT_EQ(logic().GetPlayerItems().GetAmount(Id(TestItem::Crate)), 5);
}
}  // namespace
