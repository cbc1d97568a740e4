/*
 * Builds the entity tree: each entity owns its children and components, deletes them when it dies,
 * and answers named functions stored in its variable database. Calls spread over the tree in two
 * ways. The plain walk goes over a copy of each child list. The other carries a running position
 * that each entity's variable shifts before its children are reached. The reversed form first
 * collects the visited entities with their positions, then calls them last to first. Deletion is
 * either immediate through DetachChild or deferred through MarkForDeletion, which queues an
 * OnDelete call that HandleOnDelete answers.
 */
#include "vantor/core/Entity.h"

#include <algorithm>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/DrawMath.h"

namespace
{

// The entity lists of the reversed walks under way (nested walks stack up). An entity destroyed while one
// runs is blanked in it, so a handler that deletes an entity at once cannot leave the walk a dangling call.
std::vector<Entity::PositionList*> g_runningWalks;

// Pushes the list for the lifetime of one reversed walk; the stack order holds because walks nest
// strictly inside one another's calls.
class RunningWalk
{
public:
    explicit RunningWalk(Entity::PositionList* list) { g_runningWalks.push_back(list); }
    ~RunningWalk() { g_runningWalks.pop_back(); }
    RunningWalk(const RunningWalk&) = delete;
    RunningWalk& operator=(const RunningWalk&) = delete;
};

}  // namespace

Entity::Entity() : Entity(std::string()) {}

Entity::Entity(const std::string& name) : m_name(name)
{
    // Every entity answers "OnDelete" with HandleOnDelete, which is how the call that
    // MarkForDeletion queues removes it.
    Connect(*m_db.GetOrCreateFunction("OnDelete"), 1, this, &Entity::HandleOnDelete);
}

Entity::~Entity()
{
    // Done before anything else in the destructor, so no walk under way can call this entity
    // again.
    for (PositionList* walk : g_runningWalks)
    {
        for (auto& entry : *walk)
        {
            if (entry.first == this)
                entry.first = nullptr;
        }
    }
    // The destroyed signal goes out while the entity's children, components and variables still
    // exist.
    m_destroyed(this);
    // A dying entity takes no more calls through its own handlers.
    DisconnectAllSignals();
    DeleteAllChildren();
    DeleteAllComponents();
    m_db.DeleteAll();
    // Its components gave back the fingers they track; any other claim of it stays, by no entity.
    if (BaseApp* app = GetLiveBaseApp())
        app->ForgetTouchEntity(this);
}

Entity* Entity::AddChild(Entity* child)
{
    if (!child)
        return nullptr;
    // The child is appended last, so walks reach it after its existing siblings.
    child->m_parent = this;
    m_children.push_back(child);
    return child;
}

EntityComponent* Entity::AttachComponent(EntityComponent* component)
{
    if (!component)
        return nullptr;
    // The component is in the list before OnAttach runs, so it can be found by name during its own
    // attach.
    m_components.push_back(component);
    component->OnAttach(this);
    return component;
}

Entity* Entity::FindEntityByName(const std::string& name)
{
    if (m_markedForDeletion)
        return nullptr;
    if (m_name == name)
        return this;
    for (Entity* child : m_children)
    {
        if (Entity* found = child->FindEntityByName(name))
            return found;
    }
    return nullptr;
}

EntityComponent* Entity::FindComponentByName(const std::string& name, bool searchParents)
{
    for (EntityComponent* component : m_components)
    {
        if (component->GetName() == name)
            return component;
    }
    if (searchParents && m_parent)
        return m_parent->FindComponentByName(name, true);
    return nullptr;
}

bool Entity::DeleteComponentByName(const std::string& name)
{
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [&name](EntityComponent* c) { return c->GetName() == name; });
    if (it == m_components.end())
        return false;
    EntityComponent* component = *it;
    // Removed from the list before OnDetach, as DeleteAllComponents also does.
    m_components.erase(it);
    component->OnDetach();
    delete component;
    return true;
}

bool Entity::DetachComponent(EntityComponent* component, bool deleteIt)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end())
        return false;
    m_components.erase(it);
    if (deleteIt)
    {
        component->OnDetach();
        delete component;
    }
    else
    {
        // Not deleted: the caller now owns the component, which no longer points at this entity.
        component->ForgetParent();
    }
    return true;
}

void Entity::DeleteAllComponents()
{
    // Each component leaves the list before its OnDetach, so no sibling's lookup finds it while it goes.
    while (!m_components.empty())
    {
        EntityComponent* component = m_components.front();
        m_components.erase(m_components.begin());
        component->OnDetach();
        delete component;
    }
}

