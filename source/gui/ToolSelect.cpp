/*
 * A quick slot of the tool bar. On attach it keeps pointers to the parent's "pos2d", "size2d",
 * "color", "colorMod" and "alpha" variables, takes its slot index from the parent's name, adds a
 * touch handler and connects its own OnRender and OnTouchStart. Each frame OnRender looks the
 * slot's item up in PlayerItems and the item table and draws it, or an empty box. A tap makes the
 * slot's item the active item.
 */
#include "source/render/ItemIcon.h"
#include "source/gui/ToolSelect.h"

#include <cstdlib>
#include <string>

#include "source/App.h"
#include "source/Server/PlayerItems.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/HudLayout.h"
#include "source/gui/ToolBar.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/platform/DrawMath.h"

namespace
{
constexpr int32_t kFist = 18;
constexpr int32_t kWrench = 32;
constexpr int32_t kActiveFrame = 2;
}  // namespace

ToolSelectComponent::ToolSelectComponent() { SetName("ToolSelect"); }

void ToolSelectComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVar("pos2d");
    m_size2d = parent->GetVar("size2d");
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    Connect(*parent->GetFunction("OnRender"), this, &ToolSelectComponent::OnRender);
    const std::string& name = parent->GetName();
    // "Tool2" matches the first four characters and gives atoi("2") = 2; any other name, or
    // non-digits after "Tool", gives slot 0.
    m_index = name.compare(0, 4, "Tool") == 0 ? std::atoi(name.c_str() + 4) : 0;
    parent->AttachComponent(new TouchHandlerComponent());
    Connect(*parent->GetFunction("OnTouchStart"), this, &ToolSelectComponent::OnTouchStart);
}

void ToolSelectComponent::OnRender(VariantList* list)
{
    if (!list)
        return;
    const PlayerItems* items = PlayerItemsInstance();
    // Without PlayerItems the id is 0, which OnRender draws as an empty slot.
    const int32_t id = items ? items->GetQuickSlot(m_index) : 0;
    ItemInfoManager* infos = ItemInfoManagerInstance();
    // Ids of 0 or below are never looked up.
    ItemInfo* info = infos && id > 0 ? infos->GetItemSafe(id) : nullptr;
    // The slot is the item's box; the icon sits inside its rim.
    const HudLayout& layout = GetHudLayout();
    // Item 0 of the render list is the parent's offset, added to this entity's own position.
    const Vector2 pos = m_pos2d->GetVector2() + list->Get(0).GetVector2();
    if (!info)
    {
        // An empty slot (or an item the table does not hold) shows its box only.
        DrawHudEmptySlot(pos.x, pos.y, layout.toolBarScale);
        return;
    }
    // The icon is inset by half the box's extra size, e.g. slotBox 40 and cell 32 give a rim of 4,
    // so the icon starts 4 pixels in from the slot's corner.
    const float rim = 0.5f * (layout.slotBox - layout.cell);
    const uint32_t color = ModulateColor(info->color, m_colorMod->GetUint32(), m_alpha->GetFloat());
    GameLogicComponent* logic = GameLogicInstance();
    const int32_t frame =
        logic && logic->GetActiveItem() == id ? kActiveFrame : GetItemBoxFrame(*info);
    // items cannot be null here, because info needs id > 0, which only comes from items. entry is
    // null for an item the player no longer holds, which draws amount 0 and no worn mark.
    const InventoryItem* entry = items->FindItem(id);
    DrawHudItemIcon(id, pos.x + rim, pos.y + rim, layout.toolBarScale, color, frame, entry ? entry->amount : 0,
                    entry && entry->IsWorn());
}

void ToolSelectComponent::OnTouchStart(VariantList* list)
{
    BaseApp* app = BaseAppInstance();
    const Variant& finger = list ? list->Get(2) : Variant();
    TouchSlot* slot = finger.GetKind() == Variant::Kind::Uint32
                          ? app->GetTouchSlot(static_cast<int32_t>(finger.GetUint32()))
                          : nullptr;
    if (!slot || slot->IsHandled())
        return;
    // The finger is claimed with the parent as owner, so no other handler acts on the same touch.
    slot->MarkHandled(true, GetParent());
    PlayerItems* items = PlayerItemsInstance();
    int32_t id = items ? items->GetQuickSlot(m_index) : 0;
    if (id == 0)
    {
        if (AudioManager* audio = AudioManagerInstance())
            audio->Play("audio/cant_place_tile.wav");
        return;
    }
    BumpEntity(GetParent(), -10, 0, 100);
    GameLogicComponent* logic = GameLogicInstance();
    // Tapping slot 0 while its item is already active swaps kFist and kWrench, and any other item
    // stays as it is. The new id is written back to slot 0 before it is selected below.
    if (m_index == 0 && logic && logic->GetActiveItem() == id)
    {
        id = id == kFist ? kWrench : id == kWrench ? kFist : id;
        items->SetQuickSlot(0, id);
    }
    // Runs before SetActiveItem, so the "Selected" line is decided against the item that was
    // active before the tap.
    SelectInventoryItem(id);
    if (logic)
        logic->SetActiveItem(id);
    SelectQuickSlotItem(m_index);
}
