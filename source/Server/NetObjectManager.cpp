/*
 * Owns the net objects in a list kept in the order they were added, and indexes them by net id in
 * a map of raw pointers into that list. Objects are never freed while a pass walks the list. Add
 * and Update only mark objects, and the second pass of UpdateAll removes marked ones from both
 * containers together.
 */
#include "source/Server/NetObjectManager.h"

#include "source/Server/NetObject.h"
#include "vantor/core/Logging.h"

NetObjectManager::NetObjectManager() { DebugLog("Initialized netobject manager"); }

NetObjectManager::~NetObjectManager() { RemoveAll(); }

NetBase* NetObjectManager::Add(std::unique_ptr<NetBase> object)
{
    NetBase* added = object.get();
    // A different object already under this id is only marked, not freed. It keeps its list entry
    // until UpdateAll's second pass, so pointers to it stay valid until then.
    auto held = m_byNetId.find(added->GetNetId());
    if (held != m_byNetId.end() && held->second != added)
        held->second->MarkDeleted();
    m_byNetId[added->GetNetId()] = added;
    m_objects.push_back(std::move(object));
    return added;
}

NetBase* NetObjectManager::Get(int32_t netId)
{
    auto found = m_byNetId.find(netId);
    return found == m_byNetId.end() ? nullptr : found->second;
}

void NetObjectManager::UpdateAll()
{
    // Nothing is erased during this pass, so an Update that marks any object does not disturb the
    // iteration.
    for (auto& object : m_objects)
        if (!object->IsDeleted())
            object->Update();
    for (auto it = m_objects.begin(); it != m_objects.end();)
    {
        if (!(*it)->IsDeleted())
        {
            ++it;
            continue;
        }
        // A replacement may already hold the id.
        auto entry = m_byNetId.find((*it)->GetNetId());
        // Only an entry still naming this very object is dropped, so a newer holder of the id
        // stays findable.
        if (entry != m_byNetId.end() && entry->second == it->get())
            m_byNetId.erase(entry);
        it = m_objects.erase(it);
    }
}

void NetObjectManager::DrawShadows()
{
    for (auto& object : m_objects)
        if (!object->IsDeleted())
            object->RenderShadow();
}

void NetObjectManager::DrawObjects()
{
    for (auto& object : m_objects)
        if (!object->IsDeleted())
            object->Render();
}

NetBase* NetObjectManager::GetObjectAtPoint(const Vector2& point)
{
    for (auto& object : m_objects)
    {
        if (object->IsDeleted())
            continue;
        const Rect r = object->GetRect();
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return object.get();
    }
    return nullptr;
}

void NetObjectManager::RemoveAll()
{
    // The map goes first so that it holds no pointers to freed objects. The destructor relies on
    // this as well.
    m_byNetId.clear();
    m_objects.clear();
}
