#pragma once

// Answers its parent entity's "FilterOnInput" with a filter verdict so that, by default, touches that start
// or move outside the parent's own rectangle never reach the parent's subtree (scroll areas carry one).
//
// Own variables: "mode" (Uint32, 1) and "clipRect" (Rect, 0, 0, 0, 0). Parent variables read: "pos2d",
// "size2d", "alignment". Changes to any of them take effect at once.
//   mode 0: touches outside "clipRect" are left out.
//   mode 1: touch starts and moves outside the parent's rectangle are left out (touch ends pass).
//   mode 2: everything is left out.     mode 3: the parent gets everything, its children nothing.
//   mode 4: everything passes.          mode 5: touches outside "clipRect" are left out, the rest as mode 3.
//   mode 6: touches inside "clipRect" are left out.
//   mode 7: as mode 1 for starts, ends and moves.
//   mode 8: touches outside a rectangle at "pos2d" of the size of "clipRect" are left out.

#include <cstdint>

#include "vantor/core/MathTypes.h"
#include "vantor/gui/FilterProtocolComponent.h"

class Variant;
class VariantList;

class FilterInputComponent : public FilterProtocolComponent
{
public:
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
