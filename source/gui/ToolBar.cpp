/*
 * Builds and lays out the HUD's item area "ItemsParent": the quick-slot bar, the inventory panel
 * with its scrolling grid, the drag grip, and the DROP, STORE and INFO buttons.
 * ComputeToolBarLayout fills the shared HudLayout from the screen size; PlaceToolBarParts places
 * every part from it, and ItemsParent itself moves only vertically. A drag clamps it below the
 * fully open place, a release snaps it with SnapToolBarY, and a screen change maps it with
 * MapToolBarY. Any change of its "pos2d" refits the inventory and the touch controls. The file
 * also selects items and draws item icons through the game logic's painter.
 */
#include "source/render/ItemIcon.h"
#include "source/Component/EffectManager.h"
#include "source/gui/ToolBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "source/App.h"
#include "source/Server/PlayerItems.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/ChatBar.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/HudButtons.h"
#include "source/gui/HudLayout.h"
#include "source/gui/HudSlides.h"
#include "source/gui/InventoryGrid.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ScreenLayout.h"
#include "source/gui/ToolSelect.h"
#include "source/gui/TouchControls.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/FilterInputComponent.h"
#include "vantor/gui/RenderScissorComponent.h"
#include "vantor/gui/ScrollBarRenderComponent.h"
#include "vantor/gui/ScrollComponent.h"
#include "vantor/gui/TouchDragComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kBarBorder = "game/gui_box.qvtex";
const char* kPanelBorder = "game/gui_box_white.qvtex";
const char* kHandleFile = "interface/handle_horizontal.qvtex";
// On "ItemsParent": the screen height it was last laid out for.
const char* kLaidOutHeightVar = "laidOutHeight";

