/*
 * Shows the player's items as a grid of cells on its parent entity and turns taps into item
 * choices. OnAttach takes the parent's pos2d and size2d, hooks render and touch, copies the item
 * ids from PlayerItems, sizes the parent and then publishes itself through GetInventoryComponent.
 * LayoutGrid, ItemAtPoint and OnRender all walk m_items row by row, using m_columns and the same
 * cell-plus-gap step from the HUD layout, so a tap on a cell maps to the icon drawn there.
 * m_selected is shared by drawing, which frames it, and by OnTouchEnd, which compares a tap
 * against it before storing the new id.
 */
#include "source/render/ItemIcon.h"
#include "source/gui/InventoryGrid.h"

#include <algorithm>
#include <cmath>

#include "source/App.h"
#include "source/Server/PlayerItems.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/HudLayout.h"
#include "source/gui/ToolBar.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The attached grid that GetInventoryComponent returns; it is set last in OnAttach, after the
// layout is done.
InventoryComponent* g_inventory = nullptr;
constexpr int32_t kFist = 18;
constexpr int32_t kSelectedFrame = 2;
constexpr int32_t kClothingType = 14;

// Reads the finger index from entry 2 of a touch list; any other kind of value there gives no
// slot, and the touch is ignored.
TouchSlot* SlotOf(VariantList* list)
{
    BaseApp* app = BaseAppInstance();
    const Variant& finger = list->Get(2);
    return finger.GetKind() == Variant::Kind::Uint32 ? app->GetTouchSlot(static_cast<int32_t>(finger.GetUint32()))
                                                     : nullptr;
}
}  // namespace

InventoryComponent* GetInventoryComponent() { return g_inventory; }

InventoryComponent::InventoryComponent() { SetName("Inventory"); }

InventoryComponent::~InventoryComponent()
{
    // Cleared only when it still points here, so destroying an older grid leaves a newer attached
    // one published.
    if (g_inventory == this)
        g_inventory = nullptr;
}

void InventoryComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVar("pos2d");
    m_size2d = parent->GetVar("size2d");
    m_drawnIcons = GetVarWithDefault("drawnIcons", Variant(uint32_t(0)));
    Connect(*parent->GetFunction("OnRender"), this, &InventoryComponent::OnRender);
    Connect(*parent->GetFunction("OnTouchStart"), this, &InventoryComponent::OnTouchStart);
    Connect(*parent->GetFunction("OnTouchEnd"), this, &InventoryComponent::OnTouchEnd);
    // Items come first because LayoutGrid sizes the rows from m_items, so these two calls must
    // stay in this order.
    RebuildItemList();
    LayoutGrid();
    g_inventory = this;
}

void InventoryComponent::RebuildItemList()
{
    const PlayerItems* items = PlayerItemsInstance();
    m_items.clear();
    if (items)
        for (const InventoryItem& entry : items->GetEntries())
            m_items.push_back(entry.itemId);
    // This also falls back when PlayerItems is absent, and the game logic is told too, so the
    // active item matches the highlighted cell.
    if (!items || !items->FindItem(m_selected))
    {
        m_selected = kFist;
        if (GameLogicComponent* logic = GameLogicInstance())
            logic->SetActiveItem(kFist);
    }
}

void InventoryComponent::LayoutGrid()
{
    const HudLayout& layout = GetHudLayout();
    // The tool bar's integer count: deriving it again from float sizes can lose a column.
    m_columns = std::max(layout.columns, 1);
    const float step = layout.gap + layout.cell;
    // Integer division plus one: with 4 columns, 7 items give 2 rows and 8 items give 3.
    const int32_t rows = static_cast<int32_t>(m_items.size()) / m_columns + 1;
    m_size2d->Assign(Vector2(m_columns * step, rows * step + layout.gap));
    // The parent's grandparent is handed to UpdateScrollBounds so the scroll range follows the new
    // size; without that chain, only the size changes.
    Entity* scroll = GetParent() ? GetParent()->GetParent() : nullptr;
    Entity* container = scroll ? scroll->GetParent() : nullptr;
    if (container)
    {
        VariantList list{Variant(container)};
        UpdateScrollBounds(&list);
    }
}

