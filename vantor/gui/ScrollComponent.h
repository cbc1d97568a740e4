#pragma once

// Makes a scroll area's content follow a finger. It listens to the over events a touch handler on the same
// entity produces, moves every child of the entity to the scroll position (with momentum, or directly),
// keeps that position inside "boundsRect" and publishes it as "progress2d".
//
// Own variables: "boundsRect" (Rect: x in [left, right], y in [top, bottom]; left and top 0 or below),
// "scrollStyle" (0 momentum, 1 direct), "friction" (0.1 per frame step), "maxScrollSpeed" (7, registered,
// not applied), "powerMod" (0.15: share of finger motion that becomes momentum), "progress2d" (Vector2,
// written on the first move), "fingerTracking", "swipeDetectDistance" (25; 0 turns swipe detection off),
// "dontScrollUntilSwipeDetected", "eatAllInput". Own function "SetProgress" (entry 0 Vector2 progress).
// The finger's slot is marked followed on over start and claimed for the entity once the touch is a swipe.

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class Variant;
class VariantList;

class ScrollComponent : public EntityComponent
{
public:
    ScrollComponent();
    // Releases only the claims and follow marks that are still this scroll area's.
    ~ScrollComponent() override;
    void OnAttach(Entity* parent) override;

private:
    void OnOverStart(VariantList* list);
    void OnOverMove(VariantList* list);
    void OnOverEnd(VariantList* list);
    void OnUpdate(VariantList* list);
    void OnSetProgress(VariantList* list);
    void Move(const Vector2& step, bool force);
    bool MustWaitForSwipe() const;

    Variant* m_boundsRect = nullptr;
    Variant* m_scrollStyle = nullptr;
    Variant* m_friction = nullptr;
    Variant* m_powerMod = nullptr;
    Variant* m_progress = nullptr;
    Variant* m_fingerTracking = nullptr;
    Variant* m_swipeDistance = nullptr;
    Variant* m_dontScrollUntilSwipe = nullptr;
    Variant* m_eatAllInput = nullptr;

    Vector2 m_lastTouch = Vector2(-100, -100);
    Vector2 m_pending;
    Vector2 m_position;
    int32_t m_finger = -1;
    bool m_swipeDetected = false;
    Vector2 m_swipeTravel;
};
