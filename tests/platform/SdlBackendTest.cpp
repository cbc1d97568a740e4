// The real SDL backend under the test display (xvfb-run): a window with a GL context, frames, synthetic
// input arriving as GUI messages, the 2D layer on real GL, and a clean shut-down.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <SDL_mouse.h>

#include <chrono>
#include <filesystem>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "tests/platform/FakePlatformApp.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"
#include "vantor/platform/SdlKeyTable.h"
#include "vantor/platform/VideoModes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTime.h"
#include "tests/support/services/TestApp.h"

namespace fs = std::filesystem;

// Mesa's software rasteriser allocates from the code it compiles at run time, which leak reports cannot
// attribute to a library; this program's GL drawing tests therefore run without leak detection.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Message boxes would wait for a click; they still go to stderr.
const int g_noMessageBoxes = setenv("VANTOR_NO_MESSAGE_BOX", "1", 1);

namespace
{
// A private program directory (the log goes there) and the working directory restored afterwards.
class ProgramDirectoryScope
{
public:
    // m_temp is declared before m_dir and so is built first, which lets m_dir take its path. The
    // working directory is saved before start-up moves it, and the override points the program
    // directory into the temporary directory.
    ProgramDirectoryScope() : m_dir(m_temp.Path())
    {
        m_previousCwd = fs::current_path();
        SetProgramDirectoryOverride(m_dir.string());
    }
    // The body runs before the members are destroyed, so the working directory leaves the
    // temporary directory before TempDir removes it. The error_code overload keeps a failed
    // restore from throwing out of a destructor.
    ~ProgramDirectoryScope()
    {
        SetProgramDirectoryOverride("");
        std::error_code ignored;
        fs::current_path(m_previousCwd, ignored);
    }
    const fs::path& Path() const { return m_dir; }

private:
    TempDir m_temp;  // removed after the working directory has left it
    fs::path m_dir;
    fs::path m_previousCwd;
};

// Synthetic SDL input, as the window system would queue it for the focused window.
bool PushKeyEvent(int32_t sdlKeycode, bool down, uint16_t sdlMods)
{
    SDL_Event event;
    // Clears the whole union, so fields not set below, such as the window id and timestamp, are
    // zero.
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKeycode;
    // The scancode is taken from the current keymap for this keycode, so the event carries both,
    // as a real press would.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeycode);
    event.key.keysym.mod = sdlMods;
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it, and a negative
    // value on error.
    return SDL_PushEvent(&event) == 1;
}

bool PushTextEvent(const char* text)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    // Cuts the text to the event's fixed buffer and keeps it terminated.
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return SDL_PushEvent(&event) == 1;
}

bool PushMouseButtonEvent(uint8_t sdlButton, bool down, int32_t x, int32_t y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = sdlButton;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return SDL_PushEvent(&event) == 1;
}

bool PushWheelEvent(float preciseY, bool flipped)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    // Both the fractional preciseY and the truncated integer y are set. For 0.5, y is 0, so the
    // expected 60 has to come from preciseY.
    event.wheel.preciseY = preciseY;
    event.wheel.y = static_cast<Sint32>(preciseY);
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return SDL_PushEvent(&event) == 1;
}

struct Received
{
    std::vector<std::vector<uint32_t>> rawKeys;  // key, pressed, parm3, mods
    // Each entry holds the character code as a float, paired with the value at list index 3.
    std::vector<std::pair<float, uint32_t>> chars;
    std::vector<std::pair<Vector2, uint32_t>> touchStarts;
    std::vector<std::pair<Vector2, uint32_t>> touchEnds;
};

