#pragma once

// A named node of the entity tree. It owns its children (list order is call and draw order: the front is
// drawn first, behind the others) and its components, and carries a VariantDB that its components share.
//
// Deleting an entity from inside one of its own handlers or from inside a tree call over it is not
// allowed, except through its own "OnDelete" function; use MarkForDeletion or a delayed "OnDelete".

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"
#include "vantor/core/Signals.h"
#include "vantor/core/VariantDB.h"

// What a "FilterOnInput" handler writes into entry 3 (Entity::kFilterVerdictEntry) of the input list.
enum class FilterVerdict : uint32_t
{
    GoOn = 0,
    SkipEntity = 1,    // the entity and its subtree
    SkipChildren = 2,  // the entity is called, its children are not
};

class Entity : public SignalReceiver
{
public:
    static constexpr int32_t kFilterVerdictEntry = 3;

    // Operations of CallFunctionRecursivelyWithUpdatedVar on the running position.
    enum UpdatedVarOp : int32_t
    {
        kOpAdd = 0,
        kOpSubtract = 1,
        kOpAddAligned = 2,       // render: the alignment offset is subtracted before the entity's own call
        kOpSubtractAligned = 3,  // input: the alignment offset is added before the entity's own call
    };
    using PositionList = std::vector<std::pair<Entity*, Vector2>>;

    Entity();
    explicit Entity(const std::string& name);
    // Fires the destroyed signal, deletes the children, then the components (each gets OnDetach while the
    // store still exists), then the store.
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    Entity* GetParent() const { return m_parent; }
    VariantDB* GetVariantDB() { return &m_db; }
    // Shortcuts into the entity's store.
    Variant* GetVar(const std::string& name) { return m_db.GetOrCreateVariable(name); }
    Variant* GetVarWithDefault(const std::string& name, const Variant& initial)
    {
        return m_db.GetOrCreateVariable(name, initial);
    }
    FunctionSignal* GetFunction(const std::string& name) { return m_db.GetOrCreateFunction(name); }

    const std::vector<Entity*>& GetChildren() const { return m_children; }
    const std::vector<EntityComponent*>& GetComponents() const { return m_components; }
    // Fired with this entity at the start of its destructor.
    EntityDestroyedSignal& GetDestroyedSignal() { return m_destroyed; }

    // Appends the child at the back (drawn last) and makes this its parent; returns it.
    Entity* AddChild(Entity* child);
    // Appends the component, then calls its OnAttach(this); returns it.
    EntityComponent* AttachComponent(EntityComponent* component);

    // Depth first, this entity first; an entity marked for deletion hides itself and its subtree.
    Entity* FindEntityByName(const std::string& name);
    // First component of that name in list order; then, with searchParents, the parent's.
    EntityComponent* FindComponentByName(const std::string& name, bool searchParents = false);

    // Each of these takes the component out of the list before its OnDetach runs.
    bool DeleteComponentByName(const std::string& name);
    // Removes the component (by address); with deleteIt also calls its OnDetach and deletes it.
    bool DetachComponent(EntityComponent* component, bool deleteIt);
    void DeleteAllComponents();

    // Removes the child (by address); with deleteIt deletes it, otherwise it becomes a root.
    bool DetachChild(Entity* child, bool deleteIt);
    // Moves a child to the front of the list, so that it is called and drawn first.
    void SendChildToBack(Entity* child);
    void DeleteAllChildren();
    // Appends every descendant in pre-order.
    void CollectDescendants(std::vector<Entity*>& out);

    // Once: sets the mark and posts this entity's "OnDelete" to itself with no delay.
    void MarkForDeletion();
    bool IsMarkedForDeletion() const { return m_markedForDeletion; }
    // Marks every child of that name; with recursive, also searches inside the children that do not match.
    bool MarkChildrenForDeletionByName(const std::string& name, bool recursive);

    // Handler of the entity's own "OnDelete": the parent detaches and deletes it; a root deletes itself
    // unless it is held by value.
    void HandleOnDelete(VariantList* list);
    // For a root that is a member of another object (the app's root): "OnDelete" never deletes it.
    void SetHeldByValue(bool heldByValue) { m_heldByValue = heldByValue; }

    // The components that take part in the filter protocol raise this in OnAttach and lower it in OnDetach.
    void IncrementFilterCount() { m_filterCount++; }
    void DecrementFilterCount() { m_filterCount--; }
    int32_t GetFilterCount() const { return m_filterCount; }

    // Tree calls. The function is called on this entity, then on a copy of the children list, front to back;
    // children added or moved meanwhile are seen by the next call.
    void CallFunctionRecursively(const std::string& name, VariantList* list);
    // As above while list entry `index` carries a running position: each entity's `varName` Vector2 is added
    // (ops 0, 2) or subtracted (ops 1, 3) for its children; ops 2 and 3 also move the position by the entity's
    // alignment offset for its own call. While the filter count is above 0, "Filter" + name decides through
    // entry 3 (0 go on, 1 leave out the entity and its subtree, 2 leave out its children) and "Post" + name
    // runs afterwards; entry 3 is given back its own value after the filter. With `collected`, entities are
    // not called but appended with their positions.
    void CallFunctionRecursivelyWithUpdatedVar(const std::string& name, VariantList* list, const std::string& varName,
                                               int32_t index, int32_t op, PositionList* collected = nullptr);
    // The same walk collecting the entities, then calls them from the last drawn to the first; entry `index`
    // is given back its value afterwards.
    void CallFunctionRecursivelyWithUpdatedVarReversed(const std::string& name, VariantList* list,
                                                       const std::string& varName, int32_t index, int32_t op);

    void DebugDumpTree(int32_t indent) { (void)indent; }

private:
    void CacheLayoutVars();

    EntityDestroyedSignal m_destroyed;
    std::string m_name;
    std::vector<Entity*> m_children;
    std::vector<EntityComponent*> m_components;
    VariantDB m_db;
    Entity* m_parent = nullptr;
    bool m_markedForDeletion = false;
    bool m_heldByValue = false;
    int32_t m_filterCount = 0;
    Variant* m_pos2d = nullptr;
    Vector2* m_size2d = nullptr;
    uint32_t* m_alignment = nullptr;
};
