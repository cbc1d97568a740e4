/*
 * Tests how a Gamepad turns stick positions, hat angles and button presses into the direction keys
 * and raw keys of an attached arcade target, and into stick and button signals. FakePad sets axes
 * directly, FakeArcade records every direction and raw-key call, and FakeProvider adds its pads
 * from Init. GamepadManager is checked for which providers and pads it keeps or deletes, its
 * numbering and default pad, and its update order; that order is recorded through the shared
 * g_order pointer. The last tests run SdlGamepadProvider against SDL's joysticks, including a
 * virtual controller whose inputs arrive in the game's numbering.
 */
#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "vantor/core/Variant.h"
#include "vantor/gamepad/Gamepad.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/gamepad/GamepadProvider.h"
#include "vantor/gamepad/SdlGamepadProvider.h"
#include "vantor/gamepad/SdlGamepad.h"

namespace
{
// Direction key indices as the arcade target receives them, in the same order that Down() lists
// them.
enum
{
    L = 0,
    R = 1,
    U = 2,
    D = 3
};

// Stands in for the arcade input component: records every call and keeps the four down flags.
class FakeArcade : public GamepadArcadeTarget
{
public:
    // One SetDirectionKey call; equality lets a test compare a whole sequence, order included.
    struct Call
    {
        int index;
        bool down;
        bool operator==(const Call& o) const { return index == o.index && down == o.down; }
    };

    // Fails the test if the pad asks for no event, then records the call and keeps the latest
    // state of that key, so Down() gives the net result of a sequence.
    void SetDirectionKey(int index, bool down, bool sendEvent) override
    {
        EXPECT_TRUE(sendEvent);
        calls.push_back({index, down});
        this->down[index] = down;
    }
    // Keeps the first four entries of each raw keyboard list as integers; the button tests expect
    // the key code first and 1 or 0 for press or release second.
    void OnRawKeyboard(VariantList* list) override
    {
        keys.push_back(
            {list->Get(0).GetUint32(), list->Get(1).GetUint32(), list->Get(2).GetUint32(), list->Get(3).GetUint32()});
    }
    // The pad connects to this signal when attached; tests fire it to act as if the component had
    // been deleted.
    FunctionSignal* GetOnDeleteFunction() override { return &onDelete; }

    std::vector<bool> Down() const { return {down[0], down[1], down[2], down[3]}; }

    std::vector<Call> calls;
    std::vector<std::vector<uint32_t>> keys;
    bool down[4] = {false, false, false, false};
    FunctionSignal onDelete;
};

// While set, FakePad and FakeProvider append a line on each Update, and the provider on Kill, so a
// test can see the order the manager calls them in; null keeps other tests from recording.
std::vector<std::string>* g_order = nullptr;

class FakePad : public Gamepad
{
public:
    // initResult is what Init returns, so the manager can be made to refuse the pad; deleted, if
    // given, becomes true on destruction so a test can see a refused pad freed.
    explicit FakePad(const std::string& name = "Fake pad", bool initResult = true, bool* deleted = nullptr)
        : m_initResult(initResult), m_deleted(deleted)
    {
        m_name = name;
    }
    ~FakePad() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    bool Init() override { return m_initResult; }
    void Kill() override {}
    void Update() override
    {
        if (g_order)
            g_order->push_back("pad " + m_name);
        // The base update is where changed axes become stick signals and direction keys, as the
        // stick tests show.
        Gamepad::Update();
    }

