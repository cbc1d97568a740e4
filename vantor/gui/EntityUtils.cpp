/*
 * Every helper here funnels into StartEntityInterpolation, which finds or attaches an
 * InterpolateComponent and fills in its variables; the other functions only work out a start
 * value, a target and a component name. Only the final "duration_ms" write can be deferred, so
 * with a delay the other settings land at once and only the run waits. A named component can be
 * found again later, to be reused or deleted. Recursive fades walk children through ForEachChild.
 * Deletion either marks the entity now or queues an "OnDelete" call.
 */
#include "vantor/gui/EntityUtils.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
using Ease = Variant::Interpolation;
using Finish = InterpolateComponent::FinishAction;

// Children may be added or removed by the calls, so walk a copy.
template <typename F> void ForEachChild(Entity* entity, F&& f)
{
    // A child added by f during the walk is not visited, because the list was copied before the
    // first call.
    const std::vector<Entity*> children = entity->GetChildren();
    for (Entity* child : children)
        f(child);
}
}  // namespace

InterpolateComponent* StartEntityInterpolation(Entity* entity, const std::string& componentName,
                                               const std::string& varName, const Variant& target, uint32_t durationMs,
                                               uint32_t delayMs, Variant::Interpolation interpolation,
                                               InterpolateComponent::FinishAction onFinish, TimingSystem timing)
{
    if (!entity)
        return nullptr;
    // An empty name never matches, so every call with "" attaches a fresh component that runs
    // beside any others on the same variable.
    InterpolateComponent* component = nullptr;
    if (!componentName.empty())
        component = dynamic_cast<InterpolateComponent*>(entity->FindComponentByName(componentName));
    // The cast yields null when a component of that name exists but is not an
    // InterpolateComponent; a second component with the same name is then attached beside it.
    if (!component)
    {
        component = new InterpolateComponent();
        entity->AttachComponent(component);
        if (!componentName.empty())
            component->SetName(componentName);
    }
    component->GetVar("var_name")->Assign(varName);
    component->GetVar("timingSystem")->Assign(static_cast<uint32_t>(timing));
    *component->GetVar("target") = target;
    component->GetVar("interpolation")->Assign(static_cast<uint32_t>(interpolation));
    component->GetVar("on_finish")->Assign(static_cast<uint32_t>(onFinish));
    // Everything above is written at once even when delayed, so a reused component already holds
    // its new target and settings while its new run waits for "duration_ms".
    if (delayMs == 0)
        component->GetVar("duration_ms")->Assign(durationMs);
    else
        MessageManagerInstance()->SetComponentVariableLater(component, delayMs, "duration_ms", Variant(durationMs),
                                                            timing);
    return component;
}

InterpolateComponent* SlideEntityAcrossScreen(Entity* entity, bool slideIn, uint32_t durationMs, uint32_t delayMs)
{
    if (!entity)
        return nullptr;
    Variant* pos = entity->GetVar("pos2d");
    const Vector2 start = pos->GetVector2();
    // Slide-out target: x becomes the screen width and y is kept. On a 480-wide screen, (100, 50)
    // moves to (480, 50).
    Vector2 target(static_cast<float>(GetScreenWidth()), start.y);
    if (slideIn)
    {
        // Slide-in: on a 480-wide screen, (100, 50) jumps to (-380, 50) at once, even with a
        // delay, and then heads back to (100, 50).
        pos->Assign(Vector2(start.x - static_cast<float>(GetScreenWidth()), start.y));
        target = start;
    }
    // The component is unnamed, so a second slide on the same entity runs alongside the first
    // instead of replacing it.
    return StartEntityInterpolation(entity, "", "pos2d", Variant(target), durationMs, delayMs, Ease::SmoothStep,
                                    Finish::Remove, GetPreferredTiming());
}

void StartEntityBob(Entity* entity, float offsetY, uint32_t delayMs, uint32_t durationMs)
{
    if (!entity)
        return;
    // Removing a running bob puts the entity back at its rest position first, so bobs never drift.
    while (entity->DeleteComponentByName("ic_bob"))
    {}
    // Read only after the loop, so rest is the restored position and not a point partway through
    // the old bob.
    const Vector2 rest = entity->GetVar("pos2d")->GetVector2();
    InterpolateComponent* bob =
        StartEntityInterpolation(entity, "ic_bob", "pos2d", Variant(rest + Vector2(0, offsetY)), durationMs, delayMs,
                                 Ease::SmoothStep, Finish::PingPong, GetPreferredTiming());
    // This is the value the deletion loop above depends on the next time round: ending this bob
    // writes rest back.
    bob->GetVar("set_value_on_finish")->Assign(rest);
}

