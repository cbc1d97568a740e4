#pragma once

// The local server program (bin/localserver) as scripts/play starts it: in a folder of its own, on a given
// loopback address, writing its address service's port to the file "port" and its log to "server.log".

#include <sys/types.h>

#include <string>

class LocalServerRun
{
public:
    LocalServerRun(const std::string& dir, const std::string& address);
    ~LocalServerRun();
    LocalServerRun(const LocalServerRun&) = delete;
    LocalServerRun& operator=(const LocalServerRun&) = delete;

    // The address service's port once the server wrote it; 0 when it did not within 10 s.
    int WaitForPort();
    // The exit status after SIGTERM, or -1 when it had to be killed.
    int Stop();

private:
    std::string m_dir;
    pid_t m_pid = -1;
};

// One HTTP exchange over a blocking socket; the reply as it came.
std::string ExchangeHttp(const std::string& address, int port, const std::string& request);
