#pragma once

// Clicks its entity's button when its hot key is typed ("OnInput", CharTyped, matched by "keycode" or by
// "keys" as the key components do) or pressed (the app's raw key presses, matched by "keycode" only, so the
// hot key works wherever the entity sits in the tree). A key that arrives both raw and typed clicks twice in
// one frame; the button's repeat delay lets only the first through.
//
// Own variables: "disabled" (Uint32 0; only 1 switches it off), "keys" (String), "keycode" (Uint32 0).

#include "vantor/core/EntityComponent.h"

class Variant;
class VariantList;

class SelectButtonWithCustomInputComponent : public EntityComponent
{
public:
    SelectButtonWithCustomInputComponent();
    void OnAttach(Entity* parent) override;

private:
    void OnInput(VariantList* list);
    void OnRawKey(VariantList* list);
    void Click();

    Variant* m_disabled = nullptr;
    Variant* m_keys = nullptr;
    Variant* m_keycode = nullptr;
};
