/*
 * Keeps screens laid out and moves entities without breaking their animations. LayOutScreen runs a
 * layout function and connects it to the screen's "OnScreenSizeChanged". PlaceEntity, SizeEntity
 * and RemapEntityPosition change "pos2d" or "size2d" and also retarget the running
 * InterpolateComponents that MovesOf finds for that variable. A bob ("ic_bob") is handled apart:
 * PlaceEntity removes it and starts it again round the new place.
 */
#include "source/gui/ScreenLayout.h"

#include <string>
#include <vector>

#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/InterpolateComponent.h"

namespace
{
const char* kBobName = "ic_bob";

// The entity's running animations of one variable, bobs left out.
std::vector<EntityComponent*> MovesOf(Entity* entity, const std::string& varName)
{
    std::vector<EntityComponent*> moves;
    for (EntityComponent* component : entity->GetComponents())
    {
        if (!dynamic_cast<InterpolateComponent*>(component) || component->GetName() == kBobName)
            continue;
        Variant* var = component->GetVariantDB()->FindVariable("var_name");
        Variant* target = component->GetVariantDB()->FindVariable("target");
        if (var && var->GetString() == varName && target && target->GetKind() == Variant::Kind::Vector2)
            moves.push_back(component);
    }
    return moves;
}
}  // namespace

void LayOutScreen(Entity* screen, void (*layout)(Entity*))
{
    if (!screen || !layout)
        return;
    layout(screen);
    // The connection is on the screen's own function and holds the screen pointer.
    screen->GetFunction("OnScreenSizeChanged")->Connect([screen, layout](VariantList*) { layout(screen); });
}

void PlaceEntity(Entity* entity, const Vector2& pos)
{
    if (!entity)
        return;
    // A bob stops (which puts the entity back where it rests) and starts again around the new place.
    bool bobbing = false;
    float bobOffset = 0.0f;
    uint32_t bobMs = 0;
    if (EntityComponent* bob = entity->FindComponentByName(kBobName))
    {
        // Only a bob whose "set_value_on_finish" is a Vector2 is started again; any other bob is
        // removed and stays off.
        Variant* rest = bob->GetVariantDB()->FindVariable("set_value_on_finish");
        if (rest && rest->GetKind() == Variant::Kind::Vector2)
        {
            bobbing = true;
            // The bob's height is its target y less its rest y: target 95 and rest 100 give -5,
            // bobbing 5 upward.
            bobOffset = bob->GetVar("target")->GetVector2().y - rest->GetVector2().y;
            bobMs = bob->GetVar("duration_ms")->GetUint32();
        }
        // Every bob component is removed, not just the first one found.
        while (entity->DeleteComponentByName(kBobName))
        {}
    }
    Variant* current = entity->GetVar("pos2d");
    const std::vector<EntityComponent*> moves = MovesOf(entity, "pos2d");
    if (moves.empty())
    {
        current->Assign(pos);
    }
    else
    {
        Variant* target = moves.front()->GetVar("target");
        // The entity shifts by as much as the end point moved, so the distance still to go stays
        // the same. For example, current (100,300), old target (100,200) and pos (100,250) give
        // current (100,350), still 100 short. The shift is taken from the first move only, but
        // every move is retargeted.
        current->Assign(current->GetVector2() + (pos - target->GetVector2()));
        for (EntityComponent* move : moves)
            move->GetVar("target")->Assign(pos);
    }
    if (bobbing)
        StartEntityBob(entity, bobOffset, 0, bobMs);
}

void SizeEntity(Entity* entity, const Vector2& size)
{
    if (!entity)
        return;
    const std::vector<EntityComponent*> resizes = MovesOf(entity, "size2d");
    // While a resize runs, size2d is not set directly; the resize ends at the new size instead.
    if (resizes.empty())
        SetEntitySize(entity, size);
    for (EntityComponent* resize : resizes)
        resize->GetVar("target")->Assign(size);
}

void RemapEntityPosition(Entity* entity, const std::function<Vector2(const Vector2&)>& map)
{
    if (!entity)
        return;
    // Move targets are mapped first, then the current position, with the same rule.
    for (EntityComponent* move : MovesOf(entity, "pos2d"))
    {
        Variant* target = move->GetVar("target");
        target->Assign(map(target->GetVector2()));
    }
    Variant* pos = entity->GetVar("pos2d");
    pos->Assign(map(pos->GetVector2()));
}
