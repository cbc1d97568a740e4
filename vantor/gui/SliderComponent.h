#pragma once

// A horizontal slider: its knob (a child image button that claims the finger on press, centre aligned) moves
// along the entity's width while the finger holding it moves, and the own Float "progress" (0 to 1) follows
// the knob's place; setting "progress" from outside places the knob (not clamped).
//
// Own variables: "progress" (Float 0), "sliderButton" (Entity: setting it hooks up a knob). The entity's
// "sliderButton" is read once on attach. Parent variables: "pos2d", "size2d" (x is the track length),
// "color", "colorMod" (0xFFFFFFFF), "alpha" (1.0).
// With a track length of 0 or less a drag moves nothing and "progress" keeps its value; a "progress" that is
// not a number places the knob at 0. The slider forgets a knob that is destroyed.

#include <boost/signals2/connection.hpp>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class Variant;
class VariantList;

class SliderComponent : public EntityComponent
{
public:
    SliderComponent();
    void OnAttach(Entity* parent) override;

private:
    void TakeKnob(Entity* knob);
    void PlaceKnob();
    void DragTo(const Vector2& position);
    bool SlotHeldByKnob(const VariantList* list) const;
    void OnInput(VariantList* list);
    void OnKnobTouchStart(VariantList* list);
    void OnKnobTouchEnd(VariantList* list);

    Entity* m_knob = nullptr;
    Vector2 m_lastTouch;
    bool m_dragging = false;
    bool m_settingProgress = false;
    Vector2* m_size2d = nullptr;
    Variant* m_progress = nullptr;
    Variant* m_sliderButton = nullptr;
    boost::signals2::scoped_connection m_knobStart;
    boost::signals2::scoped_connection m_knobEnd;
    boost::signals2::scoped_connection m_knobDestroyed;
};