// Searches from the root entity; returns null when there is no root.
Entity* Find(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

// Starts with the HUD panel colour. The border picture goes on "RectRender" if present, and the
// border colour only when withBorderColor is set.
Entity* AddPanel(Entity* parent, const std::string& name, float x, float y, const Vector2& size, const char* border,
                 bool withBorderColor)
{
    Entity* panel = AddRectEntity(parent, x, y, size.x, size.y, kHudPanelColor, 0);
    panel->SetName(name);
    if (EntityComponent* render = panel->FindComponentByName("RectRender"))
    {
        render->GetVar("bmpBorderFileName")->Assign(std::string(border));
        if (withBorderColor)
            render->GetVar("borderColor")->Assign(kHudBorderColor);
    }
    return panel;
}

// These serve as entity names and as labels, and PlaceInventoryButton finds buttons by them.
const char* const kInventoryButtons[] = {"DROP", "STORE", "INFO"};

// Slots are named "Tool0", "Tool1" and so on; PlaceToolBarParts looks them up by those names.
void AddToolSlot(Entity* bar, int32_t index)
{
    Entity* slot = bar->AddChild(new Entity("Tool" + std::to_string(index)));
    slot->AttachComponent(new ToolSelectComponent());
}

float InventoryButtonFontScale() { return FitFontScaleToScreenLines(1, 1.0f, IsTabletScreen() ? 33.6f : 18.6f); }

// A button's label, and the box round it that takes the clicks (it has the label's name too).
void PlaceInventoryButtonLabel(Entity* text, int32_t index)
{
    // The label's x is 18 + cell/2 and its y is 18 + index*(18 + 0.6*cell) + 0.3*cell. For
    // example, with cell 64, index 0 sits at (50, 37.2) and index 1 at (50, 93.6).
    const HudLayout& layout = GetHudLayout();
    SetEntityFont(text, 1, InventoryButtonFontScale());
    PlaceEntity(text, Vector2(18 + layout.cell / 2, 18 + index * (18 + 0.6f * layout.cell) + 0.3f * layout.cell));
}

// The label is the child of that name with "TextRender" and the box is the other one. Without a
// label nothing moves; a missing box goes on as null, which PlaceEntity and SizeEntity ignore.
void PlaceInventoryButton(Entity* buttons, const std::string& name, int32_t index)
{
    Entity* text = nullptr;
    Entity* box = nullptr;
    for (Entity* child : buttons->GetChildren())
    {
        if (child->GetName() != name)
            continue;
        if (child->FindComponentByName("TextRender"))
            text = child;
        else
            box = child;
    }
    if (!text)
        return;
    PlaceInventoryButtonLabel(text, index);
    const float scale = InventoryButtonFontScale();
    QVFont* font = BaseAppInstance()->GetFont(1);
    // The line height is 0 when font 1 is not loaded; the margin is 10 in 1024-wide units.
    const Rect r = ComputeMenuBoxRect(GetEntityPosition(text), GetEntitySize(text), 1,
                                      font ? font->GetLineHeight(scale) : 0.0f, MapXFrom1024(10));
    PlaceEntity(box, Vector2(r.left, r.top));
    SizeEntity(box, Vector2(r.Width(), r.Height()));
}

// Every part of the bar, the grid and the buttons where the layout values put them; "ItemsParent" itself moves
// only up and down and stays where it is.
void PlaceToolBarParts(Entity* items)
{
    const HudLayout& layout = GetHudLayout();
    if (Entity* bar = items->FindEntityByName("ToolSelectMenu"))
    {
        PlaceEntity(bar, Vector2(layout.barX, 0));
        SetEntitySize(bar, layout.barSize);
        // A slot is its box; it answers a finger over its cell and the button margins round the cell.
        const float rim = 0.5f * (layout.slotBox - layout.cell);
        const float side = std::max(0.5f * layout.buttonMargin - rim, 0.0f);
        const float above = std::max(layout.buttonMargin - rim, 0.0f);
        for (int32_t i = 0; i < kQuickSlotCount; i++)
        {
            Entity* slot = bar->FindEntityByName("Tool" + std::to_string(i));
            SetEntitySize(slot, Vector2(layout.slotBox, layout.slotBox));
            // Subtracting rim makes the cell inside the box start at barMargin + i*(cell+gap).
            PlaceEntity(slot, Vector2(layout.barMargin + i * (layout.cell + layout.gap) - rim, layout.barMargin - rim));
            SetEntityTouchPadding(slot, side, above, side, above);
        }
    }
    // The panel sits under the bar, 30 of 1024 from the left edge.
    const Vector2 panelPos(MapXFrom1024(30), layout.barSize.y);
    if (Entity* panel = items->FindEntityByName("InventoryBGMenu"))
    {
        PlaceEntity(panel, panelPos);
        SetEntitySize(panel, layout.panelSize);
        if (Entity* scroll = panel->FindEntityByName("scroll"))
        {
            SetEntityPosition(scroll, Vector2(10, 8));
            SetEntitySize(scroll, layout.gridSize);
        }
    }
    if (Entity* grab = items->FindEntityByName("InventoryGrab"))
        PlaceEntity(grab, Vector2(0.5f * GetScreenWidthF(), 0.1f * layout.dragHandleHeight));
    if (Entity* buttons = items->FindEntityByName("InventoryButtonBGMenu"))
    {
        // The button panel sits right of the inventory panel, level with its top.
        PlaceEntity(buttons, Vector2(panelPos.x + layout.panelSize.x, panelPos.y));
        SetEntitySize(buttons, layout.buttonPanelSize);
        for (int32_t i = 0; i < 3; i++)
            PlaceInventoryButton(buttons, kInventoryButtons[i], i);
    }
}

// The label is placed first so AddMenuBox can fit the box round it. The box then takes the
// button's name and clicks on press through OnHudButton.
void AddInventoryButton(Entity* parent, const std::string& name, const std::string& label, int32_t index)
{
    Entity* text = AddTextLabel(parent, name, 0, 0, label);
    text->GetVar("alignment")->Assign(uint32_t(1));
    PlaceInventoryButtonLabel(text, index);
    Entity* box = AddMenuBox(text, kHudBorderColor, kHudBorderColor, MapXFrom1024(10), true, InventoryButtonFontScale());
    if (!box)
        return;
    box->AttachComponent(new TouchHandlerComponent());
    box->AttachComponent(new Button2DComponent());
    box->GetFunction("OnButtonSelected")->Connect(&OnHudButton);
    ClearEntityTouchPadding(box);
    box->SetName(name);
    SetButtonClickTrigger(box, static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));
}

