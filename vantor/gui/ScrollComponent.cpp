/*
 * Turns the over events of the entity's touch handler into a scroll position, kept in m_position
 * and written to the pos2d of every child. OnOverStart and OnOverMove choose which finger is
 * followed and accumulate its motion in m_pending. In style 1, OnOverMove applies that motion
 * directly; in style 0, OnUpdate applies it each frame, scaled by the frame step and decayed by
 * friction. Move is the one place that clamps the position to boundsRect and publishes progress2d,
 * and OnSetProgress also goes through it. Slot marks set here are cleared in OnOverEnd and in the
 * destructor.
 */
#include "vantor/gui/ScrollComponent.h"

#include <algorithm>
#include <cmath>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/gui/TouchHandlerComponent.h"

ScrollComponent::ScrollComponent() { SetName("Scroll"); }

ScrollComponent::~ScrollComponent()
{
    // With no live app or no parent there are no slots to release.
    BaseApp* app = GetLiveBaseApp();
    Entity* parent = GetParent();
    if (!app || !parent)
        return;
    for (int32_t i = 0; i < BaseApp::kTouchSlotCount; i++)
    {
        TouchSlot* slot = app->GetTouchSlot(i);
        if (slot->IsHandled() && slot->GetHandler() == parent)
            slot->MarkHandled(false, nullptr);
        if (slot->IsFollowed() && slot->GetFollower() == parent)
            slot->MarkFollowed(false, nullptr);
    }
}

void ScrollComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_position = Vector2(0, 0);
    m_pending = Vector2(0, 0);
    parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    m_boundsRect = GetVarWithDefault("boundsRect", Variant(Rect(0, 0, 0, 0)));
    m_scrollStyle = GetVarWithDefault("scrollStyle", Variant(uint32_t(0)));
    m_friction = GetVarWithDefault("friction", Variant(0.1f));
    GetVarWithDefault("maxScrollSpeed", Variant(7.0f));
    m_powerMod = GetVarWithDefault("powerMod", Variant(0.15f));
    m_progress = GetVar("progress2d");
    m_fingerTracking = GetVarWithDefault("fingerTracking", Variant(uint32_t(0)));
    m_swipeDistance = GetVarWithDefault("swipeDetectDistance", Variant(25.0f));
    m_dontScrollUntilSwipe = GetVarWithDefault("dontScrollUntilSwipeDetected", Variant(uint32_t(0)));
    m_eatAllInput = GetVarWithDefault("eatAllInput", Variant(uint32_t(0)));

    Connect(*parent->GetFunction("OnOverStart"), 1, this, &ScrollComponent::OnOverStart);
    Connect(*parent->GetFunction("OnOverEnd"), 1, this, &ScrollComponent::OnOverEnd);
    Connect(*parent->GetFunction("OnOverMove"), 1, this, &ScrollComponent::OnOverMove);
    Connect(*parent->GetFunction("OnUpdate"), 1, this, &ScrollComponent::OnUpdate);
    Connect(*GetFunction("SetProgress"), 1, this, &ScrollComponent::OnSetProgress);
}

bool ScrollComponent::MustWaitForSwipe() const
{
    // This is true only while a swipe distance is set, the option is on and the current touch has
    // not yet travelled that far.
    return !m_swipeDetected && m_swipeDistance->GetFloat() != 0 && m_dontScrollUntilSwipe->GetUint32() != 0;
}

void ScrollComponent::Move(const Vector2& step, bool force)
{
    // Zero steps are skipped unless forced, so an idle momentum frame writes no variables.
    if (!force && step.x == 0 && step.y == 0)
        return;
    m_position += step;
    Rect& bounds = m_boundsRect->RectRef();
    ClampInPlace(&m_position.x, bounds.left, bounds.right);
    // Content shorter than the area cannot scroll (written in place, no change signal).
    if (bounds.bottom < bounds.top)
        bounds.top = bounds.bottom;
    ClampInPlace(&m_position.y, bounds.top, bounds.bottom);

    const float width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // Progress is the position over the negated range: left -300, right 0 and x -150 give 0.5.
    // Progress is 0 at right or bottom, 1 at left or top, and 0 when the range is empty.
    m_progress->Assign(Vector2(width == 0 ? 0.0f : m_position.x / -width, height == 0 ? 0.0f : m_position.y / -height));

    // Copy: a child's change handler may add or remove children.
    const std::vector<Entity*> children = GetParent()->GetChildren();
    for (Entity* child : children)
        child->GetVar("pos2d")->Assign(m_position);
}

