/*
 * Tests TouchHandlerComponent and TouchHandlerArcadeComponent. Input is either a direct call to an
 * entity's "OnInput" with a float type, point and finger, or a touch message posted through the
 * app. TouchRecorder joins the callbacks a handler fires into one string, and cases compare that
 * string and "touchOver" to expected values. ArcadeOwnershipTest adds the touch slots: which
 * entity claims or follows a finger, when that claim is given up, and what destroying the handler
 * releases. PinchTest holds two fingers on a large box and checks the "OnPinchMod" fractions.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "vantor/core/BaseApp.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"

namespace
{
// Type is a float: 0 is a press, 2 a move and 1 a release in these tests. The plain handler is
// expected to ignore other values.
void Input(Entity* e, float type, Vector2 pos, uint32_t finger)
{
    VariantList list{Variant(type), Variant(pos), Variant(finger)};
    e->GetFunction("OnInput")->operator()(&list);
}

// Reads 1 while the handler counts a finger as over the box, otherwise 0.
uint32_t Over(Entity* e) { return e->GetVar("touchOver")->GetUint32(); }
}  // namespace

class TouchHandlerTest : public GuiAppTest
{};

// Both handlers share the rectangle: inclusive edges, padding taken from before or after attaching.
TEST_F(TouchHandlerTest, TouchRectangle)
{
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // With a 50×20 box at 100,100, these cases put the default touch rectangle at x 80–170 and y
    // 95–135, edges included. One pixel past any edge is outside.
    const std::vector<Case> cases = {{{80, 95}, true},    {{170, 135}, true}, {{79, 100}, false},
                                     {{171, 100}, false}, {{100, 94}, false}, {{100, 136}, false}};
    for (bool arcade : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(arcade ? "arcade " : "plain ") + std::to_string(c.point.x) + "," +
                         std::to_string(c.point.y));
            Entity* e = AddBox(Root(), "box", 100, 100, 50, 20);
            e->AttachComponent(arcade ? static_cast<EntityComponent*>(new TouchHandlerArcadeComponent())
                                      : new TouchHandlerComponent());
            Input(e, 0, c.point, 0);
            EXPECT_EQ(Over(e), c.inside ? 1u : 0u);
            // Each point gets a fresh box, so no touch state carries from one case to the next.
            Root()->DetachChild(e, true);
        }
    }

    // Padding set before attaching is kept; padding set afterwards moves the rectangle at once.
    Entity* before = AddBox(Root(), "before", 100, 100, 50, 20);
    // Zero padding set before attaching survives the attach, so the rectangle is exactly the box:
    // x 99 misses and 100 hits.
    before->GetVar("touchPadding")->Assign(Rect(0, 0, 0, 0));
    before->AttachComponent(new TouchHandlerComponent());
    Input(before, 0, Vector2(99, 100), 0);
    EXPECT_EQ(Over(before), 0u);
    Input(before, 0, Vector2(100, 100), 0);
    EXPECT_EQ(Over(before), 1u);

    Entity* after = AddBox(Root(), "after", 100, 100, 50, 20);
    after->AttachComponent(new TouchHandlerArcadeComponent());
    // Padding changed after attaching applies to the next touch. A first field of 30 widens the
    // left side to x 70.
    after->GetVar("touchPadding")->Assign(Rect(30, 0, 0, 0));
    Input(after, 0, Vector2(70, 100), 0);
    EXPECT_EQ(Over(after), 1u);
}

TEST_F(TouchHandlerTest, PlainHandlerSequences)
{
    struct Event
    {
        float type;
        Vector2 point;
        uint32_t finger;
    };
    struct Case
    {
        const char* name;
        bool ignoreOutside;
        std::vector<Event> events;
        const char* calls;
        uint32_t over;
    };
    // in and in2 lie inside the box; out lies beyond any padding.
    const Vector2 in(110, 105), in2(140, 110), out(300, 300);
    // Expected strings list callbacks in firing order. "slide on" has no OnTouchStart because the
    // press began outside. A slide-off or outside release ends with OnOverEnd alone, without
    // OnTouchEnd. With two fingers, finger 1's release ends the touch and finger 0's later release
    // fires nothing. Types 3, 6 and −1 fire nothing.
    const std::vector<Case> cases = {
        {"press and release inside",
         false,
         {{0, in, 0}, {1, in, 0}},
         "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,1) OnTouchEnd(0,1)",
         0},
        {"slide on",
         false,
         {{0, out, 0}, {2, out, 0}, {2, in, 0}, {1, in, 0}},
         "OnOverStart(0,1) OnOverEnd(0,1) OnTouchEnd(0,1)",
         0},
        {"move inside, then slide off",
         false,
         {{0, in, 0}, {2, in2, 0}, {2, out, 0}, {1, out, 0}},
         "OnTouchStart(0,1) OnOverStart(0,1) OnOverMove(0,1) OnOverEnd(0,0)",
         0},
        {"two fingers: the first release ends it",
         false,
         {{0, in, 0}, {0, in2, 1}, {1, in2, 1}, {1, in, 0}},
         "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(1,1) OnTouchEnd(1,1)",
         0},
        {"release outside", false, {{0, in, 0}, {1, out, 0}}, "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,0)", 0},
        {"release outside ignored",
         true,
         {{0, in, 0}, {2, out, 0}, {1, out, 0}},
         "OnTouchStart(0,1) OnOverStart(0,1)",
         1},
        {"release outside ignored, then inside",
         true,
         {{0, in, 0}, {1, out, 0}, {1, in, 0}},
         "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,1) OnTouchEnd(0,1)",
         0},
        {"other types ignored", false, {{3, in, 0}, {6, in, 0}, {-1, in, 0}}, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Entity* e = AddBox(Root(), "box", 100, 100, 50, 20);
        e->GetVar("ignoreTouchesOutsideRect")->Assign(uint32_t(c.ignoreOutside ? 1 : 0));
        e->AttachComponent(new TouchHandlerComponent());
        TouchRecorder rec(e);
        for (const Event& ev : c.events)
            Input(e, ev.type, ev.point, ev.finger);
        EXPECT_EQ(rec.Joined(), c.calls);
        EXPECT_EQ(Over(e), c.over);
        // Destroying the box after each case keeps one case's finger state out of the next.
        Root()->DetachChild(e, true);
    }
}

// "OnOverMove" is only called when present, and a handler never creates it; a missing finger id is finger 0.
TEST_F(TouchHandlerTest, FunctionsAfterAttach)
{
    Entity* plain = AddBox(Root(), "plain", 100, 100, 50, 20);
    plain->AttachComponent(new TouchHandlerComponent());
    Entity* arcade = AddBox(Root(), "arcade", 100, 100, 50, 20);
    arcade->AttachComponent(new TouchHandlerArcadeComponent());
    for (Entity* e : {plain, arcade})
        for (const char* f : {"OnTouchStart", "OnOverStart", "OnOverEnd", "OnTouchEnd"})
            EXPECT_NE(e->GetVariantDB()->FindFunction(f), nullptr) << e->GetName() << " " << f;
    EXPECT_NE(arcade->GetVariantDB()->FindFunction("OnPinchMod"), nullptr);

    // A full press, move and release goes through the app. Even with a move inside the box,
    // neither handler gains "OnOverMove".
    PostTouch(m_app->Get(), MessageType::TouchStart, 110, 105, 0);
    PostTouch(m_app->Get(), MessageType::TouchMove, 120, 105, 0);
    PostTouch(m_app->Get(), MessageType::TouchEnd, 120, 105, 0);
    EXPECT_EQ(plain->GetVariantDB()->FindFunction("OnOverMove"), nullptr);
    EXPECT_EQ(arcade->GetVariantDB()->FindFunction("OnOverMove"), nullptr);

    TouchRecorder rec(plain);
    // Only a type and a point, with no third entry. The plain handler still fires its start
    // callbacks from it.
    VariantList noFinger(Variant(0.0f), Variant(Vector2(110, 105)));
    plain->GetFunction("OnInput")->operator()(&noFinger);
    EXPECT_EQ(rec.Joined(), "OnTouchStart(0,1) OnOverStart(0,1)");
    // The arcade handler ignores input without a finger id.
    TouchRecorder arcadeRec(arcade);
    arcade->GetFunction("OnInput")->operator()(&noFinger);
    EXPECT_EQ(arcadeRec.Joined(), "");
}

class ArcadeOwnershipTest : public GuiAppTest
{
protected:
    void SetUp() override
    {
        GuiAppTest::SetUp();
        // The handled box is 50×20 at 100,100. "other" has zero size and serves only as a rival
        // owner of touch slots.
        box = AddBox(Root(), "control", 100, 100, 50, 20);
        handler = new TouchHandlerArcadeComponent();
        box->AttachComponent(handler);
        other = AddBox(Root(), "scroll", 0, 0, 0, 0);
        rec = std::make_unique<TouchRecorder>(box);
    }
    void Touch(MessageType type, float x, float y, uint32_t finger = 0) { PostTouch(m_app->Get(), type, x, y, finger); }
    TouchSlot* Slot(uint32_t finger = 0) { return (*m_app)->GetTouchSlot(int32_t(finger)); }

    Entity* box = nullptr;
    Entity* other = nullptr;
    TouchHandlerArcadeComponent* handler = nullptr;
    std::unique_ptr<TouchRecorder> rec;
};

// The release keeps the claim: what lies under the box gets the same release later and must find the finger
// taken. The next touch of that finger starts unclaimed.
TEST_F(ArcadeOwnershipTest, ClaimsTheFingerUntilItTouchesDownAgain)
{
    Touch(MessageType::TouchStart, 110, 105);
    // A press inside the box claims slot 0 for it.
    EXPECT_TRUE(Slot()->IsHandled());
    EXPECT_EQ(Slot()->GetHandler(), box);
    Touch(MessageType::TouchEnd, 110, 105);
    EXPECT_TRUE(Slot()->IsHandled());
    EXPECT_EQ(Slot()->GetHandler(), box);
    EXPECT_EQ(rec->Joined(), "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,1) OnTouchEnd(0,1)");
    // A new press outside the box: the old claim is dropped and nothing claims the finger.
    Touch(MessageType::TouchStart, 300, 105);
    EXPECT_FALSE(Slot()->IsHandled());
    EXPECT_EQ(Slot()->GetHandler(), nullptr);
}

TEST_F(ArcadeOwnershipTest, SlideOffEndsWithoutTouchEndAndSlideOnStartsAgain)
{
    Touch(MessageType::TouchStart, 110, 105);
    // Sliding off gives the slot back and clears touchOver. Sliding back on claims the slot again
    // and fires a fresh OnTouchStart.
    Touch(MessageType::TouchMove, 300, 105);
    EXPECT_FALSE(Slot()->IsHandled());
    EXPECT_EQ(Over(box), 0u);
    Touch(MessageType::TouchMove, 120, 105);
    EXPECT_EQ(Slot()->GetHandler(), box);
    Touch(MessageType::TouchEnd, 120, 105);
    EXPECT_EQ(rec->Joined(), "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,0) "
                             "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,1) OnTouchEnd(0,1)");

    // Without slide-ons a finger from elsewhere starts nothing.
    rec->Clear();
    handler->GetVar("allowSlideOns")->Assign(uint32_t(0));
    // The press lands outside, so the move inside would be a slide-on, which is now refused.
    Touch(MessageType::TouchStart, 300, 105);
    Touch(MessageType::TouchMove, 120, 105);
    Touch(MessageType::TouchEnd, 120, 105);
    EXPECT_EQ(rec->Joined(), "");
}

// A finger another entity claimed, or a scroll area follows, is not ours: in both ownership modes the tracked
// finger is dropped at its next event, its release is left to the new owner, and the next press works.
TEST_F(ArcadeOwnershipTest, FingerTakenByAnotherEntityIsDropped)
{
    for (uint32_t dontClaim : {0u, 1u})
    {
        for (bool follow : {false, true})
        {
            SCOPED_TRACE(std::string("dontClaimOwnerShip ") + std::to_string(dontClaim) +
                         (follow ? " followed" : " claimed"));
            // With dontClaimOwnerShip 1 the press leaves the slot unclaimed, yet the box still
            // tracks the finger.
            handler->GetVar("dontClaimOwnerShip")->Assign(dontClaim);
            rec->Clear();
            m_log.Clear();
            Touch(MessageType::TouchStart, 110, 105);
            EXPECT_EQ(Slot()->IsHandled(), dontClaim == 0);
            if (follow)
                Slot()->MarkFollowed(true, other);
            else
                Slot()->MarkHandled(true, other);
            // At its next event the box drops the finger, firing OnOverEnd(0,0) without
            // OnTouchEnd.
            Touch(MessageType::TouchMove, 115, 105);
            EXPECT_EQ(Over(box), 0u);
            // The other entity's claim stays; our own claim on a followed finger is given back.
            EXPECT_EQ(Slot()->IsHandled(), !follow);
            EXPECT_EQ(Slot()->GetHandler(), follow ? nullptr : other);
            // This release belongs to the new owner and must not reach the box. The press after it
            // is a fresh touch and starts normally.
            Touch(MessageType::TouchEnd, 115, 105);
            Touch(MessageType::TouchStart, 110, 105);
            EXPECT_EQ(Over(box), 1u);
            Touch(MessageType::TouchEnd, 110, 105);
            EXPECT_EQ(rec->Joined(), "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,0) "
                                     "OnTouchStart(0,1) OnOverStart(0,1) OnOverEnd(0,1) OnTouchEnd(0,1)");
            // A stale touchOver would make the next press log this line and be ignored.
            EXPECT_FALSE(m_log.Contains("Ignoring click start"));
        }
    }
}

TEST_F(ArcadeOwnershipTest, IgnoresFingersClaimedElsewhere)
{
    // The finger was pressed outside and then claimed by another entity. Sliding it in fires
    // nothing, and the claim stays with that entity.
    Touch(MessageType::TouchStart, 300, 105);
    Slot()->MarkHandled(true, other);
    Touch(MessageType::TouchMove, 120, 105);
    Touch(MessageType::TouchEnd, 120, 105);
    EXPECT_EQ(rec->Joined(), "");
    EXPECT_EQ(Slot()->GetHandler(), other);
}

TEST_F(ArcadeOwnershipTest, DestructorReleasesOnlyItsOwnClaim)
{
    Touch(MessageType::TouchStart, 110, 105);
    EXPECT_EQ(Slot()->GetHandler(), box);
    // Destroying the handler mid-touch releases slot 0, which it owns.
    box->DetachComponent(handler, true);
    EXPECT_FALSE(Slot()->IsHandled());

    Entity* second = AddBox(Root(), "second", 100, 100, 50, 20);
    auto* secondHandler = new TouchHandlerArcadeComponent();
    second->AttachComponent(secondHandler);
    Touch(MessageType::TouchStart, 110, 105, 1);
    EXPECT_EQ(Slot(1)->GetHandler(), second);
    // Another entity now holds slot 1, so destroying the second handler must leave that claim in
    // place.
    Slot(1)->MarkHandled(true, other);
    second->DetachComponent(secondHandler, true);
    EXPECT_TRUE(Slot(1)->IsHandled());
    EXPECT_EQ(Slot(1)->GetHandler(), other);
}

TEST_F(ArcadeOwnershipTest, StartWhileDownIsLogged)
{
    // Forcing touchOver on makes this press a start while already down. It is logged and no
    // callback fires.
    box->GetVar("touchOver")->Assign(uint32_t(1));
    Touch(MessageType::TouchStart, 110, 105);
    EXPECT_TRUE(m_log.HasLine("Ignoring click start because we're already 'down'.  Shouldn't be possible really."));
    EXPECT_EQ(rec->Joined(), "");
}

class PinchTest : public ArcadeOwnershipTest
{
protected:
    void SetUp() override
    {
        ArcadeOwnershipTest::SetUp();
        // The box covers 1024×700, so both fingers land inside. Fingers 0 and 1 start 100 apart at
        // x 400 and 500.
        box->GetVar("pos2d")->Assign(Vector2(0, 0));
        box->GetVar("size2d")->Assign(Vector2(1024, 700));
        Touch(MessageType::TouchStart, 400, 300, 0);
        Touch(MessageType::TouchStart, 500, 300, 1);
        rec->Clear();
    }
};

TEST_F(PinchTest, ReportsPastTheThresholdThenEveryStep)
{
    Touch(MessageType::TouchMove, 560, 300, 1);  // 60 pixels: 0.046875 of the diagonal
    EXPECT_EQ(rec->Joined(), "");
    Touch(MessageType::TouchMove, 600, 300, 1);  // 100 pixels from the start
    // Each fraction is the change in finger distance over 1280, the diagonal implied by the
    // comment above. 100 / 1280 = 0.078125 passes the threshold, while 60 / 1280 did not.
    EXPECT_EQ(rec->Joined(), "OnPinchMod(0.0781250)");
    rec->Clear();
    Touch(MessageType::TouchMove, 590, 300, 1);
    // Past the threshold each step reports the change since the last one: −10 / 1280 = −0.0078125.
    EXPECT_EQ(rec->Joined(), "OnPinchMod(-0.0078125)");

    // A third finger while two are tracked is ignored and logged.
    Touch(MessageType::TouchStart, 700, 300, 2);
    EXPECT_TRUE(m_log.HasLine("Ignoring finger, already tracking two"));

    // Lifting the second finger ends the pinch: the threshold applies again.
    rec->Clear();
    Touch(MessageType::TouchEnd, 590, 300, 1);
    Touch(MessageType::TouchStart, 500, 300, 1);
    // The new pair starts 100 apart again. A change of 40 / 1280 = 0.03125 is under the threshold,
    // so nothing is reported.
    Touch(MessageType::TouchMove, 540, 300, 1);
    EXPECT_EQ(rec->Joined(), "");
}

TEST_F(PinchTest, SecondFingerOutsideIsNotTracked)
{
    Touch(MessageType::TouchEnd, 500, 300, 1);
    Touch(MessageType::TouchStart, 500, 740, 1);  // below the 700-high box and its padding
    // A second finger that lands outside the box is never tracked, so its move makes no pinch.
    Touch(MessageType::TouchMove, 800, 740, 1);
    EXPECT_EQ(rec->Joined(), "");
    // A third finger is free to become the second.
    Touch(MessageType::TouchStart, 500, 300, 2);
    // Finger 2 moves onto finger 0's x, taking the distance from 100 to 0: −100 / 1280 =
    // −0.078125.
    Touch(MessageType::TouchMove, 400, 300, 2);
    EXPECT_EQ(rec->Joined(), "OnPinchMod(-0.0781250)");
}

TEST_F(PinchTest, NothingWhileTheScreenHasNoSize)
{
    // A 0×0 screen leaves no diagonal to divide by, and the move is not reported.
    SetScreenSizeAndOrientation(0, 0, 3);
    Touch(MessageType::TouchMove, 800, 300, 1);
    EXPECT_EQ(rec->Joined(), "");
}