// This runs on every change of ItemsParent's "pos2d", whether the change comes from a drag, a snap
// or a remap.
void OnInventoryPanelMoved(Variant*)
{
    if (InventoryComponent* inventory = GetInventoryComponent())
        inventory->FitToScreen();
    LayoutTouchControls();
}

// After ItemsParent moves by d, the grip's drag has its last touch position shifted by -d. A
// missing grip or "TouchDrag" does nothing.
void ShiftDrag(Entity* grab, float d)
{
    if (auto* drag = static_cast<TouchDragComponent*>(grab ? grab->FindComponentByName("TouchDrag") : nullptr))
        drag->ShiftLastTouchPosition(0, -d);
}
}  // namespace

// Two screen sizes have fixed scales; any other uses ppi/132, doubled when ppi < 270 on a screen
// over 480. Below 1000 wide the scale is capped at 2. For example, 800x1280 at 320 ppi gives 2.42,
// capped to 2, while 1920x1080 at 160 ppi over 480 gives 2.42 with no cap.
float ComputeToolBarScale(int32_t width, int32_t height, int32_t ppi, bool over480)
{
    if ((width == 320 && height == 480) || (width == 480 && height == 320))
        return 1.0f;
    if ((width == 1024 && height == 768) || (width == 768 && height == 1024))
        return 2.0f;
    const float base = ppi < 270 && over480 ? 2.0f : 1.0f;
    float s = static_cast<float>(ppi) / 132.0f * base;
    if (width < 1000 && s > 2.0f)
        s = 2.0f;
    return s;
}

// Columns are (width - gap) / (cell + gap), truncated, and never fewer than 1. For example, 664
// wide with cell 64 and gap 16 gives 648/80 = 8.1, so 8.
int32_t CountInventoryColumns(float width, float cell, float gap)
{
    const float step = gap + cell;
    return step > 0 ? std::max(static_cast<int32_t>((width - gap) / step), 1) : 1;
}

void ComputeToolBarLayout(HudLayout& layout, int32_t width, int32_t height, int32_t ppi, bool over480, bool tablet)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float s = ComputeToolBarScale(width, height, ppi, over480);
    layout.toolBarScale = s;
    layout.cell = 32 * s;
    layout.gap = 8 * s;
    layout.margin = tablet ? 18.0f : 6.0f;
    layout.buttonMargin = 18.0f;
    layout.slotBox = layout.cell * kItemBoxPixels / kItemIconPixels;
    // The slots' boxes lie wholly on the bar.
    layout.barMargin = std::max(layout.margin, 0.5f * (layout.slotBox - layout.cell));
    layout.barSize =
        Vector2(4 * layout.cell + 3 * layout.gap + 2 * layout.barMargin, layout.cell + 2 * layout.barMargin);
    layout.barX = (w - layout.barSize.x) / 2;
    // Continuing the example: 800 wide at scale 2 gives cell 64, gap 16, and 8 columns from 664.
    layout.columns = CountInventoryColumns(0.83f * w, layout.cell, layout.gap);
    // The panel (at 30 of 1024 across) and the buttons beside it stay on the screen: the grid gives up columns
    // until they fit.
    const float panelX = std::trunc(w * 30.0f) / 1024.0f;
    // The grid's right edge is followed by the panel's 30, then the button panel's cell + 36.
    const auto rightEdge = [&](int32_t columns) {
        return panelX + columns * (layout.cell + layout.gap) + layout.gap + 30 + layout.cell + 36;
    };
    // For 800 wide, panelX is 24000/1024 = 23.44. Eight columns reach 809.44 and are too many;
    // seven reach 729.44 and fit.
    while (layout.columns > 1 && rightEdge(layout.columns) > w)
        layout.columns--;
    layout.gridSize = Vector2(layout.columns * (layout.cell + layout.gap) + layout.gap, 0.6f * h);
    layout.panelSize = Vector2(layout.gridSize.x + 30, layout.gridSize.y + 16);
    layout.panelInset = 16;
    layout.totalHeight = layout.barSize.y + layout.panelSize.y;
    layout.buttonSize = Vector2(layout.cell, 0.6f * layout.cell);
    layout.buttonPanelSize = Vector2(layout.cell + 36, 2 * layout.cell + 72);
}

