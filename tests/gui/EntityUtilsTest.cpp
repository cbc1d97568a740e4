/*
 * Drives the entity animation helpers (fades, slides, moves, resizes, scales, bobs, bumps, delayed
 * deletion and image frames) against one box, with the game timer paused. The helpers work by
 * attaching named components and posting delayed messages on the System timing. The tests
 * therefore count components by name, and count pending messages, to see what a call left behind.
 * Frame takes a step in milliseconds, and each expected value is worked out from a call's delay
 * and duration against the running sum of these steps.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/OverlayRenderComponent.h"

namespace
{
using Ease = Variant::Interpolation;

// The game timer is paused, so the preferred clock is the exact system clock.
class EntityUtilsTest : public GuiAppTest
{
protected:
    // Every test starts from the box at (100, 50), 40 x 20, with alpha 1 and scale (1, 1) assigned
    // explicitly, because the fade and scale helpers start from the current values of these
    // variables.
    void SetUp() override
    {
        GuiAppTest::SetUp();
        App()->GetGameTimer().SetPaused(true);
        entity = AddBox(Root(), "box", 100, 50, 40, 20);
        entity->GetVar("alpha")->Assign(1.0f);
        entity->GetVar("scale2d")->Assign(Vector2(1, 1));
        Frame(0);
    }
    // Counts the components whose name matches exactly; a name can appear more than once, which is
    // how overlapping animations are told apart from replaced ones.
    size_t Count(const std::string& name)
    {
        size_t n = 0;
        for (EntityComponent* c : entity->GetComponents())
            n += c->GetName() == name ? 1 : 0;
        return n;
    }
    float Alpha() { return entity->GetVar("alpha")->GetFloat(); }
    Vector2 Pos() { return entity->GetVar("pos2d")->GetVector2(); }
    Vector2 Scale() { return entity->GetVar("scale2d")->GetVector2(); }
    // Messages still queued on the System timing, which every helper call here uses; a count that
    // stays the same shows that a call posted nothing.
    size_t Pending() { return MessageManagerInstance()->GetPendingCount(TimingSystem::System); }

    Entity* entity = nullptr;
};

// The last argument of FadeEntityTo decides overlap. With false, a second call replaces the
// running "ic_fade", so one remains and the alpha ends at the later target, 0.2. With true, both
// run and the alpha ends at the later one's 0.8 after 100 ms. Either way the fade components are
// gone at the end.
TEST_F(EntityUtilsTest, NamedFadesReplaceUnnamedOnesOverlap)
{
    FadeEntityTo(entity, false, 0.5f, 100, 0, false);
    FadeEntityTo(entity, false, 0.2f, 100, 0, false);
    EXPECT_EQ(Count("ic_fade"), 1u);
    Frame(100);
    EXPECT_FLOAT_EQ(Alpha(), 0.2f);
    EXPECT_EQ(Count("ic_fade"), 0u);

    FadeEntityTo(entity, false, 0.2f, 100, 0, true);
    FadeEntityTo(entity, false, 0.8f, 100, 0, true);
    EXPECT_EQ(Count("ic_fade"), 2u);
    Frame(100);
    EXPECT_FLOAT_EQ(Alpha(), 0.8f);
    EXPECT_EQ(Count("ic_fade"), 0u);

    // Fade-outs and fade-ins run beside a named fade.
    FadeEntityTo(entity, false, 0.5f, 300, 0, false);
    // Fade-outs and fade-ins attach under "Interpolate". The second non-overlapping FadeEntityTo
    // therefore replaces only the first "ic_fade" and leaves them both running: two "Interpolate"
    // and one "ic_fade".
    FadeEntityOut(entity, false, 300, 0, TimingSystem::System);
    FadeEntityIn(entity, false, 300, 0, 1.0f, TimingSystem::System);
    FadeEntityTo(entity, false, 0.5f, 300, 0, false);
    EXPECT_EQ(Count("Interpolate"), 2u);
    EXPECT_EQ(Count("ic_fade"), 1u);
}

// A recursive fade replaces the fades its descendants already run, even when the entity's own may overlap.
TEST_F(EntityUtilsTest, RecursiveFadeReplacesTheFadesOfDescendants)
{
    Entity* child = AddBox(entity, "child", 0, 0, 1, 1);
    Entity* grandchild = AddBox(child, "grandchild", 0, 0, 1, 1);
    auto fades = [](Entity* e) {
        size_t n = 0;
        for (EntityComponent* c : e->GetComponents())
            n += c->GetName() == "ic_fade" ? 1 : 0;
        return n;
    };
    // Each of the three first gets its own 1000 ms fade, so the recursive call has something to
    // replace.
    for (Entity* e : {entity, child, grandchild})
    {
        e->GetVar("alpha")->Assign(1.0f);
        FadeEntityTo(e, false, 0.9f, 1000, 0, false);
    }
    // With overlap allowed, the entity keeps its old fade beside the new one (2), while child and
    // grandchild each lose theirs (1 each). After 200 ms the new fades have finished, and only the
    // entity's 1000 ms fade is left.
    FadeEntityTo(entity, true, 0.2f, 100, 0, true);
    EXPECT_EQ(fades(entity), 2u);
    EXPECT_EQ(fades(child), 1u);
    EXPECT_EQ(fades(grandchild), 1u);
    Frame(100);
    Frame(100);
    EXPECT_FLOAT_EQ(child->GetVar("alpha")->GetFloat(), 0.2f);
    EXPECT_FLOAT_EQ(grandchild->GetVar("alpha")->GetFloat(), 0.2f);
    EXPECT_EQ(fades(child), 0u);
    EXPECT_EQ(fades(grandchild), 0u);
    EXPECT_EQ(fades(entity), 1u);
}

// Durations and delays differ in every call, so a swapped pair of arguments shows.
TEST_F(EntityUtilsTest, DelayedStart)
{
    // The child starts opaque, so its 0.0 at 150 ms shows that the recursive fade-in set it to
    // zero as well.
    Entity* child = AddBox(entity, "child", 0, 0, 1, 1);
    child->GetVar("alpha")->Assign(1.0f);
    // The duration is 100 ms after a 200 ms delay. The alpha drops to 0 at once and stays there
    // until 200 ms. It reaches 0.5 at 250 ms (150 + 50 + 50) and 1.0 at 300 ms.
    FadeEntityIn(entity, true, 100, 200, 1.0f, TimingSystem::System);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Count("Interpolate"), 1u);
    Frame(150);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(child->GetVar("alpha")->GetFloat(), 0.0f);
    Frame(50);
    Frame(50);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);  // SmoothStep half-way
    Frame(50);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(child->GetVar("alpha")->GetFloat(), 1.0f);
    EXPECT_EQ(Count("Interpolate"), 0u);
}

// Every case uses a 100 ms delay and a 200 ms duration. The value holds at 100 ms, sits at the
// midpoint of start and end at 200 ms, and reaches the end at 300 ms; for the slide out that
// midpoint is (100 + 1024) / 2 = 562.
TEST_F(EntityUtilsTest, Endpoints)
{
    struct Case
    {
        const char* name;
        void (*start)(Entity*);
        Vector2 now;      // "pos2d" or "scale2d" right after the call
        Vector2 halfway;  // after delay + half the duration (all Linear unless noted)
        Vector2 end;
        const char* var;
    };
    // The move and resize helpers take the easing before the delay, while the scale helpers take
    // the delay before the easing. The slide in starts at 100 - 1024 = -924. Only the pair (-1,
    // -1) starts from the current scale; (-1, 2) starts exactly there.
    const std::vector<Case> cases = {
        {"slide out",
         [](Entity* e) { SlideEntityAcrossScreen(e, false, 200, 100); },
         {100, 50},
         {562, 50},
         {1024, 50},
         "pos2d"},
        {"slide in",
         [](Entity* e) { SlideEntityAcrossScreen(e, true, 200, 100); },
         {-924, 50},
         {-412, 50},
         {100, 50},
         "pos2d"},
        {"move in from offset",
         [](Entity* e) { MoveEntityInFromOffset(e, 30, -40, 200, Ease::Linear, 100); },
         {130, 10},
         {115, 30},
         {100, 50},
         "pos2d"},
        {"move to",
         [](Entity* e) { MoveEntityTo(e, Vector2(200, 150), 200, Ease::Linear, 100); },
         {100, 50},
         {150, 100},
         {200, 150},
         "pos2d"},
        {"move by",
         [](Entity* e) { MoveEntityBy(e, 20, 40, 200, Ease::Linear, 100); },
         {100, 50},
         {110, 70},
         {120, 90},
         "pos2d"},
        {"resize",
         [](Entity* e) { ResizeEntityTo(e, Vector2(80, 60), 200, Ease::Linear, 100); },
         {40, 20},
         {60, 40},
         {80, 60},
         "size2d"},
        {"scale from current",
         [](Entity* e) { ScaleEntityTo(e, -1, -1, Vector2(2, 3), 200, 100, Ease::Linear); },
         {1, 1},
         {1.5f, 2},
         {2, 3},
         "scale2d"},
        {"scale from (-1, 2)",
         [](Entity* e) { ScaleEntityTo(e, -1, 2, Vector2(1, 4), 200, 100, Ease::Linear); },
         {-1, 2},
         {0, 3},
         {1, 4},
         "scale2d"},
        {"scale uniform",
         [](Entity* e) { ScaleEntityUniform(e, 0.5f, 1.5f, 200, 100, Ease::Linear); },
         {0.5f, 0.5f},
         {1, 1},
         {1.5f, 1.5f},
         "scale2d"},
    };
    // Position, size and scale are reset before each case because the previous case left its end
    // values. Each case must leave no components behind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        entity->GetVar("pos2d")->Assign(Vector2(100, 50));
        entity->GetVar("size2d")->Assign(Vector2(40, 20));
        entity->GetVar("scale2d")->Assign(Vector2(1, 1));
        c.start(entity);
        EXPECT_EQ(entity->GetVar(c.var)->GetVector2(), c.now);
        Frame(100);
        EXPECT_EQ(entity->GetVar(c.var)->GetVector2(), c.now);
        Frame(100);
        EXPECT_EQ(entity->GetVar(c.var)->GetVector2(), c.halfway);
        Frame(100);
        EXPECT_EQ(entity->GetVar(c.var)->GetVector2(), c.end);
        EXPECT_TRUE(entity->GetComponents().empty());
    }
}

TEST_F(EntityUtilsTest, BobAndBump)
{
    // A bump ignored while bobbing; a second bob starts from the rest position, not from where the first was.
    StartEntityBob(entity, -10, 30, 100);
    // The bob waits 30 ms and then moves y towards 40 over 100 ms, so after 30 + 50 ms it is
    // half-way, at 45.
    Frame(30);
    Frame(50);
    EXPECT_EQ(Pos(), Vector2(100, 45));
    // A bump on a bobbing entity adds nothing: the only "ic_bob" is still the bob, whose
    // deleteAfterPlayCount is 0.
    BumpEntity(entity, -20, 0, 100);
    EXPECT_EQ(Count("ic_bob"), 1u);
    EXPECT_EQ(entity->FindComponentByName("ic_bob")->GetVar("deleteAfterPlayCount")->GetUint32(), 0u);
    // Restarting the bob with no delay puts y back at its rest value of 50 at once and replaces
    // the component. After a full 100 ms the new bob has reached 40.
    StartEntityBob(entity, -10, 0, 100);
    EXPECT_EQ(Pos(), Vector2(100, 50));
    EXPECT_EQ(Count("ic_bob"), 1u);
    Frame(100);
    EXPECT_EQ(Pos(), Vector2(100, 40));
    Frame(50);
    // Deleting the bob component returns the entity to its rest position, even mid-swing.
    entity->DeleteComponentByName("ic_bob");
    EXPECT_EQ(Pos(), Vector2(100, 50));

    // A bump makes one trip and removes itself.
    BumpEntity(entity, -10, 30, 100);
    // After its 30 ms delay the bump goes out over 100 ms (45 half-way, 40 at the far end), then
    // comes back over another 100 ms to 50. It is gone one frame later, without moving the entity.
    Frame(30);
    Frame(50);
    EXPECT_EQ(Pos(), Vector2(100, 45));
    Frame(50);
    EXPECT_EQ(Pos(), Vector2(100, 40));
    Frame(100);
    EXPECT_EQ(Pos(), Vector2(100, 50));
    Frame(10);
    EXPECT_EQ(Count("ic_bob"), 0u);
    EXPECT_EQ(Pos(), Vector2(100, 50));
}

TEST_F(EntityUtilsTest, DelayedRemoval)
{
    bool deleted = false;
    entity->GetDestroyedSignal().Connect([&deleted](Entity*) { deleted = true; });
    // A 500 ms fade follows a 200 ms delay. At 699 ms the entity is nearly transparent but still
    // alive, and the deletion happens at exactly 700 ms.
    FadeOutAndDeleteEntity(entity, false, 500, 200, TimingSystem::System);
    Frame(200);
    Frame(499);
    EXPECT_FALSE(deleted);
    EXPECT_LT(Alpha(), 0.01f);
    Frame(1);
    EXPECT_TRUE(deleted);

    Entity* other = AddBox(Root(), "other", 0, 0, 1, 1);
    DeleteEntityLater(other, 0, TimingSystem::System);
    // The entity is marked at once. A second request for it, and requests for a null entity, post
    // no further message.
    EXPECT_TRUE(other->IsMarkedForDeletion());
    const size_t pending = Pending();
    DeleteEntityLater(other, 0, TimingSystem::System);
    EXPECT_EQ(Pending(), pending);
    DeleteEntityLater(nullptr, 10, TimingSystem::System);
    FadeOutAndDeleteEntity(nullptr, true, 10, 0, TimingSystem::System);
    EXPECT_EQ(Pending(), pending);
}

// A zoom replaced before its delay ran out never starts: its delayed start is dropped with it.
TEST_F(EntityUtilsTest, DelayedZoomReplacedBeforeItStarts)
{
    // The first zoom is still waiting out its 200 ms delay when the undelayed second zoom replaces
    // it 50 ms in. 500 ms later, well past the first zoom's end at 300 ms, the scale is the
    // second's 2 and nothing is left queued.
    ScaleEntityTo(entity, -1, -1, Vector2(3, 3), 100, 200, Ease::Linear);
    Frame(50);
    ScaleEntityTo(entity, -1, -1, Vector2(2, 2), 100, 0, Ease::Linear);
    EXPECT_EQ(Count("ic_scale"), 1u);
    for (int i = 0; i < 5; i++)
        Frame(100);
    EXPECT_EQ(Scale(), Vector2(2, 2));
    EXPECT_EQ(Count("ic_scale"), 0u);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(EntityUtilsTest, ImageFrames)
{
    // Without an image component there is nothing to set or post.
    SetEntityImageFrame(entity, 100, 1, 2);
    // With no image component, SetupEntityImageFrames returns null.
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(SetupEntityImageFrames(entity, 2, 1, 1, -1), nullptr);

    auto* overlay = new OverlayRenderComponent();
    entity->AttachComponent(overlay);
    // A looping "ic_anim" interpolation is started so the test can see what a frame change does to
    // it: after the delay, its duration_ms is 0.
    auto* anim = StartEntityInterpolation(entity, "ic_anim", "alpha", Variant(0.0f), 1000, 0, Ease::Linear,
                                          InterpolateComponent::FinishAction::Loop, TimingSystem::System);
    // With a 100 ms delay the call posts three messages and changes nothing yet. After 100 ms,
    // frameX, frameY and the animation's duration have all been set.
    SetEntityImageFrame(entity, 100, 1, 2);
    EXPECT_EQ(Pending(), 3u);
    EXPECT_EQ(overlay->GetVar("frameX")->GetUint32(), 0u);
    Frame(100);
    EXPECT_EQ(overlay->GetVar("frameX")->GetUint32(), 1u);
    EXPECT_EQ(overlay->GetVar("frameY")->GetUint32(), 2u);
    EXPECT_EQ(anim->GetVar("duration_ms")->GetUint32(), 0u);

    // With no delay the frame is set at once.
    SetEntityImageFrame(entity, 0, 3, 4);
    EXPECT_EQ(overlay->GetVar("frameX")->GetUint32(), 3u);
    EXPECT_EQ(overlay->GetVar("frameY")->GetUint32(), 4u);
}

}  // namespace
