#pragma once

// Base of the components that take part in the filter protocol of the entity tree calls ("Filter" + name
// before an entity, "Post" + name after it): attaching raises the parent's filter count, detaching lowers it
// again, so that the tree calls run the protocol only for entities that carry such a component. A component
// detached without deletion leaves the count raised until it is attached elsewhere or deleted.

#include <boost/signals2/connection.hpp>

#include "vantor/core/EntityComponent.h"

class FilterProtocolComponent : public EntityComponent
{
public:
    FilterProtocolComponent() = default;
    ~FilterProtocolComponent() override;

    // Base OnAttach, then raises the parent's filter count. Overrides call this first.
    void OnAttach(Entity* parent) override;
    // Lowers the filter count raised by OnAttach, then the base OnDetach.
    void OnDetach() override;

private:
    void GiveBackCount();

    Entity* m_countedEntity = nullptr;
    // Held apart from the receiver's connections, which a detach without deletion drops.
    boost::signals2::scoped_connection m_countedEntityGone;
};
