/*
 * Finds an entity's first text or button component by a fixed order of names and sets its
 * variables. It also enables or disables buttons on one entity or a whole subtree, and reads or
 * writes the entity's 2D variables. Most helpers accept a null entity and then do nothing, or
 * return null, zero or a zero vector.
 */
#include "vantor/gui/EntityAccessors.h"

#include <vector>

#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/DrawMath.h"

namespace
{

// The order of the names decides which component wins, not the order in which components were
// attached.
EntityComponent* FindFirst(Entity* entity, const std::vector<const char*>& names)
{
    if (!entity)
        return nullptr;
    for (const char* name : names)
        if (EntityComponent* c = entity->FindComponentByName(name))
            return c;
    return nullptr;
}

// The root always gets the action. Descendants are first collected, then acted on in the order
// collected.
void ForTreeIf(Entity* entity, bool recursive, void (*action)(Entity*, uint32_t, TimingSystem), uint32_t delayMs,
               TimingSystem timing)
{
    action(entity, delayMs, timing);
    if (!recursive)
        return;
    std::vector<Entity*> descendants;
    entity->CollectDescendants(descendants);
    for (Entity* e : descendants)
        action(e, delayMs, timing);
}

// The delay and timing are ignored, so disabling always takes effect at once.
void DisableOne(Entity* entity, uint32_t, TimingSystem)
{
    if (EntityComponent* button = FindFirstButtonComponent(entity))
        button->GetVar("disabled")->Assign(uint32_t(1));
}

void EnableOne(Entity* entity, uint32_t delayMs, TimingSystem timing)
{
    EntityComponent* button = FindFirstButtonComponent(entity);
    if (!button)
        return;
    // A delay of 0 enables at once; any other delay queues the change on the given clock.
    if (delayMs == 0)
        button->GetVar("disabled")->Assign(uint32_t(0));
    else
        MessageManagerInstance()->SetComponentVariableLater(button, delayMs, "disabled", Variant(uint32_t(0)), timing);
}

Vector2 GetVector(Entity* entity, const char* name)
{
    // A null entity, or a missing variable, reads as (0, 0).
    return entity ? entity->GetVarWithDefault(name, Variant(Vector2(0, 0)))->GetVector2() : Vector2(0, 0);
}

void SetVector(Entity* entity, const char* name, const Vector2& value)
{
    if (entity)
        entity->GetVar(name)->Assign(value);
}

}  // namespace

EntityComponent* FindFirstTextComponent(Entity* entity, bool withLogDisplay)
{
    // LogDisplay is searched only when asked: font and shadow setters include it, and the text
    // setter does not.
    if (withLogDisplay)
        return FindFirst(entity, {"TextRender", "TextBoxRender", "LogDisplay", "InputTextRender"});
    return FindFirst(entity, {"TextRender", "TextBoxRender", "InputTextRender"});
}

EntityComponent* FindFirstButtonComponent(Entity* entity)
{
    return FindFirst(entity, {"Button2D", "TouchDrag", "EmitVirtualKey"});
}

EntityComponent* SetEntityText(Entity* entity, const std::string& text)
{
    EntityComponent* c = FindFirstTextComponent(entity, false);
    if (c)
        c->GetVar("text")->Assign(text);
    return c;
}

EntityComponent* SetEntityFont(Entity* entity, uint32_t font, float scale)
{
    EntityComponent* c = FindFirstTextComponent(entity, true);
    if (!c)
        return nullptr;
    // A scale of 0 leaves the size alone. Text boxes and log displays scale their font; any other
    // text scales the whole entity, so 2 gives "scale2d" (2, 2).
    if (scale != 0)
    {
        const std::string name = c->GetName();
        if (name == "TextBoxRender" || name == "LogDisplay")
            c->GetVar("fontScale")->Assign(scale);
        else
            entity->GetVar("scale2d")->Assign(Vector2(scale, scale));
    }
    c->GetVar("font")->Assign(font);
    return c;
}

EntityComponent* SetEntityShadowColor(Entity* entity, uint32_t color)
{
    EntityComponent* c = FindFirstTextComponent(entity, true);
    if (c)
        c->GetVar("shadowColor")->Assign(color);
    return c;
}

EntityComponent* SetButtonSound(Entity* entity, const std::string& fileName)
{
    // Only Button2D has a click sound, so the other button kinds are not searched.
    EntityComponent* c = FindFirst(entity, {"Button2D"});
    if (c)
        c->GetVar("onClickAudioFile")->Assign(fileName);
    return c;
}

