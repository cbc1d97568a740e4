#pragma once

// TouchHandlerComponent ("TouchHandler"): turns the touch messages reaching the parent's "OnInput" into the
// parent's "OnTouchStart", "OnOverStart", "OnOverMove" (only when the parent has it), "OnOverEnd" and
// "OnTouchEnd", and keeps the parent's "touchOver". It tracks no finger: any finger drives the one over state.
//
// Touch event list given to those functions: [0] Vector2 position, [1] Entity parent, [2] Uint32 finger,
// [3] Uint32 inside flag. Lists made by the drag component carry only the first three entries, so entry 3
// then reads as 0 (outside).
//
// Parent variables: "touchOver", "pos2d", "size2d", "alignment", "touchPadding" (Rect of margins, created as
// (20, 5, 20, 15) only when missing), "ignoreTouchesOutsideRect" (moves and releases outside are dropped).

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class Variant;
class VariantList;

class TouchHandlerComponent : public EntityComponent
{
public:
    TouchHandlerComponent();
    ~TouchHandlerComponent() override;
    void OnAttach(Entity* parent) override;

private:
    void OnInput(VariantList* list);
    void UpdateTouchRect(Variant*);
    void CallParent(const char* function, const Vector2& position, uint32_t finger, bool inside);

    Rect m_touchRect;
    Variant* m_touchOver = nullptr;
    Vector2* m_pos2d = nullptr;
    Vector2* m_size2d = nullptr;
    Rect* m_touchPadding = nullptr;
    uint32_t* m_ignoreOutside = nullptr;
};

// The touch rectangle: "pos2d" to "pos2d" + "size2d", enlarged by the "touchPadding" margins.
Rect ComputeTouchRect(const Vector2& pos, const Vector2& size, const Rect& padding);
// Calls the parent's touch function with a fresh touch event list. "OnOverMove" is only called when the
// parent already has it; the others are created when missing.
void CallTouchFunction(Entity* parent, const char* function, const Vector2& position, uint32_t finger, bool inside);
// True when lower is drawn before upper in the same tree and is not one of upper's ancestors: it lies under
// upper on the screen (a full-screen overlay under a pop-up's buttons). An ancestor (a scroll area around a
// button) or anything drawn later counts as lying over it.
bool IsDrawnUnder(const Entity* lower, const Entity* upper);
