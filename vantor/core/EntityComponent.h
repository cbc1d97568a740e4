#pragma once

// Base class of all behaviour attached to entities. A component is created free, configured (its variables
// may be set before it is attached), attached with Entity::AttachComponent, and deleted by its entity.
// Handlers connected through the SignalReceiver base are disconnected when the component is destroyed.

#include <string>

#include "vantor/core/Signals.h"
#include "vantor/core/VariantDB.h"

class Entity;

class EntityComponent : public SignalReceiver
{
public:
    EntityComponent();
    // A component that never got a parent still has its "OnDelete" function called here.
    virtual ~EntityComponent();

    // Stores the parent. Overrides call this first, then register their variables and functions.
    virtual void OnAttach(Entity* parent);
    // Calls the component's own "OnDelete" function, when present, with entry 0 = this component.
    // Overrides that hold connections or counters in the parent undo them and then call this.
    virtual void OnDetach();

    void SetName(const std::string& name) { m_name = name; }
    std::string GetName() const { return m_name; }

    Entity* GetParent() const { return m_parent; }
    VariantDB* GetVariantDB() { return &m_db; }
    // Shortcuts into the component's own store.
    Variant* GetVar(const std::string& name) { return m_db.GetOrCreateVariable(name); }
    Variant* GetVarWithDefault(const std::string& name, const Variant& initial)
    {
        return m_db.GetOrCreateVariable(name, initial);
    }
    FunctionSignal* GetFunction(const std::string& name) { return m_db.GetOrCreateFunction(name); }

private:
    // A component detached without deletion: it no longer hears its old parent (nor anything else it connected
    // to through this receiver) until it is attached again, and it has no parent, so its destructor still calls
    // "OnDelete" and messages aimed at it are dropped.
    friend class Entity;
    void ForgetParent();

    std::string m_name;
    Entity* m_parent = nullptr;
    VariantDB m_db;
};
