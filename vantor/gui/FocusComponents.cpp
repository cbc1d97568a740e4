/*
 * Three components let an entity tree take the app's update, render and input signals directly:
 * each connects to a BaseApp signal on attach and forwards it down its parent's subtree. Render
 * calls shift entry 0 by "pos2d", and input calls run in reverse order and shift entry 1 the other
 * way. EnsureEntityFocus attaches whichever of the three is missing, now or after a delay, and can
 * link move messages for the input component once it is attached.
 */
#include "vantor/gui/FocusComponents.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"

FocusUpdateComponent::FocusUpdateComponent() { SetName("FocusUpdate"); }

void FocusUpdateComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    Connect(BaseAppInstance()->onUpdate, 1, this, &FocusUpdateComponent::OnUpdate);
}

// The parent is set, because the signal is connected only from OnAttach.
void FocusUpdateComponent::OnUpdate(VariantList* list) { GetParent()->CallFunctionRecursively("OnUpdate", list); }

FocusRenderComponent::FocusRenderComponent() { SetName("FocusRender"); }

void FocusRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    Connect(BaseAppInstance()->onRender, 1, this, &FocusRenderComponent::OnRender);
}

void FocusRenderComponent::OnRender(VariantList* list)
{
    // On the way down, entry 0 is offset by each entity's aligned "pos2d" through kOpAddAligned.
    GetParent()->CallFunctionRecursivelyWithUpdatedVar("OnRender", list, "pos2d", 0, Entity::kOpAddAligned);
}

FocusInputComponent::FocusInputComponent() { SetName("FocusInput"); }

void FocusInputComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    // The mode is read once, at attach time. A non-zero mode never connects onInput, and changing
    // "mode" later has no effect.
    if (GetVarWithDefault("mode", Variant(uint32_t(0)))->GetUint32() == 0)
        Connect(BaseAppInstance()->onInput, 1, this, &FocusInputComponent::OnInput);
    // Exposed as component functions so that callers such as EnsureEntityFocus can request these
    // links by name.
    Connect(*GetFunction("LinkMoveMessages"), this, &FocusInputComponent::LinkMoveMessages);
    Connect(*GetFunction("LinkRawMessages"), this, &FocusInputComponent::LinkRawMessages);
}

void FocusInputComponent::OnInput(VariantList* list)
{
    // Entry 1 is shifted by kOpSubtractAligned with each "pos2d", the inverse of the render
    // offset, and the subtree is visited in reverse order.
    GetParent()->CallFunctionRecursivelyWithUpdatedVarReversed("OnInput", list, "pos2d", 1, Entity::kOpSubtractAligned);
}

void FocusInputComponent::OnRawInput(VariantList* list) { GetParent()->CallFunctionRecursively("OnInputRaw", list); }

void FocusInputComponent::LinkMoveMessages(VariantList*)
{
    BaseApp* app = BaseAppInstance();
    // Move messages are connected only when the app's raw move setting is exactly 1; otherwise
    // this does nothing.
    if (app->GetRawMoveMessages() == 1)
        Connect(app->onInputMove, 1, this, &FocusInputComponent::OnInput);
}

void FocusInputComponent::LinkRawMessages(VariantList*)
{
    Connect(BaseAppInstance()->onRawKeyboard, 1, this, &FocusInputComponent::OnRawInput);
}

namespace
{

// Attaches the component at once, or later through the message manager (which then owns it).
void AttachNowOrLater(Entity* entity, EntityComponent* component, uint32_t delayMs)
{
    if (delayMs == 0)
        entity->AttachComponent(component);
    else
        MessageManagerInstance()->AddComponentLater(entity, delayMs, component, GetPreferredTiming());
}

}  // namespace

void EnsureEntityFocus(Entity* entity, bool linkMoveMessages, uint32_t inputDelayMs, uint32_t delayMs)
{
    if (!entity)
        return;
    if (!entity->FindComponentByName("FocusUpdate", true))
        AttachNowOrLater(entity, new FocusUpdateComponent(), delayMs);
    if (!entity->FindComponentByName("FocusRender", true))
        AttachNowOrLater(entity, new FocusRenderComponent(), delayMs);
    if (!entity->FindComponentByName("FocusInput", true))
    {
        FocusInputComponent* input = new FocusInputComponent();
        // The input component uses its own delay, apart from delayMs, which covers update and
        // render.
        AttachNowOrLater(entity, input, inputDelayMs);
        if (linkMoveMessages)
        {
            // With a delay the component is not yet attached and belongs to the message manager,
            // so the call is queued by component name, with the same delay, instead of through
            // input.
            if (inputDelayMs == 0)
                input->GetVariantDB()->CallFunctionIfPresent("LinkMoveMessages", nullptr);
            else
                MessageManagerInstance()->CallComponentFunctionByNameLater(
                    entity, "FocusInput", inputDelayMs, "LinkMoveMessages", nullptr, GetPreferredTiming());
        }
    }
}
