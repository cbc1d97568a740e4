#pragma once

// The program's own start-up and main loop in the test process, on the SDL backend (under the test run's X
// display), in a program folder of its own, against this test's servers on the manual clock.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestServers.h"
#include "vantor/core/Entity.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"

class SdlProgramTest : public ::testing::Test
{
protected:
    explicit SdlProgramTest(const TestServers::Options& options = TestServers::Options()) : servers(options) {}

    static TestServers::Options WithContentHost()
    {
        TestServers::Options options;
        options.contentHost = true;
        return options;
    }

    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_TRUE(servers.IsReady()) << "content host bind error " << servers.GetContentHostError();
        m_dir = m_temp.Dir();
        LinkProgramFolders(m_dir);
        getcwd(m_oldCwd, sizeof(m_oldCwd));
        SetProgramDirectoryOverride(m_dir);
        InstallPlatformBackend(&sdl);
        ResetPlatformState();
        ResetScreenState();
    }

    void TearDown() override
    {
        // A run that stopped half-way still shuts down, so the next test starts clean.
        if (AppInstance())
            ShutDown();
        ShutDownDevices();
        InstallPlatformBackend(nullptr);
        SetProgramDirectoryOverride("");
        chdir(m_oldCwd);
    }

    void ShutDownProgram()
    {
        ShutDown();
        ShutDownDevices();
    }

    void ShutDownDevices()
    {
        AudioManagerInstance()->Kill();
        GamepadManagerInstance()->Kill();
        sdl.ShutdownVideo();
    }

    // A press of a menu button, as its touch handler reports it.
    static bool Press(const std::string& menu, const std::string& button)
    {
        Entity* found = AppInstance()->GetEntityRoot()->FindEntityByName(menu);
        Entity* pressed = found ? found->FindEntityByName(button) : nullptr;
        if (!pressed)
            return false;
        VariantList list(Variant(Vector2(0, 0)), Variant(pressed));
        (*pressed->GetFunction("OnButtonSelected"))(&list);
        return true;
    }

    // The "action|" texts the server received as action texts, oldest first.
    std::vector<std::string> Actions() { return servers.Game().ReceivedActions(); }

    bool Sent(const std::string& action)
    {
        for (const std::string& text : Actions())
            if (text == action)
                return true;
        return false;
    }

    // One main-loop iteration per step; the clock moves past the frame cap each time.
    template <typename Done>::testing::AssertionResult Run(const std::string& condition, Done done)
    {
        DriveLimits limits;
        limits.advanceMs = 20.0;
        return DriveUntil(
            condition, servers, clock, [this] { m_running = m_running && RunIteration(); }, done, limits);
    }

    TempDir m_temp;
    std::string m_dir;
    char m_oldCwd[4096] = {};
    SdlBackend sdl;
    ManualClock clock{1000.0};
    LogCapture log;
    TestServers servers;
    bool m_running = true;
};
