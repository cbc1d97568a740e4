#include "vantor/core/EntityComponent.h"

#include "vantor/core/Variant.h"

EntityComponent::EntityComponent() = default;

EntityComponent::~EntityComponent()
{
    if (!m_parent)
        EntityComponent::OnDetach();
    // Nothing may reach a half-destroyed component through its handlers.
    DisconnectAllSignals();
}

void EntityComponent::OnAttach(Entity* parent) { m_parent = parent; }

void EntityComponent::ForgetParent()
{
    // Its handlers would follow the null parent; OnAttach connects them again.
    DisconnectAllSignals();
    m_parent = nullptr;
}

void EntityComponent::OnDetach()
{
    if (!m_db.FindFunction("OnDelete"))
        return;
    VariantList list{Variant(this)};
    m_db.CallFunctionIfPresent("OnDelete", &list);
}
