/*
 * Starts the local server as a child process inside a folder and follows it through the "port" and
 * "server.log" files it writes there, then ends it with SIGTERM and falls back to SIGKILL. Every
 * wait goes through PollUntil, which retries a check on a scaled deadline. PortHolder keeps a port
 * busy, ExchangeHttp sends one raw HTTP request, and RunGameUntil drives the game's frames in this
 * process.
 */
#include "tests/game/endtoend/LocalServerRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "source/App.h"
#include "tests/support/FileText.h"
#include "tests/support/TestTime.h"
#include "tests/support/server/ManualClock.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"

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
        // Splits the millisecond limit into seconds and microseconds, so 2500 ms becomes {2,
        // 500000}.
        timeval limit{limitMs / 1000, (limitMs % 1000) * 1000};
        setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        char block[4096];
        // The loop ends when the peer closes (0) or the receive timeout fires (-1), so the reply
        // is whatever arrived before either.
        for (ssize_t got = recv(handle, block, sizeof(block), 0); got > 0; got = recv(handle, block, sizeof(block), 0))
            reply.append(block, size_t(got));
    }
    close(handle);
    return reply;
}

LocalServerRun::LocalServerRun(const std::string& dir, const std::string& address) : m_dir(dir)
{
    // Taken before fork so the child can tell whether the parent died before PR_SET_PDEATHSIG took
    // effect.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0)
    {
        // A test run that is killed takes the child with it.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(125);
        // The relative "port" and "server.log" arguments then land in dir; m_dir + "port" only
        // finds them if dir ends with a separator.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        const std::string program = std::string(VANTOR_BIN_DIR) + "/localserver";
        execl(program.c_str(), "localserver", "--port-file", "port", "--log", "server.log", "--address",
              address.c_str(), static_cast<char*>(nullptr));
        // Exit codes 125, 126 and 127 tell prctl, chdir and exec failures apart in Stop's result.
        _exit(127);
    }
}

LocalServerRun::~LocalServerRun()
{
    // Stop sets m_pid to -1, so a stopped or never-forked run is not signalled again.
    if (m_pid > 0)
        Stop();
}

namespace
{
// Polls until done or the scaled limit has passed, pausing between polls.
template <typename Done> bool PollUntil(int baseLimitMs, Done done, useconds_t pauseUs = 10 * 1000)
{
    const auto until = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::milliseconds(baseLimitMs));
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        usleep(pauseUs);
    }
    return true;
}
}  // namespace

int LocalServerRun::WaitForPort()
{
    int port = 0;
    PollUntil(30000, [&] {
        const std::string text = ReadFileText(m_dir + "port");
        // An empty or half-written file reads as 0, which keeps the poll going.
        port = text.empty() ? 0 : std::atoi(text.c_str());
        return port > 0;
    });
    return port;
}

bool LocalServerRun::WaitForLog(const std::string& text, size_t count)
{
    return PollUntil(10000, [&] {
        const std::string log = ReadFileText(m_dir + "server.log");
        size_t seen = 0;
        // Each search resumes after the previous match, so matches never overlap: "aaa" holds "aa"
        // once.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            seen++;
        return seen >= count;
    });
}

int LocalServerRun::Stop()
{
    kill(m_pid, SIGTERM);
    int status = 0;
    // WNOHANG lets the poll reap the child without blocking. The blocking waitpid after SIGKILL
    // reaps it in the other case.
    const bool ended = PollUntil(10000, [&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
    if (!ended)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    // A child ended by a signal also gives -1.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

PortHolder::PortHolder(const std::string& address, uint16_t port)
{
    m_handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    if (bind(m_handle, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0 || listen(m_handle, 1) != 0)
    {
        // Sets the handle to -1 so the destructor skips close.
        close(m_handle);
        m_handle = -1;
    }
}

PortHolder::~PortHolder()
{
    if (m_handle >= 0)
        close(m_handle);
}

bool RunGameUntil(App& app, ManualClock& clock, const std::function<bool()>& done)
{
    return PollUntil(
        60000,
        [&] {
            if (done())
                return true;
            auto& queue = app.GetPlatformMessages();
            while (!queue.empty())
            {
                // Only connection requests get an answer, a successful ConnectionResult. Other
                // requests are dropped unanswered.
                if (queue.front().type == PlatformRequestType::RequestConnection)
                    MessageManagerInstance()->PostGUI(MessageType::ConnectionResult, 1.0f, 0, 0, TimingSystem::System);
                queue.pop_front();
            }
            app.UpdateFrame();
            // Each frame moves game time 25 ms, so 40 frames make one game second, with 1 ms of
            // real time between polls.
            clock.Advance(25.0);
            return false;
        },
        1000);
}
