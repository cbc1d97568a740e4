/*
 * Drives ScrollComponent and TouchDragComponent by calling their entity functions directly with
 * hand-built argument lists. It checks content positions, published progress and the marks left on
 * the app's touch slots. ScrollArea builds a 200 x 100 area holding a scroll component and two
 * children, and wraps the over calls, SetProgress and the per-frame OnUpdate. DragFixture puts a
 * 100 x 50 drag entity at (10, 10) and records the steps and over events it emits. Each test makes
 * its own TestAppScope so that touch slots start free, and several tests check which marks a
 * component gives back when its entity is deleted.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/ScrollComponent.h"
#include "vantor/gui/TouchDragComponent.h"

namespace
{

// A scroll area under the app's root with two content children.
struct ScrollArea
{
    // Both children are added after the component is attached, and SetProgress still moves them,
    // so children are found at call time.
    explicit ScrollArea(TestAppScope& app, const Rect& bounds)
    {
        area = app->GetEntityRoot()->AddChild(new Entity("scroll"));
        area->GetVar("size2d")->Assign(Vector2(200, 100));
        scroll = new ScrollComponent();
        scroll->GetVar("boundsRect")->Assign(bounds);
        area->AttachComponent(scroll);
        content = area->AddChild(new Entity("scroll_child"));
        other = area->AddChild(new Entity("other"));
    }
    void Over(const char* function, Vector2 position, uint32_t finger = 0)
    {
        // The slots are the position, the entity under the finger, the finger index and a fourth
        // value fixed at 1.
        VariantList list(Variant(position), Variant(area), Variant(finger), Variant(uint32_t(1)));
        area->GetFunction(function)->operator()(&list);
    }
    void SetProgress(Vector2 progress)
    {
        VariantList list{Variant(progress)};
        scroll->GetFunction("SetProgress")->operator()(&list);
    }
    // Each call applies one frame of momentum; the momentum test records a position per call.
    void Frame() { area->GetFunction("OnUpdate")->operator()(nullptr); }
    Vector2 ContentPos() { return content->GetVar("pos2d")->GetVector2(); }
    Vector2 Progress() { return scroll->GetVar("progress2d")->GetVector2(); }

    Entity* area;
    ScrollComponent* scroll;
    Entity* content;
    Entity* other;
};

}  // namespace

TEST(ScrollComponent, SetProgressMovesEveryChildInsideTheBounds)
{
    struct Case
    {
        Rect bounds;
        Vector2 progress;
        Vector2 position;
        Vector2 published;
    };
    // The position is -progress times the overflow: 0.5 of the 400 past the top gives -200. An
    // axis with no overflow stays at 0 and publishes 0 whatever was asked. Progress above 1 is
    // clamped, publishing 1.
    const std::vector<Case> cases = {
        {Rect(0, -400, 0, 0), Vector2(0, 1), Vector2(0, -400), Vector2(0, 1)},
        {Rect(0, -400, 0, 0), Vector2(0, 0.5f), Vector2(0, -200), Vector2(0, 0.5f)},
        {Rect(-300, 0, 0, 0), Vector2(0.5f, 0), Vector2(-150, 0), Vector2(0.5f, 0)},
        {Rect(0, -400, 0, 0), Vector2(1, 0), Vector2(0, 0), Vector2(0, 0)},  // no horizontal range
        {Rect(0, 50, 0, 0), Vector2(0, 1), Vector2(0, 0), Vector2(0, 0)},    // content shorter than the area
        {Rect(0, -400, 0, 0), Vector2(0, 2), Vector2(0, -400), Vector2(0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bounds.top) + " " + std::to_string(c.progress.x) + "," +
                     std::to_string(c.progress.y));
        TestAppScope app;
        ScrollArea s(app, c.bounds);
        s.SetProgress(c.progress);
        EXPECT_EQ(s.ContentPos(), c.position);
        EXPECT_EQ(s.other->GetVar("pos2d")->GetVector2(), c.position);
        EXPECT_EQ(s.Progress(), c.published);
    }
}

TEST(ScrollComponent, MomentumDecaysByFrictionAndNeverReverses)
{
    for (float friction : {0.1f, 2.5f})
    {
        SCOPED_TRACE(friction);
        TestAppScope app;
        ScrollArea s(app, Rect(0, -1000, 0, 0));
        s.scroll->GetVar("friction")->Assign(friction);
        s.scroll->GetVar("maxScrollSpeed")->Assign(1.0f);
        s.Over("OnOverStart", Vector2(50, 300));
        s.Over("OnOverMove", Vector2(50, 200));
        // The 100-pixel drag is only gathered: the first position after a frame is -15, so the
        // move itself did not shift the content.
        s.Over("OnOverEnd", Vector2(50, 200));
        std::vector<float> positions;
        for (int frame = 0; frame < 4; frame++)
        {
            s.Frame();
            positions.push_back(s.ContentPos().y);
        }
        // Frame step 1: 100 pixels x 0.15 = 15 per frame step, losing "friction" of it each step.
        if (friction == 0.1f)
        {
            // With friction 0.1 each step keeps 0.9 of the last one: 15, then 13.5, then 12.15.
            EXPECT_NEAR(positions[0], -15.0f, 1e-4);
            EXPECT_NEAR(positions[1], -28.5f, 1e-4);
            EXPECT_NEAR(positions[2], -40.65f, 1e-4);
        }
        else
        {
            // A friction above 1 would flip the step's sign. Instead momentum stops after the
            // first step and the content stays at -15.
            for (float y : positions)
                EXPECT_NEAR(y, -15.0f, 1e-4);
        }
    }
}

TEST(ScrollComponent, WaitsForASwipeThenClaimsTheFinger)
{
    TestAppScope app;
    ScrollArea s(app, Rect(0, -1000, 0, 0));
    // In style 1 the finger's moves shift the content directly, without waiting for a frame.
    s.scroll->GetVar("scrollStyle")->Assign(uint32_t(1));
    s.scroll->GetVar("dontScrollUntilSwipeDetected")->Assign(uint32_t(1));
    TouchSlot* slot = app->GetTouchSlot(0);
    slot->SetDown(true);

    s.Over("OnOverStart", Vector2(50, 300));
    // Touching down only marks the finger as followed by the area; the finger is not yet claimed.
    EXPECT_TRUE(slot->IsFollowed());
    EXPECT_EQ(slot->GetFollower(), s.area);
    // 20 pixels is short of a swipe, so neither the content nor the claim changes.
    s.Over("OnOverMove", Vector2(50, 280));
    s.Frame();
    EXPECT_EQ(s.ContentPos(), Vector2(0, 0));
    EXPECT_FALSE(slot->IsHandled());

    // The move that makes it a swipe claims the finger; from the next one on the content follows.
    s.Over("OnOverMove", Vector2(50, 270));
    // 30 pixels from the start makes the swipe and claims the finger.
    EXPECT_TRUE(slot->IsHandled());
    EXPECT_EQ(slot->GetHandler(), s.area);
    s.Over("OnOverMove", Vector2(50, 269));
    // The content jumps to the whole distance from the start, 300 - 269 = 31, not just the last
    // pixel.
    EXPECT_EQ(s.ContentPos(), Vector2(0, -31));

    s.Over("OnOverEnd", Vector2(50, 269));
    // Lifting ends the follow mark but leaves the claim in place.
    EXPECT_FALSE(slot->IsFollowed());
    EXPECT_TRUE(slot->IsHandled());
}

TEST(ScrollComponent, MomentumWaitsForASwipeWhileTheFingerIsDown)
{
    TestAppScope app;
    ScrollArea s(app, Rect(0, -1000, 0, 0));
    s.scroll->GetVar("dontScrollUntilSwipeDetected")->Assign(uint32_t(1));
    app->GetTouchSlot(0)->SetDown(true);
    s.Over("OnOverStart", Vector2(50, 300));
    // The 20-pixel move is gathered as momentum but held back while the finger is down and no
    // swipe has been seen.
    s.Over("OnOverMove", Vector2(50, 280));
    s.Frame();
    EXPECT_EQ(s.ContentPos(), Vector2(0, 0));
    // Lifted: what was gathered is applied.
    s.Over("OnOverEnd", Vector2(50, 280));
    app->GetTouchSlot(0)->SetDown(false);
    s.Frame();
    // Worked: 20 pixels x 0.15 = 3 on the first frame after lifting.
    EXPECT_NEAR(s.ContentPos().y, -3.0f, 1e-4);
}

TEST(ScrollComponent, FingerTrackingFollowsOneFingerAndEatAllInputClaimsAtStart)
{
    TestAppScope app;
    ScrollArea s(app, Rect(0, -1000, 0, 0));
    s.scroll->GetVar("scrollStyle")->Assign(uint32_t(1));
    s.scroll->GetVar("fingerTracking")->Assign(uint32_t(1));
    s.scroll->GetVar("eatAllInput")->Assign(uint32_t(1));
    // The root claims finger 1 beforehand, so the area must leave that finger alone.
    app->GetTouchSlot(1)->MarkHandled(true, app->GetEntityRoot());

    // A finger another entity holds is ignored altogether.
    s.Over("OnOverStart", Vector2(50, 300), 1);
    EXPECT_FALSE(app->GetTouchSlot(1)->IsFollowed());

    // With eatAllInput a free finger is claimed as soon as it touches down, not after a swipe.
    s.Over("OnOverStart", Vector2(50, 300), 0);
    EXPECT_TRUE(app->GetTouchSlot(0)->IsHandled());
    EXPECT_EQ(app->GetTouchSlot(0)->GetHandler(), s.area);

    // With fingerTracking only finger 0 drives the content: finger 2 is not followed, and even its
    // 200-pixel move scrolls nothing.
    s.Over("OnOverStart", Vector2(50, 300), 2);
    EXPECT_FALSE(app->GetTouchSlot(2)->IsFollowed());
    s.Over("OnOverMove", Vector2(50, 100), 2);
    EXPECT_EQ(s.ContentPos(), Vector2(0, 0));
    s.Over("OnOverMove", Vector2(50, 290), 0);
    // Finger 0 moved 10 pixels up, from 300 to 290, and style 1 applies that at once.
    EXPECT_EQ(s.ContentPos(), Vector2(0, -10));
}

TEST(ScrollComponent, GoingAwayReleasesOnlyItsOwnClaimsAndFollowMarks)
{
    TestAppScope app;
    ScrollArea s(app, Rect(0, -1000, 0, 0));
    Entity* button = app->GetEntityRoot()->AddChild(new Entity("button"));
    s.Over("OnOverStart", Vector2(50, 300), 0);
    // A 100-pixel move is enough for the area to claim finger 0 with the default settings.
    s.Over("OnOverMove", Vector2(50, 200), 0);
    ASSERT_EQ(app->GetTouchSlot(0)->GetHandler(), s.area);
    app->GetTouchSlot(1)->MarkHandled(true, button);
    app->GetTouchSlot(2)->MarkFollowed(true, button);

    // Deleting the area must clear both marks on finger 0 and leave the marks held by the button
    // alone.
    app->GetEntityRoot()->DetachChild(s.area, true);
    EXPECT_FALSE(app->GetTouchSlot(0)->IsHandled());
    EXPECT_FALSE(app->GetTouchSlot(0)->IsFollowed());
    EXPECT_EQ(app->GetTouchSlot(1)->GetHandler(), button);
    EXPECT_TRUE(app->GetTouchSlot(2)->IsFollowed());
}

namespace
{

struct DragFixture
{
    // The entity covers 10..110 by 10..60, the region in which a touch must start to be taken.
    explicit DragFixture(TestAppScope& app)
    {
        entity = app->GetEntityRoot()->AddChild(new Entity("drag"));
        entity->GetVar("pos2d")->Assign(Vector2(10, 10));
        entity->GetVar("size2d")->Assign(Vector2(100, 50));
        drag = new TouchDragComponent();
        entity->AttachComponent(drag);
        // Each drag update carries the component first and the step as a Vector2 second; the step
        // is the change since the last stored touch position.
        drag->GetFunction("OnTouchDragUpdate")->Connect([this](VariantList* list) {
            EXPECT_EQ(list->Get(0).GetComponent(), drag);
            steps.push_back(list->Get(1).GetVector2());
        });
        for (const char* name : {"OnOverStart", "OnOverEnd"})
        {
            const std::string function = name;
            // function is captured by value because the local string goes out of scope at the end
            // of each pass.
            entity->GetFunction(function)->Connect([this, function](VariantList* list) {
                // Over events raised by the drag component carry the entity second, the finger
                // third and nothing fourth.
                EXPECT_EQ(list->Get(1).GetEntity(), entity);
                EXPECT_TRUE(list->Get(3).IsNone());
                overs.push_back(function + " " + std::to_string(list->Get(2).GetUint32()));
            });
        }
    }
    void Input(uint32_t type, Vector2 position, uint32_t finger = 0)
    {
        // In these tests type 0 starts a touch, 2 moves it and 1 ends it, as the events each one
        // produces show.
        VariantList list = TouchInput(type, position, finger);
        entity->GetFunction("OnInput")->operator()(&list);
    }

    Entity* entity;
    TouchDragComponent* drag;
    std::vector<Vector2> steps;
    std::vector<std::string> overs;
};

}  // namespace

TEST(TouchDragComponent, ClaimsAFingerStartingOnItAndReportsSteps)
{
    TestAppScope app;
    DragFixture d(app);
    d.drag->GetVar("swapXAndY")->Assign(uint32_t(1));
    d.drag->GetVar("reverseY")->Assign(uint32_t(1));
    // (20, 20) is inside the entity, so finger 0 is claimed, yet the slot records no handler.
    d.Input(0, Vector2(20, 20));
    EXPECT_TRUE(app->GetTouchSlot(0)->IsHandled());
    EXPECT_EQ(app->GetTouchSlot(0)->GetHandler(), nullptr);
    // A move of (3, 10) is swapped to (10, 3), then y is negated to give (10, -3).
    d.Input(2, Vector2(23, 30));
    d.Input(2, Vector2(23, 30), 1);  // another finger
    // Moves the stored last position from (23, 30) to (28, 28). The next move therefore reports
    // (2, 2), which the swap and y flip turn into (2, -2).
    d.drag->ShiftLastTouchPosition(5, -2);
    d.Input(2, Vector2(30, 30));
    // Lifting emits OnOverEnd with no step, and the move after it is ignored because no finger is
    // being dragged.
    d.Input(1, Vector2(30, 30));
    d.Input(2, Vector2(40, 40));
    EXPECT_EQ(d.steps, (std::vector<Vector2>{Vector2(10, -3), Vector2(2, -2)}));
    EXPECT_EQ(d.overs, (std::vector<std::string>{"OnOverStart 0", "OnOverEnd 0"}));
    // The claim stays until the finger touches down again.
    EXPECT_TRUE(app->GetTouchSlot(0)->IsHandled());
}

TEST(TouchDragComponent, IgnoresStartsItMustNotTake)
{
    struct Case
    {
        const char* name;
        uint32_t disabled;
        Vector2 start;
        bool tracking;
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"disabled", 1, Vector2(20, 20), false, false},
        {"outside", 0, Vector2(5, 5), false, false},
        {"already tracking", 0, Vector2(20, 20), true, false},
        {"claimed", 0, Vector2(20, 20), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestAppScope app;
        DragFixture d(app);
        d.drag->GetVar("disabled")->Assign(c.disabled);
        if (c.tracking)
            d.Input(0, Vector2(20, 20), 3);
        if (c.claimed)
            app->GetTouchSlot(0)->MarkHandled(true, app->GetEntityRoot());
        d.overs.clear();
        d.Input(0, c.start, 0);
        d.Input(2, c.start + Vector2(5, 5), 0);
        EXPECT_TRUE(d.steps.empty());
        EXPECT_TRUE(d.overs.empty());
        // In every case the drag itself claims nothing; only the claim made beforehand shows.
        EXPECT_EQ(app->GetTouchSlot(0)->IsHandled(), c.claimed);
    }
}

TEST(TouchDragComponent, GoingAwayReleasesOnlyItsOwnClaim)
{
    TestAppScope app;
    DragFixture d(app);
    d.Input(0, Vector2(20, 20));
    DragFixture second(app);
    // The second fixture is another entity at the same place, and it takes finger 1.
    second.Input(0, Vector2(20, 20), 1);
    // Finger 1's slot has since been taken by a button.
    Entity* button = app->GetEntityRoot()->AddChild(new Entity("button"));
    app->GetTouchSlot(1)->MarkHandled(true, button);

    // Deleting each entity frees finger 0 but leaves finger 1 with the button that took it over.
    app->GetEntityRoot()->DetachChild(d.entity, true);
    app->GetEntityRoot()->DetachChild(second.entity, true);
    EXPECT_FALSE(app->GetTouchSlot(0)->IsHandled());
    EXPECT_EQ(app->GetTouchSlot(1)->GetHandler(), button);
}