    // Sets axes 0 and 1 from a polar position and updates. Angles turn clockwise from right
    // because y points down: 90 degrees at length 0.5 gives (0, 0.5), a stick pushed down.
    void Stick(float degrees, float length)
    {
        float radians = degrees / 57.29579f;
        SetAxis(0, std::cos(radians) * length);
        SetAxis(1, std::sin(radians) * length);
        Update();
    }

private:
    bool m_initResult;
    bool* m_deleted;
};

class FakeProvider : public GamepadProvider
{
public:
    FakeProvider(GamepadManager* manager, int pads, bool initResult, bool* deleted = nullptr)
        : m_manager(manager), m_pads(pads), m_initResult(initResult), m_deleted(deleted)
    {}
    ~FakeProvider() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    std::string GetName() override { return "Fake"; }
    // Fails when initResult is false; otherwise hands the manager pads named pad0, pad1 and so on,
    // which the manager then owns.
    bool Init() override
    {
        if (!m_initResult)
            return false;
        for (int i = 0; i < m_pads; i++)
            m_manager->AddGamepad(new FakePad("pad" + std::to_string(i)));
        return true;
    }
    void Kill() override
    {
        if (g_order)
            g_order->push_back("kill provider");
    }
    void Update() override
    {
        if (g_order)
            g_order->push_back("provider");
    }

private:
    GamepadManager* m_manager;
    int m_pads;
    bool m_initResult;
    bool* m_deleted;
};

// Copies every entry slot of each signalled list, empty ones included, so tests can check that
// unused slots stay none.
struct Recorded
{
    std::vector<std::vector<Variant>> lists;
    void Add(VariantList* list)
    {
        std::vector<Variant> copy;
        for (int i = 0; i < VariantList::kEntryCount; i++)
            copy.push_back(list->Get(i));
        lists.push_back(copy);
    }
};
}  // namespace

