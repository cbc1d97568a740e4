#pragma once

// The world's net objects: owned in the order they were added (the order of updates, drawing and hit tests)
// and found by net id.

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "vantor/core/MathTypes.h"

class NetBase;

class NetObjectManager
{
public:
    NetObjectManager();
    virtual ~NetObjectManager();

    // Takes the object. One already holding its net id is marked deleted, so it goes at the end of the next
    // update instead of lingering unreachable.
    NetBase* Add(std::unique_ptr<NetBase> object);
    NetBase* Get(int32_t netId);
    // Updates every unmarked object in order, then deletes the marked ones.
    void UpdateAll();
    void DrawShadows();
    void DrawObjects();
    // The first unmarked object whose rectangle holds the point, edges included.
    NetBase* GetObjectAtPoint(const Vector2& point);
    void RemoveAll();
    size_t GetCount() const { return m_objects.size(); }

private:
    std::map<int32_t, NetBase*> m_byNetId;
    std::list<std::unique_ptr<NetBase>> m_objects;
};
