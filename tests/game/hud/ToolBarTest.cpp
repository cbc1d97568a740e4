#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "source/Component/GameLogicComponent.h"
#include "source/Server/PlayerItems.h"
#include "source/gui/HudLayout.h"
#include "source/gui/HudSlides.h"
#include "source/gui/InventoryGrid.h"
#include "source/gui/ToolBar.h"
#include "tests/game/hud/HudTestSupport.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/core/BaseApp.h"
#include "vantor/gui/EntityAccessors.h"

namespace
{
constexpr int32_t kFist = 18;
constexpr int32_t kWrench = 32;
constexpr int32_t kDirt = 2;
constexpr int32_t kHat = 50;

std::vector<uint8_t> ToolBarItemData(uint32_t count = 60)
{
    std::vector<ItemDataRecord> records(count);
    for (uint32_t i = 0; i < records.size(); i++)
    {
        records[i].id = i;
        records[i].name = "Item" + std::to_string(i);
    }
    records[kFist].type = 0;
    records[kFist].name = "Fist";
    records[kWrench].type = 1;
    records[kWrench].name = "Wrench";
    records[kDirt].name = "Dirt";
    records[kDirt].rarity = 1;
    records[kHat].type = 14;
    records[kHat].name = "Hat";
    records[kHat].rarity = 3;
    return ItemDataWriter::Write(records);
}

// The player holds exactly these items, one each (twenty of dirt), in this order.
void GiveItems(GameLogicComponent& logic, const std::vector<int32_t>& ids)
{
    PlayerItems& items = logic.GetPlayerItems();
    items = PlayerItems(ItemInfoManagerInstance());
    for (int32_t id : ids)
        items.AddItem(id, id == kDirt ? 20 : 1);
}
}  // namespace

struct LayoutCase
{
    int32_t w, h, ppi;
    bool tablet;
    float scale, cell, gap, margin, barWidth, barHeight;
};

TEST(ToolBarLayout, ScreenRules)
{
    // The bar's margin round the cells is at least the rim of a slot's box, 4 x the scale (a 32-pixel icon's box is
    // 40 pixels), so the boxes lie on the bar.
    const LayoutCase cases[] = {
        {1024, 768, 130, false, 2, 64, 16, 6, 4 * 64 + 3 * 16 + 2 * 8, 64 + 2 * 8},
        {768, 1024, 130, false, 2, 64, 16, 6, 4 * 64 + 3 * 16 + 2 * 8, 64 + 2 * 8},
        {480, 320, 300, false, 1, 32, 8, 6, 4 * 32 + 3 * 8 + 2 * 6, 32 + 2 * 6},
        {1024, 768, 130, true, 2, 64, 16, 18, 4 * 64 + 3 * 16 + 2 * 18, 64 + 2 * 18},
        // Below 1000 pixels wide a dense screen stops at 2 (300 / 132 is more).
        {800, 600, 300, false, 2, 64, 16, 6, 4 * 64 + 3 * 16 + 2 * 8, 64 + 2 * 8},
        {1200, 900, 300, false, 300.0f / 132, 32 * 300.0f / 132, 8 * 300.0f / 132, 6, 160 * 300.0f / 132,
         40 * 300.0f / 132},
        // Below 270 ppi on a large screen the base is 2.
        {1280, 1024, 99, false, 1.5f, 48, 12, 6, 4 * 48 + 3 * 12 + 12, 48 + 12},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.ppi));
        HudLayout layout;
        ComputeToolBarLayout(layout, c.w, c.h, c.ppi, c.w > 480, c.tablet);
        EXPECT_FLOAT_EQ(layout.toolBarScale, c.scale);
        EXPECT_FLOAT_EQ(layout.cell, c.cell);
        EXPECT_FLOAT_EQ(layout.gap, c.gap);
        EXPECT_FLOAT_EQ(layout.margin, c.margin);
        EXPECT_FLOAT_EQ(layout.barSize.x, c.barWidth);
        EXPECT_FLOAT_EQ(layout.barSize.y, c.barHeight);
        EXPECT_FLOAT_EQ(layout.slotBox, 40 * c.scale);
    }
    EXPECT_EQ(CountInventoryColumns(0.83f * 1024, 64, 16), 10);
}

