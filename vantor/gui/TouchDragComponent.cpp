/*
 * Tracks one finger that touches down inside its parent's padded rectangle and turns each of its
 * moves into a step vector. The step goes out through the component's own OnTouchDragUpdate
 * function, optionally swapped and mirrored. OnInput claims the finger's touch slot on start and
 * ignores every other finger while one is held. On end it forgets the finger but leaves the slot
 * claimed, and the destructor gives the claim back if the component goes away mid-drag.
 */
#include "vantor/gui/TouchDragComponent.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"

TouchDragComponent::TouchDragComponent() { SetName("TouchDrag"); }

TouchDragComponent::~TouchDragComponent()
{
    // Only a slot still marked handled with no handler entity is released, which is how this
    // component marks it.
    BaseApp* app = GetLiveBaseApp();
    if (!app || m_finger < 0)
        return;
    TouchSlot* slot = app->GetTouchSlot(m_finger);
    if (slot->IsHandled() && slot->GetHandler() == nullptr)
        slot->MarkHandled(false, nullptr);
}

void TouchDragComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_lastTouch = Vector2(-1, -1);
    m_disabled = GetVarWithDefault("disabled", Variant(uint32_t(0)));
    GetVarWithDefault("visualStyle", Variant(uint32_t(0)));
    m_swapXAndY = GetVarWithDefault("swapXAndY", Variant(uint32_t(0)));
    m_reverseX = GetVarWithDefault("reverseX", Variant(uint32_t(0)));
    m_reverseY = GetVarWithDefault("reverseY", Variant(uint32_t(0)));
    GetFunction("OnTouchDragUpdate");
    // These pointers point into the parent's variable storage, so later reads see the current
    // values without a lookup.
    m_pos2d = &parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)))->Vector2Ref();
    m_size2d = &parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)))->Vector2Ref();
    m_touchPadding = &parent->GetVarWithDefault("touchPadding", Variant(Rect(0, 0, 0, 0)))->RectRef();
    Connect(*parent->GetFunction("OnInput"), 1, this, &TouchDragComponent::OnInput);
}

void TouchDragComponent::ShiftLastTouchPosition(double dx, double dy)
{
    m_lastTouch.x += static_cast<float>(dx);
    m_lastTouch.y += static_cast<float>(dy);
}

void TouchDragComponent::CallOver(const char* function, const Vector2& position, uint32_t finger)
{
    VariantList list{Variant(position), Variant(GetParent()), Variant(finger)};
    GetParent()->GetFunction(function)->operator()(&list);
}

void TouchDragComponent::OnInput(VariantList* list)
{
    const int32_t type = InputMessageType(list);
    const Vector2 position = InputPosition(list);
    const uint32_t finger = InputUint32(list, 2);

    if (type == static_cast<int32_t>(MessageType::TouchStart))
    {
        // A second finger cannot start a drag while one is held. disabled only blocks new drags,
        // not one already in progress.
        if (m_disabled->GetUint32() != 0 || m_finger >= 0)
            return;
        Rect area(*m_pos2d, *m_size2d);
        area.ExpandByPadding(*m_touchPadding);
        if (!area.ContainsPoint(position))
            return;
        TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(finger));
        // A finger already claimed by another handler is left alone.
        if (slot->IsHandled())
            return;
        slot->MarkHandled(true, nullptr);
        m_lastTouch = position;
        m_finger = static_cast<int32_t>(finger);
        CallOver("OnOverStart", position, finger);
        return;
    }
    // From here on, only the tracked finger's move and end messages are handled.
    if (m_finger < 0 || static_cast<uint32_t>(m_finger) != finger)
        return;
    if (type == static_cast<int32_t>(MessageType::TouchMove))
    {
        Vector2 step = position - m_lastTouch;
        // The reference point moves on every step, so each update is the change since the previous
        // move.
        m_lastTouch = position;
        // Swapping happens before reversing, so reverseX negates the swapped x. Example: last
        // (100, 100) and now (110, 95) give a step of (10, -5), swapped (-5, 10), and with
        // reverseX (5, 10).
        if (m_swapXAndY->GetUint32() != 0)
            step = Vector2(step.y, step.x);
        if (m_reverseX->GetUint32() != 0)
            step.x = -step.x;
        if (m_reverseY->GetUint32() != 0)
            step.y = -step.y;
        VariantList update(Variant(static_cast<EntityComponent*>(this)), Variant(step));
        GetFunction("OnTouchDragUpdate")->operator()(&update);
    }
    else if (type == static_cast<int32_t>(MessageType::TouchEnd))
    {
        // The claim stays until that finger touches down again.
        m_finger = -1;
        CallOver("OnOverEnd", position, finger);
    }
}
