// HTTP replies as the client reads them, served over a loopback socket. Redirects may only lead back to
// 127.0.0.1 (where the same reply waits again), so no input reaches another host.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/server/LoopbackHttpServer.h"
#include "vantor/net/NetClock.h"
#include "vantor/net/NetHTTP.h"

namespace
{
uint32_t g_tick = 1000;
uint32_t ManualTick() { return g_tick; }

// Every line naming a location must point at the loopback address.
bool RedirectsStayLocal(const std::string& reply)
{
    size_t start = 0;
    while (start < reply.size())
    {
        size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        std::string line = reply.substr(start, end - start);
        for (char& c : line)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (line.find("location") != std::string::npos && line.find("http://127.0.0.1:") == std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (!RedirectsStayLocal(reply))
        return -1;

    SetNetClockOverride(&ManualTick);
    LoopbackHttpServer server;
    if (!server.IsListening())
        return 0;
    for (int i = 0; i <= NetHTTP::kMaxRedirects; i++)
        server.AddReply(reply);
    NetHTTP http;
    http.SetTarget("127.0.0.1", server.GetPort(), "file.txt");
    if (http.Start())
    {
        for (int step = 0; step < 2000 && http.GetState() == NetHTTP::Active; step++)
        {
            server.Pump();
            g_tick += NetHTTP::kPollIntervalMs + 1;
            http.Update();
        }
        http.GetBody();
    }
    SetNetClockOverride(nullptr);
    return 0;
}
