#pragma once

// Turns typed characters that reach its entity ("OnInput", message type CharTyped) into its own function
// "OnActivated", and raw key releases ("OnInputRaw", which an entity gets only through a focus component
// whose "LinkRawMessages" was called) into its own "OnReleased"; both are called with an empty list.
//
// Own variables: "disabled" (Uint32 0; only the value 1 switches it off), "keys" (String: characters that
// trigger it), "keycode" (Uint32 0: one key code that triggers it).

#include <cstdint>
#include <string>

#include "vantor/core/EntityComponent.h"

class Variant;
class VariantList;

// The key match of the key components. A non-zero keycode equal to the key matches; otherwise the key's low
// byte, read as a character, is looked up in keys, so framework key codes alias characters: Escape (500000)
// matches " ", F1 (500019) matches "3". With keycode 0 and keys empty every key matches.
bool CustomKeyMatches(uint32_t keycode, const std::string& keys, uint32_t key);

class CustomInputComponent : public EntityComponent
{
public:
    CustomInputComponent();
    void OnAttach(Entity* parent) override;

private:
    void OnInput(VariantList* list);
    void OnInputRaw(VariantList* list);
    bool Disabled() const;

    Variant* m_disabled = nullptr;
    Variant* m_keys = nullptr;
    Variant* m_keycode = nullptr;
};
