/*
 * A component that draws an item's icon at its entity's position. OnAttach keeps pointers to the
 * entity's pos2d, size2d, colorMod and alpha variables and hooks OnRender to the entity's
 * "OnRender" function. On each render, it looks up the painter and the item again and draws
 * nothing if either is missing. AddDialogItemIcon builds the entity and its component.
 */
#include "source/gui/DialogItemIcon.h"

#include "source/App.h"
#include "source/Component/EffectManager.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/ItemInfoManager.h"
#include "source/render/ItemIcon.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/platform/DrawMath.h"

DialogItemIconComponent::DialogItemIconComponent(int32_t itemId) : m_itemId(itemId) { SetName("DialogItemIcon"); }

void DialogItemIconComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVar("pos2d");
    m_size2d = parent->GetVar("size2d");
    // These default to white and fully opaque when the entity has no such variables.
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    Connect(*parent->GetFunction("OnRender"), this, &DialogItemIconComponent::OnRender);
}

void DialogItemIconComponent::OnRender(VariantList* list)
{
    GameLogicComponent* logic = GameLogicInstance();
    ItemIconPainter* painter = logic ? logic->GetEffectManager().GetPainter() : nullptr;
    ItemInfoManager* items = ItemInfoManagerInstance();
    ItemInfo* info = items ? items->GetItemSafe(m_itemId) : nullptr;
    if (!list || !painter || !info)
        return;
    // The entity's position plus the offset that the render call passes first.
    const Vector2 pos = m_pos2d->GetVector2() + list->Get(0).GetVector2();
    // The height over the icon's pixel size; a line twice that size draws at scale 2.
    const float scale = m_size2d->GetVector2().y / kItemIconPixels;
    // The item's own colour, tinted by colorMod and faded by alpha.
    const uint32_t color = ModulateColor(info->color, m_colorMod->GetUint32(), m_alpha->GetFloat());
    painter->DrawItemIcon(m_itemId, pos.x, pos.y, scale, color, kNoItemBox, 0, kItemIconNoAmount);
}

Entity* AddDialogItemIcon(Entity* parent, int32_t itemId, float x, float y, float lineHeight)
{
    ItemInfoManager* items = ItemInfoManagerInstance();
    if (!parent || !items || !items->GetItemSafe(itemId))
        return nullptr;
    Entity* icon = parent->AddChild(new Entity(kDialogItemIconName));
    icon->AttachComponent(new DialogItemIconComponent(itemId));
    SetEntityPosition(icon, Vector2(x, y));
    SetEntitySize(icon, Vector2(lineHeight, lineHeight));
    return icon;
}