void InventoryComponent::FitToScreen()
{
    Entity* scroll = GetParent() ? GetParent()->GetParent() : nullptr;
    Entity* panel = scroll ? scroll->GetParent() : nullptr;
    if (!panel)
        return;
    // Example: a screen height of 600 with the panel at y 450 gives 150; a panel at y 590 gives
    // 10, which is raised to 21.
    const float height = std::max(GetScreenHeightF() - GetEntityScreenPosition(panel).y, 21.0f);
    SetEntitySize(panel, Vector2(GetEntitySize(panel).x, height));
    SetEntitySize(scroll, Vector2(GetEntitySize(scroll).x, height - GetHudLayout().panelInset));
    LayoutGrid();
}

int32_t InventoryComponent::ItemAtPoint(float x, float y) const
{
    const HudLayout& layout = GetHudLayout();
    const Vector2 pos = m_pos2d->GetVector2();
    const float step = layout.gap + layout.cell;
    // Half a gap is taken off before dividing by the step. Example: gap 4 and cell 40 (step 44)
    // with pos.x 0: x = 50 gives floor(48 / 44), which is column 1.
    const float column = std::floor((x - pos.x - layout.gap / 2) / step);
    const float row = std::floor((y - pos.y - layout.gap / 2) / step);
    if (column < 0 || column >= m_columns || row < 0)
        return 0;
    const double index = static_cast<double>(row) * m_columns + column;
    if (index >= static_cast<double>(m_items.size()))
        return 0;
    return m_items[static_cast<size_t>(index)];
}

void InventoryComponent::OnRender(VariantList* list)
{
    if (!list)
        return;
    const HudLayout& layout = GetHudLayout();
    const Vector2 offset = list->Get(0).GetVector2();
    const Vector2 pos = m_pos2d->GetVector2();
    const float x0 = layout.gap + pos.x + offset.x;
    float x = x0;
    float y = layout.gap + pos.y + offset.y;
    const float screenHeight = GetScreenHeightF();
    ItemInfoManager* infos = ItemInfoManagerInstance();
    const PlayerItems* items = PlayerItemsInstance();
    uint32_t drawn = 0;
    for (size_t i = 0; i < m_items.size(); i++)
    {
        // Wraps to a new row after every m_columns icons, in the same order that ItemAtPoint uses
        // for its index.
        if (i > 0 && i % static_cast<size_t>(m_columns) == 0)
        {
            y += layout.cell + layout.gap;
            x = x0;
        }
        // Rows below the screen are not drawn, so m_drawnIcons then counts only the visible ones.
        if (y > screenHeight)
            break;
        const int32_t id = m_items[i];
        const InventoryItem* entry = items ? items->FindItem(id) : nullptr;
        if (!entry)
        {
            DebugLog("No tool %d in inventory", id);
            // An id missing from PlayerItems ends the pass, so no later items are drawn in this
            // frame.
            break;
        }
        ItemInfo* info = infos ? infos->GetItemSafe(id) : nullptr;
        if (info)
        {
            const int32_t frame = id == m_selected ? kSelectedFrame : GetItemBoxFrame(*info);
            DrawHudItemIcon(id, x, y, layout.toolBarScale, info->color, frame, entry->amount, entry->IsWorn());
            // Only items with an ItemInfo are drawn and counted, but every item still takes up its
            // cell.
            drawn++;
        }
        x += layout.cell + layout.gap;
    }
    m_drawnIcons->Assign(drawn);
}

void InventoryComponent::OnTouchStart(VariantList* list)
{
    TouchSlot* slot = list ? SlotOf(list) : nullptr;
    // Claims an unclaimed touch for the parent, so the release check below accepts it here.
    if (slot && !slot->IsHandled())
        slot->MarkHandled(true, GetParent());
}

void InventoryComponent::OnTouchEnd(VariantList* list)
{
    TouchSlot* slot = list ? SlotOf(list) : nullptr;
    if (!slot)
        return;
    // A touch that another entity has claimed is left to that entity.
    if (slot->IsHandled() && slot->GetHandler() != GetParent())
        return;
    slot->MarkHandled(true, GetParent());
    const Vector2 at = list->Get(0).GetVector2();
    const int32_t id = ItemAtPoint(at.x, at.y);
    if (id == 0)
        return;
    SelectInventoryItem(id);
    GameLogicComponent* logic = GameLogicInstance();
    // Compared before m_selected is overwritten: a tap on a new item makes it active, while a
    // second tap on the selected clothing item sends an activation instead.
    if (id != m_selected)
    {
        if (logic)
            logic->SetActiveItem(id);
    }
    else
    {
        ItemInfo* info = ItemInfoManagerInstance() ? ItemInfoManagerInstance()->GetItemSafe(id) : nullptr;
        if (info && info->type == kClothingType && logic)
            logic->SendItemActivate(id);
    }
    m_selected = id;
}