EntityComponent* SetButtonLook(Entity* entity, uint32_t style)
{
    EntityComponent* c = FindFirst(entity, {"Button2D"});
    if (c)
        c->GetVar("visualStyle")->Assign(style);
    return c;
}

EntityComponent* SetButtonClickTrigger(Entity* entity, uint32_t style)
{
    EntityComponent* c = FindFirst(entity, {"Button2D"});
    if (c)
        c->GetVar("buttonStyle")->Assign(style);
    return c;
}

void OpenTextInputKeyboard(Entity* entity)
{
    if (EntityComponent* c = FindFirst(entity, {"InputTextRender"}))
        c->GetVariantDB()->CallFunctionIfPresent("ActivateKeyboard", nullptr);
}

Entity* DisableButtonByName(const std::string& name, Entity* root)
{
    Entity* found = root ? root->FindEntityByName(name) : nullptr;
    // Only Button2D and TouchDrag are disabled here. The entity found is returned even when it has
    // neither.
    if (EntityComponent* c = FindFirst(found, {"Button2D", "TouchDrag"}))
        c->GetVar("disabled")->Assign(uint32_t(1));
    return found;
}

void DisableEntityButtons(Entity* entity, bool recursive)
{
    if (entity)
        ForTreeIf(entity, recursive, &DisableOne, 0, TimingSystem::System);
}

void EnableEntityButtons(Entity* entity, bool recursive, uint32_t delayMs, TimingSystem timing)
{
    if (entity)
        ForTreeIf(entity, recursive, &EnableOne, delayMs, timing);
}

void SetEntityComponentsDisabled(Entity* entity, bool disabled)
{
    if (!entity)
        return;
    // The entity itself comes first, then all of its descendants.
    std::vector<Entity*> tree{entity};
    entity->CollectDescendants(tree);
    // Every component of every entity in the tree is given "disabled", whether or not it reads it.
    for (Entity* e : tree)
        for (EntityComponent* c : e->GetComponents())
            c->GetVar("disabled")->Assign(uint32_t(disabled ? 1 : 0));
}

void SetEntityTouchPadding(Entity* entity, float left, float top, float right, float bottom)
{
    if (entity)
        entity->GetVar("touchPadding")->Assign(Rect(left, top, right, bottom));
}

void ClearEntityTouchPadding(Entity* entity) { SetEntityTouchPadding(entity, 0, 0, 0, 0); }

void SetEntityAlignment(Entity* entity, uint32_t alignment)
{
    if (entity)
        entity->GetVar("alignment")->Assign(alignment);
}

uint32_t GetEntityAlignment(Entity* entity)
{
    // FindVariable is used here, so a missing "alignment" reads as 0.
    Variant* v = entity ? entity->GetVariantDB()->FindVariable("alignment") : nullptr;
    return v ? v->GetUint32() : 0;
}

Vector2 GetEntitySize(Entity* entity) { return GetVector(entity, "size2d"); }
void SetEntitySize(Entity* entity, const Vector2& size) { SetVector(entity, "size2d", size); }
Vector2 GetEntityPosition(Entity* entity) { return GetVector(entity, "pos2d"); }
void SetEntityPosition(Entity* entity, const Vector2& position) { SetVector(entity, "pos2d", position); }
Vector2 GetEntityScale(Entity* entity) { return GetVector(entity, "scale2d"); }
void SetEntityScale(Entity* entity, const Vector2& scale) { SetVector(entity, "scale2d", scale); }

Rect GetEntityDrawnRect(Entity* entity)
{
    Vector2 pos(0, 0);
    // Walks up to the root, adding each position minus its alignment offset. An entity at (10, 0)
    // whose parent is at (100, 50), both with zero offsets, starts at (110, 50); with a size of
    // (20, 10) the rect is (110, 50, 130, 60).
    for (Entity* e = entity; e; e = e->GetParent())
        pos += GetEntityPosition(e) -
               ComputeAlignmentOffset(GetEntitySize(e), static_cast<int32_t>(GetEntityAlignment(e)));
    // Only the entity's own "size2d" is used; "scale2d" is not applied here.
    const Vector2 size = GetEntitySize(entity);
    return Rect(pos.x, pos.y, pos.x + size.x, pos.y + size.y);
}

bool IsCheckboxChecked(Entity* entity)
{
    // A null entity or a missing "checked" reads as unchecked.
    Variant* v = entity ? entity->GetVariantDB()->FindVariable("checked") : nullptr;
    return v && v->GetUint32() != 0;
}
