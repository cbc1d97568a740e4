/*
 * Turns touch messages reaching the parent's "OnInput" into start, over and end calls on the
 * parent, using a touch rectangle cached from the parent's position, size and padding variables.
 * OnAttach binds pointers into those variables and connects OnInput to the parent's input
 * function. It also connects UpdateTouchRect to each variable's change signal, then computes the
 * rectangle once. OnInput tests each point against the cached rectangle, moves the parent's
 * "touchOver" flag between 0 and 1, and reaches the parent through CallTouchFunction. IsDrawnUnder
 * compares two entities' root-first parent chains to decide which one is drawn first.
 */
#include "vantor/gui/TouchHandlerComponent.h"

#include <cstring>
#include <vector>

#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"

Rect ComputeTouchRect(const Vector2& pos, const Vector2& size, const Rect& padding)
{
    // Rect is built as left, top, right, bottom: pos (10, 20) with size (100, 30) gives (10, 20,
    // 110, 50) before the padding margins are added.
    Rect rect(pos.x, pos.y, pos.x + size.x, pos.y + size.y);
    rect.ExpandByPadding(padding);
    return rect;
}

void CallTouchFunction(Entity* parent, const char* function, const Vector2& position, uint32_t finger, bool inside)
{
    FunctionSignal* signal = nullptr;
    // FindFunction only looks the name up, so a parent without "OnOverMove" gets no move calls;
    // every other name goes through GetFunction.
    if (std::strcmp(function, "OnOverMove") == 0)
        signal = parent->GetVariantDB()->FindFunction(function);
    else
        signal = parent->GetFunction(function);
    if (!signal)
        return;
    // Entry order is position, parent, finger, inside, with inside passed as Uint32 0 or 1.
    VariantList list{Variant(position), Variant(parent), Variant(finger), Variant(uint32_t(inside ? 1 : 0))};
    (*signal)(&list);
}

bool IsDrawnUnder(const Entity* lower, const Entity* upper)
{
    if (!lower || !upper || lower == upper)
        return false;
    // Both chains from the root down.
    std::vector<const Entity*> lowerChain, upperChain;
    // Inserting at the front gives a root-first chain; each insert shifts the whole vector, so the
    // cost grows with the square of the depth.
    for (const Entity* e = lower; e; e = e->GetParent())
        lowerChain.insert(lowerChain.begin(), e);
    for (const Entity* e = upper; e; e = e->GetParent())
        upperChain.insert(upperChain.begin(), e);
    // Different roots mean separate trees, which have no draw order between them.
    if (lowerChain.front() != upperChain.front())
        return false;
    size_t i = 0;
    // Both chains start with the same root, so i ends at least at 1: the first index where the
    // chains part.
    while (i < lowerChain.size() && i < upperChain.size() && lowerChain[i] == upperChain[i])
        i++;
    // One contains the other: an ancestor holds its content, a descendant is drawn after it.
    if (i == lowerChain.size() || i == upperChain.size())
        return false;
    // Siblings under the last common entity: the earlier child and all of it is drawn first.
    for (const Entity* child : lowerChain[i - 1]->GetChildren())
    {
        // The first of the two branches met in the common parent's child order is drawn first.
        // Example: the root's children are A then B; lower under A and upper under B gives true.
        if (child == lowerChain[i])
            return true;
        if (child == upperChain[i])
            return false;
    }
    // Reached only when neither branch is among the common parent's children.
    return false;
}

TouchHandlerComponent::TouchHandlerComponent() { SetName("TouchHandler"); }

TouchHandlerComponent::~TouchHandlerComponent() = default;

void TouchHandlerComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    // m_touchOver keeps the Variant itself, because it is written through Assign so that the
    // parent sees every change.
    m_touchOver = parent->GetVarWithDefault("touchOver", Variant(uint32_t(0)));
    Variant* pos = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    Variant* size = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    // "alignment" is only created here; this component never reads it.
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    // The (20, 5, 20, 15) margins apply only when the parent has no "touchPadding" yet.
    Variant* padding = parent->GetVarWithDefault("touchPadding", Variant(Rect(20, 5, 20, 15)));
    // Raw references into the variants' values, read on every rectangle update without a lookup by
    // name.
    m_pos2d = &pos->Vector2Ref();
    m_size2d = &size->Vector2Ref();
    m_touchPadding = &padding->RectRef();
    m_ignoreOutside = &parent->GetVarWithDefault("ignoreTouchesOutsideRect", Variant(uint32_t(0)))->Uint32Ref();

    // GetFunction is called for its side effect: the parent's four touch functions exist before
    // any touch arrives.
    for (const char* function : {"OnTouchStart", "OnOverStart", "OnOverEnd", "OnTouchEnd"})
        parent->GetFunction(function);
    Connect(*parent->GetFunction("OnInput"), 1, this, &TouchHandlerComponent::OnInput);
    // A change to any one of position, size or padding recomputes the cached rectangle.
    for (Variant* v : {pos, size, padding})
        Connect(v->ChangeSignal(), this, &TouchHandlerComponent::UpdateTouchRect);
    // Computes the first rectangle; the Variant argument is unused.
    UpdateTouchRect(nullptr);
}

void TouchHandlerComponent::UpdateTouchRect(Variant*)
{
    m_touchRect = ComputeTouchRect(*m_pos2d, *m_size2d, *m_touchPadding);
}

void TouchHandlerComponent::CallParent(const char* function, const Vector2& position, uint32_t finger, bool inside)
{
    CallTouchFunction(GetParent(), function, position, finger, inside);
}

void TouchHandlerComponent::OnInput(VariantList* list)
{
    if (!list)
        return;
    // Going by the calls made in each branch, type 0 starts a touch, 2 moves it and 1 ends it. Any
    // other value is ignored.
    const float type = list->Get(0).GetFloat();
    if (type != 0.0f && type != 1.0f && type != 2.0f)
        return;
    const Vector2 position = list->Get(1).GetVector2();
    // A list without a Uint32 in entry 2 counts as finger 0.
    const uint32_t finger = list->Get(2).GetKind() == Variant::Kind::Uint32 ? list->Get(2).GetUint32() : 0;
    const bool inside = m_touchRect.ContainsPoint(position);

    if (type == 0.0f)
    {
        // A second press while already over, or a press outside the rectangle, does nothing.
        if (m_touchOver->GetUint32() != 0 || !inside)
            return;
        m_touchOver->Assign(uint32_t(1));
        CallParent("OnTouchStart", position, finger, true);
        CallParent("OnOverStart", position, finger, true);
    }
    else if (type == 2.0f)
    {
        // With ignoreTouchesOutsideRect set, an outside move is dropped before it can end the over
        // state, so "touchOver" stays 1.
        if (*m_ignoreOutside != 0 && !inside)
            return;
        if (m_touchOver->GetUint32() != 0)
        {
            // Leaving the rectangle ends the over state. Re-entering starts it again but never
            // repeats OnTouchStart.
            if (inside)
            {
                CallParent("OnOverMove", position, finger, true);
            }
            else
            {
                m_touchOver->Assign(uint32_t(0));
                CallParent("OnOverEnd", position, finger, false);
            }
        }
        else if (inside)
        {
            m_touchOver->Assign(uint32_t(1));
            CallParent("OnOverStart", position, finger, true);
        }
    }
    else
    {
        // A release without an over state is ignored. A release outside sends OnOverEnd with
        // inside false and no OnTouchEnd.
        if (m_touchOver->GetUint32() == 0)
            return;
        if (*m_ignoreOutside != 0 && !inside)
            return;
        m_touchOver->Assign(uint32_t(0));
        CallParent("OnOverEnd", position, finger, inside);
        if (inside)
            CallParent("OnTouchEnd", position, finger, true);
    }
}