TEST(SdlBackendRun, WindowFramesSyntheticInputAndCleanShutDown)
{
    ProgramDirectoryScope programDirectory;
    ResetPlatformState();
    ResetScreenState();
    SdlBackend sdl;
    InstallPlatformBackend(&sdl);

    // StartUp with an empty argument string opens the real window and GL context through the
    // installed backend.
    ASSERT_TRUE(StartUp("")) << "start-up failed";
    EXPECT_TRUE(sdl.WindowExists());
    EXPECT_TRUE(sdl.GLContextExists());
    // A non-null GL_VERSION shows that a context is current on this thread.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(fs::current_path(), fs::path(GetProgramDirectory()).parent_path());

    BaseApp* app = GetLiveBaseApp();
    ASSERT_NE(app, nullptr);
    Received received;
    app->onRawKeyboard.Connect([&received](VariantList* list) {
        received.rawKeys.push_back(
            {list->Get(0).GetUint32(), list->Get(1).GetUint32(), list->Get(2).GetUint32(), list->Get(3).GetUint32()});
    });
    app->onInput.Connect([&received](VariantList* list) {
        // Input type 6 carries a character, 0 a press and 1 a release; other types are ignored.
        float type = list->Get(0).GetFloat();
        if (type == 6.0f)
            received.chars.push_back({list->Get(2).GetUint32() * 1.0f, list->Get(3).GetUint32()});
        else if (type == 0.0f)
            received.touchStarts.push_back({list->Get(1).GetVector2(), list->Get(2).GetUint32()});
        else if (type == 1.0f)
            received.touchEnds.push_back({list->Get(1).GetVector2(), list->Get(2).GetUint32()});
    });

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RunIteration());
    ASSERT_TRUE(PushKeyEvent(SDLK_a, true, KMOD_NONE));
    ASSERT_TRUE(PushTextEvent("a"));
    ASSERT_TRUE(PushKeyEvent(SDLK_a, false, KMOD_NONE));
    ASSERT_TRUE(PushKeyEvent(SDLK_LEFT, true, KMOD_LSHIFT));
    ASSERT_TRUE(PushMouseButtonEvent(SDL_BUTTON_LEFT, true, 100, 120));
    ASSERT_TRUE(PushMouseButtonEvent(SDL_BUTTON_LEFT, false, 101, 121));
    // Pumped at the end of one iteration, delivered in the next one's update.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RunIteration());

    ASSERT_GE(received.rawKeys.size(), 3u);
    // 'a' arrives as 65, first pressed (1) then released (0), with no modifiers.
    EXPECT_EQ(received.rawKeys[0], (std::vector<uint32_t>{65, 1, 0, 0}));
    EXPECT_EQ(received.rawKeys[1], (std::vector<uint32_t>{65, 0, 0, 0}));
    // A press carries the modifier bits held with it (Shift here).
    EXPECT_EQ(received.rawKeys[2], (std::vector<uint32_t>{500006, 1, 0, 4}));
    ASSERT_EQ(received.chars.size(), 1u);
    // The text event yields 97, the code of 'a'.
    EXPECT_EQ(received.chars[0].first, 97.0f);
    ASSERT_GE(received.touchStarts.size(), 1u);
    // The press arrives at the pushed position as a start with finger 0.
    EXPECT_EQ(received.touchStarts[0].first, Vector2(100, 120));
    EXPECT_EQ(received.touchStarts[0].second, 0u);
    ASSERT_GE(received.touchEnds.size(), 1u);
    // back() takes the last release recorded, which must carry the release position.
    EXPECT_EQ(received.touchEnds.back().first, Vector2(101, 121));

    // A close request ends the loop on the next iteration; shut-down releases everything.
    sdl.PostCloseRequest();
    // The counter bounds the loop, so a close that is never noticed fails the test instead of
    // hanging it.
    int iterations = 0;
    while (RunIteration() && iterations < 10)
        ++iterations;
    EXPECT_LT(iterations, 10);
    // After ShutDown no app instance, window or context is left, and the log was written into the
    // overridden program directory.
    ShutDown();
    EXPECT_FALSE(ShellFailed());
    EXPECT_FALSE(IsAppInstanceAlive());
    EXPECT_FALSE(sdl.WindowExists());
    EXPECT_FALSE(sdl.GLContextExists());
    EXPECT_TRUE(fs::exists(programDirectory.Path() / "log.txt"));

    // The backend is uninstalled before SDL video stops, and the program-wide mode table is
    // cleared so the next test starts without it.
    InstallPlatformBackend(nullptr);
    sdl.ShutdownVideo();
    ClearVideoModeTable();
}

