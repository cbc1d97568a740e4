/*
 * Tests InterpolateComponent by attaching components to a box entity and stepping the app with
 * Frame, reading the interpolated variable after each step. The tests cover the finish actions,
 * the play-count limit, restarts through duration_ms, the paused game clock, the value set on
 * finish, mismatched target kinds and targets on a sibling component. Under the address sanitizer
 * they also show that a running animation allocates nothing. Start sets the component's variables
 * in a fixed order ending with duration_ms, since assigning it starts the run and logs an error
 * when var_name is not yet set.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "vantor/gui/InterpolateComponent.h"

#if defined(__SANITIZE_ADDRESS__)
// The malloc hooks come from the address sanitizer runtime: GCC signals it with
// __SANITIZE_ADDRESS__ and Clang through __has_feature.
#define VANTOR_COUNT_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_COUNT_ALLOCATIONS 1
#endif
#endif
#if VANTOR_COUNT_ALLOCATIONS
// From the sanitizer runtime's allocator interface.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

// Counts allocations while g_countAllocations is set, to show that a running animation allocates nothing.
namespace
{
// Set only around the call being measured, so allocations made by the test itself or by the app's
// frames are not counted.
bool g_countAllocations = false;
size_t g_allocations = 0;
#if VANTOR_COUNT_ALLOCATIONS
// Runs on every allocation once the hooks are installed, and only bumps a counter.
void OnMalloc(const volatile void*, size_t)
{
    if (g_countAllocations)
        g_allocations++;
}
// The hook interface needs a free hook as well; frees are not counted.
void OnFree(const volatile void*) {}
#endif
}  // namespace

namespace
{
using Finish = InterpolateComponent::FinishAction;

class InterpolateTest : public GuiAppTest
{
protected:
    void SetUp() override
    {
        GuiAppTest::SetUp();
        entity = AddBox(Root(), "box", 0, 0, 10, 10);
        entity->GetVar("alpha")->Assign(0.0f);
        Frame(0);
    }

    // A linear run on the system clock unless told otherwise.
    InterpolateComponent* Start(const std::string& var, const Variant& target, uint32_t durationMs, uint32_t onFinish,
                                uint32_t timing = 0, const std::string& componentName = "")
    {
        // The target is copied into the component as a whole Variant, so a target of another kind
        // than the variable reaches it unchanged.
        auto* c = new InterpolateComponent();
        entity->AttachComponent(c);
        if (!componentName.empty())
            c->GetVar("component_name")->Assign(componentName);
        c->GetVar("var_name")->Assign(var);
        c->GetVar("timingSystem")->Assign(timing);
        *c->GetVar("target") = target;
        // Linear interpolation makes the value proportional to the elapsed time: 50 ms of a 100 ms
        // run gives 0.5.
        c->GetVar("interpolation")->Assign(uint32_t(Variant::Interpolation::Linear));
        c->GetVar("on_finish")->Assign(onFinish);
        c->GetVar("duration_ms")->Assign(durationMs);
        return c;
    }
    float Alpha() { return entity->GetVar("alpha")->GetFloat(); }
    // A component "meter" on the entity with its own Float "level" at 0.
    EntityComponent* AddMeter()
    {
        auto* meter = new EntityComponent();
        meter->SetName("meter");
        entity->AttachComponent(meter);
        meter->GetVar("level")->Assign(0.0f);
        return meter;
    }
    bool Attached(EntityComponent* c)
    {
        for (EntityComponent* each : entity->GetComponents())
            if (each == c)
                return true;
        return false;
    }

    Entity* entity = nullptr;
};

TEST_F(InterpolateTest, FinishActions)
{
    struct Case
    {
        uint32_t onFinish;
        float atEnd;
        uint32_t playCountAtEnd;
        bool attachedAtEnd;
        float halfAfterEnd;
        size_t errors;
    };
    // Each run goes from 0 to 1 in 100 ms and is read at 0, 50, 100 and 150 ms. Remove detaches at
    // the end. PingPong turns back, so 150 ms gives 0.5. Loop starts over, so the end reads 0 and
    // 150 ms reads 0.5. Stop holds 1. Action 7 holds 1 and logs an error on each of the two
    // updates from the end onwards.
    const std::vector<Case> cases = {
        {0, 1.0f, 0, false, 1.0f, 0},  // Remove
        {1, 1.0f, 1, true, 0.5f, 0},   // PingPong: back half-way
        {2, 0.0f, 1, true, 0.5f, 0},   // Loop: from the start again
        {3, 1.0f, 0, true, 1.0f, 0},   // Stop
        {7, 1.0f, 1, true, 1.0f, 2},   // unknown: reported on every update
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("on_finish " + std::to_string(c.onFinish));
        m_log.Clear();
        entity->GetVar("alpha")->Assign(0.0f);
        InterpolateComponent* ic = Start("alpha", Variant(1.0f), 100, c.onFinish);
        // A zero-length frame leaves the value at its start, 0.
        Frame(0);
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);
        Frame(50);
        EXPECT_FLOAT_EQ(Alpha(), 0.5f);
        const bool attachedMid = Attached(ic);
        EXPECT_TRUE(attachedMid);
        Frame(50);
        EXPECT_FLOAT_EQ(Alpha(), c.atEnd);
        EXPECT_EQ(Attached(ic), c.attachedAtEnd);
        if (c.attachedAtEnd)
        {
            EXPECT_EQ(ic->GetVar("playCount")->GetUint32(), c.playCountAtEnd);
        }
        Frame(50);
        EXPECT_FLOAT_EQ(Alpha(), c.halfAfterEnd);
        EXPECT_EQ(m_log.Count("ERROR: Unknown OnFinish type"), c.errors);
        if (Attached(ic))
            entity->DetachComponent(ic, true);
    }
}

// The play-count limit ends a ping-pong in the first update of its third run, also when a run is shorter
// than a frame.
TEST_F(InterpolateTest, DeleteAfterPlayCount)
{
    // At 100 ms there are two 50 ms frames per run, so after four frames two runs are done, alpha
    // is back at 0 and playCount is 2; the next 50 ms frame enters the third run and removes the
    // component. At 10 ms each 50 ms frame ends a run, so two frames reach the same state and a 5
    // ms frame removes it.
    for (uint32_t duration : {100u, 10u})
    {
        SCOPED_TRACE("duration " + std::to_string(duration));
        entity->GetVar("alpha")->Assign(0.0f);
        InterpolateComponent* ic = Start("alpha", Variant(1.0f), duration, 1);
        ic->GetVar("deleteAfterPlayCount")->Assign(uint32_t(2));
        const int framesPerRun = duration == 100 ? 2 : 1;
        std::vector<float> seen;
        for (int frame = 0; frame < 2 * framesPerRun; frame++)
        {
            Frame(50);
            seen.push_back(Alpha());
        }
        EXPECT_FLOAT_EQ(seen.back(), 0.0f);
        EXPECT_TRUE(Attached(ic));
        EXPECT_EQ(ic->GetVar("playCount")->GetUint32(), 2u);
        Frame(duration == 100 ? 50 : 5);
        EXPECT_FALSE(Attached(ic));
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    }
}

TEST_F(InterpolateTest, Restarts)
{
    // A new duration while running restarts from the current value.
    InterpolateComponent* ic = Start("alpha", Variant(1.0f), 100, 0);
    Frame(50);
    // At 50 ms alpha is 0.5; the new duration restarts the run from 0.5 toward 1 over 100 ms, so
    // 50 ms later it reads 0.75.
    ic->GetVar("duration_ms")->Assign(uint32_t(100));
    Frame(50);
    EXPECT_FLOAT_EQ(Alpha(), 0.75f);

    // 0 freezes the value and keeps the component.
    ic->GetVar("duration_ms")->Assign(uint32_t(0));
    // After duration 0, 100 ms passes with the value still at 0.75.
    Frame(100);
    EXPECT_FLOAT_EQ(Alpha(), 0.75f);
    EXPECT_TRUE(Attached(ic));
    entity->DetachComponent(ic, true);

    // A restart while running backwards goes from the target back to the value copied at the restart.
    entity->GetVar("alpha")->Assign(0.0f);
    // The forward run ends at 1 after 100 ms and playCount becomes 1; 50 ms backwards gives 0.5.
    // The restart copies 0.5 but still runs backwards from the target: Frame(0) shows 1, then 0.75
    // and 0.5 after each 50 ms, with no further play counted.
    ic = Start("alpha", Variant(1.0f), 100, 1);
    Frame(100);
    Frame(50);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    ic->GetVar("duration_ms")->Assign(uint32_t(100));
    Frame(0);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    Frame(50);
    EXPECT_FLOAT_EQ(Alpha(), 0.75f);
    Frame(50);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    EXPECT_EQ(ic->GetVar("playCount")->GetUint32(), 1u);
}

TEST_F(InterpolateTest, GameClockStandsStillWhilePaused)
{
    // Timing 1 runs this box on the game clock. Start works on the member entity, so that member
    // is swapped to the second box for a run on the system clock (timing 0).
    Start("alpha", Variant(1.0f), 500, 0, 1);
    Entity* other = AddBox(Root(), "other", 0, 0, 1, 1);
    other->GetVar("alpha")->Assign(0.0f);
    Entity* keep = entity;
    entity = other;
    Start("alpha", Variant(1.0f), 500, 0, 0);
    entity = keep;
    for (int i = 0; i < 5; i++)
        Frame(20);
    const float gameBefore = Alpha();
    const float systemBefore = other->GetVar("alpha")->GetFloat();
    EXPECT_GT(gameBefore, 0.0f);
    // While paused, only the game-clock box must stand still; the system-clock box keeps moving.
    App()->GetGameTimer().SetPaused(true);
    for (int i = 0; i < 5; i++)
        Frame(20);
    EXPECT_FLOAT_EQ(Alpha(), gameBefore);
    EXPECT_GT(other->GetVar("alpha")->GetFloat(), systemBefore);
    App()->GetGameTimer().SetPaused(false);
    for (int i = 0; i < 5; i++)
        Frame(20);
    EXPECT_GT(Alpha(), gameBefore);
}

// The value to finish with is applied once: on Stop, on removal by its owner and when the entity dies.
TEST_F(InterpolateTest, SetValueOnFinish)
{
    // Every assignment to alpha is recorded, to count how often the finish value is applied.
    std::vector<float> assigned;
    entity->GetVar("alpha")->ChangeSignal().Connect([&assigned](Variant* v) { assigned.push_back(v->GetFloat()); });

    // With Stop, the end applies 0.25 instead of the target 1; detaching afterwards must not
    // assign again.
    InterpolateComponent* ic = Start("alpha", Variant(1.0f), 100, 3);
    ic->GetVar("set_value_on_finish")->Assign(0.25f);
    Frame(100);
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);
    assigned.clear();
    entity->DetachComponent(ic, true);
    EXPECT_TRUE(assigned.empty());

    ic = Start("alpha", Variant(1.0f), 100, 0);
    // The name lets DeleteComponentByName remove the component halfway, and that removal applies
    // 0.125.
    ic->SetName("ic_fade");
    ic->GetVar("set_value_on_finish")->Assign(0.125f);
    Frame(50);
    entity->DeleteComponentByName("ic_fade");
    EXPECT_FLOAT_EQ(Alpha(), 0.125f);

    ic = Start("alpha", Variant(1.0f), 100, 1);
    ic->GetVar("set_value_on_finish")->Assign(0.375f);
    Frame(50);
    assigned.clear();
    // Deleting the entity halfway through a ping-pong assigns the finish value exactly once.
    Root()->DetachChild(entity, true);
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_FLOAT_EQ(assigned[0], 0.375f);
}

TEST_F(InterpolateTest, TargetOfAnotherKindIsNeverAssigned)
{
    entity->GetVar("pos2d")->Assign(Vector2(10, 10));
    // A Float target for a Vector2 variable: the variable keeps its kind and value, the component
    // is gone after the two frames, and the error is logged only once.
    InterpolateComponent* ic = Start("pos2d", Variant(5.0f), 100, 0);
    Frame(50);
    Frame(60);
    EXPECT_EQ(entity->GetVar("pos2d")->GetKind(), Variant::Kind::Vector2);
    EXPECT_EQ(entity->GetVar("pos2d")->GetVector2(), Vector2(10, 10));
    EXPECT_FALSE(Attached(ic));
    EXPECT_EQ(m_log.Count("ERROR: InterpolateComponent Interpolate: target kind differs from var pos2d"), 1u);
}

// A variable of a sibling component: the component may go first; nothing of it is touched afterwards.
TEST_F(InterpolateTest, ComponentTarget)
{
    // The meter's level is animated as a variable of a sibling component, found by the name
    // "meter".
    EntityComponent* other = AddMeter();
    InterpolateComponent* ic = Start("level", Variant(1.0f), 100, 0, 0, "meter");
    ic->GetVar("set_value_on_finish")->Assign(0.5f);
    Frame(50);
    EXPECT_FLOAT_EQ(other->GetVar("level")->GetFloat(), 0.5f);
    // The meter is deleted halfway. The later frames pass the run's end without touching its
    // variable, and the component stays attached although its finish action is Remove.
    entity->DetachComponent(other, true);
    Frame(20);
    Frame(100);
    EXPECT_TRUE(Attached(ic));
    Root()->DetachChild(entity, true);

    // Errors: a missing component, and a duration before any variable.
    entity = AddBox(Root(), "second", 0, 0, 1, 1);
    m_log.Clear();
    auto* lost = new InterpolateComponent();
    entity->AttachComponent(lost);
    // Assigning duration_ms with no var_name only logs the error.
    lost->GetVar("duration_ms")->Assign(uint32_t(100));
    EXPECT_TRUE(m_log.HasLine("ERROR: Must set var_name before setting duration_ms, which starts the process"));
    // Naming a component the entity lacks logs an error as soon as var_name is set.
    lost->GetVar("component_name")->Assign("nope");
    lost->GetVar("var_name")->Assign("level");
    EXPECT_TRUE(
        m_log.HasLine("ERROR: InterpolateComponent Interpolate is unable to find component nope to set its var level"));

    // Pointing the component elsewhere forgets the component it targeted before.
    EntityComponent* meter = AddMeter();
    entity->GetVar("alpha")->Assign(0.0f);
    InterpolateComponent* moved = Start("level", Variant(1.0f), 100, 0, 0, "meter");
    // Clearing component_name and naming alpha retargets the entity's own variable; deleting the
    // meter afterwards has no effect, and the new duration takes alpha from 0 to 0.5 in 50 ms.
    moved->GetVar("component_name")->Assign("");
    moved->GetVar("var_name")->Assign("alpha");
    entity->DetachComponent(meter, true);
    moved->GetVar("duration_ms")->Assign(uint32_t(100));
    Frame(50);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
}

// A failed look-up keeps the variable of the component targeted before, and with it the watch on that
// component: once it is deleted the animation stops instead of writing into freed memory (ASan).
TEST_F(InterpolateTest, RepointedAtAMissingComponentStillWatchesTheOldOne)
{
    EntityComponent* meter = AddMeter();
    InterpolateComponent* ic = Start("level", Variant(1.0f), 100, 1, 0, "meter");
    Frame(50);
    EXPECT_FLOAT_EQ(meter->GetVar("level")->GetFloat(), 0.5f);

    m_log.Clear();
    // The look-up of "gauge" fails and the meter's level stays the target: 25 ms more at the 50 ms
    // point of a 100 ms run gives 0.75.
    ic->GetVar("component_name")->Assign("gauge");
    ic->GetVar("var_name")->Assign("level");
    EXPECT_TRUE(
        m_log.HasLine("ERROR: InterpolateComponent Interpolate is unable to find component gauge to set its var level"));
    Frame(25);
    EXPECT_FLOAT_EQ(meter->GetVar("level")->GetFloat(), 0.75f);

    // Once the meter is deleted, four frames must neither write its variable nor remove the
    // ping-pong component; a new duration then reports that no variable is set.
    entity->DetachComponent(meter, true);
    for (int i = 0; i < 4; i++)
        Frame(50);
    EXPECT_TRUE(Attached(ic));
    ic->GetVar("duration_ms")->Assign(uint32_t(100));
    EXPECT_TRUE(m_log.HasLine("ERROR: Must set var_name before setting duration_ms, which starts the process"));
}

TEST_F(InterpolateTest, RunningAnimationAllocatesNothing)
{
#if !VANTOR_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
#else
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
    // The entity is outside the app's tree and its OnUpdate is called by hand inside the counting
    // window, so the count covers just that call.
    Entity bare("bare");
    bare.GetVar("alpha")->Assign(0.0f);
    entity = &bare;
    // A 1000 ms ping-pong over thirty 50 ms frames (1500 ms) includes a turn, so the reversal is
    // measured too.
    Start("alpha", Variant(1.0f), 1000, 1);
    VariantList list;
    size_t allocations = 0;
    for (int i = 0; i < 30; i++)
    {
        // The clock is advanced outside the counting window; only the update itself is counted.
        Frame(50);
        g_allocations = 0;
        g_countAllocations = true;
        (*bare.GetFunction("OnUpdate"))(&list);
        g_countAllocations = false;
        allocations += g_allocations;
    }
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_EQ(allocations, 0u);
    // The counter does see allocations.
    g_allocations = 0;
    g_countAllocations = true;
    // A vector of 64 floats makes exactly one allocation, which shows that the hooks are live.
    std::vector<float> probe(64, 1.0f);
    g_countAllocations = false;
    EXPECT_EQ(g_allocations, 1u);
}

}  // namespace
