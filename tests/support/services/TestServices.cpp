/*
 * Supplies the service accessors the framework calls, backed by program-wide objects and one
 * current TestApp held in g_testApp. BaseAppInstance builds the app lazily, and CreateTestApp and
 * DestroyTestApp replace or remove it. TestAppScope wraps a test in a private program directory, a
 * manual clock and the silent audio manager, and undoes them after destroying the app. A global
 * gtest environment shuts down any app still left once all tests end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "vantor/audio/AudioManager.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/platform/PreciseClock.h"
#include "vantor/platform/ProgramPaths.h"
#include "tests/support/services/TestApp.h"

namespace
{

// Program-wide objects, constructed in this order before main and destroyed in reverse after it.
MessageManager g_messageManager;
FileManager g_fileManager;
GamepadManager g_gamepadManager;
AudioManager g_silentAudioManager;

// While this is null, AudioManagerInstance hands out the silent manager.
AudioManager* g_audioOverride = nullptr;
TestApp* g_testApp = nullptr;

double g_manualClockMs = 0.0;
// This is installed as the clock override and reads the variable on every call, so SetManualClock
// and AdvanceManualClock take effect at once without reinstalling it.
double ManualClockSource() { return g_manualClockMs; }

// Shuts down an app that a test left behind, while every other program-wide object still exists.
class TestAppEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { DestroyTestApp(); }
};

// Registering during static initialisation puts the environment in place before main, so gtest
// calls its TearDown once after all tests.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new TestAppEnvironment);

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Service accessors

BaseApp* BaseAppInstance()
{
    static bool creating = false;
    if (g_testApp == nullptr)
    {
        // A call made while the app is being built gets the half-built app instead of building a second one.
        if (creating)
            return GetLiveBaseApp();
        creating = true;
        TestApp* app = new TestApp();
        creating = false;
        // g_testApp is set only after the constructor returns, so GetTestApp stays null while the
        // app is being built.
        g_testApp = app;
    }
    return g_testApp;
}

MessageManager* MessageManagerInstance() { return &g_messageManager; }

FileManager* FileManagerInstance() { return &g_fileManager; }

GamepadManager* GamepadManagerInstance() { return &g_gamepadManager; }

AudioManager* AudioManagerInstance() { return g_audioOverride != nullptr ? g_audioOverride : &g_silentAudioManager; }

std::string GetAppTitle() { return "Quillmoor"; }

// ---------------------------------------------------------------------------------------------------------
// Test app

TestApp::TestApp() = default;

TestApp::~TestApp()
{
    // The tree goes while this class still exists, as a program's App does it.
    DestroyEntityTree();
    // Clearing the pointer lets the next BaseAppInstance call build a fresh app instead of
    // returning a deleted one.
    if (g_testApp == this)
        g_testApp = nullptr;
}

void TestApp::SetDefaultGLState() {}

TestApp* GetTestApp() { return g_testApp; }

TestApp* CreateTestApp()
{
    DestroyTestApp();
    BaseAppInstance();
    return g_testApp;
}

void DestroyTestApp()
{
    g_messageManager.DeleteAllMessages();
    if (g_testApp != nullptr)
        g_testApp->Shutdown();
    g_testApp = nullptr;
}

void SetTestAudioManager(AudioManager* audio) { g_audioOverride = audio; }

void InstallManualClock(double startMs)
{
    g_manualClockMs = startMs;
    SetPreciseClockOverride(&ManualClockSource);
}

void SetManualClock(double ms) { g_manualClockMs = ms; }

void AdvanceManualClock(double ms) { g_manualClockMs += ms; }

double GetManualClock() { return g_manualClockMs; }

void RemoveManualClock() { SetPreciseClockOverride(nullptr); }

// ---------------------------------------------------------------------------------------------------------
// TestAppScope

TestAppScope::TestAppScope()
{
    char pattern[] = "/tmp/vantor_app_XXXXXX";
    // mkdtemp replaces the six X characters in place and returns null when it cannot make a
    // directory; the scope then runs without a directory override.
    const char* made = mkdtemp(pattern);
    EXPECT_TRUE(made != nullptr) << "no temporary directory";
    if (made != nullptr)
    {
        m_directory = std::string(made) + "/";
        SetProgramDirectoryOverride(m_directory);
    }
    InstallManualClock(1000.0);
    SetTestAudioManager(nullptr);
    // The app is created last, once the directory, clock and audio manager are already in place.
    m_app = CreateTestApp();
}

TestAppScope::~TestAppScope()
{
    DestroyTestApp();
    SetTestAudioManager(nullptr);
    RemoveManualClock();
    if (!m_directory.empty())
    {
        SetProgramDirectoryOverride("");
        std::error_code error;
        // The error_code overload reports a failure in error instead of throwing from the
        // destructor.
        std::filesystem::remove_all(m_directory, error);
    }
}