// A fresh pad and target per case keep keys from carrying over. The cases pin the edges around
// right: right alone holds from -23 to 21.9 degrees, right with up at -23.5, and right with down
// at 22. Length 0.29 presses nothing while 0.31 does.
TEST(GamepadSticks, SectorsByAngleAndLength)
{
    struct Case
    {
        float degrees;  // stick angle, y pointing down
        float length;
        std::vector<bool> down;  // left, right, up, down
    };
    const Case cases[] = {
        {0.0f, 0.5f, {false, true, false, false}},   // right
        {90.0f, 0.5f, {false, false, false, true}},  // down
        {180.0f, 0.5f, {true, false, false, false}}, {-90.0f, 0.5f, {false, false, true, false}},
        {-45.0f, 0.5f, {false, true, true, false}},   // up-right
        {45.0f, 0.5f, {false, true, false, true}},    // down-right
        {135.0f, 0.5f, {true, false, false, true}},   // down-left
        {-135.0f, 0.5f, {true, false, true, false}},  // up-left (-45)
        {-23.0f, 1.0f, {false, true, false, false}}, {-23.5f, 1.0f, {false, true, true, false}},
        {21.9f, 1.0f, {false, true, false, false}},  {22.0f, 1.0f, {false, true, false, true}},
        {0.0f, 0.29f, {false, false, false, false}}, {0.0f, 0.31f, {false, true, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees, length " << c.length);
        FakeArcade arcade;
        FakePad pad;
        pad.AttachToArcadeComponent(&arcade, true, true);
        pad.Stick(c.degrees, c.length);
        EXPECT_EQ(arcade.Down(), c.down);
    }
}

TEST(GamepadSticks, BackInsideReleasesAllFourOnce)
{
    FakeArcade arcade;
    FakePad pad;
    // The final true attaches directions, so the stick drives the keys.
    pad.AttachToArcadeComponent(&arcade, false, true);
    pad.Stick(0.0f, 0.5f);
    arcade.calls.clear();
    // A stick back inside the dead zone releases all four keys once, in the order down, left,
    // right, up. Further moves that stay inside send nothing.
    pad.Stick(0.0f, 0.1f);
    std::vector<FakeArcade::Call> releaseAll = {{D, false}, {L, false}, {R, false}, {U, false}};
    EXPECT_EQ(arcade.calls, releaseAll);
    pad.Stick(0.0f, 0.05f);
    pad.Stick(0.0f, 0.0f);
    EXPECT_EQ(arcade.calls.size(), 4u);
    // A push up brings the count to 8: one press plus three releases. Repeating the same push
    // sends nothing more.
    pad.Stick(-90.0f, 0.9f);
    EXPECT_EQ(arcade.Down(), (std::vector<bool>{false, false, true, false}));
    pad.Stick(-90.0f, 0.9f);  // unchanged: nothing sent
    EXPECT_EQ(arcade.calls.size(), 8u);
}

// Stick signals fire on Update only when that stick's position changed. They carry the position,
// the pad index, and 0 for the left stick or 1 for the right.
TEST(GamepadSticks, SignalsOnChangeOnly)
{
    FakePad pad;
    pad.SetPadIndex(3);
    Recorded left, right;
    pad.onLeftStick.Connect([&](VariantList* l) { left.Add(l); });
    pad.onRightStick.Connect([&](VariantList* l) { right.Add(l); });
    pad.Update();
    EXPECT_TRUE(left.lists.empty());

    pad.SetAxis(0, 0.25f);
    pad.SetAxis(7, -0.5f);  // default right stick: x axis 7, y axis 2
    pad.Update();
    pad.Update();
    ASSERT_EQ(left.lists.size(), 1u);
    EXPECT_EQ(left.lists[0][0].GetVector2(), Vector2(0.25f, 0.0f));
    EXPECT_EQ(left.lists[0][1].GetUint32(), 3u);
    EXPECT_EQ(left.lists[0][2].GetKind(), Variant::Kind::Uint32);
    EXPECT_EQ(left.lists[0][2].GetUint32(), 0u);
    ASSERT_EQ(right.lists.size(), 1u);
    EXPECT_EQ(right.lists[0][0].GetVector2(), Vector2(-0.5f, 0.0f));
    EXPECT_EQ(right.lists[0][2].GetUint32(), 1u);

    // Makes axes 5 and 6 the right stick's x and y, so setting axis 6 alone gives (0, 0.75).
    pad.SetRightStickAxes(5, 6);
    pad.SetAxis(6, 0.75f);
    pad.Update();
    ASSERT_EQ(right.lists.size(), 2u);
    EXPECT_EQ(right.lists[1][0].GetVector2(), Vector2(0.0f, 0.75f));

    // Out of range: ignored.
    pad.SetRightStickAxes(40, 2);
    // Neither bad mapping replaces 5 and 6, and neither out-of-range axis write changes anything,
    // so the right stick sends no new signal.
    pad.SetRightStickAxes(-1, 2);
    pad.SetAxis(32, 1.0f);
    pad.SetAxis(-1, 1.0f);
    pad.Update();
    EXPECT_EQ(right.lists.size(), 2u);
    EXPECT_EQ(pad.GetAxis(32), 0.0f);
}

// SendDirection takes compass degrees, 0 up and turning clockwise. It first presses the one or two
// keys of that direction, then releases the rest, and -45 acts like 315.
TEST(GamepadDirections, SendDirectionTable)
{
    struct Case
    {
        int degrees;
        std::vector<FakeArcade::Call> calls;
    };
    const Case cases[] = {
        {0, {{U, true}, {D, false}, {L, false}, {R, false}}},   {45, {{U, true}, {R, true}, {D, false}, {L, false}}},
        {90, {{R, true}, {D, false}, {L, false}, {U, false}}},  {135, {{D, true}, {R, true}, {U, false}, {L, false}}},
        {180, {{D, true}, {U, false}, {L, false}, {R, false}}}, {225, {{L, true}, {D, true}, {U, false}, {R, false}}},
        {270, {{L, true}, {U, false}, {R, false}, {D, false}}}, {315, {{L, true}, {U, true}, {D, false}, {R, false}}},
        {-45, {{L, true}, {U, true}, {D, false}, {R, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        FakeArcade arcade;
        FakePad pad;
        pad.AttachToArcadeComponent(&arcade, false, true);
        pad.SendDirection(c.degrees);
        EXPECT_EQ(arcade.calls, c.calls);
    }

    LogCapture log;
    FakeArcade arcade;
    FakePad pad;
    pad.AttachToArcadeComponent(&arcade, false, true);
    // 30 is not in the table: nothing is sent and a line is logged instead.
    pad.SendDirection(30);
    EXPECT_TRUE(arcade.calls.empty());
    EXPECT_TRUE(
        log.HasLine("Unhandled direction ( 30), you should preprocess to be one we accept before sending here"));
}

TEST(GamepadDirections, Hats)
{
    FakePad pad;
    // Hat angles use the same compass degrees as SendDirection; -1 releases all four keys.
    pad.OnHatChanged(0, 90);  // nothing attached: nothing happens
    FakeArcade arcade;
    pad.AttachToArcadeComponent(&arcade, false, true);
    pad.OnHatChanged(1, 45);
    EXPECT_EQ(arcade.Down(), (std::vector<bool>{false, true, true, false}));
    arcade.calls.clear();
    pad.OnHatChanged(1, -1);
    std::vector<FakeArcade::Call> releaseAll = {{D, false}, {L, false}, {R, false}, {U, false}};
    EXPECT_EQ(arcade.calls, releaseAll);
    EXPECT_EQ(arcade.Down(), (std::vector<bool>{false, false, false, false}));

    struct Bits
    {
        uint8_t bits;
        int32_t degrees;
    };
    // SDL hat bits convert to compass degrees; centred, and up together with down, both give -1.
    const Bits table[] = {
        {SDL_HAT_CENTERED, -1},   {SDL_HAT_UP, 0},
        {SDL_HAT_RIGHTUP, 45},    {SDL_HAT_RIGHT, 90},
        {SDL_HAT_RIGHTDOWN, 135}, {SDL_HAT_DOWN, 180},
        {SDL_HAT_LEFTDOWN, 225},  {SDL_HAT_LEFT, 270},
        {SDL_HAT_LEFTUP, 315},    {SDL_HAT_UP | SDL_HAT_DOWN, -1},
    };
    for (const Bits& b : table)
        EXPECT_EQ(SdlGamepad::HatBitsToDegrees(b.bits), b.degrees) << (int)b.bits;

    // Both ends of SDL's signed 16-bit axis range map exactly to -1 and 1.
    EXPECT_FLOAT_EQ(SdlGamepad::AxisValueToFloat(-32768), -1.0f);
    EXPECT_FLOAT_EQ(SdlGamepad::AxisValueToFloat(32767), 1.0f);
    EXPECT_FLOAT_EQ(SdlGamepad::AxisValueToFloat(0), 0.0f);
}

TEST(GamepadButtons, KeyCodesAndSignal)
{
    FakePad pad;
    // Default key codes are 500036 plus the button number.
    for (int i = 0; i < Gamepad::ButtonCount; i++)
        EXPECT_EQ(pad.GetButtonKeyCode(i), 500036u + i);
    // The standard layout permutes the first eight codes in pairs, e.g. button 0 gets 500039 and
    // button 2 gets 500036, and keeps buttons 8 to 15 in order from 500044.
    pad.SetStandardButtonKeyCodes();
    const uint32_t expected[16] = {500039, 500038, 500036, 500037, 500042, 500043, 500040, 500041,
                                   500044, 500045, 500046, 500047, 500048, 500049, 500050, 500051};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(pad.GetButtonKeyCode(i), expected[i]) << i;

    pad.SetPadIndex(2);
    Recorded buttons;
    pad.onButton.Connect([&](VariantList* l) { buttons.Add(l); });
    // Each button signal carries the key code, 1 or 0 for press or release, and the pad index; the
    // fourth entry stays none.
    pad.OnButton(true, 0);
    pad.OnButton(false, 9);
    ASSERT_EQ(buttons.lists.size(), 2u);
    EXPECT_EQ(buttons.lists[0][0].GetUint32(), 500039u);
    EXPECT_EQ(buttons.lists[0][1].GetUint32(), 1u);
    EXPECT_EQ(buttons.lists[0][2].GetUint32(), 2u);
    EXPECT_TRUE(buttons.lists[0][3].IsNone());
    EXPECT_EQ(buttons.lists[1][0].GetUint32(), 500045u);
    EXPECT_EQ(buttons.lists[1][1].GetUint32(), 0u);
    EXPECT_TRUE(pad.IsButtonPressed(0));

    // Buttons a pad does not keep are ignored.
    pad.OnButton(true, 16);
    pad.OnButton(true, 127);
    pad.OnButton(true, -1);
    EXPECT_EQ(buttons.lists.size(), 2u);
    EXPECT_EQ(pad.GetButtonKeyCode(16), 0u);
}

TEST(GamepadAttach, ButtonsReachTheRawKeyHandler)
{
    FakeArcade arcade;
    FakePad pad;
    pad.SetStandardButtonKeyCodes();
    // Attached for buttons only: presses reach OnRawKeyboard as key codes, the pad reports no
    // arcade component, and hats press no direction keys.
    pad.AttachToArcadeComponent(&arcade, true, false);
    EXPECT_EQ(pad.GetArcadeComponent(), nullptr);  // buttons only: directions go nowhere
    pad.OnButton(true, 2);
    pad.OnButton(false, 2);
    ASSERT_EQ(arcade.keys.size(), 2u);
    EXPECT_EQ(arcade.keys[0], (std::vector<uint32_t>{500036, 1, 0, 0}));
    EXPECT_EQ(arcade.keys[1], (std::vector<uint32_t>{500036, 0, 0, 0}));
    pad.OnHatChanged(0, 90);
    EXPECT_TRUE(arcade.calls.empty());
}

TEST(GamepadAttach, ReattachLeavesTheOldComponent)
{
    LogCapture log;
    FakeArcade first, second;
    FakePad pad("Test pad");
    pad.AttachToArcadeComponent(&first, true, true);
    // Attaching a second target logs and drops the first, so later input reaches only the second.
    pad.AttachToArcadeComponent(&second, true, true);
    EXPECT_TRUE(log.HasLine(
        "Gamepad Test pad disconnecting itself from old arcade component so we can connect to the new one"));
    EXPECT_EQ(pad.GetArcadeComponent(), &second);

    pad.OnButton(true, 1);
    pad.SendDirection(90);
    EXPECT_TRUE(first.keys.empty());
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.keys.size(), 1u);
    // Direction 90 gives four calls: right pressed, then the other three released.
    EXPECT_EQ(second.calls.size(), 4u);

    // The old component's deletion no longer concerns the pad.
    first.onDelete(nullptr);
    EXPECT_EQ(pad.GetArcadeComponent(), &second);
}

TEST(GamepadAttach, DeletedComponentIsForgotten)
{
    FakePad pad;
    std::unique_ptr<FakeArcade> arcade(new FakeArcade);
    pad.AttachToArcadeComponent(arcade.get(), true, true);
    // The deletion signal clears the pad's target before the object is freed, so later buttons,
    // sticks and hats must not reach it.
    arcade->onDelete(nullptr);
    EXPECT_EQ(pad.GetArcadeComponent(), nullptr);
    arcade.reset();
    // Neither buttons nor directions reach the deleted component.
    pad.OnButton(true, 0);
    pad.Stick(0.0f, 1.0f);
    pad.OnHatChanged(0, 0);

    // A buttons-only attachment is dropped too.
    arcade.reset(new FakeArcade);
    // A buttons-only attachment listens for deletion too and is cleared the same way.
    pad.AttachToArcadeComponent(arcade.get(), true, false);
    arcade->onDelete(nullptr);
    pad.OnButton(true, 0);
    EXPECT_TRUE(arcade->keys.empty());
}

// The pad's destructor disconnects it from the component's deletion signal, so firing the signal
// afterwards finds no listeners.
TEST(GamepadAttach, PadDeletedBeforeItsComponent)
{
    FakeArcade arcade;
    {
        FakePad pad;
        pad.AttachToArcadeComponent(&arcade, true, true);
    }
    EXPECT_TRUE(arcade.onDelete.Empty());
    arcade.onDelete(nullptr);
}

// The manager deletes a provider whose Init fails and returns null, and deletes a pad whose Init
// fails. Pads it keeps are numbered from 0 in the order added, and the first becomes the default.
// Update runs providers before pads, and destroying the manager kills the provider and logs each
// pad's removal.
TEST(GamepadManagerTest, ProvidersAndPads)
{
    LogCapture log;
    bool failedDeleted = false;
    std::vector<std::string> order;
    {
        GamepadManager manager;
        EXPECT_EQ(manager.GetDefaultGamepadIndex(), -1);
        EXPECT_EQ(manager.GetGamepad(0), nullptr);

        EXPECT_EQ(manager.AddProvider(new FakeProvider(&manager, 0, false, &failedDeleted)), nullptr);
        EXPECT_TRUE(failedDeleted);
        EXPECT_TRUE(log.HasLine("ERROR: Unable to init gamepad provider Fake, killing it"));

        GamepadProvider* provider = manager.AddProvider(new FakeProvider(&manager, 2, true));
        ASSERT_NE(provider, nullptr);
        EXPECT_TRUE(log.HasLine("Gamepad provider Fake initialized."));
        EXPECT_TRUE(log.HasLine("Located gamepad pad0"));
        EXPECT_TRUE(log.HasLine("Located gamepad pad1"));

        bool badDeleted = false;
        manager.AddGamepad(new FakePad("broken", false, &badDeleted));
        EXPECT_TRUE(badDeleted);
        EXPECT_TRUE(log.HasLine("Unable to add pad broken"));
        manager.AddGamepad(new FakePad("late"));

        ASSERT_EQ(manager.GetGamepadCount(), 3);
        EXPECT_EQ(manager.GetDefaultGamepadIndex(), 0);
        EXPECT_EQ(manager.GetDefaultGamepad()->GetName(), "pad0");
        EXPECT_EQ(manager.GetGamepad(2)->GetName(), "late");
        EXPECT_EQ(manager.GetGamepad(2)->GetPadIndex(), 2);
        EXPECT_EQ(manager.GetGamepad(-1), nullptr);
        EXPECT_EQ(manager.GetGamepad(3), nullptr);

        // Set only around Update so that setup calls are not recorded; cleared after the manager
        // is gone because its destructor still records the provider's Kill.
        g_order = &order;
        manager.Update();
        EXPECT_EQ(order, (std::vector<std::string>{"provider", "pad pad0", "pad pad1", "pad late"}));
        order.clear();
        log.Clear();
    }
    g_order = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"kill provider"}));
    EXPECT_TRUE(log.HasLine("Removing gamepad pad0"));
    EXPECT_TRUE(log.HasLine("Removing gamepad late"));
}

TEST(GamepadManagerTest, SdlProviderFindsTheAttachedControllers)
{
    LogCapture log;
    GamepadManager manager;
    // The SDL provider opens one pad for each joystick SDL reports on the machine running the
    // test.
    GamepadProvider* provider = manager.AddProvider(new SdlGamepadProvider(&manager));
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetName(), "SDL");
    EXPECT_TRUE(log.HasLine("Gamepad provider SDL initialized."));
    EXPECT_EQ(manager.GetGamepadCount(), SDL_NumJoysticks());
    manager.Update();
}

