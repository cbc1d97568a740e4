/*
 * Blinks its entity by flipping the entity's "visible" between 0 and 1 from the update handler,
 * timing each flip against the last one.
 */
#include "vantor/gui/BlinkComponent.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"

BlinkComponent::BlinkComponent() { SetName("Blink"); }

void BlinkComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_visible = parent->GetVarWithDefault("visible", Variant(uint32_t(1)));
    m_blinkSpeed = parent->GetVarWithDefault("blinkSpeedMS", Variant(uint32_t(300)));
    Connect(*parent->GetFunction("OnUpdate"), 1, this, &BlinkComponent::OnUpdate);
}

void BlinkComponent::OnUpdate(VariantList*)
{
    const uint32_t now = GetTickMs(GetPreferredTiming());
    // The flip needs now to pass the last flip plus the speed strictly: last 1000 and speed 300
    // wait at 1300 and flip at 1301.
    if (m_lastToggleMs + m_blinkSpeed->GetUint32() >= now)
        return;
    m_visible->Assign(uint32_t(m_visible->GetUint32() == 0 ? 1 : 0));
    m_lastToggleMs = now;
}
