/*
 * Tests keyboard-driven GUI components by attaching one to an entity, setting its variables,
 * calling the entity's functions directly and counting the signals that come back. CallCounter
 * counts calls on a component's FunctionSignal. ArcadeRecorder logs every (key, state) pair the
 * app sends on onArcadeInput. Tests that need the app's root, raw keyboard or game timer run
 * inside a TestAppScope. The blink test moves a manual clock by hand, so each AdvanceManualClock
 * is followed by a GameTimer update before the component reads the time.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/gui/BlinkComponent.h"
#include "vantor/gui/CustomInputComponent.h"
#include "vantor/gui/EmitVirtualKeyComponentAdvanced.h"
#include "vantor/gui/FocusComponents.h"

namespace
{

struct CallCounter
{
    int calls = 0;
    // Each call bumps the count and also checks that the signal arrived with a list whose first
    // entry holds no value.
    void Hook(FunctionSignal* signal)
    {
        signal->Connect([this](VariantList* list) {
            calls++;
            EXPECT_TRUE(list && list->Get(0).IsNone());
        });
    }
};

using ArcadeEvents = std::vector<std::pair<uint32_t, uint32_t>>;

// Every (key, state) emitted on the app's onArcadeInput while alive.
struct ArcadeRecorder : SignalReceiver
{
    explicit ArcadeRecorder(BaseApp* app)
    {
        // The key is in slot 0 and the state in slot 1; the tests below expect 1 for a press and 0
        // for a release.
        Connect(app->onArcadeInput,
                [this](VariantList* list) { events.emplace_back(list->Get(0).GetUint32(), list->Get(1).GetUint32()); });
    }
    ArcadeEvents events;
};

}  // namespace

TEST(CustomInputComponent, MatchesTypedKeysByCodeOrLowByte)
{
    struct Case
    {
        uint32_t keycode;
        std::string keys;
        uint32_t disabled;
        uint32_t key;
        bool activates;
    };
    // A nonzero "keycode" must equal the typed key exactly, a nonempty "keys" string matches a key
    // by its code or its low byte, and with neither set any key activates; the last two rows show
    // that only "disabled" equal to 1 blocks.
    const std::vector<Case> cases = {
        {500000, "", 0, 500000, true},  // Escape types the Back key
        {500000, "", 0, 'a', false},   {500000, "", 0, 27, false}, {0, "yn", 0, 'y', true},
        {0, "yn", 0, 'n', true},       {0, "yn", 0, 0x179, true},  // low byte "y"
        {0, "yn", 0, 'z', false},      {0, " ", 0, 500000, true},  // Escape's low byte is a space
        {0, "", 0, 'q', true},                                     // neither set: every key
        {0, "", 0, 500019, true},      {0, "", 1, 'q', false},     {0, "", 2, 'q', true},  // only exactly 1 disables
    };
    // Each case builds its own entity and counter, so no activation carries over from an earlier
    // row.
    for (const Case& c : cases)
    {
        SCOPED_TRACE("keycode " + std::to_string(c.keycode) + " keys '" + c.keys + "' key " + std::to_string(c.key) +
                     " disabled " + std::to_string(c.disabled));
        Entity e("e");
        CustomInputComponent* input = new CustomInputComponent();
        input->GetVar("keycode")->Assign(c.keycode);
        input->GetVar("keys")->Assign(c.keys);
        input->GetVar("disabled")->Assign(c.disabled);
        e.AttachComponent(input);
        CallCounter activated;
        activated.Hook(input->GetFunction("OnActivated"));
        VariantList typed = CharInput(c.key);
        e.GetFunction("OnInput")->operator()(&typed);
        EXPECT_EQ(activated.calls, c.activates ? 1 : 0);
        // Touches never activate.
        VariantList touch = TouchInput(0, Vector2(0, 0), c.key);
        // Reusing the key as the touch's extra argument checks that even a matching value does not
        // activate through a touch: the count must stay where the typed key left it.
        e.GetFunction("OnInput")->operator()(&touch);
        EXPECT_EQ(activated.calls, c.activates ? 1 : 0);
    }
}

TEST(CustomInputComponent, ReleasesArriveOnlyThroughLinkedRawMessages)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    FocusInputComponent* focus = new FocusInputComponent();
    root->AttachComponent(focus);
    Entity* menu = root->AddChild(new Entity("menu"));
    CustomInputComponent* input = new CustomInputComponent();
    input->GetVar("keycode")->Assign(uint32_t(13));
    menu->AttachComponent(input);
    CallCounter released, activated;
    released.Hook(input->GetFunction("OnReleased"));
    activated.Hook(input->GetFunction("OnActivated"));

    // The raw message is key, pressed flag, then two zero values; a pressed flag of 0 is a
    // release.
    auto raw = [&](uint32_t key, uint32_t pressed) {
        VariantList list(Variant(key), Variant(pressed), Variant(uint32_t(0)), Variant(uint32_t(0)));
        app->onRawKeyboard(&list);
    };
    // Before LinkRawMessages is called on the root's focus component, a matching release does not
    // reach the component.
    raw(13, 0);
    EXPECT_EQ(released.calls, 0);

    focus->GetVariantDB()->CallFunctionIfPresent("LinkRawMessages", nullptr);
    // After linking, a press of the matching key is still not a release, and a release of key 14
    // does not match keycode 13.
    raw(13, 1);
    EXPECT_EQ(released.calls, 0);
    raw(14, 0);
    EXPECT_EQ(released.calls, 0);
    raw(13, 0);
    EXPECT_EQ(released.calls, 1);
    // A raw release fires OnReleased only; OnActivated stays at zero.
    EXPECT_EQ(activated.calls, 0);
}

TEST(EmitVirtualKeyComponentAdvanced, PressesWhileOverAndAlwaysReleases)
{
    TestAppScope app;
    ArcadeRecorder arcade(app.Get());
    Entity* control = app->GetEntityRoot()->AddChild(new Entity("punch"));
    EmitVirtualKeyComponentAdvanced* emit = new EmitVirtualKeyComponentAdvanced();
    emit->GetVar("keycode")->Assign(uint32_t(500014));
    control->AttachComponent(emit);

    // OverStart sends state 1 and OverEnd sends state 0 for the component's keycode.
    control->GetFunction("OnOverStart")->operator()(nullptr);
    control->GetFunction("OnOverEnd")->operator()(nullptr);
    EXPECT_EQ(arcade.events, (ArcadeEvents{{500014, 1}, {500014, 0}}));

    // Disabled: no press, but a release still goes out.
    arcade.events.clear();
    // With "disabled" at 1 the press is dropped, but the release is still sent.
    emit->GetVar("disabled")->Assign(uint32_t(1));
    control->GetFunction("OnOverStart")->operator()(nullptr);
    control->GetFunction("OnOverEnd")->operator()(nullptr);
    EXPECT_EQ(arcade.events, (ArcadeEvents{{500014, 0}}));
}

TEST(EmitVirtualKeyComponentAdvanced, ControlDeletedWhileHeldReleasesItsKey)
{
    TestAppScope app;
    ArcadeRecorder arcade(app.Get());
    Entity* root = app->GetEntityRoot();
    auto addControl = [&](uint32_t key) {
        Entity* control = root->AddChild(new Entity("control"));
        EmitVirtualKeyComponentAdvanced* emit = new EmitVirtualKeyComponentAdvanced();
        emit->GetVar("keycode")->Assign(key);
        control->AttachComponent(emit);
        return control;
    };
    Entity* held = addControl(500056);
    Entity* idle = addControl(500014);
    held->GetFunction("OnOverStart")->operator()(nullptr);
    // Deleting the held control has to send its release. The idle control was never pressed, so
    // deleting it adds nothing, and the expected list holds only the held key's two events.
    root->DetachChild(held, true);
    root->DetachChild(idle, true);
    EXPECT_EQ(arcade.events, (ArcadeEvents{{500056, 1}, {500056, 0}}));
}

TEST(BlinkComponent, TogglesAtOnceThenEveryPeriodOnThePreferredClock)
{
    TestAppScope app;
    GameTimer& timer = app->GetGameTimer();
    // Steady 20 ms frames first, so each frame moves the game clock by 20 ms.
    for (int i = 0; i < 20; i++)
    {
        // Twenty steady frames come first, so each later Update moves the game tick by exactly 20
        // ms.
        AdvanceManualClock(20);
        timer.Update();
    }
    Entity e("blinker");
    e.AttachComponent(new BlinkComponent());
    // A new BlinkComponent starts visible, with a 300 ms period.
    EXPECT_EQ(e.GetVar("visible")->GetUint32(), 1u);
    EXPECT_EQ(e.GetVar("blinkSpeedMS")->GetUint32(), 300u);

    std::vector<uint32_t> toggles;
    uint32_t last = e.GetVar("visible")->GetUint32();
    // Each toggle's game tick is recorded, and the first update may toggle at once. A hundred 20
    // ms frames cover 2000 ms, enough for at least six toggles at about 320 ms each.
    for (int frame = 0; frame < 100; frame++)
    {
        e.GetFunction("OnUpdate")->operator()(nullptr);
        if (e.GetVar("visible")->GetUint32() != last)
        {
            last = e.GetVar("visible")->GetUint32();
            toggles.push_back(timer.GetGameTick());
        }
        AdvanceManualClock(20);
        timer.Update();
    }
    ASSERT_GE(toggles.size(), 6u);
    for (size_t i = 1; i < toggles.size(); i++)
    {
        SCOPED_TRACE(i);
        // With 20 ms frames, the first frame that passes 300 ms comes at most 20 ms late, so each
        // gap must be above 300 and at most 320.
        EXPECT_GT(toggles[i] - toggles[i - 1], 300u);
        EXPECT_LE(toggles[i] - toggles[i - 1], 320u);
    }
    // "visible" starts at 1 and flips on each toggle, so an even toggle count leaves it at 1.
    EXPECT_EQ(toggles.size() % 2 == 0 ? 1u : 0u, e.GetVar("visible")->GetUint32());

    // While the game timer is paused its clock stands still; the blink goes on by the system clock.
    timer.SetPaused(true);
    // The game tick is saved so the test can show it stays frozen through 40 paused frames.
    const uint32_t gameTick = timer.GetGameTick();
    int pausedToggles = 0;
    for (int frame = 0; frame < 40; frame++)
    {
        AdvanceManualClock(20);
        timer.Update();
        const uint32_t before = e.GetVar("visible")->GetUint32();
        e.GetFunction("OnUpdate")->operator()(nullptr);
        pausedToggles += e.GetVar("visible")->GetUint32() != before ? 1 : 0;
    }
    EXPECT_EQ(timer.GetGameTick(), gameTick);
    // The 40 frames are 800 ms of system time, which is at least two 300 ms periods.
    EXPECT_GE(pausedToggles, 2);
}