TEST(SdlBackendRun, ResizeAndFullscreenToggleRecreateTheWindow)
{
    ProgramDirectoryScope programDirectory;
    ResetPlatformState();
    ResetScreenState();
    SdlBackend sdl;
    InstallPlatformBackend(&sdl);
    ASSERT_TRUE(StartUp(""));
    BaseApp* app = GetLiveBaseApp();
    ASSERT_NE(app, nullptr);
    int reloads = 0;
    // Counts onReloadSurfaces: one per window rebuild.
    app->onReloadSurfaces.Connect([&reloads]() { ++reloads; });

    // An ASSERT failing inside the lambda returns only from the lambda, so it cuts the remaining
    // frames short but not the test body.
    auto runFrames = [](int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(RunIteration());
    };
    runFrames(2);
    // The request is carried out by the loop, so the frames that follow give the switch time to
    // run.
    app->RequestVideoMode(800, 600, false, 0);
    runFrames(4);
    EXPECT_TRUE(sdl.ClientSizeIs(800, 600));
    EXPECT_EQ(GetScreenWidth(), 800);
    EXPECT_TRUE(sdl.GLContextExists());
    EXPECT_EQ(reloads, 1);

    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    // The desktop size is read here because fullscreen takes it.
    GetDesktopPixelSize(desktopWidth, desktopHeight);
    app->ToggleFullscreen();
    runFrames(4);
    EXPECT_TRUE(IsWindowFullscreen());
    EXPECT_EQ(GetWindowPixelWidth(), desktopWidth);
    EXPECT_EQ(GetWindowPixelHeight(), desktopHeight);

    // Toggling back restores the 800x600 window, which makes three switches and so three reloads.
    app->ToggleFullscreen();
    runFrames(4);
    EXPECT_FALSE(IsWindowFullscreen());
    EXPECT_TRUE(sdl.ClientSizeIs(800, 600));
    EXPECT_EQ(GetScreenHeight(), 600);
    // No stray size events asked for further switches.
    EXPECT_TRUE(app->GetPlatformMessages().empty());
    EXPECT_EQ(reloads, 3);
    // The window rebuilds leave no GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ShutDown();
    EXPECT_FALSE(ShellFailed());
    InstallPlatformBackend(nullptr);
    sdl.ShutdownVideo();
    ClearVideoModeTable();
}

TEST(SdlBackendEvents, WheelNotchesBecomeSignedMultiplesOf120)
{
    ResetPlatformState();
    SdlBackend sdl;
    std::vector<std::string> log;
    FakePlatformApp app(log);
    InstallPlatformBackend(&sdl);
    // The events raised by opening the window are drained first, so only the pushed wheel events
    // are counted.
    ASSERT_TRUE(sdl.InitVideo());
    ASSERT_TRUE(sdl.CreateAppWindow("wheel", 64, 48, false));
    PlatformEvent event;
    while (sdl.PollEvent(event))
    {}
    ASSERT_TRUE(PushWheelEvent(1.0f, false));
    ASSERT_TRUE(PushWheelEvent(-2.0f, false));
    ASSERT_TRUE(PushWheelEvent(1.0f, true));
    ASSERT_TRUE(PushWheelEvent(0.5f, false));
    std::vector<int32_t> deltas;
    while (sdl.PollEvent(event))
        if (event.kind == PlatformEventKind::Wheel)
            deltas.push_back(event.wheelDelta);
    // One notch is 120: 1 gives 120, -2 gives -240, a flipped 1 gives -120, and half a notch gives
    // 60.
    EXPECT_EQ(deltas, (std::vector<int32_t>{120, -240, -120, 60}));
    InstallPlatformBackend(nullptr);
    sdl.ShutdownVideo();
}

TEST(SdlBackendEvents, AltCombinationsFollowWindows)
{
    ResetPlatformState();
    SdlBackend sdl;
    InstallPlatformBackend(&sdl);
    ASSERT_TRUE(sdl.InitVideo());
    ASSERT_TRUE(sdl.CreateAppWindow("alt", 64, 48, false));

    // The hot keys want Alt alone: AltGr (which types "@" with Q on many layouts) or Ctrl+Alt must not count.
    const struct
    {
        uint16_t mods;
        bool altOnly;
    } hotKeyCases[] = {
        {KMOD_NONE, false},
        {KMOD_LALT, true},
        {KMOD_LALT | KMOD_LSHIFT, true},
        {KMOD_LALT | KMOD_LCTRL, false},
        {KMOD_MODE, false},
        {KMOD_LALT | KMOD_MODE, false},
    };
    for (const auto& c : hotKeyCases)
    {
        // SDL_SetModState replaces SDL's modifier state, which decides IsAltOnlyDown here;
        // KMOD_MODE is SDL's AltGr modifier.
        SDL_SetModState(static_cast<SDL_Keymod>(c.mods));
        EXPECT_EQ(sdl.IsAltOnlyDown(), c.altOnly) << c.mods;
    }
    // Set back to no modifiers before the key events are pushed.
    SDL_SetModState(KMOD_NONE);

    // F10, and keys with Alt held but not Ctrl, are system keys, which the window procedure leaves alone.
    PlatformEvent event;
    while (sdl.PollEvent(event))
    {}
    ASSERT_TRUE(PushKeyEvent(SDLK_a, true, KMOD_LALT));
    ASSERT_TRUE(PushKeyEvent(SDLK_a, true, KMOD_LALT | KMOD_LCTRL));
    ASSERT_TRUE(PushKeyEvent(SDLK_F10, true, KMOD_NONE));
    ASSERT_TRUE(PushKeyEvent(SDLK_a, false, KMOD_NONE));
    std::vector<bool> sysKeys;
    while (sdl.PollEvent(event))
        if (event.kind == PlatformEventKind::KeyDown || event.kind == PlatformEventKind::KeyUp)
            sysKeys.push_back(event.sysKey);
    // Alt+A down is a system key, Ctrl+Alt+A is not, F10 is one even with no modifier, and A up
    // with none is not.
    EXPECT_EQ(sysKeys, (std::vector<bool>{true, false, true, false}));
    InstallPlatformBackend(nullptr);
    sdl.ShutdownVideo();
}