bool Entity::DetachChild(Entity* child, bool deleteIt)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    if (deleteIt)
    {
        delete child;
    }
    else
    {
        // A kept pointer to this entity could outlive it; the child is a root now.
        child->m_parent = nullptr;
    }
    return true;
}

void Entity::SendChildToBack(Entity* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
    {
        ReportError("Unable to find entity to remove");
        return;
    }
    // rotate moves the child to the front and keeps the others' order; e.g. with children A B C,
    // passing C gives C A B, so walks reach C first.
    std::rotate(m_children.begin(), it, it + 1);
}

void Entity::DeleteAllChildren()
{
    while (!m_children.empty())
    {
        Entity* child = m_children.front();
        // Erased before it is deleted, so the child's destructor and anything it triggers never
        // find it in this list.
        m_children.erase(m_children.begin());
        delete child;
    }
}

// Pre-order: each child, then its descendants, then the next child.
void Entity::CollectDescendants(std::vector<Entity*>& out)
{
    for (Entity* child : m_children)
    {
        out.push_back(child);
        child->CollectDescendants(out);
    }
}

void Entity::MarkForDeletion()
{
    // A second mark queues nothing, so OnDelete is delivered once.
    if (m_markedForDeletion)
        return;
    m_markedForDeletion = true;
    VariantList list{Variant(this)};
    // The deletion runs when the message manager delivers this call, not now, so a handler may
    // mark the very entity it is running in.
    MessageManagerInstance()->CallEntityFunctionLater(this, 0, "OnDelete", &list, GetPreferredTiming());
}

bool Entity::MarkChildrenForDeletionByName(const std::string& name, bool recursive)
{
    bool marked = false;
    for (Entity* child : m_children)
    {
        // A matching child is marked but not searched further; recursion only goes into children
        // that do not match.
        if (child->GetName() == name)
        {
            child->MarkForDeletion();
            marked = true;
        }
        else if (recursive && child->MarkChildrenForDeletionByName(name, true))
        {
            marked = true;
        }
    }
    return marked;
}

void Entity::HandleOnDelete(VariantList* list)
{
    (void)list;
    if (m_parent)
    {
        // DetachChild removes this entity from its parent and deletes it, so nothing may touch
        // this object after the call.
        m_parent->DetachChild(this, true);
    }
    else if (!m_heldByValue)
    {
        // A root held by value as a member of another object must not be deleted here.
        delete this;
    }
}

void Entity::CallFunctionRecursively(const std::string& name, VariantList* list)
{
    m_db.CallFunctionIfPresent(name, list);
    // The walk goes over a copy, so children added or removed by a call do not disturb it; the copy of a small
    // family stays on the stack, since the update and render walks run every frame.
    constexpr size_t kFewChildren = 16;
    Entity* few[kFewChildren];
    std::vector<Entity*> many;
    Entity* const* children = few;
    const size_t count = m_children.size();
    // Up to 16 children are copied into the stack array; a 17th sends the copy to the vector.
    if (count <= kFewChildren)
    {
        std::copy(m_children.begin(), m_children.end(), few);
    }
    else
    {
        many = m_children;
        children = many.data();
    }
    for (size_t i = 0; i < count; i++)
        children[i]->CallFunctionRecursively(name, list);
}

void Entity::CacheLayoutVars()
{
    // m_pos2d doubles as the done flag; all three pointers point at variables in this entity's
    // database.
    if (m_pos2d)
        return;
    m_alignment = &m_db.GetOrCreateVariable("alignment", Variant(uint32_t(0)))->Uint32Ref();
    m_size2d = &m_db.GetOrCreateVariable("size2d", Variant(Vector2(0, 0)))->Vector2Ref();
    m_pos2d = m_db.GetOrCreateVariable("pos2d", Variant(Vector2(0, 0)));
    m_pos2d->Vector2Ref();
}

