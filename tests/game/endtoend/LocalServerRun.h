#pragma once

// The local server program (bin/localserver) as scripts/play starts it: in a folder (the program folder it
// serves), on a given loopback address, with its ports in the file "port" and its log in "server.log".

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class App;
class ManualClock;

class LocalServerRun
{
public:
    LocalServerRun(const std::string& dir, const std::string& address);
    ~LocalServerRun();
    LocalServerRun(const LocalServerRun&) = delete;
    LocalServerRun& operator=(const LocalServerRun&) = delete;

    // The address service's port once the server wrote it; 0 when it did not in time.
    int WaitForPort();
    // True once the server's log holds the text count times.
    bool WaitForLog(const std::string& text, size_t count);
    // The exit status after SIGTERM, or -1 when it had to be killed.
    int Stop();

private:
    std::string m_dir;
    pid_t m_pid = -1;
};

// Holds a TCP port on an address the way another program would (bound and listening), so that nothing else can
// have it; when binding is not allowed (a port below 1024 for a user who is not root), nothing else may bind it
// either.
class PortHolder
{
public:
    PortHolder(const std::string& address, uint16_t port);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

private:
    int m_handle = -1;
};

// One HTTP exchange over a blocking socket; the reply as it came.
std::string ExchangeHttp(const std::string& address, int port, const std::string& request);

// Runs the game's frames in this process, answering the main loop's connection requests at once as the main loop
// does, the clock moved 25 ms a frame, until done or the scaled time limit; done's last answer.
bool RunGameUntil(App& app, ManualClock& clock, const std::function<bool()>& done);
