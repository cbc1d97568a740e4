#include "vantor/gui/FilterProtocolComponent.h"

#include "vantor/core/Entity.h"

FilterProtocolComponent::~FilterProtocolComponent() { GiveBackCount(); }

void FilterProtocolComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    if (!parent || parent == m_countedEntity)
        return;
    // Attached again elsewhere after a detach without deletion: the old parent gets its count back.
    GiveBackCount();
    parent->IncrementFilterCount();
    m_countedEntity = parent;
    m_countedEntityGone = parent->GetDestroyedSignal().Connect([this](Entity*) {
        m_countedEntity = nullptr;
        m_countedEntityGone.disconnect();
    });
}

void FilterProtocolComponent::OnDetach()
{
    GiveBackCount();
    EntityComponent::OnDetach();
}

void FilterProtocolComponent::GiveBackCount()
{
    // Only what this component raised is lowered, so the count stays balanced however often this runs.
    if (m_countedEntity)
        m_countedEntity->DecrementFilterCount();
    m_countedEntity = nullptr;
    m_countedEntityGone.disconnect();
}
