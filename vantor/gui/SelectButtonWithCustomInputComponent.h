#pragma once

// Clicks its entity's button when its hot key is typed ("OnInput", CharTyped, matched by "keycode" or by
// "keys" as the key components do) or pressed (the app's raw key presses, matched by "keycode" only, so the
// hot key works wherever the entity sits in the tree). A key that arrives both raw and typed clicks twice in
// one frame; the button's repeat delay lets only the first through. One key press answers one thing: while a
// text field has the keyboard, a key it types (Enter, a character) is that field's, and clicks the button only
// when the field sits beside it (under the button's parent, as a dialog's field beside its OK), and then on its
// raw press only.
//
// Own variables: "disabled" (Uint32 0; only 1 switches it off), "keys" (String), "keycode" (Uint32 0).

#include <cstdint>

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
    bool TypedIntoAnotherField() const;

    // The highest key code a text field types.
    static const uint32_t kLastTypedKey = 255;

    Variant* m_disabled = nullptr;
    Variant* m_keys = nullptr;
    Variant* m_keycode = nullptr;
};
