/*
 * Drives the game's input bindings end to end. Raw keys sent through the app's onRawKeyboard
 * signal come out as arcade events on the InputMenu entity's OnArcadeInput function, recorded as
 * "key:pressed" strings. The fixture runs one frame so that InputMenu exists, hooks that function
 * for each test and unhooks it after. The tests cover the key table and the Ctrl+F frame-rate
 * overlay chord. They also cover keys with and without a local avatar, keys let go while a native
 * text field has the keyboard, and a gamepad tied to the ArcadeInput component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/Avatar/NetAvatar.h"
#include "source/Avatar/NetController.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/InputBindings.h"
#include "source/net/UpdatePacket.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/gamepad/Gamepad.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/gui/ArcadeInputComponent.h"

namespace
{
// A gamepad with no device behind it: its buttons get the standard key codes, Init and Kill do
// nothing, and tests feed it buttons and axes by hand.
class StubPad : public Gamepad
{
public:
    StubPad() { SetStandardButtonKeyCodes(); }
    bool Init() override { return true; }
    void Kill() override {}
};

// Spawns the local avatar through the game logic, into an empty 16 x 16 world (avatars live in a world).
NetAvatar* SpawnLocalAvatar()
{
    KrellUpdatePacket world;
    world.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
    // 256 default tiles fill the 16 x 16 grid; the blob's size goes into extraDataLength alongside
    // the ExtraData flag.
    world.extraData = WorldBlobWriter::Write("KEYS", 16, 16, std::vector<ServerTile>(256), {}, 0);
    world.flags = FlagBit(UpdatePacketFlag::ExtraData);
    world.extraDataLength = static_cast<uint32_t>(world.extraData.size());
    GameLogicInstance()->HandleUpdatePacket(world);
    // netID 3 with type local makes this the local avatar at 100,100; OnRemove with netID 3 later
    // takes it away again.
    VariantList spawn{Variant(std::string("spawn|avatar\nnetID|3\ntype|local\nposXY|100|100\n"))};
    (*GameLogicInstance()->GetFunction("OnSpawn"))(&spawn);
    return GameLogicInstance()->GetLocalAvatar();
}

std::string Event(VariantList* l)
{
    // The event's key and pressed state, e.g. "500006:1" for left going down.
    return std::to_string(l->Get(0).GetUint32()) + ":" + std::to_string(l->Get(1).GetUint32());
}
}  // namespace

// The game after its first frame, recording what reaches "InputMenu"'s "OnArcadeInput".
class InputBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = m_scope.app();
        // InputMenu is looked up only after this first frame, and the ASSERT stops the test when
        // it is missing.
        app->UpdateFrame();
        menu = app->GetEntityRoot()->FindEntityByName("InputMenu");
        ASSERT_NE(menu, nullptr);
        m_connection =
            menu->GetFunction("OnArcadeInput")->Connect([this](VariantList* l) { events.push_back(Event(l)); });
    }
    // Disconnected so the lambda, which captures this, is not called once the fixture is gone.
    void TearDown() override { m_connection.disconnect(); }

    void Raw(uint32_t key, uint32_t pressed, uint32_t modifiers = 0)
    {
        // The key, its state (1 down, 0 up), a zero and the modifier bits; the cases below use 1
        // for Ctrl and 4 for Shift.
        VariantList list(key, pressed, uint32_t(0), modifiers);
        app->onRawKeyboard(&list);
    }
    // The frame-rate caps asked of the platform so far.
    std::vector<float> Caps()
    {
        std::vector<float> caps;
        for (const PlatformMessage& m : app->GetPlatformMessages())
        {
            if (m.type == PlatformRequestType::CapFrameRate)
                caps.push_back(m.x);
        }
        return caps;
    }
    // 1 when a native text field takes the keyboard, 0 when it gives it back.
    void NativeKeyboard(uint32_t active)
    {
        VariantList list{Variant(active)};
        app->onNativeInputChanged(&list);
    }

    // Declared before m_scope, so it is built first and destroyed last, and sees the log lines of
    // the game's start and end.
    LogCapture log;
    GameAppScope m_scope;
    App* app = nullptr;
    Entity* menu = nullptr;
    SignalConnection m_connection;
    std::vector<std::string> events;
};

TEST_F(InputBindingsTest, OneComponentOnInputMenu)
{
    ArcadeInputComponent* arcade = ArcadeInputInstance();
    ASSERT_NE(arcade, nullptr);
    EXPECT_EQ(menu->FindComponentByName("ArcadeInput"), arcade);
    EXPECT_EQ(menu->GetParent(), app->GetEntityRoot());
    // With its entity detached by DetachChild(menu, true), the instance reads null, so the
    // component does not outlive InputMenu.
    app->GetEntityRoot()->DetachChild(menu, true);
    EXPECT_EQ(ArcadeInputInstance(), nullptr);
}

TEST_F(InputBindingsTest, KeysInArcadeEventsOut)
{
    std::vector<std::string> raw;
    SignalConnection rawSeen =
        app->onRawKeyboard.Connect(0, [&](VariantList* l) { raw.push_back(std::to_string(l->Get(0).GetUint32())); });
    struct Case
    {
        const char* what;
        uint32_t key, pressed, modifiers;
        std::vector<std::string> events;
    };
    // Letters work like the arrows (A left, D right, W jump, with Shift too). Control and the
    // pad's buttons map to jump, punch or back. F sends 510000 only with Ctrl alone, and S has no
    // binding.
    const std::vector<Case> cases = {
        {"left arrow", VirtualKey::Left, 1, 0, {"500006:1"}},
        {"left arrow up", VirtualKey::Left, 0, 0, {"500006:0"}},
        {"right arrow", VirtualKey::Right, 1, 0, {"500007:1"}},
        {"up arrow", VirtualKey::Up, 1, 0, {"500004:1"}},
        {"down arrow", VirtualKey::Down, 1, 0, {"500005:1"}},
        {"pad button 0 jumps", 500039, 1, 0, {"500056:1"}},
        {"pad button 2 punches", 500036, 1, 0, {"500014:1"}},
        {"Control jumps", VirtualKey::Control, 1, 0, {"500056:1"}},
        {"device button jumps", 500008, 1, 0, {"500056:1"}},
        {"pad Back", 500045, 1, 0, {"500000:1"}},
        {"A moves left", 'A', 1, 0, {"500006:1"}},
        {"D moves right", 'D', 0, 0, {"500007:0"}},
        {"W jumps", 'W', 1, 4, {"500056:1"}},
        {"F alone", 'F', 1, 0, {}},
        {"F released alone", 'F', 0, 0, {}},
        {"F with Ctrl and Shift", 'F', 1, 5, {}},
        {"Ctrl+F", 'F', 1, 1, {"510000:1"}},
        {"F released with Ctrl", 'F', 0, 1, {"510000:0"}},
        {"S does nothing", 'S', 1, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.clear();
        Raw(c.key, c.pressed, c.modifiers);
        EXPECT_EQ(events, c.events);
    }
    // Back also goes out again as a raw key (the menus' Escape).
    raw.clear();
    // The raw signal sees pad Back's release twice, first as sent, then as 500000 passed on again.
    Raw(500045, 0);
    EXPECT_EQ(raw, (std::vector<std::string>{"500045", "500000"}));
    rawSeen.disconnect();
}

TEST_F(InputBindingsTest, CtrlFTogglesTheOverlayOnce)
{
    // The platform's order: Ctrl down, F down with Ctrl's bit, then the two let go in either order (a quick
    // chord often lets go of Ctrl first, and F's release then comes without it).
    auto ctrlF = [this](bool ctrlUpFirst) {
        Raw(VirtualKey::Control, 1, 1);
        Raw('F', 1, 1);
        if (ctrlUpFirst)
        {
            Raw(VirtualKey::Control, 0, 0);
            Raw('F', 0, 0);
        }
        else
        {
            Raw('F', 0, 1);
            Raw(VirtualKey::Control, 0, 0);
        }
    };
    // Each toggle asks the platform for one frame-rate cap, 0 when the overlay turns on and 60
    // when it turns off, so three toggles add three caps.
    const size_t capsBefore = Caps().size();
    ctrlF(false);
    EXPECT_TRUE(app->GetShowFps());
    // With Ctrl let go first, F's release without Ctrl's bit still ends the chord, so the next
    // chord toggles again.
    ctrlF(true);
    EXPECT_FALSE(app->GetShowFps());
    ctrlF(true);
    EXPECT_TRUE(app->GetShowFps());
    const std::vector<float> caps = Caps();
    ASSERT_EQ(caps.size(), capsBefore + 3);
    EXPECT_EQ(caps[capsBefore], 0.0f);
    EXPECT_EQ(caps[capsBefore + 1], 60.0f);
    EXPECT_EQ(caps[capsBefore + 2], 0.0f);
    EXPECT_TRUE(log.Contains("Toggling FPS"));
    // F pressed before Ctrl is no chord.
    Raw('F', 1, 0);
    Raw(VirtualKey::Control, 1, 1);
    Raw('F', 0, 1);
    Raw(VirtualKey::Control, 0, 0);
    EXPECT_TRUE(app->GetShowFps());
}

TEST_F(InputBindingsTest, WithoutAnAvatarGameKeysAreDropped)
{
    EXPECT_FALSE(SendKeyToLocalAvatar(VirtualKey::Jump, true));
    const size_t capsBefore = Caps().size();
    // With no avatar, jump, action, left and back sent straight to HandleArcadeInput toggle
    // nothing and ask for no cap.
    for (uint32_t key : {VirtualKey::Jump, VirtualKey::Action, VirtualKey::Left, VirtualKey::Back})
    {
        VariantList list(key, uint32_t(1));
        HandleArcadeInput(&list);
    }
    EXPECT_FALSE(app->GetShowFps());
    EXPECT_EQ(Caps().size(), capsBefore);
}

TEST_F(InputBindingsTest, KeysReachTheLocalAvatarWhileOneExists)
{
    // Pressed and let go before the spawn, while no avatar can take the key.
    Raw(VirtualKey::Right, 1);
    Raw(VirtualKey::Right, 0);
    NetAvatar* avatar = SpawnLocalAvatar();
    ASSERT_NE(avatar, nullptr);
    Raw('W', 1);
    EXPECT_TRUE(avatar->IsJumpHeld());
    Raw('W', 0);
    EXPECT_FALSE(avatar->IsJumpHeld());
    // Control is bound to jump like W.
    Raw(VirtualKey::Control, 1);
    EXPECT_TRUE(avatar->IsJumpHeld());
    Raw(VirtualKey::Control, 0);
    Raw('D', 1);
    bool l, r, u, d;
    ArcadeInputInstance()->GetDirectionKeyStates(l, r, u, d);
    EXPECT_TRUE(r);
    // Twenty frames at 20 ms steps of the test clock with D held must carry the avatar over 20
    // units to the right.
    const float startX = avatar->GetPos().x;
    for (int i = 0; i < 20; i++)
    {
        GameAppScope::SetClock(2000.0 + i * 20.0);
        app->UpdateFrame();
    }
    EXPECT_GT(avatar->GetPos().x, startX + 20);
    EXPECT_FALSE(avatar->IsFacingLeft());
    Raw('D', 0);
    ArcadeInputInstance()->GetDirectionKeyStates(l, r, u, d);
    EXPECT_FALSE(r);

    // Gone with its avatar: the keys are dropped again.
    VariantList remove{Variant(std::string("netID|3\n"))};
    (*GameLogicInstance()->GetFunction("OnRemove"))(&remove);
    EXPECT_FALSE(SendKeyToLocalAvatar(VirtualKey::Jump, true));
}

TEST_F(InputBindingsTest, ChatKeysLeaveWhileATextFieldHasTheKeyboard)
{
    Raw('A', 1);
    bool l, r, u, d;
    EXPECT_TRUE(ArcadeInputInstance()->GetDirectionKeyStates(l, r, u, d));
    events.clear();
    // The native keyboard taking over lets go of held directions: A's left goes up as 500006:0,
    // and the state query then returns false.
    NativeKeyboard(1);
    EXPECT_FALSE(ArcadeInputInstance()->GetDirectionKeyStates(l, r, u, d));
    EXPECT_EQ(events, (std::vector<std::string>{"500006:0"}));
    EXPECT_TRUE(log.Contains("Removed them"));
    EXPECT_TRUE(log.Contains("Keyboard active: 1"));

    // A types into the field instead of moving; the arrows still move.
    events.clear();
    Raw('A', 1);
    Raw('W', 1);
    Raw(VirtualKey::Right, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"500007:1"}));

    // Closed, even twice: the keys are back, once each.
    NativeKeyboard(0);
    NativeKeyboard(0);
    EXPECT_TRUE(log.Contains("Keyboard active: 0"));
    events.clear();
    Raw('W', 1);
    Raw('A', 1);
    // After two closes each key gives exactly one event.
    EXPECT_EQ(events, (std::vector<std::string>{"500056:1", "500006:1"}));
}

// A pad present at start-up drives the real component; deleting the component lets go of the pad.
TEST(InputBindingsPad, PadZeroAttachedToInputMenu)
{
    GameAppScope scope;
    App* app = scope.app();
    StubPad* pad = new StubPad();
    // Added before the first frame, so the pad is present when InputMenu and its ArcadeInput
    // component are made.
    GamepadManagerInstance()->AddGamepad(pad);
    app->UpdateFrame();
    Entity* menu = app->GetEntityRoot()->FindEntityByName("InputMenu");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> events, raw;
    SignalConnection c =
        menu->GetFunction("OnArcadeInput")->Connect([&](VariantList* l) { events.push_back(Event(l)); });
    SignalConnection r =
        app->onRawKeyboard.Connect(0, [&](VariantList* l) { raw.push_back(std::to_string(l->Get(0).GetUint32())); });

    NetAvatar* avatar = SpawnLocalAvatar();
    ASSERT_NE(avatar, nullptr);
    // The stick pushed right: the right direction goes down and stays down, and the avatar walks.
    pad->SetAxis(0, 1.0f);
    app->UpdateFrame();
    bool left, right, up, down;
    ArcadeInputInstance()->GetDirectionKeyStates(left, right, up, down);
    EXPECT_TRUE(right);
    const float startX = avatar->GetPos().x;
    for (int i = 0; i < 20; i++)
    {
        GameAppScope::SetClock(2000.0 + i * 20.0);
        app->UpdateFrame();
    }
    EXPECT_GT(avatar->GetPos().x, startX + 20);
    // Buttons 0, 2 and 9 send jump, punch and back; only back is passed on to the raw signal, as
    // 500000.
    pad->OnButton(true, 0);
    EXPECT_TRUE(avatar->IsJumpHeld());
    pad->OnButton(true, 2);
    EXPECT_TRUE(avatar->GetController()->IsActionHeld());
    pad->OnButton(true, 9);
    EXPECT_EQ(events, (std::vector<std::string>{"500007:1", "500056:1", "500014:1", "500000:1"}));
    EXPECT_EQ(raw, (std::vector<std::string>{"500000"}));

    // Deleting the component clears the pad's link to it, so a button release and the stick pushed
    // left then send no event.
    menu->DeleteComponentByName("ArcadeInput");
    EXPECT_EQ(pad->GetArcadeComponent(), nullptr);
    events.clear();
    pad->OnButton(false, 0);
    pad->SetAxis(0, -1.0f);
    app->UpdateFrame();
    EXPECT_TRUE(events.empty());
    c.disconnect();
    r.disconnect();
    GamepadManagerInstance()->Kill();
}
