#include "vantor/gui/EmitVirtualKeyComponentAdvanced.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"

EmitVirtualKeyComponentAdvanced::EmitVirtualKeyComponentAdvanced() { SetName("EmitVirtualKey"); }

EmitVirtualKeyComponentAdvanced::~EmitVirtualKeyComponentAdvanced()
{
    if (m_pressed)
        Emit(0);
}

void EmitVirtualKeyComponentAdvanced::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    Connect(*parent->GetFunction("OnOverStart"), 1, this, &EmitVirtualKeyComponentAdvanced::OnOverStart);
    Connect(*parent->GetFunction("OnOverEnd"), 1, this, &EmitVirtualKeyComponentAdvanced::OnOverEnd);
    m_disabled = GetVarWithDefault("disabled", Variant(uint32_t(0)));
    m_keycode = GetVarWithDefault("keycode", Variant(uint32_t(0)));
    // Whatever is written into "disabled" later, it stays a Uint32.
    Connect(m_disabled->ChangeSignal(), [](Variant* v) { v->Uint32Ref(); });
}

void EmitVirtualKeyComponentAdvanced::OnOverStart(VariantList*)
{
    if (m_disabled->GetUint32() == 1)
        return;
    m_pressed = true;
    Emit(1);
}

// The release goes out even while disabled, so a key pressed before the control was disabled is let go.
void EmitVirtualKeyComponentAdvanced::OnOverEnd(VariantList*)
{
    m_pressed = false;
    Emit(0);
}

void EmitVirtualKeyComponentAdvanced::Emit(uint32_t state)
{
    BaseApp* app = GetLiveBaseApp();
    if (!app || !m_keycode)
        return;
    VariantList list{Variant(m_keycode->GetUint32()), Variant(state)};
    app->onArcadeInput(&list);
}
