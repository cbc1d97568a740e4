/*
 * Turns raw touch messages into touch-start, over, move, end and pinch calls on the parent for one
 * first finger and an optional second one. Positions are tested against a cached rectangle built
 * from pos2d, size2d and touchPadding. OnInput checks the message and drops the gesture when
 * another entity has claimed its finger or the finger is followed. Otherwise it sends the tracked
 * finger or a free one to FirstFinger and any other finger to SecondFinger. FirstFinger claims the
 * slot for the parent unless ownership is turned off, and SecondFinger reports changes in the
 * distance between the two fingers as a pinch.
 */
#include "vantor/gui/TouchHandlerArcadeComponent.h"

#include <cmath>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
enum TouchType
{
    kStart = 0,
    kEnd = 1,
    kMove = 2,
};

// Pinch steps smaller than this share of the screen diagonal are not reported until pinching started.
const float kPinchThreshold = 0.05f;

float Distance(const Vector2& a, const Vector2& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

TouchHandlerArcadeComponent::TouchHandlerArcadeComponent() { SetName("TouchHandlerArcade"); }

TouchHandlerArcadeComponent::~TouchHandlerArcadeComponent()
{
    // The app may already be going away; never create one here.
    BaseApp* app = GetLiveBaseApp();
    if (m_firstFinger != -1 && ClaimsOwnership() && app)
        ReleaseSlotIfOurs(app->GetTouchSlot(m_firstFinger));
}

void TouchHandlerArcadeComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_touchOver = parent->GetVarWithDefault("touchOver", Variant(uint32_t(0)));
    Variant* pos = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    Variant* size = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    // The padding defaults to (20, 5, 20, 15) when the parent has no touchPadding yet.
    Variant* padding = parent->GetVarWithDefault("touchPadding", Variant(Rect(20, 5, 20, 15)));
    m_pos2d = &pos->Vector2Ref();
    m_size2d = &size->Vector2Ref();
    m_touchPadding = &padding->RectRef();
    m_allowSlideOns = &GetVarWithDefault("allowSlideOns", Variant(uint32_t(1)))->Uint32Ref();
    m_dontClaimOwnership = &GetVarWithDefault("dontClaimOwnerShip", Variant(uint32_t(0)))->Uint32Ref();

    // These are looked up here only for the side effect of the call; the results are unused.
    for (const char* function : {"OnTouchStart", "OnOverStart", "OnOverEnd", "OnTouchEnd", "OnPinchMod"})
        parent->GetFunction(function);
    Connect(*parent->GetFunction("OnInput"), 1, this, &TouchHandlerArcadeComponent::OnInput);
    for (Variant* v : {pos, size, padding})
        Connect(v->ChangeSignal(), this, &TouchHandlerArcadeComponent::UpdateTouchRect);
    // The rectangle is computed once now; after that it follows changes to the three variables.
    UpdateTouchRect(nullptr);
}

void TouchHandlerArcadeComponent::UpdateTouchRect(Variant*)
{
    m_touchRect = ComputeTouchRect(*m_pos2d, *m_size2d, *m_touchPadding);
}

// Returns false before OnAttach has set the pointer, and whenever dontClaimOwnerShip is nonzero.
bool TouchHandlerArcadeComponent::ClaimsOwnership() const { return m_dontClaimOwnership && *m_dontClaimOwnership == 0; }

void TouchHandlerArcadeComponent::CallParent(const char* function, const Vector2& position, uint32_t finger,
                                             bool inside)
{
    CallTouchFunction(GetParent(), function, position, finger, inside);
}

void TouchHandlerArcadeComponent::ReleaseSlotIfOurs(TouchSlot* slot)
{
    // A claim held by another entity is never cleared.
    if (slot->IsHandled() && slot->GetHandler() == GetParent())
        slot->MarkHandled(false, nullptr);
}

void TouchHandlerArcadeComponent::ForgetFingers()
{
    m_firstFinger = -1;
    m_secondFinger = -1;
    m_pinching = false;
}

void TouchHandlerArcadeComponent::Drop(const Vector2& position, uint32_t finger)
{
    m_touchOver->Assign(uint32_t(0));
    ForgetFingers();
    CallParent("OnOverEnd", position, finger, false);
}

void TouchHandlerArcadeComponent::OnInput(VariantList* list)
{
    if (!list)
        return;
    // Messages are ignored when the finger entry is not a Uint32 or when the type is not exactly
    // 0, 1 or 2 as a float.
    if (list->Get(2).GetKind() != Variant::Kind::Uint32)
        return;
    const float typeValue = list->Get(0).GetFloat();
    if (typeValue != 0.0f && typeValue != 1.0f && typeValue != 2.0f)
        return;
    const int type = static_cast<int>(typeValue);
    const Vector2 position = list->Get(1).GetVector2();
    const uint32_t finger = list->Get(2).GetUint32();
    const bool inside = m_touchRect.ContainsPoint(position);
    Entity* parent = GetParent();

    TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(finger));
    const bool claimedByOther = slot->IsHandled() && slot->GetHandler() != parent;
    // A followed finger counts as taken even if no entity has claimed it.
    if (claimedByOther || slot->IsFollowed())
    {
        // Whoever took the finger now gets its release; a control left down here would refuse every later
        // press of that finger.
        if (m_firstFinger != -1 && static_cast<uint32_t>(m_firstFinger) == finger)
        {
            if (ClaimsOwnership())
                ReleaseSlotIfOurs(slot);
            Drop(position, finger);
        }
        return;
    }

    // A message goes to SecondFinger only while a first finger is held and the message is from a
    // different finger. With no first finger, every finger is a candidate first finger.
    if (m_firstFinger != -1 && static_cast<uint32_t>(m_firstFinger) != finger)
        SecondFinger(type, finger, inside);
    else
        FirstFinger(type, position, finger, inside, slot);
}