// The open place is screenHeight - totalHeight and the closed place screenHeight - barHeight.
// Between their handle-height bands y stays where it was. Example: screen 768, total 500, bar 80,
// handle 20: y 250 snaps to 268, y 680 to 688, and 400 stays.
float SnapToolBarY(float y, float screenHeight, float totalHeight, float barHeight, float handleHeight)
{
    float rest = y;
    if (y < screenHeight - totalHeight + handleHeight)
        rest = screenHeight - totalHeight;
    // Let go anywhere near or below the closed place, the bar closes: its quick slots never leave the screen.
    if (y > screenHeight - barHeight - handleHeight)
        rest = screenHeight - barHeight;
    return rest;
}

// A new bar recomputes the layout and clears the slid-out and rest flags. The parts are placed
// before ItemsParent gets its first position, fully open at h - totalHeight.
Entity* CreateToolBar(Entity* hudRoot)
{
    if (!hudRoot)
        return nullptr;
    HudLayout& layout = GetHudLayout();
    ComputeToolBarLayout(layout, GetScreenWidth(), GetScreenHeight(), EstimateScreenPPI(), IsScreenOver480(),
                         IsTabletScreen());
    layout.slidOut = false;
    layout.hasToolBarRest = false;
    layout.hasGrabRest = false;
    const float h = GetScreenHeightF();

    Entity* items = hudRoot->AddChild(new Entity("ItemsParent"));
    Entity* bar = AddPanel(items, "ToolSelectMenu", 0, 0, Vector2(), kBarBorder, false);
    for (int32_t i = 0; i < kQuickSlotCount; i++)
        AddToolSlot(bar, i);

    Entity* panel = AddPanel(items, "InventoryBGMenu", 0, 0, Vector2(), kPanelBorder, true);
    items->GetVar("pos2d")->ChangeSignal().Connect(&OnInventoryPanelMoved);

    Entity* scroll = panel->AddChild(new Entity("scroll"));
    scroll->AttachComponent(new TouchHandlerComponent());
    scroll->AttachComponent(new FilterInputComponent());
    EntityComponent* scrolling = scroll->AttachComponent(new ScrollComponent());
    scroll->AttachComponent(new ScrollBarRenderComponent());
    scroll->GetVar("color")->Assign(kHudScrollBarColor);
    scrolling->GetVar("dontScrollUntilSwipeDetected")->Assign(uint32_t(1));
    Entity* child = scroll->AddChild(new Entity("scroll_child"));
    scroll->AttachComponent(new RenderScissorComponent());
    child->AttachComponent(new InventoryComponent());
    child->AttachComponent(new TouchHandlerComponent());

    Entity* grab = AddImageEntity(items, "InventoryGrab", kHandleFile, 0, 0);
    SetEntityAlignment(grab, 2);
    EntityComponent* drag = grab->AttachComponent(new TouchDragComponent());
    drag->GetFunction("OnTouchDragUpdate")->Connect(&OnInventoryGrabDrag);
    grab->GetFunction("OnOverEnd")->Connect(&OnInventoryGrabReleased);
    ScaleHudEntityForDensity(grab);
    // The grip's height after density scaling feeds snapping, dragging and the console grip limit.
    layout.dragHandleHeight = GetEntitySize(grab).y;
    SetEntityTouchPadding(grab, 5, 10, 5, 0);

    Entity* buttons = AddPanel(items, "InventoryButtonBGMenu", 0, 0, Vector2(), kPanelBorder, true);
    for (int32_t i = 0; i < 3; i++)
        AddInventoryButton(buttons, kInventoryButtons[i], kInventoryButtons[i], i);

    PlaceToolBarParts(items);
    // This is the height MapToolBarY later treats as the old screen height.
    items->GetVar(kLaidOutHeightVar)->Assign(h);
    SetEntityPosition(items, Vector2(0, h - layout.totalHeight));
    SlideToolBar(true);
    CloseChatInput();
    return items;
}

