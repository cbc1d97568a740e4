#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/ConsoleWindow.h"
#include "vantor/core/Entity.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/SdlBackend.h"
#include "vantor/core/Services.h"
#include "vantor/platform/PreciseClock.h"
#include "vantor/platform/ProgramPaths.h"
#include "tests/support/TempDir.h"

// A fresh App in a private program directory (also the working directory) with a private password key and a
// hand-moved clock, on the given platform backend or on the real backend's file services (no window). The
// App is deleted at the end of the scope.
class GameAppScope
{
public:
    explicit GameAppScope(PlatformBackend* backend = nullptr)
    {
        InstallPlatformBackend(backend ? backend : &m_files);
        m_dir = m_temp.Path().empty() ? std::string("/tmp/") : m_temp.Dir();
        getcwd(m_oldCwd, sizeof(m_oldCwd));
        chdir(m_dir.c_str());
        SetProgramDirectoryOverride(m_dir);
        s_clockMs = 1000.0;
        SetPreciseClockOverride(&ManualClock);
        m_app = static_cast<App*>(BaseAppInstance());
        m_app->SetPasswordKeyFile(m_dir + "key/save.key");
    }

    ~GameAppScope()
    {
        delete AppInstance();
        SetPreciseClockOverride(nullptr);
        SetProgramDirectoryOverride("");
        chdir(m_oldCwd);
        InstallPlatformBackend(nullptr);
    }

    GameAppScope(const GameAppScope&) = delete;
    GameAppScope& operator=(const GameAppScope&) = delete;

    App* app() { return m_app; }
    const std::string& dir() const { return m_dir; }

    // Deletes the App and makes a new one on the same folder (the next run of the program).
    App* Restart(const std::string& keyFile)
    {
        delete AppInstance();
        m_app = static_cast<App*>(BaseAppInstance());
        m_app->SetPasswordKeyFile(keyFile);
        return m_app;
    }

    static void SetClock(double ms) { s_clockMs = ms; }

private:
    static double ManualClock() { return s_clockMs; }

    static inline double s_clockMs = 1000.0;
    SdlBackend m_files;
    TempDir m_temp;  // removed after the destructor has left it
    std::string m_dir;
    char m_oldCwd[4096] = {};
    App* m_app = nullptr;
};

// What the logon and a world load build, in their order: the title screen goes (in a world it is long gone, and
// its Back key would answer too), then the console window, then the HUD. frame runs one frame of the app.
inline void BuildWorldScreens(App& app, const std::function<void()>& frame)
{
    if (Entity* gui = app.GetEntityRoot()->FindEntityByName("GUI"))
        for (Entity* child : gui->GetChildren())
            if (child->GetName() != "WorldSpecificGUI")
                child->MarkForDeletion();
    frame();
    CreateConsoleLog();
    app.GetGameLogic()->NewWorld(false);
    frame();
}

// What a screen fixture does with its app: finds entities by name and runs frames on the hand-moved clock.
// The fixture makes m_scope in its set-up and resets it before its own members (its backend) go.
class GameAppSteps
{
public:
    ::App* App() { return m_scope->app(); }
    Entity* Root() { return App()->GetEntityRoot(); }
    Entity* Find(const std::string& name) { return Root()->FindEntityByName(name); }
    Entity* Gui() { return Find("GUI"); }

    // Moves the manual clock by ms and runs one frame.
    void Frame(double ms)
    {
        m_now += ms;
        GameAppScope::SetClock(m_now);
        App()->UpdateFrame();
    }
    // Frames of 16 ms for ms, long enough for slides and fades to end.
    void Frames(double ms)
    {
        for (double done = 0; done < ms; done += 16)
            Frame(16);
    }

    // The console window and then the HUD, as the logon and a world load build them, with the title screen gone.
    void EnterWorld() { BuildWorldScreens(*App(), [this] { Frame(1); }); }

protected:
    std::unique_ptr<GameAppScope> m_scope;
    double m_now = 1000.0;
};