void TouchHandlerArcadeComponent::FirstFinger(int type, const Vector2& position, uint32_t finger, bool inside,
                                              TouchSlot* slot)
{
    // Because other fingers are routed to SecondFinger, tracked is false here only when no first
    // finger is held.
    const bool tracked = m_firstFinger != -1 && static_cast<uint32_t>(m_firstFinger) == finger;
    switch (type)
    {
    case kStart:
        if (m_touchOver->GetUint32() != 0)
        {
            DebugLog("Ignoring click start because we're already 'down'.  Shouldn't be possible really.");
            return;
        }
        if (!inside)
            return;
        // With ownership turned off, a repeated start on the tracked finger ends the old gesture
        // first.
        if (*m_dontClaimOwnership == 1 && tracked)
            Drop(position, finger);
        if (ClaimsOwnership())
            slot->MarkHandled(true, GetParent());
        m_firstFinger = static_cast<int32_t>(finger);
        m_touchOver->Assign(uint32_t(1));
        CallParent("OnTouchStart", position, finger, true);
        CallParent("OnOverStart", position, finger, true);
        break;
    case kMove:
        // Leaving the rectangle ends the gesture at once, unlike kEnd, and gives the claim back.
        if (tracked)
        {
            if (inside)
            {
                CallParent("OnOverMove", position, finger, true);
                return;
            }
            m_touchOver->Assign(uint32_t(0));
            ForgetFingers();
            if (ClaimsOwnership())
                ReleaseSlotIfOurs(slot);
            CallParent("OnOverEnd", position, finger, false);
            return;
        }
        // A finger that went down elsewhere can start a gesture by sliding on, unless
        // allowSlideOns is 0. The touchOver check of kStart is not applied on this path.
        if (*m_allowSlideOns == 0 || !inside)
            return;
        m_touchOver->Assign(uint32_t(1));
        if (ClaimsOwnership())
            slot->MarkHandled(true, GetParent());
        m_firstFinger = static_cast<int32_t>(finger);
        CallParent("OnTouchStart", position, finger, true);
        CallParent("OnOverStart", position, finger, true);
        break;
    case kEnd:
        if (!tracked)
            return;
        m_touchOver->Assign(uint32_t(0));
        ForgetFingers();
        // The claim outlives the release until the finger touches down again: what lies under this entity gets
        // the same release later in the walk, and must find the finger taken.
        CallParent("OnOverEnd", position, finger, inside);
        // A release outside only ends the hover; OnTouchEnd requires the finger to be inside.
        if (inside)
            CallParent("OnTouchEnd", position, finger, true);
        break;
    default:
        break;
    }
}

void TouchHandlerArcadeComponent::SecondFinger(int type, uint32_t finger, bool inside)
{
    BaseApp* app = BaseAppInstance();
    const bool isSecond = m_secondFinger != -1 && static_cast<uint32_t>(m_secondFinger) == finger;
    switch (type)
    {
    case kStart:
        // Only one second finger is tracked at a time.
        if (m_secondFinger != -1)
        {
            DebugLog("Ignoring finger, already tracking two");
            return;
        }
        if (!inside)
            return;
        // Both current positions become the baseline for the pinch.
        m_secondFinger = static_cast<int32_t>(finger);
        m_secondPos = app->GetTouchSlot(m_secondFinger)->GetPosition();
        m_firstPos = app->GetTouchSlot(m_firstFinger)->GetPosition();
        break;
    case kEnd:
        // The end of any other finger is ignored here; the first finger's end goes through
        // FirstFinger, which also forgets the second.
        if (isSecond)
        {
            m_secondFinger = -1;
            m_pinching = false;
        }
        break;
    case kMove:
    {
        if (!isSecond)
            return;
        const float diagonal = GetScreenSizeF().Length();
        // This guards the division by the diagonal below.
        if (diagonal <= 0.0f)
            return;
        const Vector2 first = app->GetTouchSlot(m_firstFinger)->GetPosition();
        const Vector2 second = app->GetTouchSlot(m_secondFinger)->GetPosition();
        // Example: with a diagonal of 1000, a baseline distance of 200 and a current distance of
        // 300, amount is -0.1. Its size is above 0.05, so pinching starts and OnPinchMod gets
        // +0.1.
        const float amount = (Distance(m_firstPos, m_secondPos) - Distance(first, second)) / diagonal;
        // Once pinching has started, every step is reported however small.
        if (!m_pinching && std::fabs(amount) <= kPinchThreshold)
            return;
        m_pinching = true;
        // The baseline moves to the new positions, so each report is the change since the last
        // one.
        m_firstPos = first;
        m_secondPos = second;
        VariantList list{Variant(GetParent()), Variant(-amount)};
        (*GetParent()->GetFunction("OnPinchMod"))(&list);
        break;
    }
    default:
        break;
    }
}