// A virtual controller's inputs arrive in the game's numbers: Back as button 9, A as button 0,
// right x as axis 5 and left y as axis 1. The left stick and the d-pad drive the direction keys.
TEST(GamepadManagerTest, SdlControllerReportsInOurNumbering)
{
    // A virtual controller with SDL's standard layout, so SDL knows its mapping.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0);
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = "Virtual Pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    {
        FakeArcade arcade;  // outlives the pad attached to it
        GamepadManager manager;
        ASSERT_NE(manager.AddProvider(new SdlGamepadProvider(&manager)), nullptr);
        // The pad index here matches SDL's device index for the virtual controller.
        Gamepad* pad = manager.GetGamepad(device);
        ASSERT_NE(pad, nullptr);
        pad->AttachToArcadeComponent(&arcade, true, true);
        std::vector<uint32_t> codes;
        pad->onButton.Connect([&](VariantList* l) { codes.push_back(l->Get(0).GetUint32()); });

        // Back is the game's Back button (9, key code 500045); A is button 0 (500039).
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, 1);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
        manager.Update();
        EXPECT_TRUE(pad->IsButtonPressed(9));
        EXPECT_TRUE(pad->IsButtonPressed(0));
        // The codes come in button-number order, A before Back, though Back was set first.
        EXPECT_EQ(codes, (std::vector<uint32_t>{500039, 500045}));
        EXPECT_FLOAT_EQ(pad->GetAxis(5), 1.0f);
        EXPECT_FLOAT_EQ(pad->GetAxis(1), -1.0f);
        // Left stick pushed up: the up direction key.
        EXPECT_EQ(arcade.Down(), (std::vector<bool>{false, false, true, false}));

        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
        manager.Update();
        EXPECT_EQ(arcade.Down(), (std::vector<bool>{false, false, false, false}));

        // The d-pad is hat 0: right and down give 135 degrees.
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
        manager.Update();
        EXPECT_EQ(arcade.Down(), (std::vector<bool>{false, true, false, true}));
    }
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}
