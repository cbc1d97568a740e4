#pragma once

// The framework tests' program: a small app derived from BaseApp, the program-wide service objects, and the
// six service accessors (defined in TestServices.cpp, linked into every framework test executable).
//
// Typical use, one app per test:
//   TEST(Thing, Works) {
//     TestAppScope app;                 // fresh app; program directory = a private temporary directory
//     app->UpdateFrame();               // the TestApp
//   }
// BaseAppInstance() also creates a TestApp on first use when no scope made one (as the program does).

#include <string>

#include "vantor/core/BaseApp.h"

class AudioManager;

// BaseApp without GL state changes.
class TestApp : public BaseApp
{
public:
    TestApp();
    ~TestApp() override;
    void SetDefaultGLState() override;
};

// The current test app, or null. Never creates one.
TestApp* GetTestApp();
// Deletes any current app, then creates a fresh one.
TestApp* CreateTestApp();
// Shuts the current app down (Shutdown deletes it) after deleting every pending message. Safe without one.
void DestroyTestApp();

// Replaces the program-wide audio manager (not owned); null restores the built-in silent one.
void SetTestAudioManager(AudioManager* audio);

// A clock the tests move by hand (the game timer reads it through GetPreciseTickMs).
void InstallManualClock(double startMs);
void SetManualClock(double ms);
void AdvanceManualClock(double ms);
double GetManualClock();
// Back to the real clock.
void RemoveManualClock();

// A fresh test app for the scope's lifetime, with the program directory pointed at a private temporary
// directory (the log writes "log.txt" there), a manual clock at 1000 ms, and the silent audio manager.
// Everything is undone at the end of the scope. Set your own program directory afterwards if you need one.
class TestAppScope
{
public:
    TestAppScope();
    ~TestAppScope();
    TestAppScope(const TestAppScope&) = delete;
    TestAppScope& operator=(const TestAppScope&) = delete;

    TestApp* operator->() const { return m_app; }
    TestApp* Get() const { return m_app; }
    // The private program directory, ending in "/".
    const std::string& GetDirectory() const { return m_directory; }

private:
    TestApp* m_app = nullptr;
    std::string m_directory;
};
