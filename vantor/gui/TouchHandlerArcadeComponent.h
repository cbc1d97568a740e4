#pragma once

// TouchHandlerArcadeComponent ("TouchHandlerArcade"): the touch handler for controls that own one finger for
// a whole gesture (the game world, on-screen controls, pop-ups). Same touch rectangle, "touchOver" and parent
// functions as TouchHandlerComponent; in addition it tracks a first finger, claims that finger's TouchSlot
// for the parent (unless "dontClaimOwnerShip" is 1), and reports a pinch of a second finger through the
// parent's "OnPinchMod" ([0] Entity parent, [1] Float amount, positive when the fingers move apart).
//
// Own variables: "allowSlideOns" (Uint32, 1): a finger that went down elsewhere and moves onto the rectangle
// starts a gesture; "dontClaimOwnerShip" (Uint32, 0).
//
// When another entity claims the tracked finger or a scroll area follows it, the finger is dropped
// ("OnOverEnd" with inside flag 0, no "OnTouchEnd"), so the control never stays down on a finger it no
// longer sees. A claim is only ever given back while it is still the parent's.

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class TouchSlot;
class Variant;
class VariantList;

class TouchHandlerArcadeComponent : public EntityComponent
{
public:
    TouchHandlerArcadeComponent();
    ~TouchHandlerArcadeComponent() override;
    void OnAttach(Entity* parent) override;

private:
    void OnInput(VariantList* list);
    void UpdateTouchRect(Variant*);
    void CallParent(const char* function, const Vector2& position, uint32_t finger, bool inside);
    bool ClaimsOwnership() const;
    // Clears the slot's claim when it is still the parent's.
    void ReleaseSlotIfOurs(TouchSlot* slot);
    // Ends the gesture: over state off, "OnOverEnd" (outside), fingers forgotten, pinch off.
    void Drop(const Vector2& position, uint32_t finger);
    void ForgetFingers();
    void FirstFinger(int type, const Vector2& position, uint32_t finger, bool inside, TouchSlot* slot);
    void SecondFinger(int type, uint32_t finger, bool inside);

    Rect m_touchRect;
    int32_t m_firstFinger = -1;
    int32_t m_secondFinger = -1;
    Vector2 m_firstPos;
    Vector2 m_secondPos;
    bool m_pinching = false;
    Variant* m_touchOver = nullptr;
    Vector2* m_pos2d = nullptr;
    Vector2* m_size2d = nullptr;
    Rect* m_touchPadding = nullptr;
    uint32_t* m_allowSlideOns = nullptr;
    uint32_t* m_dontClaimOwnership = nullptr;
};
