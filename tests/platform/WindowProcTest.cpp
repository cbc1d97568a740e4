/*
 * Tests how HandleWindowEvent turns backend window events into GUI posts and requests on the fake
 * app. WindowProcTest opens the window, captures debug output into capturedLog, and copies
 * app.posts into comparable Post values. Press imitates a US keyboard: it sends a KeyDown, then,
 * for keys that type a character, a TextInput event holding TranslateKeyToChar's character. The
 * tests check that each character is posted once, whichever event carries it. KeyTableTest runs
 * each row of kKeys through a first press, a repeat and a release.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "vantor/core/Logging.h"
#include "tests/platform/PlatformTestFixture.h"
#include "vantor/platform/WindowProc.h"

namespace
{
using Strings = std::vector<std::string>;

// A GUI post as the tests compare it: type, x, y, finger, modifier bits, whether it carried parms.
struct Post
{
    MessageType type;
    float x;
    float y;
    uint32_t parm3;
    uint32_t parm4;
    bool withParms;

    // Floats are compared exactly; the expected values are the same literals the events carry,
    // except for button-down positions, which are whole numbers.
    bool operator==(const Post& o) const
    {
        return type == o.type && x == o.x && y == o.y && parm3 == o.parm3 && parm4 == o.parm4 &&
               withParms == o.withParms;
    }
};

std::ostream& operator<<(std::ostream& os, const Post& p)
{
    // "two" marks a post sent without parms, such as a copy request.
    return os << "{" << static_cast<uint32_t>(p.type) << ", " << p.x << ", " << p.y << ", " << p.parm3 << ", "
              << p.parm4 << ", " << (p.withParms ? "parms" : "two") << "}";
}

// A first press carries the modifier bits held with it.
Post RawDown(float key, uint32_t mods = 0) { return Post{MessageType::RawKey, key, 1, 0, mods, true}; }

// Same shape as RawDown; in these posts y is 1 for presses and typed characters and 0 for key
// releases.
Post Char(float ch, uint32_t mods = 0) { return Post{MessageType::CharTyped, ch, 1, 0, mods, true}; }

// Separate from the services tests' capture: nothing is filtered here, and LogHas matches by
// prefix.
std::vector<std::string> capturedLog;

void CaptureLog(const char* text) { capturedLog.push_back(text); }

class WindowProcTest : public PlatformTest
{
protected:
    WindowProcTest()
    {
        // The window is treated as ready by default; the not-ready test clears glWindowReady
        // itself.
        OpenWindow();
        capturedLog.clear();
        previousSink = SetDebugOutputSink(&CaptureLog);
    }
    ~WindowProcTest() override { SetDebugOutputSink(previousSink); }

    std::vector<Post> Posts() const
    {
        std::vector<Post> out;
        for (const FakePlatformApp::GuiPost& p : app.posts)
            out.push_back(Post{p.type, p.x, p.y, p.parm3, p.parm4, p.withParms});
        return out;
    }

    // A key press on a US layout: the key event, then the text event the layout types for the keys that
    // carry a character (none with Ctrl or Alt held, as under X).
    std::vector<Post> Press(uint32_t vk, uint32_t mods = 0, bool repeat = false, bool capsLock = false)
    {
        // Cleared so the returned posts belong only to this press.
        app.posts.clear();
        PlatformEvent event = FakeBackend::Key(PlatformEventKind::KeyDown, vk, mods, repeat);
        event.capsLock = capsLock;
        HandleWindowEvent(event);
        // The character is worked out with the same function the code under test uses, so the text
        // event matches what a US layout would type.
        const int32_t us = TranslateKeyToChar(static_cast<int32_t>(vk), (mods & ModifierShift) != 0,
                                              (mods & ModifierCtrl) != 0, (mods & ModifierAlt) != 0, capsLock);
        // Letters, digits, space, 96 to 111 except 108, and the ranges 186 to 192 and 219 to 222.
        const bool charKey = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == ' ' ||
                             (vk >= 96 && vk <= 111 && vk != 108) || (vk >= 186 && vk <= 192) ||
                             (vk >= 219 && vk <= 222);
        if (charKey && !(mods & ModifierCtrl) && !(mods & ModifierAlt))
            HandleWindowEvent(Text(std::string(1, static_cast<char>(us)), mods));
        return Posts();
    }

    // altGr marks text typed with AltGr, which the handler must not treat as an Alt hot key.
    static PlatformEvent Text(const std::string& text, uint32_t mods = 0, bool altGr = false)
    {
        PlatformEvent event = FakeBackend::Simple(PlatformEventKind::TextInput);
        event.text = text;
        event.mods = mods;
        event.altGr = altGr;
        return event;
    }

    // A prefix match, so details or a trailing newline after the expected words do not matter.
    bool LogHas(const std::string& line) const
    {
        for (const std::string& entry : capturedLog)
            if (entry.find(line) == 0)
                return true;
        return false;
    }

    DebugOutputSink previousSink = nullptr;
};

struct KeyCase
{
    const char* name;
    uint32_t vk;
    uint32_t mods;
    bool capsLock;
    // Posts expected from the first press, key event and text event together.
    std::vector<Post> firstPress;
    // Posts expected from an autorepeat press; keys with no repeat character expect none.
    std::vector<Post> repeat;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const uint32_t kCtrl = ModifierCtrl;
const uint32_t kShift = ModifierShift;

// Rows show that Ctrl with a letter gives its control code (A gives 1, and Ctrl+Enter gives 10),
// and Caps Lock with Shift gives lower case. Navigation keys post only the key. Function keys post
// a character on the first press but nothing on repeat. Escape repeats as 27 rather than its
// first-press value. The Shift and Ctrl keys type their own key numbers, 16 and 17.
const KeyCase kKeys[] = {
    {"A", 65, 0, false, {RawDown(65), Char(97)}, {Char(97)}},
    {"ShiftA", 65, kShift, false, {RawDown(65, kShift), Char(65, kShift)}, {Char(65, kShift)}},
    {"CapsLockA", 65, 0, true, {RawDown(65), Char(65)}, {Char(65)}},
    {"CapsLockShiftA", 65, kShift, true, {RawDown(65, kShift), Char(97, kShift)}, {Char(97, kShift)}},
    {"CtrlA", 65, kCtrl, false, {RawDown(65, kCtrl), Char(1, kCtrl)}, {Char(1, kCtrl)}},
    {"Digit1", 49, 0, false, {RawDown(49), Char(49)}, {Char(49)}},
    {"Shift1", 49, kShift, false, {RawDown(49, kShift), Char(33, kShift)}, {Char(33, kShift)}},
    {"Space", 32, 0, false, {RawDown(32), Char(32)}, {Char(32)}},
    {"Enter", 13, 0, false, {RawDown(13), Char(13)}, {Char(13)}},
    {"CtrlEnter", 13, kCtrl, false, {RawDown(13, kCtrl), Char(10, kCtrl)}, {Char(10, kCtrl)}},
    {"Backspace", 8, 0, false, {RawDown(8), Char(8)}, {Char(8)}},
    {"Tab", 9, 0, false, {RawDown(9), Char(9)}, {Char(9)}},
    {"Escape", 27, 0, false, {RawDown(500000), Char(500000)}, {Char(27)}},
    {"Left", 37, 0, false, {RawDown(500006)}, {}},
    {"Up", 38, 0, false, {RawDown(500004)}, {}},
    {"Right", 39, 0, false, {RawDown(500007)}, {}},
    {"Down", 40, 0, false, {RawDown(500005)}, {}},
    {"Shift", 16, kShift, false, {RawDown(500011, kShift), Char(16, kShift)}, {Char(16, kShift)}},
    {"Ctrl", 17, kCtrl, false, {RawDown(500013, kCtrl), Char(17, kCtrl)}, {Char(17, kCtrl)}},
    {"F1", 112, 0, false, {RawDown(500019), Char(500019)}, {}},
    {"F5", 116, 0, false, {RawDown(500023), Char(500023)}, {}},
    {"F12", 123, 0, false, {RawDown(500030), Char(500030)}, {}},
    {"PageUp", 33, 0, false, {RawDown(33)}, {}},
    {"PageDown", 34, 0, false, {RawDown(34)}, {}},
    {"End", 35, 0, false, {RawDown(35)}, {}},
    {"Home", 36, 0, false, {RawDown(36)}, {}},
    {"Insert", 45, 0, false, {RawDown(45)}, {}},
    {"Delete", 46, 0, false, {RawDown(46)}, {}},
    {"Pause", 19, 0, false, {RawDown(19), Char(19)}, {Char(19)}},
    {"CapsLock", 20, 0, false, {RawDown(20), Char(20)}, {Char(20)}},
    {"Numpad0", 96, 0, false, {RawDown(96), Char('0')}, {Char('0')}},
    {"Numpad9", 105, 0, false, {RawDown(105), Char('9')}, {Char('9')}},
    {"NumpadMultiply", 106, 0, false, {RawDown(106), Char('*')}, {Char('*')}},
    {"NumpadDivide", 111, 0, false, {RawDown(111), Char('/')}, {Char('/')}},
    {"Semicolon", 186, 0, false, {RawDown(186), Char(';')}, {Char(';')}},
    {"ShiftSemicolon", 186, kShift, false, {RawDown(186, kShift), Char(':', kShift)}, {Char(':', kShift)}},
    {"Backquote", 192, 0, false, {RawDown(192), Char('`')}, {Char('`')}},
    {"Quote", 222, 0, false, {RawDown(222), Char('\'')}, {Char('\'')}},
    {"ShiftQuote", 222, kShift, false, {RawDown(222, kShift), Char('"', kShift)}, {Char('"', kShift)}},
    {"LeftBracket", 219, 0, false, {RawDown(219), Char('[')}, {Char('[')}},
    {"Windows", 91, 0, false, {RawDown(91)}, {}},
    {"Apps", 93, 0, false, {RawDown(93)}, {}},
    {"NumLock", 144, 0, false, {RawDown(144)}, {}},
    {"ScrollLock", 145, 0, false, {RawDown(145)}, {}},
};

class KeyTableTest : public WindowProcTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(KeyTableTest, FirstPressRepeatAndRelease)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(Press(c.vk, c.mods, false, c.capsLock), c.firstPress);
    EXPECT_EQ(Press(c.vk, c.mods, true, c.capsLock), c.repeat);
    app.posts.clear();
    // A release posts one RawKey with the translated key, y 0 and the held modifiers, and never a
    // character.
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyUp, c.vk, c.mods));
    // The release carries whatever TranslateVirtualKey maps the key to, as computed by the test.
    uint32_t released = TranslateVirtualKey(c.vk);
    EXPECT_EQ(Posts(),
              (std::vector<Post>{Post{MessageType::RawKey, static_cast<float>(released), 0, 0, c.mods, true}}));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(WindowProcTest, SystemKeysAreLeftAlone)
{
    // F10, and any key with Alt held but not Ctrl, arrive as system keys on Windows.
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, 121));
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, 65, ModifierAlt));
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyUp, 65, ModifierAlt));
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, 18, ModifierAlt));
    // None of these four events posted anything.
    EXPECT_TRUE(app.posts.empty());
    // Ctrl+Alt is an ordinary key whose character, if any, the layout types; it never types the key's
    // own letter.
    EXPECT_EQ(Press(81, ModifierAlt | ModifierCtrl), (std::vector<Post>{RawDown(81, ModifierAlt | ModifierCtrl)}));
}

// What the key and text events of a German layout bring: characters from the text event, once.
TEST_F(WindowProcTest, LayoutCharactersComeFromTheTextEventsOnce)
{
    struct Case
    {
        const char* name;
        PlatformEvent key;
        PlatformEvent text;
        std::vector<Post> posts;
    };
    // The expected posts carry no modifier bits, so AltGr does not count as Alt.
    PlatformEvent altGrQ = FakeBackend::Key(PlatformEventKind::KeyDown, 81);
    altGrQ.altGr = true;
    const Case cases[] = {
        {"Shift7",
         FakeBackend::Key(PlatformEventKind::KeyDown, 55, kShift),
         Text("/", kShift),
         {RawDown(55, kShift), Char('/', kShift)}},
        {"AltGrQ", altGrQ, Text("@", 0, true), {RawDown(81), Char('@')}},
        // The fonts hold one byte per glyph: u-umlaut (252) fits, the euro sign does not.
        {"UUmlaut", FakeBackend::Key(PlatformEventKind::KeyDown, 186), Text("\xC3\xBC"), {RawDown(186), Char(252)}},
        {"Euro", FakeBackend::Key(PlatformEventKind::KeyDown, 69), Text("\xE2\x82\xAC"), {RawDown(69)}},
        {"Malformed", FakeBackend::Key(PlatformEventKind::KeyDown, 69), Text("\xE2\x82"), {RawDown(69)}},
        {"Z", FakeBackend::Key(PlatformEventKind::KeyDown, 89), Text("z"), {RawDown(89), Char('z')}},
        {"Repeat", FakeBackend::Key(PlatformEventKind::KeyDown, 89, 0, true), Text("z"), {Char('z')}},
        // Ctrl+1: the key event posts "1" as before; the text event the layout adds is not a second one.
        {"Ctrl1",
         FakeBackend::Key(PlatformEventKind::KeyDown, 49, kCtrl),
         Text("1", kCtrl),
         {RawDown(49, kCtrl), Char('1', kCtrl)}},
        // Left Alt makes hot keys and system keys, which type nothing.
        {"AltQ", FakeBackend::Key(PlatformEventKind::KeyDown, 81, ModifierAlt), Text("q", ModifierAlt), {}},
        {"Several", FakeBackend::Key(PlatformEventKind::KeyDown, 65), Text("ab"), {RawDown(65), Char('a'), Char('b')}},
    };
    // Posts are cleared between cases, so each case is judged on its own key and text event.
    for (const Case& c : cases)
    {
        app.posts.clear();
        HandleWindowEvent(c.key);
        HandleWindowEvent(c.text);
        EXPECT_EQ(Posts(), c.posts) << c.name;
    }
}

TEST_F(WindowProcTest, CtrlCPostsACopyRequestAndStillTheKey)
{
    // The copy request comes first and has no parms; the key still posts its RawKey and control
    // code 3.
    EXPECT_EQ(Press(67, kCtrl),
              (std::vector<Post>{Post{MessageType::CopyRequest, 0, 0, 0, 0, false}, RawDown(67, kCtrl), Char(3, kCtrl)}));
}

TEST_F(WindowProcTest, CtrlVPastesTheClipboardOnlyWhenItHoldsText)
{
    // With an empty clipboard, Ctrl+V posts only the key and control code 22.
    EXPECT_EQ(Press(86, kCtrl), (std::vector<Post>{RawDown(86, kCtrl), Char(22, kCtrl)}));

    backend.clipboard = "hello";
    app.posts.clear();
    // The repeat flag keeps RawKey out, so exactly two posts remain: the paste holding the
    // clipboard text, then the typed character.
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, 86, kCtrl, true));
    ASSERT_EQ(app.posts.size(), 2u);
    EXPECT_EQ(app.posts[0].type, MessageType::PasteText);
    EXPECT_EQ(app.posts[0].text, "hello");
    EXPECT_EQ(app.posts[1].type, MessageType::CharTyped);
}

TEST_F(WindowProcTest, MouseButtonsAreFingersZeroAndOne)
{
    const uint32_t mods = kShift;
    // Button-down positions are truncated to whole numbers (10.7, 20.2 becomes 10, 20) while moves
    // keep fractions. Each move posts a TouchMove for each held button, finger 0 before finger 1,
    // then a PointerMove. Button 2 posts nothing.
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::MouseMove, 5.5f, 6.5f, 0, mods));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::ButtonDown, 10.7f, 20.2f, 0, mods));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::MouseMove, 30.5f, 40.5f, 0, mods));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::ButtonDown, 31, 41, 1, mods));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::MouseMove, 32.25f, 42.75f, 0, mods));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::ButtonUp, 33, 43, 0, mods));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::ButtonUp, 34, 44, 1, mods));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::ButtonDown, 50, 50, 2, mods));
    EXPECT_EQ(Posts(), (std::vector<Post>{
                           {MessageType::PointerMove, 5.5f, 6.5f, 0, mods, true},
                           {MessageType::TouchStart, 10, 20, 0, mods, true},
                           {MessageType::TouchMove, 30.5f, 40.5f, 0, mods, true},
                           {MessageType::PointerMove, 30.5f, 40.5f, 0, mods, true},
                           {MessageType::TouchStart, 31, 41, 1, mods, true},
                           {MessageType::TouchMove, 32.25f, 42.75f, 0, mods, true},
                           {MessageType::TouchMove, 32.25f, 42.75f, 1, mods, true},
                           {MessageType::PointerMove, 32.25f, 42.75f, 0, mods, true},
                           {MessageType::TouchEnd, 33, 43, 0, mods, true},
                           {MessageType::TouchEnd, 34, 44, 1, mods, true},
                       }));
    // After both button-ups, neither held flag remains set.
    EXPECT_FALSE(GetPlatformState().leftButtonHeld);
    EXPECT_FALSE(GetPlatformState().rightButtonHeld);
}

TEST_F(WindowProcTest, WheelPostsSignedDeltas)
{
    // The wheel delta is posted signed and unscaled as x, with the modifiers as parm4.
    PlatformEvent up = FakeBackend::Simple(PlatformEventKind::Wheel);
    up.wheelDelta = 120;
    up.mods = kCtrl;
    // The copy keeps kCtrl, so only the delta differs.
    PlatformEvent down = up;
    down.wheelDelta = -240;
    HandleWindowEvent(up);
    HandleWindowEvent(down);
    EXPECT_EQ(Posts(), (std::vector<Post>{{MessageType::MouseWheel, 120, 0, 0, kCtrl, true},
                                          {MessageType::MouseWheel, -240, 0, 0, kCtrl, true}}));
}

TEST_F(WindowProcTest, WhileTheWindowIsNotReadyOnlyKeyUpsAndTheWheelGetThrough)
{
    GetPlatformState().glWindowReady = false;
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyDown, 65));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::ButtonDown, 1, 1, 0));
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::MouseMove, 2, 2));
    EXPECT_TRUE(app.posts.empty());
    // The ignored button-down leaves the held flag false.
    EXPECT_FALSE(GetPlatformState().leftButtonHeld);

    // A button-up while not ready leaves the held flag as it was.
    GetPlatformState().leftButtonHeld = true;
    HandleWindowEvent(FakeBackend::Mouse(PlatformEventKind::ButtonUp, 1, 1, 0));
    EXPECT_TRUE(GetPlatformState().leftButtonHeld);

    // Key releases and the wheel still post while the window is not ready, with their modifiers.
    HandleWindowEvent(FakeBackend::Key(PlatformEventKind::KeyUp, 65, kShift));
    PlatformEvent wheel = FakeBackend::Simple(PlatformEventKind::Wheel);
    wheel.wheelDelta = 120;
    HandleWindowEvent(wheel);
    EXPECT_EQ(Posts(), (std::vector<Post>{{MessageType::RawKey, 65, 0, 0, kShift, true},
                                          {MessageType::MouseWheel, 120, 0, 0, 0, true}}));
}

TEST_F(WindowProcTest, ResizeToANewSizeReplacesQueuedSwitchesWithOne)
{
    // Unlike the later 800x600 event, this one queues no request.
    HandleWindowEvent(FakeBackend::Simple(PlatformEventKind::SizeChanged, 1024, 768));
    EXPECT_TRUE(app.requests.empty());

    app.Queue(PlatformRequestType::SwitchVideoMode, 900, 700);
    app.Queue(PlatformRequestType::RequestConnection);
    app.Queue(PlatformRequestType::SwitchVideoMode, 910, 710);
    // Both queued switches are dropped and other requests keep their order. One switch with the
    // new size, windowed and with value 0, is appended at the end.
    HandleWindowEvent(FakeBackend::Simple(PlatformEventKind::SizeChanged, 800, 600));

    ASSERT_EQ(app.requests.size(), 2u);
    EXPECT_EQ(app.requests[0].type, PlatformRequestType::RequestConnection);
    const PlatformRequest& request = app.requests[1];
    EXPECT_EQ(request.type, PlatformRequestType::SwitchVideoMode);
    EXPECT_EQ(request.x, 800.0f);
    EXPECT_EQ(request.y, 600.0f);
    EXPECT_FALSE(request.fullscreen);
    EXPECT_EQ(request.value, 0.0f);
}

TEST_F(WindowProcTest, MinimiseRestoreCloseAndLeaveSetFlagsAndLog)
{
    // These events only set state flags and print lines; none of them posts to the app.
    HandleWindowEvent(FakeBackend::Simple(PlatformEventKind::Minimized));
    EXPECT_TRUE(GetPlatformState().windowMinimized);
    EXPECT_TRUE(LogHas("App minimized."));
    HandleWindowEvent(FakeBackend::Simple(PlatformEventKind::Restored));
    EXPECT_FALSE(GetPlatformState().windowMinimized);
    EXPECT_TRUE(LogHas("App maximized"));
    HandleWindowEvent(FakeBackend::Simple(PlatformEventKind::MouseLeave));
    EXPECT_TRUE(LogHas("Mouse leaving window"));
    EXPECT_FALSE(GetPlatformState().quitRequested);
    HandleWindowEvent(FakeBackend::Simple(PlatformEventKind::Close));
    EXPECT_TRUE(GetPlatformState().quitRequested);
    EXPECT_TRUE(app.posts.empty());
}

TEST(TranslateKeyToChar, OutOfRangeKeysGiveNothing)
{
    // Key numbers 0, 255 and negative ones all give 0.
    EXPECT_EQ(TranslateKeyToChar(0, false, false, false, false), 0);
    EXPECT_EQ(TranslateKeyToChar(255, false, false, false, false), 0);
    EXPECT_EQ(TranslateKeyToChar(-5, false, false, false, false), 0);
}

}  // namespace
