// The program's own start-up, main loop and shut-down on the SDL backend (under the test run's X display),
// against this test's game server.

#include <gtest/gtest.h>

#include <string>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/ENetClient.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/support/FileText.h"

// Mesa's software rasteriser allocates from code it compiles at run time, which leak reports cannot attribute;
// the client's shut-down is leak-checked in the net tests instead.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Message boxes would wait for a click; their lines are in the log all the same.
const int g_noMessageBoxes = setenv("VANTOR_NO_MESSAGE_BOX", "1", 1);

namespace
{
const char* const kPassword = "e2eSecret";

class EndToEnd : public SdlProgramTest
{
protected:
    ::testing::AssertionResult Connect()
    {
        if (!ENetClientInstance()->Connect(servers.GetAddress(), servers.Game().GetPort()))
            return ::testing::AssertionFailure() << "Connect refused";
        return Run("the connection", [this] { return ENetClientInstance()->connected && servers.Game().HasPeer(); });
    }
};
}  // namespace

TEST_F(EndToEnd, LogonDispatchLossAndExit)
{
    ASSERT_TRUE(StartUp("sethash=123 service=" + servers.ServiceOption()));
    ASSERT_TRUE(RunIteration());
    ASSERT_NE(ENetClientInstance(), nullptr);
    ASSERT_NE(GameLogicInstance(), nullptr);
    App* app = AppInstance();
    app->GetSaveVar("krellid_checkbox")->Assign(uint32_t(1));
    app->GetSaveVar("krellid_name")->Assign(std::string("quill"));
    app->GetSaveVar("krellid_password")->Assign(std::string(kPassword));
    app->GetSaveVar("name")->Assign(std::string("Tester"));

    // Logon: this case connects by hand and sends the prompt itself, so it reads the logon text as it left;
    // the connect flow that does this for the player has its own test (ConnectFlowEndToEndTest).
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(servers.Game().SendLogonPrompt());
    ASSERT_TRUE(Run("the logon text", [&] { return !servers.Game().ReceivedOfKind(2).empty(); }));
    const std::string hash2 = std::to_string(int32_t(ENetClientInstance()->AdapterHash()));
    EXPECT_EQ(servers.Game().ReceivedOfKind(2)[0].Text(),
              "krellIDName|quill\nkrellIDPass|" + std::string(kPassword) +
                  "\nrequestedName|Tester\nprotocol|1\ngame_version|0.01\nhash|-1378582249\nhash2|" + hash2 +
                  "\nplatformID|0\ndeviceVersion|0\ncountry|us\n");

    // Dispatch.
    std::string signal;
    ENetClientInstance()->onSignalText.Connect([&](VariantList* list) { signal = list->Get(1).GetString(); });
    ASSERT_TRUE(servers.Game().SendText(3, "action|log\nmsg|hello"));
    ASSERT_TRUE(servers.Game().SendRemoteCall(RemoteCall("OnSetBux").Int32(1, 7)));
    ASSERT_TRUE(servers.Game().SendText(5, "signal"));
    ASSERT_TRUE(Run("the dispatch", [&] { return !signal.empty(); }));
    EXPECT_TRUE(log.HasLine("hello"));
    EXPECT_EQ(GameLogicInstance()->GetGems(), 7u);
    EXPECT_EQ(signal, "signal");

    // Loss.
    uint32_t reconnectAt = 0;
    GameLogicInstance()->GetFunction("OnReconnect")->Connect([&](VariantList*) {
        reconnectAt = AppInstance()->GetTickMs(AppInstance()->GetPreferredTiming());
    });
    servers.Game().DropPeer();
    ASSERT_TRUE(Run("the loss", [&] { return log.HasLine("Disconnected?! Will attempt to reconnect..."); }));
    const uint32_t lostAt = app->GetTickMs(app->GetPreferredTiming());
    ASSERT_TRUE(Run("OnReconnect", [&] { return reconnectAt != 0; }));
    EXPECT_GE(reconnectAt, lostAt + 2000);
    EXPECT_LE(reconnectAt, lostAt + 2000 + 100);
    EXPECT_TRUE(m_running);

    // Exit.
    ASSERT_TRUE(Connect());
    const int disconnects = servers.Game().GetDisconnectCount();
    app->RequestExit(nullptr);
    ASSERT_TRUE(Run("the end of the main loop", [&] { return !m_running; }));
    ShutDown();
    EXPECT_EQ(AppInstance(), nullptr);
    ASSERT_TRUE(DriveUntil(
        "the server seeing the disconnect", servers, clock, [] {},
        [&] { return servers.Game().GetDisconnectCount() > disconnects; }));
    const std::string logFile = ReadFileText(m_dir + "log.txt");
    EXPECT_NE(logFile.find("Connection succeeded."), std::string::npos);
    EXPECT_EQ(logFile.find(kPassword), std::string::npos);
    EXPECT_FALSE(log.Contains(kPassword));
    EXPECT_TRUE(FileExists(m_dir + "save.dat"));
}