// Below the old screen, y keeps its distance under the new bottom. With only the bar showing, the
// shown part scales with the bar height. Otherwise the shown share of the panel is kept. Example:
// old screen 768, bar 80, total 500, y 368 shows 400, a share of 320/420 = 0.762. A new screen of
// 1024 with bar 100 and total 700 gives 1024 - (100 + 457.1) = 466.9.
float MapToolBarY(float y, float oldScreenHeight, const HudLayout& oldLayout, float screenHeight,
                  const HudLayout& layout)
{
    if (y >= oldScreenHeight)
        return screenHeight + (y - oldScreenHeight);
    const float shown = oldScreenHeight - y;
    if (shown <= oldLayout.barSize.y || oldLayout.totalHeight <= oldLayout.barSize.y)
        return screenHeight - shown * (oldLayout.barSize.y > 0 ? layout.barSize.y / oldLayout.barSize.y : 1.0f);
    const float share = (shown - oldLayout.barSize.y) / (oldLayout.totalHeight - oldLayout.barSize.y);
    return screenHeight - (layout.barSize.y + share * (layout.totalHeight - layout.barSize.y));
}

// The grip is refitted first so dragHandleHeight is current before the parts are placed. The
// stored rest and every move under way are mapped with the same rule.
void LayOutToolBar(const HudLayout& oldLayout)
{
    Entity* items = Find("ItemsParent");
    if (!items)
        return;
    HudLayout& layout = GetHudLayout();
    if (Entity* grab = items->FindEntityByName("InventoryGrab"))
    {
        FitGripToScreen(grab);
        layout.dragHandleHeight = GetEntitySize(grab).y;
    }
    PlaceToolBarParts(items);
    Variant* laidOut = items->GetVar(kLaidOutHeightVar);
    const float oldHeight = laidOut->GetFloat();
    const float h = GetScreenHeightF();
    laidOut->Assign(h);
    const auto map = [&](const Vector2& pos) {
        return Vector2(pos.x, MapToolBarY(pos.y, oldHeight, oldLayout, h, layout));
    };
    if (layout.hasToolBarRest)
        layout.toolBarRest = map(layout.toolBarRest);
    RemapEntityPosition(items, map);
    // The grid and the controls follow even when the bar's place did not change.
    OnInventoryPanelMoved(nullptr);
}

// Entry 1 is the drag delta. The bar cannot rise above fully open, and there is no lower limit
// while dragging. When the bar comes within two handle heights of "ConsoleGrab", the console grip
// is pushed up by the overlap.
void OnInventoryGrabDrag(VariantList* list)
{
    Entity* items = Find("ItemsParent");
    if (!list || !items)
        return;
    const HudLayout& layout = GetHudLayout();
    const float dy = list->Get(1).GetVector2().y;
    Vector2 pos = GetEntityPosition(items);
    const float y = std::max(pos.y + dy, GetScreenHeightF() - layout.totalHeight);
    const float d = y - pos.y;
    pos.y = y;
    SetEntityPosition(items, pos);
    ShiftDrag(items->FindEntityByName("InventoryGrab"), d);
    if (Entity* grab = Find("ConsoleGrab"))
    {
        const float limit = GetEntityPosition(grab).y + 2 * layout.dragHandleHeight;
        if (y < limit)
            MoveConsoleGrab(0, y - limit);
    }
    LayoutTouchControls();
}

