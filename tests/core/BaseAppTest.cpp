/*
 * Exercises BaseApp from the outside: GUI and system messages in, signals, touch-slot changes,
 * platform requests and audio calls out. The fixture installs a FakeAudio whose calls go into the
 * same `events` vector that RecordSignals fills, so a test can check the order of audio calls and
 * signal emissions. Messages reach the app in one of two ways: Deliver hands them straight to
 * HandleMessage, while PostGUI/PostSystemText queue them for the next UpdateFrame. SetUp and
 * TearDown reset the shared platform state and the test audio manager, so overrides made in one
 * test do not leak into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/services/TestApp.h"

namespace
{

// Records the calls the app makes into the audio interface.
class FakeAudio : public AudioManager
{
public:
    // Points at the fixture's `events` vector and does not own it; every call is appended there as
    // plain text.
    std::vector<std::string>* calls;
    explicit FakeAudio(std::vector<std::string>* sink) : calls(sink) {}

    // Tests count the "Init" entries to find the frame on which the app first starts audio.
    bool Init() override
    {
        calls->push_back("Init");
        return true;
    }
    void Update() override { calls->push_back("AudioUpdate"); }
    void Suspend() override { calls->push_back("AudioSuspend"); }
    void Resume() override { calls->push_back("AudioResume"); }
    // Always returns the same handle, 1.
    uint32_t Play(const std::string& name, bool looping, bool isMusic, bool addBasePath, bool forceStreaming) override
    {
        calls->push_back(Describe("Play", name, looping, isMusic, addBasePath, forceStreaming));
        return 1;
    }
    void CacheSound(const std::string& name, bool looping, bool isMusic, bool addBasePath, bool forceStreaming) override
    {
        calls->push_back(Describe("Cache", name, looping, isMusic, addBasePath, forceStreaming));
    }
    void Vibrate(int32_t durationMs) override { calls->push_back("Vibrate " + std::to_string(durationMs)); }
    void EnableSounds(bool on) override { calls->push_back(on ? "EnableSounds 1" : "EnableSounds 0"); }

private:
    // Streams the four flags with no separator, each as 0 or 1; for example, looping false, music
    // false, base path true and streaming false give "0010".
    static std::string Describe(const char* op, const std::string& name, bool a, bool b, bool c, bool d)
    {
        std::ostringstream out;
        out << op << " " << name << " " << a << b << c << d;
        return out.str();
    }
};

// "kind:text" for every non-None entry, with its index.
std::string DescribeList(const VariantList* list)
{
    // A signal fired with no list shows as "null", as in "onUpdate: null".
    if (list == nullptr)
        return "null";
    std::string text;
    // Walks every entry position and skips the None ones, so only set entries appear, each with
    // its index and numeric kind; for example, "0 1:0 | 1 3:10.00, 20.00".
    for (int i = 0; i < VariantList::kEntryCount; i++)
    {
        const Variant& v = list->Get(i);
        if (v.IsNone())
            continue;
        if (!text.empty())
            text += " | ";
        text += std::to_string(i) + " " + std::to_string(static_cast<uint32_t>(v.GetKind())) + ":" + v.ToText();
    }
    return text;
}

// Members are constructed in declaration order, so `events` already exists when `audio` takes its
// address.
class BaseAppTest : public ::testing::Test
{
protected:
    TestAppScope app;
    std::vector<std::string> events;
    FakeAudio audio{&events};

    void SetUp() override
    {
        // The fake is installed before each test body runs, and TearDown sets the pointer back to
        // null before the fixture's members are destroyed.
        SetTestAudioManager(&audio);
        // Clears platform state such as window size, fullscreen and overridden platform ids left
        // by an earlier test.
        ResetPlatformState();
    }
    void TearDown() override
    {
        SetTestAudioManager(nullptr);
        ResetPlatformState();
    }

    // Records every emission of the app's list signals as "signal: list".
    void RecordSignals()
    {
        // Pairs a printable label with the signal it names.
        struct Named
        {
            const char* name;
            FunctionSignal* signal;
        };
        // Lists eleven list-carrying signals; onRender and the surface signals are not recorded
        // here and are connected separately where needed.
        const Named signals[] = {{"onInput", &app->onInput},
                                 {"onInputMove", &app->onInputMove},
                                 {"onConnectionResult", &app->onConnectionResult},
                                 {"onVector3Input", &app->onVector3Input},
                                 {"onTrackball", &app->onTrackball},
                                 {"onRawKeyboard", &app->onRawKeyboard},
                                 {"onNativeKeyboardEvent", &app->onNativeKeyboardEvent},
                                 {"onUpdate", &app->onUpdate},
                                 {"onBeforeSuspend", &app->onBeforeSuspend},
                                 {"onSuspend", &app->onSuspend},
                                 {"onResume", &app->onResume}};
        for (const Named& n : signals)
        {
            // Copied into a std::string and captured by value, so the lambda does not refer to the
            // local array once this method returns.
            std::string name = n.name;
            // Appends to the same vector FakeAudio writes to, which is how tests see, for example,
            // "AudioUpdate" falling between input and update signals.
            n.signal->Connect([this, name](VariantList* list) { events.push_back(name + ": " + DescribeList(list)); });
        }
    }

    // Calls HandleMessage directly, with no queue and no timing; the unique_ptr frees the message
    // after the call returns.
    void Deliver(std::unique_ptr<Message> message) { app->HandleMessage(message.get()); }

    // Builds a GUI-class message on System timing; for touch messages, parm3 is the finger id that
    // picks the touch slot.
    static std::unique_ptr<Message> GUI(MessageType type, float x = 0, float y = 0, uint32_t parm3 = 0,
                                        uint32_t parm4 = 0)
    {
        std::unique_ptr<Message> m(new Message(MessageClass::GUI, TimingSystem::System, type));
        m->SetPosition(x, y);
        m->SetParm3(parm3);
        m->SetParm4(parm4);
        return m;
    }
};

// ---------------------------------------------------------------------------------------------------------
// GUI messages

struct GUICase
{
    const char* label;
    // A raw message type number, cast to MessageType when the message is built.
    uint32_t type;
    float x, y;
    // parm3 and parm4 become list entries 2 and 3 in most of the expected onInput emissions.
    uint32_t parm3, parm4;
    // Lets the move cases check that a move emits only while its finger is down.
    bool fingerDown;       // the finger's slot is down before the message
    const char* expected;  // recorded emission, "" for none
};

// Runs once for each GUICase listed in the instantiation below.
class GUIMessageTest : public BaseAppTest, public ::testing::WithParamInterface<GUICase>
{};

TEST_P(GUIMessageTest, EmitsTheSignalWithTheList)
{
    const GUICase c = GetParam();
    // Marks the slot for finger parm3 as down before the tested message arrives.
    if (c.fingerDown)
        app->GetTouchSlot(static_cast<int32_t>(c.parm3))->SetDown(true);
    // The shared list still holds the previous message's entries, which must not leak into this one.
    Deliver(GUI(MessageType::MouseWheel, 9, 9, 9, 9));
    // Connected only after the priming message, so `events` holds just what the tested message
    // emits.
    RecordSignals();
    std::unique_ptr<Message> m = GUI(static_cast<MessageType>(c.type), c.x, c.y, c.parm3, c.parm4);
    // Every message carries the text "pasted", but only the PasteText case shows it in its list,
    // as entry 2.
    m->SetValue(Variant("pasted"));
    // Types 4 and 5 carry a Vector3 instead, which shows up as entry 1, "1.000, 2.000, 3.000".
    if (c.type == 4 || c.type == 5)
        m->SetValue(Variant(Vector3(1, 2, 3)));
    Deliver(std::move(m));
    std::vector<std::string> expected;
    // An empty expected string means the message emits nothing at all.
    if (c.expected[0] != '\0')
        expected.push_back(c.expected);
    EXPECT_EQ(events, expected);
}

// The cases show the rules: moves emit only with the finger down; CharTyped passes x truncated
// (65.7 gives 65) as entry 2 with position 0,0; types 7, 30, 45 and 47 emit nothing. The labels
// become gtest test names, so each must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, GUIMessageTest,
    ::testing::Values(
        GUICase{"TouchStart", 0, 10, 20, 1, 4, false, "onInput: 0 1:0 | 1 3:10.00, 20.00 | 2 5:1 | 3 5:4"},
        GUICase{"TouchEnd", 1, 10, 20, 1, 0, true, "onInput: 0 1:1 | 1 3:10.00, 20.00 | 2 5:1 | 3 5:0"},
        GUICase{"TouchMoveDown", 2, 5, 6, 2, 1, true, "onInput: 0 1:2 | 1 3:5.00, 6.00 | 2 5:2 | 3 5:1"},
        GUICase{"TouchMoveUp", 2, 5, 6, 2, 1, false, ""},
        GUICase{"PointerMoveDown", 3, 5, 6, 0, 0, true, "onInput: 0 1:3 | 1 3:5.00, 6.00 | 2 5:0 | 3 5:0"},
        GUICase{"PointerMoveUp", 3, 5, 6, 0, 0, false, ""},
        GUICase{"Vector3", 4, 0, 0, 0, 0, false, "onVector3Input: 0 1:4 | 1 4:1.000, 2.000, 3.000"},
        GUICase{"Trackball", 5, 0, 0, 0, 0, false, "onTrackball: 0 1:5 | 1 4:1.000, 2.000, 3.000"},
        GUICase{"CharTyped", 6, 65.7f, 3, 9, 2, false, "onInput: 0 1:6 | 1 3:0.00, 0.00 | 2 5:65 | 3 5:2"},
        GUICase{"CopyRequest", 7, 0, 0, 0, 0, false, ""},
        GUICase{"PasteText", 8, 1, 1, 0, 0, false, "onInput: 0 1:8 | 1 3:0.00, 0.00 | 2 2:pasted"},
        GUICase{"ConnectionResult", 17, 1, 0, 0, 0, false, "onConnectionResult: 0 1:17 | 1 3:1.00, 0.00"},
        GUICase{"RawKey", 21, 65, 1, 7, 2, false, "onRawKeyboard: 0 5:65 | 1 5:1 | 2 5:7 | 3 5:2"},
        GUICase{"NativeKeyboard39", 39, 0, 0, 0, 0, false, "onNativeKeyboardEvent: 0 1:39"},
        GUICase{"NativeKeyboard40", 40, 0, 0, 0, 0, false, "onNativeKeyboardEvent: 0 1:40"},
        GUICase{"SetVersionString", 45, 0, 0, 0, 0, false, ""},
        GUICase{"MouseWheel", 46, -120, 0, 3, 4, false, "onInput: 0 1:46 | 1 3:-120.00, 0.00 | 2 5:3 | 3 5:4"},
        GUICase{"AboveRange", 47, 1, 1, 0, 0, false, ""}, GUICase{"Unlisted", 30, 1, 1, 0, 0, false, ""}),
    [](const ::testing::TestParamInfo<GUICase>& info) { return std::string(info.param.label); });

TEST_F(BaseAppTest, TouchSlotIsUpdatedBeforeTheInputSignal)
{
    // A stack entity that is recorded as the slot's handler and follower; it is compared by
    // address only.
    Entity claimer("claimer");
    TouchSlot* slot = app->GetTouchSlot(1);
    std::vector<std::string> seen;
    // Records the slot's state as it stands when the handler runs, which shows whether the slot
    // was updated before the signal fired.
    app->onInput.Connect([&](VariantList* list) {
        seen.push_back(std::string(slot->IsDown() ? "down " : "up ") + std::to_string(slot->GetPosition().x) + " " +
                       (slot->IsHandled() ? "handled" : "free"));
        // A handler claims the finger on its start.
        if (list->Get(0).GetFloat() == 0.0f)
            slot->MarkHandled(true, &claimer);
    });

    // Finger 1 starts at (10, 20); the handler sees the slot already down at x 10 and still free,
    // then claims it.
    Deliver(GUI(MessageType::TouchStart, 10, 20, 1));
    EXPECT_TRUE(slot->IsHandled());
    EXPECT_EQ(slot->GetHandler(), &claimer);
    // A move shifts the old position into the last position: (10, 20) becomes last and (30, 40)
    // becomes current.
    Deliver(GUI(MessageType::TouchMove, 30, 40, 1));
    EXPECT_EQ(slot->GetPosition(), Vector2(30, 40));
    EXPECT_EQ(slot->GetLastPosition(), Vector2(10, 20));
    // PointerMove still fires onInput (the third "down 30 handled") but leaves the slot's position
    // unchanged.
    Deliver(GUI(MessageType::PointerMove, 50, 60, 1));
    EXPECT_EQ(slot->GetPosition(), Vector2(30, 40));

    // The end keeps the claim; the next start clears it before the handlers run.
    Deliver(GUI(MessageType::TouchEnd, 30, 40, 1));
    // After the end, both positions are reset to (-1, -1) and the slot is up, yet the claim stays.
    EXPECT_FALSE(slot->IsDown());
    EXPECT_EQ(slot->GetPosition(), Vector2(-1, -1));
    EXPECT_EQ(slot->GetLastPosition(), Vector2(-1, -1));
    EXPECT_TRUE(slot->IsHandled());
    EXPECT_EQ(slot->GetHandler(), &claimer);
    // Sets a follower as well, so the next start can show that it clears the follower along with
    // the handler.
    slot->MarkFollowed(true, &claimer);
    Deliver(GUI(MessageType::TouchStart, 70, 80, 1));

    // One entry per delivery; the last, "down 70.000000 free", shows the claim was cleared before
    // the handlers ran.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10.000000 free", "down 30.000000 handled", "down 30.000000 handled",
                                              "up -1.000000 handled", "down 70.000000 free"}));
    EXPECT_FALSE(slot->IsFollowed());
    EXPECT_EQ(slot->GetFollower(), nullptr);
}

TEST_F(BaseAppTest, GUIMessageWithoutModifierBitsHasZeroInEntryThree)
{
    std::string entry3;
    app->onInput.Connect([&](VariantList* list) { entry3 = list->Get(3).ToText(); });
    // Posted through the message manager with no parm4 argument, then delivered by UpdateFrame;
    // entry 3 reads "0".
    MessageManagerInstance()->PostGUI(MessageType::TouchStart, 1, 2, 0, TimingSystem::System);
    app->UpdateFrame();
    EXPECT_EQ(entry3, "0");
}

TEST_F(BaseAppTest, VersionStringAndFullscreenToggleMessages)
{
    FakeBackend backend;  // the desktop size
    std::unique_ptr<Message> version = GUI(MessageType::SetVersionString);
    version->SetSecondText("V9");
    // Before any SetVersionString message, the text is the built-in default.
    EXPECT_EQ(app->GetVersionText(), "No default Version");
    Deliver(std::move(version));
    EXPECT_EQ(app->GetVersionText(), "V9");

    // From the reset, windowed state, the toggle message queues exactly one SwitchVideoMode
    // request asking for fullscreen.
    Deliver(GUI(MessageType::FullscreenToggle));
    ASSERT_EQ(app->GetPlatformMessages().size(), 1u);
    EXPECT_EQ(app->GetPlatformMessages().front().type, PlatformRequestType::SwitchVideoMode);
    EXPECT_EQ(app->GetPlatformMessages().front().fullscreen, 1);
}

TEST_F(BaseAppTest, EntityClassMessagesAreIgnored)
{
    RecordSignals();
    // An Entity-class message with a GUI type must be ignored: no signal fires and slot 0 stays
    // up.
    std::unique_ptr<Message> m(new Message(MessageClass::Entity, TimingSystem::System, MessageType::TouchStart));
    Deliver(std::move(m));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(app->GetTouchSlot(0)->IsDown());
}

// ---------------------------------------------------------------------------------------------------------
// Touch table

TEST_F(BaseAppTest, TouchSlotLookupAndCount)
{
    // Ids above 11 and negative ids all map to slot 11, which is kept distinct from slot 10.
    EXPECT_EQ(app->GetTouchSlot(12), app->GetTouchSlot(11));
    EXPECT_EQ(app->GetTouchSlot(40), app->GetTouchSlot(11));
    EXPECT_EQ(app->GetTouchSlot(-3), app->GetTouchSlot(11));
    EXPECT_NE(app->GetTouchSlot(10), app->GetTouchSlot(11));

    // The defaults of an untouched slot: up, unclaimed, unfollowed, no handler, and both positions
    // at (-1, -1).
    TouchSlot* fresh = app->GetTouchSlot(0);
    EXPECT_FALSE(fresh->IsDown());
    EXPECT_FALSE(fresh->IsHandled());
    EXPECT_FALSE(fresh->IsFollowed());
    EXPECT_EQ(fresh->GetPosition(), Vector2(-1, -1));
    EXPECT_EQ(fresh->GetLastPosition(), Vector2(-1, -1));
    EXPECT_EQ(fresh->GetHandler(), nullptr);

    app->GetTouchSlot(0)->SetDown(true);
    app->GetTouchSlot(11)->SetDown(true);
    // Slots 0 and 11 are both down, but only one is counted, so slot 11 is left out of
    // CountActiveTouches.
    EXPECT_EQ(app->CountActiveTouches(), 1);
    // A finger id of 2^31 or more lands in slot 11 too.
    Deliver(GUI(MessageType::TouchEnd, 0, 0, 0x80000005u));
    // The end reached slot 11 and released it.
    EXPECT_FALSE(app->GetTouchSlot(11)->IsDown());
}

TEST_F(BaseAppTest, ReleaseAllTouchesSendsOneEndPerDownFinger)
{
    // Fingers 0 and 11 go down at different positions; those positions reappear in the fake
    // releases.
    Deliver(GUI(MessageType::TouchStart, 10, 20, 0));
    Deliver(GUI(MessageType::TouchStart, 30, 40, 11));
    RecordSignals();
    // Remembers the line count so that only the lines ReleaseAllTouches writes are read back.
    const uint32_t before = app->GetConsole().GetLineCount();
    // Logs one line per down finger and queues the releases rather than delivering them; hence the
    // two pending System messages.
    app->ReleaseAllTouches();
    std::vector<std::string> lines;
    for (uint32_t i = before; i < app->GetConsole().GetLineCount(); i++)
        lines.push_back(app->GetConsole().GetLine(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"Finger 0 is down, sending fake release",
                                               "Finger 11 is down, sending fake release"}));
    EXPECT_EQ(MessageManagerInstance()->GetPendingCount(TimingSystem::System), 2u);

    // Advances the clock so the queued releases are delivered by the next UpdateFrame.
    AdvanceManualClock(16);
    app->UpdateFrame();
    // Each fake end carries the slot's stored position and finger id with parm4 0, and both arrive
    // before AudioUpdate and the update signal.
    EXPECT_EQ(events, (std::vector<std::string>{"onInput: 0 1:1 | 1 3:10.00, 20.00 | 2 5:0 | 3 5:0",
                                                "onInput: 0 1:1 | 1 3:30.00, 40.00 | 2 5:11 | 3 5:0", "AudioUpdate",
                                                "onUpdate: null"}));
    EXPECT_EQ(app->CountActiveTouches(), 0);
    EXPECT_FALSE(app->GetTouchSlot(11)->IsDown());
}

// ---------------------------------------------------------------------------------------------------------
// Platform requests

TEST_F(BaseAppTest, FrameRateCapRequests)
{
    // A negative cap queues nothing, while 0 and 60 each queue a CapFrameRate request with the cap
    // in x.
    app->SetFrameRateCap(-1);
    EXPECT_TRUE(app->GetPlatformMessages().empty());
    app->SetFrameRateCap(0);
    app->SetFrameRateCap(60);
    ASSERT_EQ(app->GetPlatformMessages().size(), 2u);
    EXPECT_EQ(app->GetPlatformMessages()[0].type, PlatformRequestType::CapFrameRate);
    EXPECT_EQ(app->GetPlatformMessages()[0].x, 0.0f);
    EXPECT_EQ(app->GetPlatformMessages()[1].x, 60.0f);
}

TEST_F(BaseAppTest, DropPlatformMessagesKeepsTheOthersInOrder)
{
    const PlatformRequestType types[] = {PlatformRequestType::SwitchVideoMode, PlatformRequestType::CapFrameRate,
                                         PlatformRequestType::SwitchVideoMode, PlatformRequestType::HideNativeKeyboard,
                                         PlatformRequestType::SwitchVideoMode, PlatformRequestType::CloseAppWindow};
    for (size_t i = 0; i < 6; i++)
    {
        PlatformMessage m;
        m.type = types[i];
        // parm1 records each request's original index, so the survivors' order can be read back.
        m.parm1 = static_cast<int32_t>(i);
        app->PostPlatformMessage(m);
    }
    // Removes the three SwitchVideoMode requests at indexes 0, 2 and 4.
    app->DropPlatformMessages(PlatformRequestType::SwitchVideoMode);
    std::vector<int32_t> left;
    for (const PlatformMessage& m : app->GetPlatformMessages())
        left.push_back(static_cast<int32_t>(m.type) * 10 + m.parm1);
    EXPECT_EQ(left, (std::vector<int32_t>{41, 23, 345}));
}

TEST_F(BaseAppTest, ToggleFullscreenTwiceReturnsToTheWindowedSize)
{
    FakeBackend backend;  // the desktop size
    PlatformState& state = GetPlatformState();
    // The windowed size the second toggle must restore.
    state.windowWidth = 800;
    state.windowHeight = 600;
    state.fullscreen = false;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    GetDesktopPixelSize(desktopWidth, desktopHeight);

    // Going to fullscreen requests the desktop size, with fullscreen 1 and value 0.
    app->ToggleFullscreen();
    ASSERT_EQ(app->GetPlatformMessages().size(), 1u);
    PlatformMessage first = app->GetPlatformMessages().front();
    // Popped so that the second toggle's request is the only one left in the queue.
    app->GetPlatformMessages().pop_front();
    EXPECT_EQ(first.type, PlatformRequestType::SwitchVideoMode);
    EXPECT_EQ(first.x, static_cast<float>(desktopWidth));
    EXPECT_EQ(first.y, static_cast<float>(desktopHeight));
    EXPECT_EQ(first.fullscreen, 1);
    EXPECT_EQ(first.value, 0.0f);

    // The main loop switches the mode.
    state.fullscreen = true;
    state.windowWidth = desktopWidth;
    state.windowHeight = desktopHeight;

    // The platform state now holds the desktop size, so the returned 800 by 600 must come from
    // what the app kept at the first toggle.
    app->ToggleFullscreen();
    ASSERT_EQ(app->GetPlatformMessages().size(), 1u);
    const PlatformMessage second = app->GetPlatformMessages().front();
    EXPECT_EQ(second.x, 800.0f);
    EXPECT_EQ(second.y, 600.0f);
    EXPECT_EQ(second.fullscreen, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

TEST_F(BaseAppTest, SuspendAndResumePairing)
{
    RecordSignals();
    // The expected list shows that the signals fire only on a real change of background state,
    // while audio is suspended or resumed on every call.
    app->Resume();  // without a Suspend: audio only
    app->Suspend();
    app->Suspend();  // already in the background: audio only
    EXPECT_TRUE(app->IsInBackground());
    app->Resume();
    EXPECT_FALSE(app->IsInBackground());
    // When suspending, the two signals come before AudioSuspend; when resuming, AudioResume comes
    // before onResume.
    EXPECT_EQ(events, (std::vector<std::string>{"AudioResume", "onBeforeSuspend: null", "onSuspend: null",
                                                "AudioSuspend", "AudioSuspend", "AudioResume", "onResume: null"}));
}

TEST_F(BaseAppTest, SurfaceSignalsFollowSuspendOnPlatformFour)
{
    int unloads = 0;
    int reloads = 0;
    app->onUnloadSurfaces.Connect([&]() { unloads++; });
    app->onReloadSurfaces.Connect([&]() { reloads++; });
    app->Suspend();
    app->Resume();
    // On the default platform, Suspend and Resume fire neither surface signal.
    EXPECT_EQ(unloads + reloads, 0);
    // With platform id 4, one Suspend/Resume pair gives exactly one unload and one reload.
    OverridePlatformId(4);
    app->Suspend();
    app->Resume();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(reloads, 1);
}

TEST_F(BaseAppTest, UpdateFrameOrder)
{
    AdvanceManualClock(16);
    // A first frame is run and its events cleared so that only the second frame is checked.
    app->UpdateFrame();
    MessageManagerInstance()->PostGUI(MessageType::TouchStart, 1, 2, 0, TimingSystem::System);
    events.clear();
    uint32_t tickSeen = 0;
    app->onInput.Connect([&](VariantList*) {
        events.push_back("onInput");
        tickSeen = GetTickMs(TimingSystem::System);
    });
    app->onUpdate.Connect([&](VariantList* list) { events.push_back(list == nullptr ? "onUpdate" : "onUpdate list"); });
    // The clock is set after the touch is queued; the handler seeing 5000 shows the timer was
    // updated before delivery.
    SetManualClock(5000);
    app->UpdateFrame();
    // The timer runs first, then delivery (the GUI handler), then audio, then the update signal.
    EXPECT_EQ(tickSeen, 5000u);
    // onUpdate fires with no list, after the audio update.
    EXPECT_EQ(events, (std::vector<std::string>{"onInput", "AudioUpdate", "onUpdate"}));
}

TEST_F(BaseAppTest, RenderFrameWithoutAFontStillRenders)
{
    app->SetShowFps(true);
    // Shows the FPS and sets the low-memory state with no font loaded, and checks that rendering
    // still happens.
    app->SetMemoryLowState(BaseApp::MemoryLow);
    std::vector<std::string> renders;
    app->onRender.Connect([&](VariantList* list) { renders.push_back(DescribeList(list)); });
    app->RenderFrame();
    // Exactly one onRender emission, with a single set entry.
    EXPECT_EQ(renders, (std::vector<std::string>{"0 3:0.00, 0.00"}));
}

struct SystemCase
{
    const char* label;
    uint32_t type;
    const char* text;
    // Becomes the message value, which the Vibrate and sound-switch cases use as the duration or
    // on/off flag.
    uint32_t value;
    const char* expected;  // "" for no call
};

class SystemMessageTest : public BaseAppTest, public ::testing::WithParamInterface<SystemCase>
{};

TEST_P(SystemMessageTest, ReachesTheAudioManager)
{
    const SystemCase c = GetParam();
    std::unique_ptr<Message> m(
        new Message(MessageClass::System, TimingSystem::System, static_cast<MessageType>(c.type)));
    // The name carries the sound file; the cases show it passed to Play and CacheSound unchanged.
    m->SetName(c.text);
    m->SetValue(Variant(c.value));
    Deliver(std::move(m));
    std::vector<std::string> expected;
    if (c.expected[0] != '\0')
        expected.push_back(c.expected);
    EXPECT_EQ(events, expected);
}

// Flag strings follow Describe: PlaySound and PreloadSound set only addBasePath, PlayMusic also
// sets looping and isMusic, and type 11 reaches no audio call.
INSTANTIATE_TEST_SUITE_P(
    Types, SystemMessageTest,
    ::testing::Values(SystemCase{"PlaySound", 13, "audio/click.wav", 0, "Play audio/click.wav 0010"},
                      SystemCase{"Vibrate", 14, "", 250, "Vibrate 250"},
                      SystemCase{"PlayMusic", 18, "audio/theme.mp3", 0, "Play audio/theme.mp3 1110"},
                      SystemCase{"PreloadSound", 20, "audio/pop.mp3", 0, "Cache audio/pop.mp3 0010"},
                      SystemCase{"SoundOn", 22, "", 1, "EnableSounds 1"},
                      SystemCase{"SoundOff", 22, "", 0, "EnableSounds 0"}, SystemCase{"Other", 11, "x", 0, ""}),
    [](const ::testing::TestParamInfo<SystemCase>& info) { return std::string(info.param.label); });

TEST_F(BaseAppTest, MusicNamesSwapTheirExtensionOnPlatformFour)
{
    OverridePlatformId(4);
    // Goes through the queue, so the Play call happens inside UpdateFrame, ahead of its
    // AudioUpdate, which is why it is the front entry.
    MessageManagerInstance()->PostSystemText(MessageType::PlayMusic, "audio/theme.mp3", 0, TimingSystem::System);
    app->UpdateFrame();
    EXPECT_EQ(events.front(), "Play audio/theme.ogg 1110");
}

TEST_F(BaseAppTest, InitializeOnceThenOnlyLogs)
{
    EXPECT_FALSE(app->IsInitialized());
    // The first call returns true and sets up a root entity named "root".
    EXPECT_TRUE(app->Initialize());
    EXPECT_TRUE(app->IsInitialized());
    EXPECT_EQ(app->GetEntityRoot()->GetName(), "root");
    app->GetEntityRoot()->SetName("renamed");
    const uint32_t before = app->GetConsole().GetLineCount();
    // A repeated call still returns true and writes exactly one console line.
    EXPECT_TRUE(app->Initialize());
    EXPECT_EQ(app->GetEntityRoot()->GetName(), "root");
    ASSERT_EQ(app->GetConsole().GetLineCount(), before + 1);
    EXPECT_EQ(app->GetConsole().GetLine(before), "Why are we initting more than once?");
}

// The audio device is looked for only once a frame is on screen, and not at all once kept off.
struct AudioStartCase
{
    const char* label;
    bool initialized;
    bool keptOff;
    // Six counts: one before the frames, then one after each of the five frame steps.
    std::vector<int> initsAfterEachStep;  // after Initialize, Update, Render, Update, Render, Update
    // The app's AudioStart state after the last step.
    BaseApp::AudioStart end;
};

class BaseAppAudioStart : public BaseAppTest, public ::testing::WithParamInterface<AudioStartCase>
{};

TEST_P(BaseAppAudioStart, AtTheUpdateAfterTheFirstDrawnFrame)
{
    const AudioStartCase& c = GetParam();
    // Counts how many times the app has called FakeAudio::Init so far.
    const auto inits = [&] { return int(std::count(events.begin(), events.end(), "Init")); };
    std::vector<int> seen;
    if (c.initialized)
        EXPECT_TRUE(app->Initialize());
    if (c.keptOff)
        app->KeepAudioOff();
    seen.push_back(inits());
    // Two Update/Render pairs, then a final Update, matching the six counts described above.
    for (int frame = 0; frame < 2; frame++)
    {
        app->UpdateFrame();
        seen.push_back(inits());
        app->RenderFrame();
        seen.push_back(inits());
    }
    app->UpdateFrame();
    seen.push_back(inits());
    EXPECT_EQ(seen, c.initsAfterEachStep);
    EXPECT_EQ(app->GetAudioStart(), c.end);
}

// Audio starts on the Update after the first Render (count 1 at the fourth step); it never starts
// if kept off, or if Initialize was never called, in which case it stays Waiting.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseAppAudioStart,
    ::testing::Values(AudioStartCase{"Initialised", true, false, {0, 0, 0, 1, 1, 1}, BaseApp::AudioStart::Started},
                      AudioStartCase{"KeptOff", true, true, {0, 0, 0, 0, 0, 0}, BaseApp::AudioStart::Off},
                      AudioStartCase{
                          "NeverInitialised", false, false, {0, 0, 0, 0, 0, 0}, BaseApp::AudioStart::Waiting}),
    [](const ::testing::TestParamInfo<AudioStartCase>& info) { return std::string(info.param.label); });

TEST_F(BaseAppTest, TimingFollowsThePauseFlag)
{
    // Game timing is preferred until the game timer is paused.
    EXPECT_EQ(app->GetPreferredTiming(), TimingSystem::Game);
    app->GetGameTimer().SetPaused(true);
    EXPECT_EQ(GetPreferredTiming(), TimingSystem::System);
    SetManualClock(7000);
    app->UpdateFrame();
    // With the game timer paused, UpdateFrame still moves the System tick to the manual clock,
    // while the Game tick follows the game timer's own tick.
    EXPECT_EQ(GetTickMs(TimingSystem::System), 7000u);
    EXPECT_EQ(GetTickMs(TimingSystem::Game), app->GetGameTimer().GetGameTick());
}

TEST_F(BaseAppTest, ScreenSizeChangeStoresThePerspectiveProjection)
{
    SetScreenSizeAndOrientation(1024, 768, 1);
    const float* m = app->GetProjectionMatrix().m;
    // Field of view 45 degrees: 1 / tan(22.5 degrees) on y, divided by the aspect 1024 / 768 on x.
    EXPECT_NEAR(m[5], 2.41421f, 1e-4f);
    EXPECT_NEAR(m[0], 2.41421f * 768.0f / 1024.0f, 1e-4f);
    EXPECT_NEAR(m[11], -1.0f, 1e-6f);
}

TEST_F(BaseAppTest, ScreenSizeChangeReachesEveryEntityParentFirst)
{
    // The tree is root, then "screen" with child "part", then "other"; AddChild returns the added
    // entity.
    Entity* screen = app->GetEntityRoot()->AddChild(new Entity("screen"));
    Entity* part = screen->AddChild(new Entity("part"));
    Entity* other = app->GetEntityRoot()->AddChild(new Entity("other"));
    std::vector<std::string> calls;
    for (Entity* e : {screen, part, other})
        e->GetFunction("OnScreenSizeChanged")->Connect([&calls, e](VariantList* list) {
            const Vector2 size = list->Get(0).GetVector2();
            calls.push_back(e->GetName() + " " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        });
    SetScreenSizeAndOrientation(800, 600, 1);
    SetScreenSizeAndOrientation(1920, 1080, 1);
    // Each change visits every entity, with a parent before its child and siblings in the order
    // they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"screen 800x600", "part 800x600", "other 800x600", "screen 1920x1080",
                                               "part 1920x1080", "other 1920x1080"}));
}

TEST_F(BaseAppTest, CommandLineAndVersionDefaults)
{
    app->AddCommandLineArg("a");
    app->AddCommandLineArg("");
    app->AddCommandLineArg("b");
    // Arguments keep their order, and empty ones are kept.
    EXPECT_EQ(app->GetCommandLineArgs(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_FALSE(app->GetSnapToPixels());
    EXPECT_EQ(app->GetRawMoveMessages(), 0);
    // The projection matrix is all zeros until a screen size is set.
    for (float v : app->GetProjectionMatrix().m)
        EXPECT_EQ(v, 0.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Logging, alive flag and destruction

TEST(BaseAppLifetime, LogReachesTheConsoleAndFileOnlyWhileTheAppLives)
{
    std::string directory;
    {
        // The inner scope lets the app's lifetime end before the test's end.
        TestAppScope app;
        directory = app.GetDirectory();
        EXPECT_TRUE(IsAppInstanceAlive());
        // Printf-style; the formatted line goes both to the console and to log.txt in the app's
        // directory.
        DebugLog("hello %d", 5);
        ASSERT_GE(app->GetConsole().GetLineCount(), 1u);
        EXPECT_EQ(app->GetConsole().GetLine(app->GetConsole().GetLineCount() - 1), "hello 5");
        // Opened in binary mode so the "\r\n" line ending is read back unchanged.
        std::ifstream file(directory + "log.txt", std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        EXPECT_NE(content.str().find("hello 5\r\n"), std::string::npos);

        // Shutdown clears the alive flag and both app accessors at once.
        app->Shutdown();
        EXPECT_FALSE(IsAppInstanceAlive());
        EXPECT_EQ(GetTestApp(), nullptr);
        EXPECT_EQ(GetLiveBaseApp(), nullptr);
        // Only the debugger output now; nothing touches the deleted console, and asking whether the app
        // lives does not bring it back.
        DebugLog("after");
        EXPECT_FALSE(IsAppInstanceAlive());
        EXPECT_EQ(GetTestApp(), nullptr);
        EXPECT_EQ(GetLiveBaseApp(), nullptr);
    }
}

TEST(BaseAppLifetime, ErrorFlagStartsClearAndFollowsReportError)
{
    // Set before the app exists, to show that a new app starts with the flag clear regardless.
    SetErrorOccurred(true);
    TestAppScope app;
    EXPECT_FALSE(app->GetErrorOccurred());
    // Formats the message, prefixes it with "ERROR: " on the console and sets the flag.
    ReportError("bad %s", "thing");
    EXPECT_TRUE(app->GetErrorOccurred());
    EXPECT_EQ(app->GetConsole().GetLine(app->GetConsole().GetLineCount() - 1), "ERROR: bad thing");
}

TEST(BaseAppLifetime, RootIsNeverDeletedThroughOnDelete)
{
    TestAppScope app;
    Entity* root = app->GetEntityRoot();
    root->AddChild(new Entity("child"));
    // Entry 0 names the root itself as the entity to delete.
    VariantList list{Variant(root)};
    (*root->GetFunction("OnDelete"))(&list);
    // Called directly on the root, OnDelete leaves even its child in place.
    EXPECT_EQ(root->GetChildren().size(), 1u);
    // The same request is also sent through the queue with no delay and run by UpdateFrame; the
    // root must still be there afterwards.
    MessageManagerInstance()->CallEntityFunctionLater(root, 0, "OnDelete", nullptr, TimingSystem::System);
    AdvanceManualClock(16);
    app->UpdateFrame();
    EXPECT_EQ(app->GetEntityRoot()->GetName(), root->GetName());
}

// A derived app whose components use its own members while they are destroyed.
class MemberApp : public TestApp
{
public:
    // Starts with "open", so the components can show whether they ran before the member was
    // cleared.
    std::vector<std::string> journal{"open"};
    ~MemberApp() override
    {
        // Tears the tree down while journal is still intact, so component destructors see "open".
        DestroyEntityTree();
        journal.clear();
    }
};

class JournalComponent : public EntityComponent
{
public:
    // Neither pointer is owned; both must outlive the component.
    JournalComponent(MemberApp* app, std::vector<std::string>* copy) : m_app(app), m_copy(copy) {}
    ~JournalComponent() override
    {
        // Appends to the app's journal, then copies all of it into the test's vector; the last
        // component destroyed leaves the final copy.
        m_app->journal.push_back("component gone");
        *m_copy = m_app->journal;
    }

private:
    MemberApp* m_app;
    std::vector<std::string>* m_copy;
};

TEST(BaseAppLifetime, DestroyEntityTreeRunsBeforeTheDerivedMembersGo)
{
    TestAppScope scope;
    // The scope's own app is destroyed here, so the MemberApp below is created separately.
    DestroyTestApp();
    std::vector<std::string> copy;
    MemberApp* app = new MemberApp();
    Entity* child = app->GetEntityRoot()->AddChild(new Entity("GameLogic"));
    child->AttachComponent(new JournalComponent(app, &copy));
    app->GetEntityRoot()->AttachComponent(new JournalComponent(app, &copy));
    // Both components are destroyed before the journal is cleared, which gives two "component
    // gone" entries after "open".
    delete app;
    EXPECT_EQ(copy, (std::vector<std::string>{"open", "component gone", "component gone"}));
}

TEST(BaseAppLifetime, DestroyEntityTreeTwiceIsHarmless)
{
    TestAppScope app;
    app->GetEntityRoot()->AddChild(new Entity("a"))->AddChild(new Entity("b"));
    app->GetEntityRoot()->AttachComponent(new EntityComponent());
    app->DestroyEntityTree();
    // The second call finds an empty tree and must leave the root with no children and no
    // components.
    app->DestroyEntityTree();
    EXPECT_TRUE(app->GetEntityRoot()->GetChildren().empty());
    EXPECT_TRUE(app->GetEntityRoot()->GetComponents().empty());
}

}  // namespace