void ScrollComponent::OnOverStart(VariantList* list)
{
    const uint32_t finger = InputUint32(list, 2);
    TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(finger));
    const bool tracking = m_fingerTracking->GetUint32() != 0;
    // With finger tracking on, new fingers are ignored while one is already followed.
    if (tracking && m_finger >= 0)
        return;
    // A finger an overlay over this area took is not ours to follow (following it would make the overlay let go).
    if (slot->IsHandled() && slot->GetHandler() && IsDrawnUnder(GetParent(), slot->GetHandler()))
        return;
    // Eating all input claims the finger at once, unless something else already holds it, instead
    // of waiting for a swipe.
    if (tracking && m_dontScrollUntilSwipe->GetUint32() == 0 && m_eatAllInput->GetUint32() != 0)
    {
        if (slot->IsHandled())
            return;
        slot->MarkHandled(true, GetParent());
        m_finger = static_cast<int32_t>(finger);
    }
    slot->MarkFollowed(true, GetParent());
    m_swipeDetected = false;
    m_swipeTravel = Vector2(0, 0);
    // Motion is measured from here, so the first move's step starts at the touch point.
    m_lastTouch = InputPosition(list, 0);
}

void ScrollComponent::OnOverMove(VariantList* list)
{
    const uint32_t finger = InputUint32(list, 2);
    TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(finger));
    if (m_fingerTracking->GetUint32() != 0)
    {
        // With no earlier claim, the first unclaimed finger that moves becomes the tracked one,
        // and moves of other fingers are ignored.
        if (m_finger < 0)
        {
            if (slot->IsHandled())
                return;
            m_finger = static_cast<int32_t>(finger);
        }
        else if (static_cast<uint32_t>(m_finger) != finger)
        {
            return;
        }
    }

    const Vector2 position = InputPosition(list, 0);
    const Vector2 step = position - m_lastTouch;
    if (m_scrollStyle->GetUint32() == 1)
    {
        // Direct style holds the motion back while a swipe is still awaited and then applies all
        // of it in one Move.
        m_pending += step;
        m_swipeTravel += step;
        if (!MustWaitForSwipe())
        {
            Move(m_pending, false);
            m_pending = Vector2(0, 0);
        }
    }
    else
    {
        // Momentum style only adds a share to the velocity: a 20 unit move with powerMod 0.15 adds
        // 3 per frame step, which OnUpdate applies.
        m_pending += step * m_powerMod->GetFloat();
        m_swipeTravel += step;
    }
    m_lastTouch = position;

    const float distance = m_swipeDistance->GetFloat();
    // Travel is the signed sum of the steps, so back-and-forth motion cancels out. Once travel
    // passes the distance (25 by default), the slot is claimed for the entity.
    if (distance != 0 && m_swipeTravel.Length() > distance)
    {
        m_swipeDetected = true;
        slot->MarkHandled(true, GetParent());
    }
}

void ScrollComponent::OnOverEnd(VariantList* list)
{
    const uint32_t finger = InputUint32(list, 2);
    // The end of any finger other than the tracked one changes nothing.
    if (m_fingerTracking->GetUint32() != 0 && m_finger >= 0 && static_cast<uint32_t>(m_finger) != finger)
        return;
    TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(finger));
    // The claim stays: the app clears it when that finger touches down again.
    if (slot->IsFollowed() && slot->GetFollower() == GetParent())
        slot->MarkFollowed(false, nullptr);
    m_swipeDetected = false;
    m_swipeTravel = Vector2(0, 0);
    m_finger = -1;
}

void ScrollComponent::OnUpdate(VariantList*)
{
    if (m_scrollStyle->GetUint32() != 0)
        return;
    BaseApp* app = BaseAppInstance();
    // Momentum is held, not dropped, while a swipe is awaited and any finger is down.
    if (MustWaitForSwipe() && app->CountActiveTouches() > 0)
        return;
    const float step = app->GetGameTimer().GetFrameStep();
    // A non-finite frame step would carry into the position through the multiplication below.
    if (!std::isfinite(step))
        return;
    Move(m_pending * step, false);
    // The loss factor stays within 0..1: momentum only ever shrinks, never reverses or grows.
    const float keep = 1.0f - m_friction->GetFloat() * step;
    // With friction 0.1, a step of 1 keeps 90% of the momentum, a step of 10 or more keeps none,
    // and a NaN friction stops it.
    m_pending *= std::isfinite(keep) ? std::clamp(keep, 0.0f, 1.0f) : 0.0f;
}

void ScrollComponent::OnSetProgress(VariantList* list)
{
    const Vector2 progress = InputPosition(list, 0);
    const Rect bounds = m_boundsRect->GetRect();
    // This inverts Move's mapping: progress 0 lands on right or bottom and 1 on left or top.
    // Move's clamp keeps values outside 0..1 within the bounds.
    m_position.x = bounds.right - (bounds.right - bounds.left) * progress.x;
    m_position.y = bounds.bottom - (bounds.bottom - bounds.top) * progress.y;
    // The call is forced so that progress2d and the children update even though the step is zero.
    Move(Vector2(0, 0), true);
}