// The snap distance d also shifts the drag's last touch by -d, as a drag does.
void OnInventoryGrabReleased(VariantList*)
{
    Entity* items = Find("ItemsParent");
    if (!items)
        return;
    const HudLayout& layout = GetHudLayout();
    Vector2 pos = GetEntityPosition(items);
    const float rest =
        SnapToolBarY(pos.y, GetScreenHeightF(), layout.totalHeight, layout.barSize.y, layout.dragHandleHeight);
    const float d = rest - pos.y;
    pos.y = rest;
    SetEntityPosition(items, pos);
    ShiftDrag(items->FindEntityByName("InventoryGrab"), d);
}

// The item list is rebuilt before the grid is laid out from it.
void RefreshInventoryDisplay()
{
    if (InventoryComponent* inventory = GetInventoryComponent())
    {
        inventory->RebuildItemList();
        inventory->LayoutGrid();
    }
}

void SelectQuickSlotItem(int32_t index)
{
    InventoryComponent* inventory = GetInventoryComponent();
    if (!inventory)
        return;
    PlayerItems* items = PlayerItemsInstance();
    const int32_t id = items ? items->GetQuickSlot(index) : 0;
    // Only a positive id the player still has is selected; anything else selects 0.
    inventory->SetSelectedItem(id > 0 && items->FindItem(id) ? id : 0);
}

// The click sound and the recent-item push happen even for the active item. The console line
// appears only for a change of item with known info.
void SelectInventoryItem(int32_t id)
{
    if (AudioManager* audio = AudioManagerInstance())
        audio->Play("audio/click.wav");
    if (PlayerItems* items = PlayerItemsInstance())
        items->PushRecentItem(id);
    GameLogicComponent* logic = GameLogicInstance();
    if (logic && logic->GetActiveItem() == id)
        return;
    ItemInfo* info = ItemInfoManagerInstance() ? ItemInfoManagerInstance()->GetItemSafe(id) : nullptr;
    if (info)
        LogToConsole("Selected `w%s``. Rarity: `w%d``", info->name.c_str(), int(info->rarity));
}

// Adds the positions up the whole parent chain, the entity's own first.
Vector2 GetEntityScreenPosition(Entity* entity)
{
    Vector2 pos(0, 0);
    for (Entity* e = entity; e; e = e->GetParent())
        pos += GetEntityPosition(e);
    return pos;
}

void ScaleHudEntityForDensity(Entity* entity)
{
    // The density is 120 on screens over 480 and 163 otherwise, with 0.5 as the last argument.
    ScaleEntityForScreenDensity(entity, IsScreenOver480() ? 120 : 163, 0.5f);
}

void FitGripToScreen(Entity* grip)
{
    if (!grip)
        return;
    // From its picture's own size, as a grip built at this size is.
    SetEntityScale(grip, Vector2(1, 1));
    ScaleHudEntityForDensity(grip);
}

namespace
{
// Null without game logic; otherwise the effect manager's painter.
ItemIconPainter* HudPainter()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic ? logic->GetEffectManager().GetPainter() : nullptr;
}
}  // namespace

// worn becomes the kItemIconWorn flag, otherwise 0. Nothing is drawn without a painter.
void DrawHudItemIcon(int32_t itemId, float x, float y, float scale, uint32_t color, int32_t boxFrame, int32_t amount,
                     bool worn)
{
    if (ItemIconPainter* painter = HudPainter())
        painter->DrawItemIcon(itemId, x, y, scale, color, boxFrame, amount, worn ? kItemIconWorn : 0);
}

// An empty slot draws only the box frame, frame 0.
void DrawHudEmptySlot(float x, float y, float scale)
{
    if (ItemIconPainter* painter = HudPainter())
        painter->DrawItemBoxFrame(x, y, 0, scale);
}
