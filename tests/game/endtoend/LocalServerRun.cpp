#include "tests/game/endtoend/LocalServerRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "tests/support/FileText.h"
#include "tests/support/TestTime.h"

std::string ExchangeHttp(const std::string& address, int port, const std::string& request)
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
        const long limitMs = TestTimeLimitMs(10000);
        timeval limit{limitMs / 1000, (limitMs % 1000) * 1000};
        setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        char block[4096];
        for (ssize_t got = recv(handle, block, sizeof(block), 0); got > 0; got = recv(handle, block, sizeof(block), 0))
            reply.append(block, size_t(got));
    }
    close(handle);
    return reply;
}

LocalServerRun::LocalServerRun(const std::string& dir, const std::string& address) : m_dir(dir)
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

LocalServerRun::~LocalServerRun()
{
    if (m_pid > 0)
        Stop();
}

int LocalServerRun::WaitForPort()
{
    const auto until = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::seconds(30));
    while (std::chrono::steady_clock::now() < until)
    {
        const std::string text = ReadFileText(m_dir + "port");
        if (!text.empty())
            return std::atoi(text.c_str());
        usleep(10 * 1000);
    }
    return 0;
}

int LocalServerRun::Stop()
{
    kill(m_pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::seconds(10));
    while (std::chrono::steady_clock::now() < until)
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
