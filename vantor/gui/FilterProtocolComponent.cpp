#include "vantor/gui/FilterProtocolComponent.h"

#include "vantor/core/Entity.h"

void FilterProtocolComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    if (parent && !m_countedEntity)
    {
        parent->IncrementFilterCount();
        m_countedEntity = parent;
    }
}

void FilterProtocolComponent::OnDetach()
{
    // Only what this component raised is lowered, so the count stays balanced however often this runs.
    if (m_countedEntity)
    {
        m_countedEntity->DecrementFilterCount();
        m_countedEntity = nullptr;
    }
    EntityComponent::OnDetach();
}
