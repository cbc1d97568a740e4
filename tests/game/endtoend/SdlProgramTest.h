#pragma once

// The program's own start-up and main loop in the test process, on the SDL backend (under the test run's X
// display), in a program folder of its own, against this test's servers on the manual clock.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tools/common/ByteIO.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/ItemDataWriter.h"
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
        ASSERT_TRUE(LinkProgramFolders(m_dir));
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

    // The player's click on a menu button, at the middle of where it is drawn, once the menu has slid in.
    ::testing::AssertionResult Press(const std::string& menu, const std::string& button)
    {
        // As Run steps: the frame, then the clock past the frame cap.
        PlayerInput player([this] {
            servers.Pump();
            m_running = m_running && RunIteration();
            clock.Advance(20.0);
        });
        player.Frames(30);
        Entity* found = AppInstance()->GetEntityRoot()->FindEntityByName(menu);
        Entity* control = found ? found->FindEntityByName(button) : nullptr;
        // The title's buttons slide in one after another.
        if (control)
        {
            const ::testing::AssertionResult atRest = player.UntilAtRest(control, menu + " " + button);
            if (!atRest)
                return atRest;
        }
        return player.Press(control, menu + " " + button);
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

    // One main-loop iteration per step; the clock moves past the frame cap each time (by advanceMs: longer
    // steps let slides and fades end in fewer frames).
    template <typename Done>
    ::testing::AssertionResult Run(const std::string& condition, Done done, double advanceMs = 20.0)
    {
        DriveLimits limits;
        limits.advanceMs = advanceMs;
        return DriveUntil(
            condition, servers, clock, [this] { m_running = m_running && RunIteration(); }, done, limits);
    }

    // The program started on this test's servers with the local server's dirt and first item sheets in its
    // download cache, as an earlier logon leaves them, and its first iteration run.
    ::testing::AssertionResult StartWithCachedItemSheets()
    {
        for (const char* sheet : {"tiles_dirt.qvtex", "tiles_page1.qvtex"})
        {
            std::vector<uint8_t> bytes;
            std::string error;
            if (!ReadFileBytes(std::string(VANTOR_TOOLS_DIR) + "/localserver_content/game/" + sheet, &bytes,
                               &error) ||
                !WriteFileBytes(m_dir + "cache/game/" + sheet, bytes, &error))
                return ::testing::AssertionFailure() << sheet << ": " << error;
        }
        servers.AddressService().AddReply(
            AddressServiceReply(AddressServiceBody(servers.GetAddress(), uint32_t(servers.Game().GetPort()))));
        if (!StartUp("service=" + servers.ServiceOption()) || !RunIteration())
            return ::testing::AssertionFailure() << "the program's start-up";
        return ::testing::AssertionSuccess();
    }

    // The game server's side of a logon, once the client is connected: the prompt; the logon accepted with the
    // hash of items, so the client asks for them; the items; and after the client's enter_game the inventory.
    ::testing::AssertionResult ServeLogon(const std::vector<uint8_t>& items, const std::vector<uint8_t>& inventory)
    {
        const uint8_t kInventoryType = 9;
        const uint8_t kItemDataType = 16;
        GameTestServer& game = servers.Game();
        if (!game.SendLogonPrompt())
            return ::testing::AssertionFailure() << "the logon prompt";
        ::testing::AssertionResult step =
            Run("the logon text", [&] { return !game.ReceivedOfKind(kServerActionText).empty(); });
        if (!step)
            return step;
        if (!game.SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                                     .Uint32(1, ItemDataWriter::Hash(items))
                                     .String(2, "")
                                     .String(3, "")))
            return ::testing::AssertionFailure() << "the logon accepted";
        if (!(step = Run("the item data request", [&] { return Sent("action|refresh_item_data\n"); })))
            return step;
        ServerUpdateRecord itemData;
        itemData.packetType = kItemDataType;
        if (!game.SendUpdate(itemData, items))
            return ::testing::AssertionFailure() << "the item data";
        if (!(step = Run("enter_game", [&] { return Sent("action|enter_game\n"); })))
            return step;
        ServerUpdateRecord record;
        record.packetType = kInventoryType;
        if (!game.SendUpdate(record, inventory))
            return ::testing::AssertionFailure() << "the inventory";
        return ::testing::AssertionSuccess();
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