TEST(SdlBackendServices, SwitchedOffMessageBoxesShowAndPrintNothing)
{
    // Their lines reach the terminal through the log (ShowPlatformMessage), once.
    SdlBackend sdl;
    ::testing::internal::CaptureStderr();
    // VANTOR_NO_MESSAGE_BOX is set when the program loads, so this call prints nothing to stderr.
    sdl.ShowMessageBox("Can't Find A Suitable PixelFormat.", "ERROR", MessageBoxIcon::Warning);
    sdl.ShutdownVideo();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(SdlBackendServices, SleepMicrosecondsSleepsAtLeastThatLongAndNotAThousandTimesLonger)
{
    // The frame cap sleeps all but its last millisecond with it; a second and more splits into seconds.
    SdlBackend sdl;
    // 0 checks that a zero sleep returns at once; 1000250 runs past a whole second.
    for (uint32_t microseconds : {0u, 300u, 2500u, 1000250u})
    {
        SCOPED_TRACE(microseconds);
        const auto start = std::chrono::steady_clock::now();
        sdl.SleepMicroseconds(microseconds);
        const auto slept = std::chrono::steady_clock::now() - start;
        EXPECT_GE(slept, std::chrono::microseconds(microseconds));
        // The upper bound allows the requested time plus the margin TestTimeLimit gives for 500
        // ms.
        EXPECT_LT(slept, std::chrono::microseconds(microseconds) + TestTimeLimit(std::chrono::milliseconds(500)));
    }
}

TEST(SdlKeyTranslation, KeycodesBecomeWindowsVirtualKeys)
{
    struct Case
    {
        int32_t keycode;
        int32_t scancode;
        bool numLock;
        uint32_t vk;
    };
    // With NumLock on, keypad 7 and period give 103 and 110. With it off they give 36 and 46, the
    // same as Home and Delete, and keypad 5 gives 12. Return and keypad Enter share 13, F13 to F24
    // continue from F12's 123 as 124 to 135, and Mute, with no entry, gives 0.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, false, 65},
        {SDLK_z, SDL_SCANCODE_Z, false, 90},
        {SDLK_0, SDL_SCANCODE_0, false, 48},
        {SDLK_9, SDL_SCANCODE_9, false, 57},
        // A layout whose digit row types other characters still gives the digit keys.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, false, 49},
        {SDLK_F1, SDL_SCANCODE_F1, false, 112},
        {SDLK_F12, SDL_SCANCODE_F12, false, 123},
        {SDLK_F13, SDL_SCANCODE_F13, false, 124},
        {SDLK_F24, SDL_SCANCODE_F24, false, 135},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, false, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, 13},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, false, 9},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false, 27},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, false, 17},
        {SDLK_RALT, SDL_SCANCODE_RALT, false, 18},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, false, 33},
        {SDLK_HOME, SDL_SCANCODE_HOME, false, 36},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, false, 37},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, false, 40},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, false, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, false, 46},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, true, 103},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, false, 36},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, false, 12},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, true, 110},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false, 46},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, true, 106},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, false, 109},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, false, 186},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, false, 222},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, false, 192},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, false, 91},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, false, 93},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, false, 144},
        {SDLK_MUTE, SDL_SCANCODE_MUTE, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateSdlKey(c.keycode, c.scancode, c.numLock), c.vk) << c.keycode;
}

