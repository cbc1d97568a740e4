/*
 * Drives an ArcadeInputComponent on a child of the test root through raw key events, trackball
 * motion, direct direction calls and a gamepad, and records what it emits. Each arcade event on
 * the app's onArcadeInput signal is kept as a "key:state" string, and CharTyped messages on
 * onInput are kept apart as key codes. Bindings come from the support helper or the component's
 * own AddKeyBinding function, and each test compares the recorded vectors with expected tables
 * after each input. Connections made in SetUp are cut in TearDown before the base fixture tears
 * down.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/gamepad/Gamepad.h"
#include "vantor/gui/ArcadeInputComponent.h"

namespace
{
// Keys used by the tables below.
const uint32_t kJump = VirtualKey::Jump;
const uint32_t kPunch = VirtualKey::Action;
const uint32_t kF = WinKey::F;

// Concrete Gamepad whose Init reports success and whose Kill does nothing, so the tests use the
// base class's button and direction handling without a device.
class StubPad : public Gamepad
{
public:
    bool Init() override { return true; }
    void Kill() override {}
};
}  // namespace

// Arcade events ("key:state") from the app's signal and, separately, the character events of onInput.
class ArcadeInputTest : public GuiAppTest
{
protected:
    // The component is attached before the signal handlers are connected; both handlers capture
    // this, so they must be disconnected before the fixture goes away.
    void SetUp() override
    {
        GuiAppTest::SetUp();
        m_entity = Root()->AddChild(new Entity("InputMenu"));
        m_arcade = new ArcadeInputComponent();
        m_entity->AttachComponent(m_arcade);
        m_connections.push_back(App()->onArcadeInput.Connect([this](VariantList* l) { events.push_back(Event(l)); }));
        m_connections.push_back(App()->onInput.Connect([this](VariantList* l) {
            // onInput carries several message types with the type as a float in entry 0; only
            // CharTyped messages are kept, with the key taken from entry 2.
            if (l->Get(0).GetFloat() == float(MessageType::CharTyped))
                typed.push_back(l->Get(2).GetUint32());
        }));
    }
    // Disconnecting first means no handler that captures this fixture can run during or after the
    // base class teardown.
    void TearDown() override
    {
        for (SignalConnection& c : m_connections)
            c.disconnect();
        GuiAppTest::TearDown();
    }
    // Entry 0 is the key and entry 1 the state, so a press of 'L' (76) becomes "76:1".
    static std::string Event(VariantList* l)
    {
        return std::to_string(l->Get(0).GetUint32()) + ":" + std::to_string(l->Get(1).GetUint32());
    }
    // Builds the list onRawKeyboard expects: key, pressed (1 down, 0 up), a zero third entry and
    // the modifier bits; the tables use 1 for Ctrl and 5 for Ctrl+Shift.
    void Raw(uint32_t key, uint32_t pressed, uint32_t modifiers = 0)
    {
        VariantList list(key, pressed, uint32_t(0), modifiers);
        App()->onRawKeyboard(&list);
    }
    // raw makes the component re-send the output through onRawKeyboard, as
    // SendRawChainsAndStopsCycles shows; mask 0 accepts any modifiers.
    void Bind(const std::string& name, uint32_t in, uint32_t out, bool raw = false, uint32_t mask = 0)
    {
        AddKeyBindingToComponent(m_arcade, name, in, out, raw, mask);
    }
    // Order is left, right, up, down, as GetDirectionKeyStates fills them.
    std::vector<bool> Down() const
    {
        bool l, r, u, d;
        m_arcade->GetDirectionKeyStates(l, r, u, d);
        return {l, r, u, d};
    }
    // Entry 0 is zero and entry 1 carries the motion as a Vector2.
    void Trackball(float x, float y)
    {
        VariantList list(uint32_t(0), Vector2(x, y));
        App()->onTrackball(&list);
    }

    Entity* m_entity = nullptr;
    ArcadeInputComponent* m_arcade = nullptr;
    // Every connection made here or inside a test goes in this list so TearDown can cut it.
    std::vector<SignalConnection> m_connections;
    // Arcade events as "key:state" strings, in arrival order.
    std::vector<std::string> events;
    // Key codes of CharTyped messages only.
    std::vector<uint32_t> typed;
};

// The cases run in order against one component and share its held state, so the second Left press
// finds the key already down and emits nothing. Direction outputs type no character, while other
// outputs type one on press only.
TEST_F(ArcadeInputTest, BindingsTable)
{
    Bind("Left", VirtualKey::Left, VirtualKey::Left);
    Bind("Jump", VirtualKey::Control, kJump);
    Bind("Action", 500036, kPunch);
    Bind("Action", 500036, kPunch);  // duplicates all fire
    Bind("FPSToggle", kF, 510000, false, 1);
    Bind("Both", 'B', 700, false, 5);

    // what names the case in SCOPED_TRACE; events and typed are the exact outputs expected from
    // that single key.
    struct Case
    {
        const char* what;
        uint32_t key, pressed, modifiers;
        std::vector<std::string> events;
        std::vector<uint32_t> typed;
    };
    const std::vector<Case> cases = {
        {"direction press", VirtualKey::Left, 1, 0, {"500006:1"}, {}},
        {"direction pressed again: no second event", VirtualKey::Left, 1, 0, {}, {}},
        {"direction release", VirtualKey::Left, 0, 0, {"500006:0"}, {}},
        {"direction release when up: nothing", VirtualKey::Left, 0, 0, {}, {}},
        {"other output, press with a character", VirtualKey::Control, 1, 0, {"500056:1"}, {kJump}},
        {"other output, release without", VirtualKey::Control, 0, 1, {"500056:0"}, {}},
        {"duplicates", 500036, 1, 0, {"500014:1", "500014:1"}, {kPunch, kPunch}},
        {"mask 1 needs exactly Ctrl: none", kF, 1, 0, {}, {}},
        {"mask 1 needs exactly Ctrl: Ctrl+Shift", kF, 0, 5, {}, {}},
        {"mask 1 with Ctrl", kF, 0, 1, {"510000:0"}, {}},
        {"mask 5 with Ctrl only", 'B', 1, 1, {}, {}},
        {"mask 5 with Ctrl+Shift", 'B', 1, 5, {"700:1"}, {700}},
        {"no binding", 'Q', 1, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.clear();
        typed.clear();
        // Recordings are cleared just before, so only this key's output is compared.
        Raw(c.key, c.pressed, c.modifiers);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(typed, c.typed);
    }
}

// Calls AddKeyBinding with name, input, output, an empty Variant where the raw flag goes and a
// float mask. Both fall back to 0, so the binding is not raw, and 'X' with modifiers 7 still fires
// output 800.
TEST_F(ArcadeInputTest, EntriesOfAddKeyBinding)
{
    // None entries count as 0; a mask that is not a Uint32 is 0 (any modifiers).
    VariantList list(Variant("x"), Variant(uint32_t('X')), Variant(uint32_t(800)), Variant(), Variant(1.0f));
    m_arcade->GetFunction("AddKeyBinding")->operator()(&list);
    Raw('X', 1, 7);
    EXPECT_EQ(events, (std::vector<std::string>{"800:1"}));
}

TEST_F(ArcadeInputTest, SendRawChainsAndStopsCycles)
{
    std::vector<std::string> raw;
    // Records every key reaching onRawKeyboard: the test's own and those the component re-sends.
    m_connections.push_back(
        App()->onRawKeyboard.Connect(0, [&](VariantList* l) { raw.push_back(std::to_string(l->Get(0).GetUint32())); }));
    Bind("Back", 500045, VirtualKey::Back, true);
    Bind("Chain", VirtualKey::Back, 900);
    // The raw Back binding emits its event and re-sends its output key; the Chain binding then
    // maps that key to 900, so raw sees the pressed key and then the re-sent one.
    Raw(500045, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"500000:1", "900:1"}));
    EXPECT_EQ(raw, (std::vector<std::string>{"500045", "500000"}));

    // A binding feeding itself: four handlers deep, then it ends with a log line.
    events.clear();
    raw.clear();
    // 'L' maps to itself with raw set, so each event re-sends the same key; the expected four
    // "76:1" events show where the component stops the chain.
    Bind("Loop", 'L', 'L', true);
    Raw('L', 1);
    EXPECT_EQ(events, (std::vector<std::string>{"76:1", "76:1", "76:1", "76:1"}));
    EXPECT_EQ(raw.size(), 4u);
    EXPECT_TRUE(m_log.Contains("feed each other too deep"));
}

// A held direction is released by the component itself once a minute passes with no new press.
TEST_F(ArcadeInputTest, HoldReleasesSixtySecondsAfterTheLastPress)
{
    Bind("Right", VirtualKey::Right, VirtualKey::Right);
    Raw(VirtualKey::Right, 1);
    // Half the minute has passed when the second press arrives.
    Frame(30000);
    // A second press (another binding, a stick) restarts the minute, it does not add one.
    m_arcade->SetDirectionKey(1, true, false);
    m_arcade->SetDirectionKey(1, true, true);
    EXPECT_EQ(events, (std::vector<std::string>{"500007:1"}));
    // Still down exactly 60000 ms after the last press; one more millisecond releases it, so the
    // limit is exceeded only past 60000 ms.
    Frame(60000);
    EXPECT_EQ(Down(), (std::vector<bool>{false, true, false, false}));
    Frame(1);
    EXPECT_EQ(Down(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(events, (std::vector<std::string>{"500007:1", "500007:0"}));

    // Out-of-range indexes do nothing; release all goes left, right, up, down.
    m_arcade->SetDirectionKey(4, true, true);
    m_arcade->SetDirectionKey(-1, true, true);
    m_arcade->SetDirectionKey(3, true, true);
    m_arcade->SetDirectionKey(0, true, true);
    events.clear();
    // Only held keys send a release event, in the fixed order expected below.
    m_arcade->ReleaseAllDirectionKeys(true);
    EXPECT_EQ(events, (std::vector<std::string>{"500006:0", "500005:0"}));
}

// In the default mode any motion presses the matching direction at once, and the press outlasts 50
// ms but not 51 ms after the last sample.
TEST_F(ArcadeInputTest, TrackballDirect)
{
    Trackball(-0.2f, 0);
    EXPECT_EQ(Down(), (std::vector<bool>{true, false, false, false}));
    Frame(50);
    EXPECT_EQ(Down(), (std::vector<bool>{true, false, false, false}));
    // Positive x presses right before left is released, and the small positive y presses a
    // vertical direction as well.
    Trackball(0.3f, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"500006:1", "500007:1", "500006:0", "500005:1"}));
    Frame(51);
    EXPECT_EQ(Down(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(ArcadeInputTest, TrackballAccumulating)
{
    // Mode 1 sums samples per axis and taps a direction only when a sum goes past ±1.
    m_arcade->GetVar("trackball_mode")->Assign(uint32_t(1));
    // Exactly -1 taps nothing; past it a tap (press and release) leaves the remainder.
    Trackball(-0.5f, 0);
    Trackball(-0.5f, 0);
    EXPECT_TRUE(events.empty());
    // x now reaches -1.5, so left is tapped and -0.5 stays; y had reached only 0.75 and is dropped
    // by the tap.
    Trackball(-0.5f, 0.75f);
    EXPECT_EQ(events, (std::vector<std::string>{"500006:1", "500006:0"}));
    EXPECT_EQ(Down(), (std::vector<bool>{false, false, false, false}));
    // The tap cleared y; -0.5 is left on x, so -0.6 more taps again.
    events.clear();
    Trackball(-0.6f, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"500006:1", "500006:0"}));

    // Switching to mode 1 again resets both sums.
    events.clear();
    // This 0.9 on y is discarded by the mode reset; after it a new 0.9 stays under 1, and only the
    // extra 0.2, making 1.1, taps.
    Trackball(0, 0.9f);
    m_arcade->GetVar("trackball_mode")->Assign(uint32_t(0));
    m_arcade->GetVar("trackball_mode")->Assign(uint32_t(1));
    Trackball(0, 0.9f);
    EXPECT_TRUE(events.empty());
    Trackball(0, 0.2f);
    EXPECT_EQ(events, (std::vector<std::string>{"500005:1", "500005:0"}));
}

// Only bindings whose names begin with the prefix go; "Left" stays, so 'Z' still fires.
TEST_F(ArcadeInputTest, RemoveByPrefix)
{
    Bind("Left", 'Z', VirtualKey::Left);
    Bind("chatkey_A", 'A', VirtualKey::Left);
    Bind("chatkey_D", 'D', VirtualKey::Right);
    VariantList prefix{Variant("chatkey_")};
    m_arcade->GetFunction("RemoveKeyBindingsStartingWith")->operator()(&prefix);
    Raw('A', 1);
    Raw('D', 1);
    EXPECT_TRUE(events.empty());
    Raw('Z', 1);
    EXPECT_EQ(events, (std::vector<std::string>{"500006:1"}));
}

// SetOutputEntity sends arcade events to that entity's OnArcadeInput instead of the app signal,
// and the component watches that entity's deletion.
TEST_F(ArcadeInputTest, OutputEntityFollowedUntilItDies)
{
    Bind("Jump", 'J', kJump);
    std::vector<std::string> first, second;
    Entity* a = Root()->AddChild(new Entity("a"));
    Entity* b = Root()->AddChild(new Entity("b"));
    a->GetFunction("OnArcadeInput")->Connect([&](VariantList* l) { first.push_back(Event(l)); });
    b->GetFunction("OnArcadeInput")->Connect([&](VariantList* l) { second.push_back(Event(l)); });
    VariantList toA{Variant(a)}, toB{Variant(b)}, notAnEntity{Variant("b")};

    m_arcade->GetFunction("SetOutputEntity")->operator()(&toA);
    Raw('J', 1);
    EXPECT_EQ(first, (std::vector<std::string>{"500056:1"}));
    // While an output entity is set, nothing reaches onArcadeInput.
    EXPECT_TRUE(events.empty());

    // Entry 0 not an entity: ignored, the output stays a.
    m_arcade->GetFunction("SetOutputEntity")->operator()(&notAnEntity);
    Raw('J', 0);
    EXPECT_EQ(first, (std::vector<std::string>{"500056:1", "500056:0"}));

    // After switching to b, a's death leaves the output alone; b's death falls back to the app signal.
    m_arcade->GetFunction("SetOutputEntity")->operator()(&toB);
    // a is no longer the output, so deleting it must leave the output on b.
    Root()->DetachChild(a, true);
    Raw('J', 1);
    EXPECT_EQ(second, (std::vector<std::string>{"500056:1"}));
    // Deleting the current output sends later events to onArcadeInput again.
    Root()->DetachChild(b, true);
    Raw('J', 0);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"500056:0"}));
}

// With standard codes, pad button 0 produces the key the Jump binding maps, and a direction of 90
// holds right.
TEST_F(ArcadeInputTest, GamepadDrivesItAndForgetsItWhenDeleted)
{
    StubPad pad;
    pad.SetStandardButtonKeyCodes();
    pad.AttachToArcadeComponent(m_arcade, true, true);
    Bind("Jump", 500039, kJump);
    pad.OnButton(true, 0);
    pad.SendDirection(90);
    EXPECT_EQ(events, (std::vector<std::string>{"500056:1", "500007:1"}));
    EXPECT_EQ(Down(), (std::vector<bool>{false, true, false, false}));

    // Deleting the component through its entity must clear the pad's pointer to it; the test's own
    // pointer is nulled since the object is gone.
    m_entity->DeleteComponentByName("ArcadeInput");
    m_arcade = nullptr;
    EXPECT_EQ(pad.GetArcadeComponent(), nullptr);
    events.clear();
    // Later pad input must emit nothing and must not reach the deleted component.
    pad.OnButton(false, 0);
    pad.SendDirection(270);
    EXPECT_TRUE(events.empty());
}
