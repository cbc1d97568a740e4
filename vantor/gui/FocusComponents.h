#pragma once

// The components that carry the app's per-frame signals into an entity's subtree:
//   FocusUpdateComponent ("FocusUpdate"): onUpdate as "OnUpdate", parent first, in list order.
//   FocusRenderComponent ("FocusRender"): onRender as "OnRender", with the screen position accumulated in
//     entry 0 of the list.
//   FocusInputComponent ("FocusInput"): onInput as "OnInput", the top-most (last drawn) entity first, with
//     entry 1 moved into each entity's parent space. Own variable "mode" (Uint32, 0), read once on attach:
//     only mode 0 connects to onInput. Own functions "LinkMoveMessages" (also forward onInputMove when the
//     app routes moves there) and "LinkRawMessages" (forward onRawKeyboard as "OnInputRaw"); calling either
//     twice forwards twice.
// All connections end with the component.

#include <cstdint>

#include "vantor/core/EntityComponent.h"

class Entity;
class VariantList;

class FocusUpdateComponent : public EntityComponent
{
public:
    FocusUpdateComponent();
    void OnAttach(Entity* parent) override;

private:
    void OnUpdate(VariantList* list);
};

class FocusRenderComponent : public EntityComponent
{
public:
    FocusRenderComponent();
    void OnAttach(Entity* parent) override;

private:
    void OnRender(VariantList* list);
};

class FocusInputComponent : public EntityComponent
{
public:
    FocusInputComponent();
    void OnAttach(Entity* parent) override;

private:
    void OnInput(VariantList* list);
    void OnRawInput(VariantList* list);
    void LinkMoveMessages(VariantList* list);
    void LinkRawMessages(VariantList* list);
};

// Adds to the entity whichever focus components neither it nor an ancestor has: update and render after
// delayMs, input after inputDelayMs (0: at once; otherwise through the message manager on the preferred
// clock). With linkMoveMessages, a newly made input component also gets "LinkMoveMessages" called after it
// is attached.
void EnsureEntityFocus(Entity* entity, bool linkMoveMessages, uint32_t inputDelayMs, uint32_t delayMs);