TEST(ToolBarLayout, TheInventoryAndItsButtonsFitTheScreen)
{
    struct Case
    {
        int32_t w, h, ppi;
        int32_t columns;
    };
    // 800 x 600: 0.83 of the width holds 8 columns, but the panel at 23.4 and its 100 wide buttons would end at
    // 809.4, so 7. 1024 x 768: 10 columns end at 976.
    for (const Case& c : {Case{800, 600, 235, 7}, Case{1024, 768, 132, 10}, Case{1920, 1080, 163, 15}})
    {
        HudLayout layout;
        ComputeToolBarLayout(layout, c.w, c.h, c.ppi, true, false);
        EXPECT_EQ(layout.columns, c.columns) << c.w;
        EXPECT_LE(std::trunc(c.w * 30.0f) / 1024.0f + layout.panelSize.x + layout.buttonPanelSize.x, float(c.w))
            << c.w;
    }
}

TEST(ToolBarLayout, ReleaseSnapsToTheRestPositions)
{
    // H 768, total 500, bar 76, handle 20: open 268, closed 692. Let go anywhere lower, the bar closes: its quick
    // slots stay on the screen.
    const struct
    {
        float y, handle, total, rest;
    } cases[] = {
        {280, 20, 500, 268},  // just below fully open
        {300, 20, 500, 300},  // nowhere near a rest: stays
        {700, 20, 500, 692},  // near closed
        {760, 20, 500, 692},  // at the window's bottom edge
        {800, 20, 500, 692},  // below the window
        // A tall handle makes the ranges overlap; the later rule wins.
        {710, 60, 100, 692},  // open and closed: closed
        {650, 60, 100, 692},  // open and closed: closed
        {600, 60, 100, 668},  // open only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        EXPECT_FLOAT_EQ(SnapToolBarY(c.y, 768, c.total, 76, c.handle), c.rest);
    }
}

class ToolBarTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        const std::vector<uint8_t> data = ToolBarItemData();
        ASSERT_TRUE(App()->GetItemInfoManager().Load(data.data(), data.size()));
        GiveItems(*Logic(), {kFist, kWrench, kDirt, kHat});
    }
};

