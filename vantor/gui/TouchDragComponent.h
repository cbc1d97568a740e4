#pragma once

// Owns a finger that starts on its entity and reports each movement step through its own function
// "OnTouchDragUpdate" (entry 0 this component, entry 1 the Vector2 step). The finger's slot is claimed with
// no handler entity; the parent's "OnOverStart" and "OnOverEnd" get (position, parent, finger).
//
// Own variables: "disabled", "visualStyle" (registered, unused), "swapXAndY", "reverseX", "reverseY"
// (Uint32 0). Parent variables: "pos2d", "size2d", "touchPadding" (Rect, (0, 0, 0, 0) when missing: a touch
// handler attached first has already made it (20, 5, 20, 15)).

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class Variant;
class VariantList;

class TouchDragComponent : public EntityComponent
{
public:
    TouchDragComponent();
    // Gives back the tracked finger's claim while it is still this drag's (handled, no handler entity).
    ~TouchDragComponent() override;
    void OnAttach(Entity* parent) override;

    // Moves the point the next step is measured from (for owners that move the content themselves).
    void ShiftLastTouchPosition(double dx, double dy);

private:
    void OnInput(VariantList* list);
    void CallOver(const char* function, const Vector2& position, uint32_t finger);

    Variant* m_disabled = nullptr;
    Variant* m_swapXAndY = nullptr;
    Variant* m_reverseX = nullptr;
    Variant* m_reverseY = nullptr;
    Vector2* m_pos2d = nullptr;
    Vector2* m_size2d = nullptr;
    Rect* m_touchPadding = nullptr;
    Vector2 m_lastTouch = Vector2(-1, -1);
    int32_t m_finger = -1;
};
