#include "vantor/gui/SelectButtonWithCustomInputComponent.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityHelpers.h"
#include "vantor/gui/InputList.h"
#include "vantor/gui/InputTextRenderComponent.h"
#include "vantor/platform/ScreenScaling.h"

SelectButtonWithCustomInputComponent::SelectButtonWithCustomInputComponent() { SetName("SelectButtonWithCustomInput"); }

void SelectButtonWithCustomInputComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_disabled = GetVarWithDefault("disabled", Variant(uint32_t(0)));
    m_keys = GetVarWithDefault("keys", Variant(std::string()));
    m_keycode = GetVarWithDefault("keycode", Variant(uint32_t(0)));
    Connect(*parent->GetFunction("OnInput"), 1, this, &SelectButtonWithCustomInputComponent::OnInput);
    Connect(BaseAppInstance()->onRawKeyboard, 1, this, &SelectButtonWithCustomInputComponent::OnRawKey);
}

void SelectButtonWithCustomInputComponent::Click()
{
    if (!TypedIntoAnotherField())
        SimulateClick(GetParent(), 0);
}

bool SelectButtonWithCustomInputComponent::TypedIntoAnotherField() const
{
    // Keys above a byte (Back, the arrows, F-keys) are typed into no field.
    if (m_keycode->GetUint32() > kLastTypedKey)
        return false;
    Entity* field = GetNativeInputFocusEntity();
    const Entity* group = GetParent() ? GetParent()->GetParent() : nullptr;
    if (!field || !group)
        return false;
    for (const Entity* e = field; e; e = e->GetParent())
    {
        if (e == group)
            return false;
    }
    return true;
}

void SelectButtonWithCustomInputComponent::OnInput(VariantList* list)
{
    if (m_disabled->GetUint32() == 1 || InputMessageType(list) != static_cast<int32_t>(MessageType::CharTyped))
        return;
    // An Enter that closed a field earlier in this pass was that field's (a field beside the button has had the
    // button clicked by the raw press already).
    if (!list->Get(InputTextRenderComponent::kEnterTakenEntry).IsNone())
        return;
    const uint32_t key = InputUint32(list, 2);
    const uint32_t keycode = m_keycode->GetUint32();
    const std::string& keys = m_keys->GetString();
    if (keycode != 0)
    {
        if (key == keycode)
            Click();
    }
    else if (keys.empty())
    {
        Click();
        return;
    }
    // The low byte is looked up, so framework key codes alias characters (Escape's is a space).
    if (!keys.empty() && keys.find(static_cast<char>(key & 0xFF)) != std::string::npos)
        Click();
}

void SelectButtonWithCustomInputComponent::OnRawKey(VariantList* list)
{
    if (m_disabled->GetUint32() == 1 || InputUint32(list, 1) == 0)
        return;
    const uint32_t keycode = m_keycode->GetUint32();
    if (keycode != 0 && InputUint32(list, 0) == keycode)
        Click();
}