TEST_F(ToolBarTest, GridRowsCountAFullLastRowAsAnotherRow)
{
    HudLayout& layout = GetHudLayout();
    ComputeToolBarLayout(layout, 1024, 768, 130, true, false);
    layout.columns = 5;
    GiveItems(*Logic(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Entity* grid = Root()->AddChild(new Entity("grid"));
    auto* inventory = new InventoryComponent();
    grid->AttachComponent(inventory);
    EXPECT_FLOAT_EQ(GetEntitySize(grid).y, 3 * 80 + 16);
    EXPECT_FLOAT_EQ(GetEntitySize(grid).x, 5 * 80);
}

TEST_F(ToolBarTest, ItemAtPointRejectsGapsPaddingAndPointsLeftOfTheGrid)
{
    HudLayout& layout = GetHudLayout();
    ComputeToolBarLayout(layout, 1024, 768, 130, true, false);
    layout.columns = 5;
    GiveItems(*Logic(), {40, 41, 42, 43, 44, 45, 46});
    Entity* grid = Root()->AddChild(new Entity("grid"));
    auto* inventory = new InventoryComponent();
    grid->AttachComponent(inventory);
    SetEntityPosition(grid, Vector2(0, 0));
    // Cells start at gap / 2 = 8 and repeat every 80.
    const struct
    {
        float x, y;
        int32_t item;
    } cases[] = {
        {9, 9, 40},     {329, 9, 44},   {89, 89, 46},   {169, 89, 0},  // past the last item
        {409, 9, 0},                                                  // the gap right of the last column
        {5, 9, 0},                                                    // left of the grid (truncation gave column 0)
        {-15, 9, 0},                                                  // the touch padding on the left
        {9, -5, 0},                                                   // above the grid
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(inventory->ItemAtPoint(c.x, c.y), c.item);
    }
}

class ToolBarServerTest : public HudServerTest
{
protected:
    void SetUp() override
    {
        HudServerTest::SetUp();
        const std::vector<uint8_t> data = ToolBarItemData();
        ASSERT_TRUE(App()->GetItemInfoManager().Load(data.data(), data.size()));
        GiveItems(*Logic(), {kFist, kWrench, kDirt, kHat});
        EnterWorld();
        Frames(40);
        // The player drags the inventory up by its handle, so the grid and its buttons show.
        ASSERT_TRUE(m_input.Drag(Find("InventoryGrab"), "the inventory's handle",
                                 Vector2(0, -GetHudLayout().totalHeight)));
        Frames(40);
        Server().ClearReceived();
    }
    // A click on grid cell index, a little inside its top-left corner.
    void TapCell(int32_t index)
    {
        const HudLayout& layout = GetHudLayout();
        const float step = layout.cell + layout.gap;
        const Rect grid = PlayerInput::DrawnRect(Find("scroll_child"));
        m_input.ClickAt(Vector2(grid.left + layout.gap / 2 + (index % layout.columns) * step + 5,
                                grid.top + layout.gap / 2 + (index / layout.columns) * step + 5));
        // Past the repeat delay of the next click.
        Frames(15);
    }
    void TapSlot(int32_t index)
    {
        EXPECT_TRUE(m_input.Click(Find("Tool" + std::to_string(index)), "quick slot " + std::to_string(index)));
        Frames(15);
    }
    Entity* HudButton(const std::string& name)
    {
        Entity* panel = Find("InventoryButtonBGMenu");
        for (Entity* child : panel->GetChildren())
            if (child->GetName() == name && child->FindComponentByName("Button2D"))
                return child;
        return nullptr;
    }
    int CountItemUses(int32_t id)
    {
        int count = 0;
        for (const ReceivedGamePacket& p : Server().ReceivedOfKind(4))
            if (p.bytes.size() >= 28 && p.bytes[4] == 10)
            {
                int32_t item = 0;
                std::memcpy(&item, &p.bytes[24], 4);
                count += item == id ? 1 : 0;
            }
        return count;
    }
    void Settle()
    {
        DriveLimits limits;
        limits.maxSteps = 30;
        Drive("a quiet spell", [] { return false; }, limits);
    }
};

TEST_F(ToolBarServerTest, TapsSelectLogOnceAndUseClothingEveryTime)
{
    InventoryComponent* inventory = GetInventoryComponent();
    ASSERT_NE(inventory, nullptr);
    TapCell(2);
    EXPECT_EQ(Logic()->GetActiveItem(), kDirt);
    EXPECT_EQ(inventory->GetSelectedItem(), kDirt);
    TapCell(2);
    EXPECT_EQ(App()->GetGameConsole().GetLineCount() > 0, true);
    size_t selected = 0;
    for (uint32_t i = 0; i < App()->GetGameConsole().GetLineCount(); i++)
        selected += App()->GetGameConsole().GetLine(i) == "`oSelected `wDirt``. Rarity: `w1````" ? 1 : 0;
    EXPECT_EQ(selected, 1u);
    EXPECT_EQ(Logic()->GetQuickSlotItem(1), kDirt) << "a used item becomes the first recent one";

    TapCell(3);
    TapCell(3);
    TapCell(3);
    ASSERT_TRUE(Drive("two item uses", [this] { return CountItemUses(kHat) >= 2; }));
    Settle();
    EXPECT_EQ(CountItemUses(kHat), 2) << "the first tap selects, each later tap puts it on or off";
}

TEST_F(ToolBarServerTest, QuickSlotZeroSwapsFistAndWrenchAndEmptySlotsRefuse)
{
    Logic()->SetActiveItem(kFist);
    TapSlot(0);
    EXPECT_EQ(Logic()->GetQuickSlotItem(0), kWrench);
    EXPECT_EQ(Logic()->GetActiveItem(), kWrench);
    // A change of the inventory by the server keeps what the player chose in the bar.
    TapCell(2);
    ServerUpdateRecord remove;
    remove.packetType = 13;
    remove.itemOrDelay = kDirt;
    remove.count = 5;
    ASSERT_TRUE(Server().SendUpdate(remove));
    ASSERT_TRUE(Drive("dirt removed", [this] { return Logic()->GetPlayerItems().GetAmount(kDirt) == 15; }));
    EXPECT_EQ(Logic()->GetQuickSlotItem(0), kWrench);
    EXPECT_EQ(Logic()->GetQuickSlotItem(1), kDirt);
    Logic()->SetActiveItem(kWrench);
    TapSlot(0);
    EXPECT_EQ(Logic()->GetQuickSlotItem(0), kFist);
    EXPECT_EQ(Logic()->GetActiveItem(), kFist);

    TapSlot(3);
    EXPECT_EQ(Logic()->GetQuickSlotItem(3), 0);
    EXPECT_EQ(Logic()->GetActiveItem(), kFist);
}

TEST_F(ToolBarServerTest, DropAndInfoSendTheirBytesOnlyForOwnedItems)
{
    Logic()->SetActiveItem(kDirt);
    Press(HudButton("DROP"));
    Press(HudButton("INFO"));
    ASSERT_TRUE(Drive("drop and info", [this] { return ActionTexts().size() >= 2; }));
    Settle();
    const std::vector<std::string> expected = {"action|drop\n|itemID|2\n", "action|info\n|itemID|2\n"};
    EXPECT_EQ(ActionTexts(), expected);

    Server().ClearReceived();
    Logic()->SetActiveItem(44);
    // Past the buttons' repeat delay.
    Frames(15);
    Press(HudButton("DROP"));
    Press(HudButton("INFO"));
    Press(HudButton("STORE"));
    Settle();
    EXPECT_TRUE(ActionTexts().empty());
}

TEST_F(ToolBarServerTest, HudButtonsAreIgnoredUnderADialog)
{
    Logic()->SetActiveItem(kDirt);
    Root()->AddChild(new Entity("GenericDialog"));
    Press(HudButton("DROP"));
    Press(Find("CHAT"));
    Press(Find("MENU"));
    Settle();
    EXPECT_TRUE(ActionTexts().empty());
    EXPECT_EQ(Find("ConsoleInputBG"), nullptr);
    EXPECT_EQ(m_log.Count("Ignoring dialog request"), 3u);
    EXPECT_FALSE(m_log.Contains("Not built yet: CreatePauseMenu"));
}

TEST_F(ToolBarServerTest, FiveThousandItemsDrawOnlyWhatFitsOnScreen)
{
    const std::vector<uint8_t> data = ToolBarItemData(5101);
    ASSERT_TRUE(App()->GetItemInfoManager().Load(data.data(), data.size()));
    std::vector<int32_t> ids;
    for (int32_t id = 100; id <= 5100; id++)  // 5,000 items: gems are never held
        ids.push_back(id);
    GiveItems(*Logic(), ids);
    RefreshInventoryDisplay();
    Entity* child = Find("scroll_child");
    VariantList offset{Variant(Vector2(0, 0))};
    (*child->GetFunction("OnRender"))(&offset);
    const HudLayout& layout = GetHudLayout();
    const uint32_t rowsOnScreen = static_cast<uint32_t>(std::ceil(768 / (layout.cell + layout.gap))) + 1;
    const uint32_t drawn = GetInventoryComponent()->GetVar("drawnIcons")->GetUint32();
    EXPECT_GT(drawn, 0u);
    EXPECT_LE(drawn, rowsOnScreen * static_cast<uint32_t>(layout.columns));
}

class HudSlideTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        EnterWorld();
    }
    void ExpectAtRest()
    {
        EXPECT_FLOAT_EQ(GetEntityPosition(Find("ItemsParent")).y, 768 - GetHudLayout().barSize.y);
        EXPECT_FLOAT_EQ(GetEntityPosition(Find("ConsoleGrab")).y, 0.2f * 768);
    }
};

TEST_F(HudSlideTest, OutTwiceThenInEndsAtRest)
{
    Frames(40);
    ExpectAtRest();
    SlideHudOut();
    Frames(10);
    SlideHudOut();
    Frames(40);
    EXPECT_GE(GetEntityPosition(Find("ItemsParent")).y, 768.0f);
    EXPECT_FLOAT_EQ(GetEntityPosition(Find("ConsoleGrab")).y, 0.0f);
    SlideHudIn();
    Frames(40);
    ExpectAtRest();
}

TEST_F(HudSlideTest, OutDuringARunningSlideRemembersWhereThatSlideEnds)
{
    // During the first slide of the tool bar.
    Frames(5);
    SlideHudOut();
    Frames(40);
    SlideHudIn();
    Frames(5);
    // During the slide back in.
    SlideHudOut();
    Frames(40);
    SlideHudIn();
    Frames(40);
    ExpectAtRest();
}