void BumpEntity(Entity* entity, float offsetY, uint32_t delayMs, uint32_t durationMs)
{
    // The bump shares the name "ic_bob", so a running bob or an unfinished bump blocks a new bump.
    if (!entity || entity->FindComponentByName("ic_bob"))
        return;
    const Vector2 pos = entity->GetVar("pos2d")->GetVector2();
    InterpolateComponent* bump =
        StartEntityInterpolation(entity, "ic_bob", "pos2d", Variant(pos + Vector2(0, offsetY)), durationMs, delayMs,
                                 Ease::SmoothStep, Finish::PingPong, GetPreferredTiming());
    // Caps the PingPong run at two plays, out and back. Unlike StartEntityBob, no
    // "set_value_on_finish" is given.
    bump->GetVar("deleteAfterPlayCount")->Assign(uint32_t(2));
}

void FadeEntityIn(Entity* entity, bool recursive, uint32_t durationMs, uint32_t delayMs, float targetAlpha,
                  TimingSystem timing)
{
    if (!entity)
        return;
    // Alpha drops to 0 even when a delay is given, so the entity stays invisible throughout
    // delayMs.
    entity->GetVar("alpha")->Assign(0.0f);
    StartEntityInterpolation(entity, "", "alpha", Variant(targetAlpha), durationMs, delayMs, Ease::SmoothStep,
                             Finish::Remove, timing);
    // Each descendant gets the same delay and duration, so the whole subtree fades in step from 0.
    if (recursive)
        ForEachChild(entity,
                     [&](Entity* child) { FadeEntityIn(child, true, durationMs, delayMs, targetAlpha, timing); });
}

void FadeEntityTo(Entity* entity, bool recursive, float alpha, uint32_t durationMs, uint32_t delayMs, bool allowOverlap)
{
    if (!entity)
        return;
    if (!allowOverlap)
    {
        while (entity->DeleteComponentByName("ic_fade"))
        {}
    }
    // The component is created unnamed and only then named "ic_fade", so an old "ic_fade" kept
    // under allowOverlap is never reused; a new component is added beside it.
    InterpolateComponent* fade = StartEntityInterpolation(entity, "", "alpha", Variant(alpha), durationMs, delayMs,
                                                          Ease::SmoothStep, Finish::Remove, GetPreferredTiming());
    fade->SetName("ic_fade");
    if (recursive)
        ForEachChild(entity, [&](Entity* child) { FadeEntityTo(child, true, alpha, durationMs, delayMs, false); });
}

void FadeEntityOut(Entity* entity, bool recursive, uint32_t durationMs, uint32_t delayMs, TimingSystem timing)
{
    if (!entity)
        return;
    // Unnamed and without a reset, so it starts from the current alpha and runs beside any
    // "ic_fade".
    StartEntityInterpolation(entity, "", "alpha", Variant(0.0f), durationMs, delayMs, Ease::SmoothStep, Finish::Remove,
                             timing);
    if (recursive)
        ForEachChild(entity, [&](Entity* child) { FadeEntityOut(child, true, durationMs, delayMs, timing); });
}

void FadeOutAndDeleteEntity(Entity* entity, bool recursive, uint32_t durationMs, uint32_t delayMs, TimingSystem timing)
{
    if (!entity)
        return;
    FadeEntityOut(entity, recursive, durationMs, delayMs, timing);
    // Timed to land as the fade ends. A 300 ms fade after a 200 ms delay deletes at 500 ms; with
    // both at 0, the entity is marked at once.
    DeleteEntityLater(entity, durationMs + delayMs, timing);
}

InterpolateComponent* AnimateEntityVector(Entity* entity, const std::string& varName, const Vector2& target,
                                          uint32_t durationMs, Variant::Interpolation interpolation, uint32_t delayMs)
{
    // MoveEntityTo and MoveEntityBy both use "ic_pos2d" and so retarget each other, while
    // MoveEntityInFromOffset's "ic_pos" is a separate component that can run alongside. A null
    // entity gives null.
    return StartEntityInterpolation(entity, "ic_" + varName, varName, Variant(target), durationMs, delayMs,
                                    interpolation, Finish::Remove, GetPreferredTiming());
}

InterpolateComponent* ResizeEntityTo(Entity* entity, const Vector2& size, uint32_t durationMs,
                                     Variant::Interpolation interpolation, uint32_t delayMs)
{
    return AnimateEntityVector(entity, "size2d", size, durationMs, interpolation, delayMs);
}

InterpolateComponent* MoveEntityTo(Entity* entity, const Vector2& position, uint32_t durationMs,
                                   Variant::Interpolation interpolation, uint32_t delayMs)
{
    return AnimateEntityVector(entity, "pos2d", position, durationMs, interpolation, delayMs);
}

