/*
 * Tests SliderComponent. The knob's x is "progress" times the slider's "size2d" x, and its y is
 * left alone. A held knob drags by the finger's x difference, clamped to the track. Each test
 * builds a SliderFixture, sets "progress", then replays touches. Press claims the touch slot for
 * the knob and runs the knob's "OnTouchStart" before the slider's own "OnInput". Input types are 0
 * for a press, 2 for a move and 1 for a release throughout.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/SliderComponent.h"

namespace
{

// A 200-pixel slider whose knob sits at y 7. The knob's own button is played by the test: a press inside
// the knob claims the finger for it, then the knob's "OnTouchStart" runs; the slider's input comes after.
struct SliderFixture
{
    // length becomes the track width in "size2d". The knob reaches the component only through its
    // "sliderButton" var, and that child is the entity these tests see move.
    explicit SliderFixture(TestAppScope& a, float length = 200) : app(a)
    {
        slider = app->GetEntityRoot()->AddChild(new Entity("SliderEnt"));
        slider->GetVar("size2d")->Assign(Vector2(length, 0));
        knob = slider->AddChild(new Entity("sliderButton"));
        knob->GetVar("pos2d")->Assign(Vector2(0, 7));
        component = new SliderComponent();
        slider->AttachComponent(component);
        component->GetVar("sliderButton")->Assign(knob);
    }
    float Progress() { return component->GetVar("progress")->GetFloat(); }
    Vector2 Knob() { return knob->GetVar("pos2d")->GetVector2(); }
    void KnobTouch(const char* function, Vector2 at, uint32_t finger = 0)
    {
        // Argument order is point, the knob itself, finger id, then a constant 1; each knob
        // function in these tests is called with it.
        VariantList list(Variant(at), Variant(knob), Variant(finger), Variant(uint32_t(1)));
        knob->GetFunction(function)->operator()(&list);
    }
    void SliderInput(uint32_t type, Vector2 at, uint32_t finger = 0)
    {
        VariantList list = TouchInput(type, at, finger);
        slider->GetFunction("OnInput")->operator()(&list);
    }
    // A press on the knob at `at`.
    void Press(Vector2 at, uint32_t finger = 0)
    {
        // Claiming the slot for the knob comes first, because the slider only acts on fingers the
        // knob holds. FingersTheKnobDoesNotHoldChangeNothing checks slots held by another entity
        // or by none.
        app->GetTouchSlot(static_cast<int32_t>(finger))->MarkHandled(true, knob);
        KnobTouch("OnTouchStart", at, finger);
        SliderInput(0, at, finger);
    }

    TestAppScope& app;
    Entity* slider;
    Entity* knob;
    SliderComponent* component;
};

}  // namespace

TEST(SliderComponent, ProgressPlacesTheKnobKeepingItsHeight)
{
    TestAppScope app;
    SliderFixture s(app);
    s.component->GetVar("progress")->Assign(0.5f);
    // 0.5 × 200 = 100 across, and the knob keeps its y of 7.
    EXPECT_EQ(s.Knob(), Vector2(100, 7));
    // Not clamped from outside; the next drag brings it back.
    s.component->GetVar("progress")->Assign(1.5f);
    EXPECT_EQ(s.Knob(), Vector2(300, 7));
    // A press at 300 then a 1-pixel move would put the knob at 301. That is clamped to the 200
    // track end, so progress becomes 200 / 200 = 1.
    s.Press(Vector2(300, 7));
    s.SliderInput(2, Vector2(301, 7));
    EXPECT_EQ(s.Knob(), Vector2(200, 7));
    EXPECT_EQ(s.Progress(), 1.0f);
}

TEST(SliderComponent, DragsFollowTheFingerByDifferenceWithinTheTrack)
{
    TestAppScope app;
    SliderFixture s(app);
    s.component->GetVar("progress")->Assign(0.5f);
    s.Press(Vector2(104, 9));  // off the knob's centre: no jump
    // The knob starts at 100 and the finger moves +10 twice from 104, so the knob reaches 120 and
    // progress 120 / 200 = 0.6. The finger's y changes have no effect.
    s.SliderInput(2, Vector2(114, 13));
    s.SliderInput(2, Vector2(124, 17));
    EXPECT_EQ(s.Knob(), Vector2(120, 7));
    EXPECT_FLOAT_EQ(s.Progress(), 0.6f);

    // Moves far past either end clamp the knob to 0 or 200 and progress to 0 or 1.
    s.SliderInput(2, Vector2(-500, 17));
    EXPECT_EQ(s.Knob(), Vector2(0, 7));
    EXPECT_EQ(s.Progress(), 0.0f);
    s.SliderInput(2, Vector2(900, 17));
    EXPECT_EQ(s.Knob(), Vector2(200, 7));
    EXPECT_EQ(s.Progress(), 1.0f);
}

TEST(SliderComponent, FingersTheKnobDoesNotHoldChangeNothing)
{
    TestAppScope app;
    SliderFixture s(app);
    s.component->GetVar("progress")->Assign(0.5f);
    Entity* other = app->GetEntityRoot()->AddChild(new Entity("other"));
    // Finger 0 belongs to another entity, so none of the following press, moves or release reach
    // the knob.
    app->GetTouchSlot(0)->MarkHandled(true, other);
    s.SliderInput(0, Vector2(100, 7));
    s.SliderInput(2, Vector2(150, 7));
    s.SliderInput(2, Vector2(150, 7), 1);  // a slot with no handler
    s.SliderInput(1, Vector2(150, 7));
    EXPECT_EQ(s.Knob(), Vector2(100, 7));
    EXPECT_EQ(s.Progress(), 0.5f);
}

TEST(SliderComponent, ReleaseInsideTheKnobEndsTheDragAndOutsideDragsThere)
{
    TestAppScope app;
    SliderFixture s(app);
    s.component->GetVar("progress")->Assign(0.5f);
    s.Press(Vector2(100, 7));
    // Inside: the knob's release runs first and clears the flag; the slider then does not drag.
    s.KnobTouch("OnTouchEnd", Vector2(130, 7));
    s.SliderInput(1, Vector2(130, 7));
    EXPECT_EQ(s.Knob(), Vector2(100, 7));

    // A second press, this time with no knob release first. The slider's own release at 40 drags
    // the knob there: 40 / 200 = 0.2.
    s.Press(Vector2(100, 7));
    s.SliderInput(1, Vector2(40, 7));
    EXPECT_EQ(s.Knob(), Vector2(40, 7));
    EXPECT_FLOAT_EQ(s.Progress(), 0.2f);
}

TEST(SliderComponent, ZeroTrackAndNaNProgressStayFinite)
{
    TestAppScope app;
    // On a zero-length track a drag cannot yield a progress, so progress keeps 0.3 and the knob
    // stays at 0 × 0.3 = 0.
    SliderFixture s(app, 0);
    s.component->GetVar("progress")->Assign(0.3f);
    s.Press(Vector2(0, 7));
    s.SliderInput(2, Vector2(50, 7));
    s.SliderInput(1, Vector2(60, 7));
    EXPECT_EQ(s.Progress(), 0.3f);
    EXPECT_EQ(s.Knob(), Vector2(0, 7));

    SliderFixture t(app);
    // NaN progress would give a NaN x, and the knob is placed at 0 instead.
    t.component->GetVar("progress")->Assign(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(t.Knob(), Vector2(0, 7));
}

TEST(SliderComponent, ForgetsAKnobDestroyedFirst)
{
    TestAppScope app;
    SliderFixture s(app);
    s.Press(Vector2(0, 7));
    // Destroys the knob while it is pressed. Later progress changes and drag input must leave
    // progress at the assigned 0.5.
    s.slider->DetachChild(s.knob, true);
    s.component->GetVar("progress")->Assign(0.5f);
    s.SliderInput(2, Vector2(50, 7));
    s.SliderInput(1, Vector2(50, 7));
    EXPECT_EQ(s.Progress(), 0.5f);
}
