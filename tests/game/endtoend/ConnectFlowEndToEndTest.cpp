// The connect flow in the program's own start-up and main loop on the SDL backend (under the test run's X
// display), with the address service named by the "service" option, this test's game server and its content
// host on port 80.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/support/FileText.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/ItemDataWriter.h"

namespace
{
class ConnectFlowEndToEnd : public SdlProgramTest
{
protected:
    ConnectFlowEndToEnd() : SdlProgramTest(WithContentHost()) {}

    // One run of the program: start-up, the flow up to "enter game", exit and shut-down.
    void RunProgram(const std::vector<uint8_t>& blob, bool expectRefresh)
    {
        ResetPlatformState();
        ResetScreenState();
        m_running = true;
        ASSERT_TRUE(StartUp("service=" + servers.ServiceOption()));
        ASSERT_TRUE(RunIteration());
        servers.Game().ClearReceived();
        const std::string body =
            "server|" + servers.GetAddress() + "\nport|" + std::to_string(servers.Game().GetPort()) + "\n";
        servers.AddressService().AddReply(OkReply(body));

        const int connects = servers.Game().GetConnectCount();
        StartConnection();
        ASSERT_TRUE(Run("the connection", [&] {
            return servers.Game().GetConnectCount() > connects && ENetClientInstance()->connected;
        }));
        ASSERT_TRUE(servers.Game().SendLogonPrompt());
        ASSERT_TRUE(Run("the logon text", [&] { return !servers.Game().ReceivedOfKind(2).empty(); }));

        // Standing in for the remote call "OnInitialLogonAccepted" and the item-data packet.
        CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "files/");
        if (expectRefresh)
        {
            ASSERT_TRUE(Run("the refresh request", [&] { return Actions().size() == 1; }));
            EXPECT_EQ(Actions()[0], "action|refresh_item_data\n");
            ReceiveItemData(blob.data(), blob.size());
        }
        ASSERT_TRUE(Run("enter_game", [&] { return !Actions().empty() && Actions().back() == "action|enter_game\n"; }));

        AppInstance()->RequestExit(nullptr);
        ASSERT_TRUE(Run("the end of the main loop", [&] { return !m_running; }));
        ShutDownProgram();
    }
};
}  // namespace

TEST_F(ConnectFlowEndToEnd, TwoFilesAreFetchedAndVerifiedOnceThenTheCacheServes)
{
    const std::string sheet = "a tile sheet's bytes", sound = "a sound's bytes";
    ItemDataRecord block;
    block.name = "Block";
    block.textureFile = "e2e_sheet.qvtex";
    block.textureHash = ItemDataWriter::Hash(sheet);
    block.extraFile = "audio/e2e/sound.wav";
    block.extraFileHash = ItemDataWriter::Hash(sound);
    const std::vector<uint8_t> blob = ItemDataWriter::Write({ItemDataRecord(), block});
    servers.ContentHost().RouteReply("/files/game/e2e_sheet.qvtex", {OkReply(sheet)});
    servers.ContentHost().RouteReply("/files/audio/e2e/sound.wav", {OkReply(sound)});

    RunProgram(blob, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(servers.ContentHost().GetRequests().size(), 2u);
    EXPECT_EQ(ReadFileText(m_dir + "cache/game/e2e_sheet.qvtex"), sheet);
    EXPECT_EQ(ReadFileText(m_dir + "cache/audio/e2e/sound.wav"), sound);
    EXPECT_EQ(ReadFileBytes(m_dir + "cache/items.dat"), std::vector<unsigned char>(blob.begin(), blob.end()));
    EXPECT_NE(ReadFileText(m_dir + "log.txt").find("Entering game..."), std::string::npos);

    // The next run on the same folder finds everything current.
    RunProgram(blob, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Actions(), std::vector<std::string>{"action|enter_game\n"});
    EXPECT_EQ(servers.ContentHost().GetRequests().size(), 2u);
}