// The 2D layer on a real GL context, with a recording app.
class Ortho2DGLTest : public ::testing::Test
{
protected:
    // Program-wide state is reset and the backend installed before the app is marked alive and a
    // 64x48 window gets its context. The matching screen size, viewport and black clear give every
    // test the same blank 64x48 frame.
    void SetUp() override
    {
        ResetPlatformState();
        ResetScreenState();
        ResetOrtho2DState();
        InstallPlatformBackend(&sdl);
        app.alive = true;
        ASSERT_TRUE(sdl.InitVideo());
        ASSERT_TRUE(sdl.CreateAppWindow("2D", 64, 48, false));
        ASSERT_EQ(sdl.CreateGLContext(), GLSetupResult::Ok);
        SetScreenSizeAndOrientation(64, 48, 1);
        glViewport(0, 0, 64, 48);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The 2D state is reset first, then the backend is uninstalled before SDL video stops.
    void TearDown() override
    {
        ResetOrtho2DState();
        InstallPlatformBackend(nullptr);
        sdl.ShutdownVideo();
    }
    // The red channel at a top-down pixel position.
    int RedAt(int x, int y)
    {
        unsigned char pixel[4] = {0, 0, 0, 0};
        // GL counts rows from the bottom, so top-down y maps to row 48 - 1 - y; the top row, y 0,
        // reads GL row 47.
        glReadPixels(x, 48 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0];
    }
    GLint StackDepth(GLenum which)
    {
        GLint depth = 0;
        glGetIntegerv(which, &depth);
        return depth;
    }

    SdlBackend sdl;
    std::vector<std::string> log;
    FakePlatformApp app{log};
};

TEST_F(Ortho2DGLTest, EnterPushesOnceAndLeaveRestores)
{
    EXPECT_TRUE(IsIn3DMode());
    // After two Enters both stacks are at depth 2 from the starting 1, so the second call does not
    // push again.
    EnterOrtho2D();
    EnterOrtho2D();
    EXPECT_FALSE(IsIn3DMode());
    EXPECT_EQ(StackDepth(GL_PROJECTION_STACK_DEPTH), 2);
    EXPECT_EQ(StackDepth(GL_MODELVIEW_STACK_DEPTH), 2);
    EXPECT_EQ(GetOrtho2DHeight(), 48.0f);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    // Two Leaves bring both stacks back to 1 without an underflow error and turn depth testing
    // back on.
    LeaveOrtho2D();
    LeaveOrtho2D();
    EXPECT_TRUE(IsIn3DMode());
    EXPECT_EQ(StackDepth(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(StackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Ortho2DGLTest, FillRectDrawsWithCullingOnAndSnapsToWholePixels)
{
    // Culling on, as the app's default state has it: the y-down projection must not hide the rectangle.
    glEnable(GL_CULL_FACE);
    const uint32_t red = 0x0000FFFFu;  // alpha 255, red 255
    // Unsnapped, the rectangle spans 10.2 to 30.2: pixel 10 is mostly covered, 29 is inside, and
    // 31 is outside.
    FillRect2D(red, 10.2f, 10.2f, 20, 20);
    EXPECT_GT(RedAt(10, 15), 200);
    EXPECT_GT(RedAt(29, 15), 200);
    EXPECT_LT(RedAt(31, 15), 10);

    glClear(GL_COLOR_BUFFER_BIT);
    // With snapping, the start becomes 11, the ceiling of 10.2, so the 20 pixels run from 11 to
    // 30, and 10 and 31 stay black.
    app.snapToPixels = true;
    FillRect2D(red, 10.2f, 10.2f, 20, 20);
    EXPECT_LT(RedAt(10, 15), 10);
    EXPECT_GT(RedAt(11, 15), 200);
    EXPECT_GT(RedAt(30, 30), 200);
    EXPECT_LT(RedAt(31, 15), 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Ortho2DGLTest, OutlineLeavesTheInsideEmptyAndLinesDraw)
{
    // A 2-pixel border around the 20x20 square at (4,4). Pixels 5 and 22 lie in its left and right
    // edges and row 22 in its bottom edge, while (10,10) inside stays black.
    DrawRectOutline2D(4, 4, 20, 20, 0x0000FFFFu, 2);
    EXPECT_GT(RedAt(5, 10), 200);
    EXPECT_GT(RedAt(22, 10), 200);
    EXPECT_GT(RedAt(10, 22), 200);
    EXPECT_LT(RedAt(10, 10), 10);

    glClear(GL_COLOR_BUFFER_BIT);
    // The checks read this as a 1-pixel line along row 40 from x 2 to 60: red at (30,40), none ten
    // rows above.
    DrawLine2D(0x0000FFFFu, 2, 40.5f, 60, 40.5f, 1);
    EXPECT_GT(RedAt(30, 40), 100);
    EXPECT_LT(RedAt(30, 30), 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
}  // namespace
