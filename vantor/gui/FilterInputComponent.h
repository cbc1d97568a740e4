#pragma once

// Answers its parent entity's "FilterOnInput" with a filter verdict so that, by default, touches that start
// or move outside the parent's own rectangle never reach the parent's subtree (scroll areas carry one).
//
// Own variables: "mode" (Uint32, FilterInputComponent::Mode, 1 by default) and "clipRect" (Rect, 0, 0, 0, 0).
// Parent variables read: "pos2d", "size2d", "alignment". Changes to any of them take effect at once.

#include <cstdint>

#include "vantor/core/MathTypes.h"
#include "vantor/gui/FilterProtocolComponent.h"

class Variant;
class VariantList;

class FilterInputComponent : public FilterProtocolComponent
{
public:
    // The values of "mode".
    enum Mode : uint32_t
    {
        kSkipTouchesOutsideClip = 0,     // touches outside "clipRect" are left out
        kSkipStartsAndMovesOutside = 1,  // touch starts and moves outside the parent's rectangle (ends pass)
        kSkipEverything = 2,
        kSkipChildren = 3,  // the parent gets everything, its children nothing
        kPassEverything = 4,
        kSkipOutsideClipElseChildren = 5,  // touches outside "clipRect" are left out, the rest as kSkipChildren
        kSkipTouchesInsideClip = 6,        // touches inside "clipRect" are left out
        kSkipTouchesOutside = 7,           // as kSkipStartsAndMovesOutside for starts, ends and moves
        kSkipTouchesOutsideClipAtPos = 8,  // touches outside a rectangle at "pos2d" of the size of "clipRect"
    };

    FilterInputComponent();
    ~FilterInputComponent() override = default;

    void OnAttach(Entity* parent) override;

    // The "FilterOnInput" handler: entry 0 message type (Float), entry 1 point in the parent entity's parent
    // space (Vector2), entry 3 the verdict.
    void OnFilterInput(VariantList* list);

private:
    Variant* m_mode = nullptr;
    Variant* m_clipRect = nullptr;
    Vector2* m_pos2d = nullptr;
    Vector2* m_size2d = nullptr;
    uint32_t* m_alignment = nullptr;
};
