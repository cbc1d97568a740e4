// The local server program (bin/localserver) as scripts/play starts it, with the game client against it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "source/net/KeyValueText.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/LoopbackAddress.h"
#include "tests/support/server/ManualClock.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"

namespace
{
const char* const kPassword = "LocalSecret";

// One HTTP exchange over a blocking socket; the reply as it came.
std::string Exchange(const std::string& address, int port, const std::string& request)
{
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    std::string reply;
    if (connect(handle, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0 &&
        send(handle, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size()))
    {
        timeval limit{5, 0};
        setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        char block[4096];
        for (ssize_t got = recv(handle, block, sizeof(block), 0); got > 0; got = recv(handle, block, sizeof(block), 0))
            reply.append(block, size_t(got));
    }
    close(handle);
    return reply;
}

class LocalServerRun
{
public:
    LocalServerRun(const std::string& dir, const std::string& address) : m_dir(dir)
    {
        m_pid = fork();
        if (m_pid == 0)
        {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            const std::string program = std::string(VANTOR_BIN_DIR) + "/localserver";
            execl(program.c_str(), "localserver", "--port-file", "port", "--log", "server.log", "--address",
                  address.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~LocalServerRun()
    {
        if (m_pid > 0)
            Stop();
    }

    // The address service's port once the server wrote it; 0 when it did not within 10 s.
    int WaitForPort()
    {
        for (int i = 0; i < 1000; i++)
        {
            const std::string text = ReadFileText(m_dir + "port");
            if (!text.empty())
                return std::atoi(text.c_str());
            usleep(10 * 1000);
        }
        return 0;
    }

    // The exit status after SIGTERM, or -1 when it had to be killed.
    int Stop()
    {
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 500; i++)
        {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10 * 1000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return -1;
    }

private:
    std::string m_dir;
    pid_t m_pid = -1;
};
}  // namespace

TEST(LocalServer, GivesItsAddressAndTakesTheLogonWithoutLoggingThePassword)
{
    TempDir temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string dir = temp.Dir();
    const std::string address = NextLoopbackAddress();
    LocalServerRun server(dir, address);
    const int servicePort = server.WaitForPort();
    ASSERT_GT(servicePort, 0) << ReadFileText(dir + "server.log");

    const std::string reply = Exchange(address, servicePort, ExpectedAddressRequest(address));
    ASSERT_EQ(reply.rfind("HTTP/1.0 200 OK\r\nContent-Length: ", 0), 0u) << reply;
    std::string host;
    int32_t gamePort = 0;
    ASSERT_TRUE(GetTextValue(reply, "server|", host));
    ASSERT_TRUE(GetTextValueInt(reply, "port|", gamePort));
    EXPECT_EQ(host, address);
    EXPECT_NE(reply.find("\nmaint|\n"), std::string::npos);

    FakeBackend backend;
    GameAppScope scope;
    ManualClock clock;
    LogCapture log;
    App* app = scope.app();
    app->UpdateFrame();
    app->GetSaveVar("krellid_checkbox")->Assign(uint32_t(1));
    app->GetSaveVar("krellid_name")->Assign(std::string("quill"));
    app->GetSaveVar("krellid_password")->Assign(std::string(kPassword));
    ASSERT_TRUE(ENetClientInstance()->Connect(host, uint32_t(gamePort)));
    const std::string welcome =
        "Welcome to the local server.";
    for (int step = 0; step < 2000 && !log.HasLine(welcome); step++)
    {
        app->UpdateFrame();
        clock.Advance(10.0);
        usleep(1000);
    }
    EXPECT_TRUE(log.HasLine(welcome));
    EXPECT_EQ(server.Stop(), 0);

    const std::string serverLog = ReadFileText(dir + "server.log");
    EXPECT_NE(serverLog.find("logon text: krellIDName|quill\\nkrellIDPass|(not logged)\\nrequestedName|"),
              std::string::npos)
        << serverLog;
    EXPECT_EQ(serverLog.find(kPassword), std::string::npos);
    EXPECT_FALSE(FileExists(dir + "port"));
}

TEST(LocalServer, OffersItsItemDataAndServesItsItemFiles)
{
    TempDir temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string dir = temp.Dir();
    const std::string address = NextLoopbackAddress();
    LocalServerRun server(dir, address);
    const int servicePort = server.WaitForPort();
    ASSERT_GT(servicePort, 0) << ReadFileText(dir + "server.log");
    if (ReadFileText(dir + "server.log").find("content host not on port 80") != std::string::npos)
        GTEST_SKIP() << "the local server may not listen on port 80 here";

    GameAppScope scope;
    ManualClock clock;
    LogCapture log;
    App* app = scope.app();
    app->SetServiceAddress(address, uint16_t(servicePort));
    app->UpdateFrame();
    const auto runUntil = [&](const std::string& line) {
        for (int step = 0; step < 4000 && !log.HasLine(line); step++)
        {
            // The main loop's answer to the HTTP component's connection request.
            auto& queue = app->GetPlatformMessages();
            while (!queue.empty())
            {
                if (queue.front().type == PlatformRequestType::RequestConnection)
                    MessageManagerInstance()->PostGUI(MessageType::ConnectionResult, 1.0f, 0, 0, TimingSystem::System);
                queue.pop_front();
            }
            app->UpdateFrame();
            clock.Advance(25.0);
            usleep(1000);
        }
        return log.HasLine(line);
    };

    // The logon acceptance, the item data and the item file carry the client to "enter game".
    StartConnection();
    ASSERT_TRUE(runUntil("Entering game..."));
    const std::vector<uint8_t> blob = ItemDataWriter::Write(LocalItems(true));
    EXPECT_EQ(ReadFileBytes(scope.dir() + "cache/items.dat"), std::vector<unsigned char>(blob.begin(), blob.end()));
    const LocalItemFile file = LocalItemFiles()[0];
    EXPECT_EQ(ReadFileText(scope.dir() + "cache/" + file.name), file.bytes);
    EXPECT_EQ(app->GetItemInfoManager().GetItem(int32_t(SpecialItemId::Wrench)).name, "Wrench");

    // The client keeps servicing its connection until the server has the request.
    for (int i = 0; i < 1000 && ReadFileText(dir + "server.log").find("client enters the game") == std::string::npos;
         i++)
    {
        app->UpdateFrame();
        usleep(5 * 1000);
    }
    // Then the inventory, the world list and the gem count arrive.
    ASSERT_TRUE(runUntil("Not built yet: ShowCountNow " + std::to_string(kLocalStartingGems)));
    EXPECT_EQ(GameLogicInstance()->GetGems(), uint32_t(kLocalStartingGems));
    EXPECT_EQ(server.Stop(), 0);
    const std::string serverLog = ReadFileText(dir + "server.log");
    EXPECT_NE(serverLog.find("sending the item data, " + std::to_string(blob.size()) + " bytes"), std::string::npos)
        << serverLog;
    EXPECT_NE(serverLog.find("item file request: GET /quillmoor_content/localserver/readme.txt HTTP/1.0"),
              std::string::npos)
        << serverLog;
    EXPECT_NE(serverLog.find("client enters the game"), std::string::npos) << serverLog;
}