void Entity::CallFunctionRecursivelyWithUpdatedVar(const std::string& name, VariantList* list,
                                                   const std::string& varName, int32_t index, int32_t op,
                                                   PositionList* collected)
{
    // The scratch list lets a null list still carry the running position.
    VariantList scratch;
    if (!list)
        list = &scratch;

    bool filtered = false;
    uint32_t verdict = 0;
    if (m_filterCount > 0)
    {
        if (FunctionSignal* filter = m_db.FindFunction("Filter" + name))
        {
            // The verdict shares entry 3 with the modifier bits of input lists; they are given back afterwards.
            Variant& verdictEntry = list->Get(Entity::kFilterVerdictEntry);
            const Variant saved(verdictEntry);
            verdictEntry.Assign(uint32_t(0));
            (*filter)(list);
            // A filter that leaves the entry unset, or sets another kind, counts as verdict 0.
            verdict = verdictEntry.GetKind() == Variant::Kind::Uint32 ? verdictEntry.GetUint32() : 0;
            verdictEntry = saved;
            filtered = true;
            if (verdict == static_cast<uint32_t>(FilterVerdict::SkipEntity))
            {
                // A skipped entity gets its Post call, but not its own call; its children are not
                // visited and its position variable is not applied.
                m_db.CallFunctionIfPresent("Post" + name, list);
                return;
            }
        }
    }

    Variant& position = list->Get(index);
    // The first entity reached sets a missing position to (0, 0), so the walk starts at the
    // origin.
    if (position.IsNone())
        position.Assign(Vector2(0, 0));
    const Vector2 remembered = position.GetVector2();

    // Aligned ops shift by the offset that ComputeAlignmentOffset gives for this entity's size and
    // alignment, and only when the alignment is nonzero; the shift is undone at the end along with
    // the rest.
    if (op == kOpAddAligned || op == kOpSubtractAligned)
    {
        CacheLayoutVars();
        if (*m_alignment != 0)
        {
            const Vector2 offset = ComputeAlignmentOffset(*m_size2d, static_cast<int32_t>(*m_alignment));
            Vector2& p = position.Vector2Ref();
            if (op == kOpAddAligned)
                p -= offset;
            else
                p += offset;
        }
    }

    // While collecting, the entity is only recorded with the position it would have been called
    // at; the reversed walk calls it later.
    if (collected)
        collected->emplace_back(this, position.GetVector2());
    else
        m_db.CallFunctionIfPresent(name, list);

    // E.g. with varName "pos2d" and kOpAdd: a parent at (10, 20) is called with (0, 0), its child
    // at (5, 5) is called with (10, 20), and that child's own children with (15, 25).
    if (Variant* var = m_db.FindVariable(varName))
    {
        if (var->GetKind() != Variant::Kind::Vector2)
        {
            // A variable of another kind, or a bad op, is reported and leaves the position
            // unchanged for the children.
            ReportError("Don't know how to add this type");
        }
        else if (op < kOpAdd || op > kOpSubtractAligned)
        {
            ReportError("CallFunctionRecursivelyWithUpdatedVar: Bad op");
        }
        else if (op == kOpAdd || op == kOpAddAligned)
        {
            position.Vector2Ref() += var->GetVector2();
        }
        else
        {
            position.Vector2Ref() -= var->GetVector2();
        }
    }

    // SkipChildren still calls the entity itself, but not its subtree.
    if (!(filtered && verdict == static_cast<uint32_t>(FilterVerdict::SkipChildren)))
    {
        // The walk goes over a copy, so a handler that adds or removes children does not upset the
        // loop.
        const std::vector<Entity*> children = m_children;
        for (Entity* child : children)
            child->CallFunctionRecursivelyWithUpdatedVar(name, list, varName, index, op, collected);
    }

    // Given back whatever changed it (the alignment shift too), so later siblings start from the same place.
    position.Vector2Ref() = remembered;

    // Post calls happen only on entities with filters, after their whole subtree.
    if (m_filterCount > 0)
        m_db.CallFunctionIfPresent("Post" + name, list);
}

void Entity::CallFunctionRecursivelyWithUpdatedVarReversed(const std::string& name, VariantList* list,
                                                           const std::string& varName, int32_t index, int32_t op)
{
    VariantList scratch;
    if (!list)
        list = &scratch;
    // Saved so the caller's entry comes back unchanged at the end, even if it was empty.
    const Variant before(list->Get(index));

    PositionList collected;
    // This first pass calls no handlers for name; it only records entities and positions in
    // pre-order.
    CallFunctionRecursivelyWithUpdatedVar(name, list, varName, index, op, &collected);
    // Registered for the call loop, so an entity deleted by a handler is blanked in collected by
    // its destructor.
    RunningWalk running(&collected);
    // Reverse pre-order: the entities reached last, meaning later siblings and deeper children,
    // are called first.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
    {
        if (!it->first)
            continue;  // deleted by an earlier handler of this walk
        // Each entity gets back the position recorded for it, whatever earlier handlers did to the
        // entry.
        list->Get(index).Assign(it->second);
        it->first->m_db.CallFunctionIfPresent(name, list);
    }
    list->Get(index) = before;
}