InterpolateComponent* MoveEntityBy(Entity* entity, float dx, float dy, uint32_t durationMs,
                                   Variant::Interpolation interpolation, uint32_t delayMs)
{
    if (!entity)
        return nullptr;
    // Measured from the current position, which may be partway through a move. From (10, 20) with
    // dx 5 and dy -5 the target is (15, 15).
    const Vector2 target = entity->GetVar("pos2d")->GetVector2() + Vector2(dx, dy);
    return AnimateEntityVector(entity, "pos2d", target, durationMs, interpolation, delayMs);
}

InterpolateComponent* MoveEntityInFromOffset(Entity* entity, float dx, float dy, uint32_t durationMs,
                                             Variant::Interpolation interpolation, uint32_t delayMs)
{
    if (!entity)
        return nullptr;
    Variant* pos = entity->GetVar("pos2d");
    const Vector2 home = pos->GetVector2();
    // The jump happens at once, even with a delay, so the entity waits at the offset.
    pos->Assign(home + Vector2(dx, dy));
    return StartEntityInterpolation(entity, "ic_pos", "pos2d", Variant(home), durationMs, delayMs, interpolation,
                                    Finish::Remove, GetPreferredTiming());
}

InterpolateComponent* ScaleEntityTo(Entity* entity, float startX, float startY, const Vector2& target,
                                    uint32_t durationMs, uint32_t delayMs, Variant::Interpolation interpolation)
{
    if (!entity)
        return nullptr;
    // Deletes one "ic_scale", then the new zoom is created unnamed and named afterwards, so it
    // never picks up an old one.
    entity->DeleteComponentByName("ic_scale");
    // Only the exact pair (-1, -1) keeps the current scale; a pair such as (-1, 2) is written as
    // given.
    if (!(startX == -1.0f && startY == -1.0f))
        entity->GetVar("scale2d")->Assign(Vector2(startX, startY));
    InterpolateComponent* scale = StartEntityInterpolation(entity, "", "scale2d", Variant(target), durationMs, delayMs,
                                                           interpolation, Finish::Remove, GetPreferredTiming());
    scale->SetName("ic_scale");
    return scale;
}

InterpolateComponent* ScaleEntityUniform(Entity* entity, float start, float end, uint32_t durationMs, uint32_t delayMs,
                                         Variant::Interpolation interpolation)
{
    // A start of -1 gives the pair (-1, -1), so the current scale is kept.
    return ScaleEntityTo(entity, start, start, Vector2(end, end), durationMs, delayMs, interpolation);
}

void SetEntityImageFrame(Entity* entity, uint32_t delayMs, uint32_t frameX, uint32_t frameY)
{
    if (!entity)
        return;
    MessageManager* messages = MessageManagerInstance();
    const TimingSystem timing = GetPreferredTiming();
    // Every write either happens now or is queued with the same delay and clock, so the halt and
    // the frame change land together.
    auto set = [&](EntityComponent* component, const char* name, uint32_t value) {
        if (delayMs == 0)
            component->GetVar(name)->Assign(value);
        else
            messages->SetComponentVariableLater(component, delayMs, name, Variant(value), timing);
    };
    if (EntityComponent* anim = entity->FindComponentByName("ic_anim"))
        set(anim, "duration_ms", 0);
    if (EntityComponent* overlay = entity->FindComponentByName("OverlayRender"))
    {
        set(overlay, "frameX", frameX);
        set(overlay, "frameY", frameY);
    }
}

EntityComponent* SetupEntityImageFrames(Entity* entity, uint32_t framesX, uint32_t framesY, int32_t frameX,
                                        int32_t frameY)
{
    EntityComponent* overlay = entity ? entity->FindComponentByName("OverlayRender") : nullptr;
    if (!overlay)
        return nullptr;
    // The overlay's "SetupAnim" function receives the grid size as entries 0 and 1.
    VariantList list{Variant(framesX), Variant(framesY)};
    (*overlay->GetFunction("SetupAnim"))(&list);
    if (frameX != -1)
        overlay->GetVar("frameX")->Assign(static_cast<uint32_t>(frameX));
    if (frameY != -1)
        overlay->GetVar("frameY")->Assign(static_cast<uint32_t>(frameY));
    return overlay;
}

void DeleteEntityLater(Entity* entity, uint32_t delayMs, TimingSystem timing)
{
    if (!entity)
        return;
    if (delayMs == 0)
    {
        entity->MarkForDeletion();
        return;
    }
    // The entity itself is passed as entry 0 of the delayed "OnDelete" call.
    VariantList list{Variant(entity)};
    MessageManagerInstance()->CallEntityFunctionLater(entity, delayMs, "OnDelete", &list, timing);
}
