/*
 * Ties a knob entity to the slider entity. TakeKnob hooks the knob's touch start, touch end and
 * destruction, and the slider's own OnInput drags the knob while it holds the finger's slot.
 * DragTo moves the knob by the finger's motion, clamps it to the track and writes progress.
 * m_settingProgress guards that write so that PlaceKnob, the progress change handler, does not
 * place the knob a second time. Changes to progress from outside go the other way, through
 * PlaceKnob.
 */
#include "vantor/gui/SliderComponent.h"

#include <cmath>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"

SliderComponent::SliderComponent() { SetName("Slider"); }

void SliderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_lastTouch = Vector2(0, 0);
    m_dragging = false;
    parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    // This points into the variant's storage, so later changes to the entity's size2d are seen
    // without a lookup.
    m_size2d = &parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)))->Vector2Ref();
    parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_progress = GetVarWithDefault("progress", Variant(0.0f));
    m_sliderButton = GetVar("sliderButton");

    if (Entity* first = parent->GetVar("sliderButton")->GetEntity())
        TakeKnob(first);
    Connect(m_progress->ChangeSignal(), [this](Variant*) { PlaceKnob(); });
    Connect(m_sliderButton->ChangeSignal(), [this](Variant* v) {
        // A cleared value is made an explicit null entity, so TakeKnob receives nullptr and the
        // slider drops its knob.
        if (v->IsNone())
            v->Assign(static_cast<Entity*>(nullptr));
        TakeKnob(v->GetEntity());
    });
    Connect(*parent->GetFunction("OnInput"), 1, this, &SliderComponent::OnInput);
}

void SliderComponent::TakeKnob(Entity* knob)
{
    // The previous knob's hooks are dropped first, so events from a replaced knob no longer reach
    // the slider.
    m_knobStart.disconnect();
    m_knobEnd.disconnect();
    m_knobDestroyed.disconnect();
    m_knob = knob;
    m_dragging = false;
    if (!knob)
        return;
    PlaceKnob();
    // Group 1, after the knob's button: its claim on press is made before these run.
    m_knobEnd = knob->GetFunction("OnTouchEnd")->Connect(1, [this](VariantList* list) { OnKnobTouchEnd(list); });
    m_knobStart = knob->GetFunction("OnTouchStart")->Connect(1, [this](VariantList* list) { OnKnobTouchStart(list); });
    m_knobDestroyed = knob->GetDestroyedSignal().Connect([this](Entity*) {
        m_knob = nullptr;
        m_dragging = false;
    });
}

void SliderComponent::PlaceKnob()
{
    if (!m_knob || m_settingProgress)
        return;
    // Progress 0.25 on a track of 200 puts the knob at x 50, and the knob's y is kept.
    float x = m_progress->GetFloat() * m_size2d->x;
    if (!std::isfinite(x))
        x = 0;
    Variant* pos = m_knob->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    pos->Assign(Vector2(x, pos->GetVector2().y));
}

bool SliderComponent::SlotHeldByKnob(const VariantList* list) const
{
    if (!m_knob)
        return false;
    const TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(InputUint32(list, 2)));
    // Dragging follows the slot's claim: this is true only when the knob holds the finger given at
    // entry 2.
    return slot->GetHandler() == m_knob;
}

void SliderComponent::OnKnobTouchStart(VariantList* list)
{
    if (SlotHeldByKnob(list))
        m_dragging = true;
}

void SliderComponent::OnKnobTouchEnd(VariantList* list)
{
    if (SlotHeldByKnob(list))
        m_dragging = false;
}

void SliderComponent::DragTo(const Vector2& position)
{
    const float length = m_size2d->x;
    Variant* pos = m_knob->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    // The drag is relative: the knob moves by the finger's motion since the last event. With the
    // knob at 50, the finger moving from 100 to 130 and a track of 200, x becomes 80 and progress
    // 0.4.
    float x = pos->GetVector2().x + (position.x - m_lastTouch.x);
    // This is updated before the track check, so a later drag is not measured from a stale point.
    m_lastTouch = position;
    // No track: nothing to move along, and no 0/0 into "progress".
    if (!(length > 0))
        return;
    ClampInPlace(&x, 0, length);
    pos->Assign(Vector2(x, pos->GetVector2().y));
    // The knob already stands where the new value puts it; placing it again from x / length x length could
    // move it by a rounding step.
    m_settingProgress = true;
    m_progress->Assign(x / length);
    m_settingProgress = false;
}

void SliderComponent::OnInput(VariantList* list)
{
    switch (InputMessageType(list))
    {
    case static_cast<int32_t>(MessageType::TouchStart):
        // Any press on the entity sets the starting point, so the first drag step starts at the
        // touch point.
        m_lastTouch = InputPosition(list);
        break;
    case static_cast<int32_t>(MessageType::TouchEnd):
        // The final position counts only if a drag began on the knob.
        if (m_dragging && SlotHeldByKnob(list))
            DragTo(InputPosition(list));
        break;
    case static_cast<int32_t>(MessageType::TouchMove):
        // SlotHeldByKnob is false without a knob, so DragTo always has one.
        if (SlotHeldByKnob(list))
            DragTo(InputPosition(list));
        break;
    default:
        break;
    }
}
