/*
 * Matches keys for the key components and drives CustomInputComponent. The entity's OnInput and
 * OnInputRaw are filtered by the disabled flag and by message type or key state, then checked with
 * CustomKeyMatches against the component's keycode and keys.
 */
#include "vantor/gui/CustomInputComponent.h"

#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"

bool CustomKeyMatches(uint32_t keycode, const std::string& keys, uint32_t key)
{
    if (keycode != 0 && keycode == key)
        return true;
    // Only the low byte counts: key 0x141 is read as 'A' (0x41).
    const char c = static_cast<char>(key & 0xFF);
    if (keys.find(c) != std::string::npos)
        return true;
    // A set keycode with empty keys matches only that code.
    return keycode == 0 && keys.empty();
}

CustomInputComponent::CustomInputComponent() { SetName("CustomInput"); }

void CustomInputComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    Connect(*parent->GetFunction("OnInput"), 1, this, &CustomInputComponent::OnInput);
    Connect(*parent->GetFunction("OnInputRaw"), 1, this, &CustomInputComponent::OnInputRaw);
    m_disabled = GetVarWithDefault("disabled", Variant(uint32_t(0)));
    m_keys = GetVarWithDefault("keys", Variant(std::string()));
    m_keycode = GetVarWithDefault("keycode", Variant(uint32_t(0)));
}

// Only exactly 1 counts as disabled, as for every key component.
bool CustomInputComponent::Disabled() const { return m_disabled->GetUint32() == 1; }

void CustomInputComponent::OnInput(VariantList* list)
{
    // Only typed characters count, and the key is entry 2.
    if (Disabled() || InputMessageType(list) != static_cast<int32_t>(MessageType::CharTyped))
        return;
    if (CustomKeyMatches(m_keycode->GetUint32(), m_keys->GetString(), InputUint32(list, 2)))
    {
        VariantList empty;
        GetFunction("OnActivated")->operator()(&empty);
    }
}

void CustomInputComponent::OnInputRaw(VariantList* list)
{
    // Entry 1 is 0 for a release, so presses are ignored; the key is entry 0.
    if (Disabled() || !list || InputUint32(list, 1) != 0)
        return;
    if (CustomKeyMatches(m_keycode->GetUint32(), m_keys->GetString(), InputUint32(list, 0)))
    {
        VariantList empty;
        GetFunction("OnReleased")->operator()(&empty);
    }
}
