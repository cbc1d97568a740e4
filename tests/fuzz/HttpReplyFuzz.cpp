// HTTP replies as the client reads them, served over a loopback socket. Redirects may only lead back to
// 127.0.0.1 (where the same reply waits again), so no input reaches another host.
//
// Input: two control bytes, then the reply.
//   byte 0, bit 0: the body goes into a file, not memory;
//           bits 1-3: chunks the server sends between two client updates, less one (a burst of 1 to 8);
//           bits 4-7: chunk size: 0 the whole reply at once, k 2^(3+k) bytes (larger when that would make more
//           than 4096 chunks).
//   byte 1: the body (what follows the first blank line) is repeated 2^(byte % 16) times, to at most 18 MiB, so
//           bodies reach the read budget and the memory cap.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/RealFileBackend.h"
#include "tests/support/server/LoopbackHttpServer.h"
#include "vantor/net/NetClock.h"
#include "vantor/net/NetHTTP.h"

namespace
{
uint32_t g_tick = 1000;
uint32_t ManualTick() { return g_tick; }

constexpr size_t kMaxRepeatedReply = 18u * 1024 * 1024;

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

std::string RepeatBody(const std::string& reply, uint8_t control)
{
    const size_t lf = reply.find("\n\n");
    const size_t crlf = reply.find("\r\n\r\n");
    size_t bodyStart = std::min(lf == std::string::npos ? std::string::npos : lf + 2,
                                crlf == std::string::npos ? std::string::npos : crlf + 4);
    if (bodyStart >= reply.size())
        return reply;
    const std::string body = reply.substr(bodyStart);
    std::string out = reply;
    const size_t times = size_t(1) << (control % 16);
    for (size_t i = 1; i < times && out.size() + body.size() <= kMaxRepeatedReply; i++)
        out += body;
    return out;
}

std::vector<std::string> Chunks(const std::string& reply, uint8_t control)
{
    const int k = control >> 4;
    if (k == 0)
        return {reply};
    // At most a few thousand chunks, so a long body does not crawl.
    const size_t size = std::max(size_t(1) << (3 + k), reply.size() / 4096 + 1);
    std::vector<std::string> chunks;
    for (size_t at = 0; at < reply.size(); at += size)
        chunks.push_back(reply.substr(at, size));
    return chunks;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1 << 16) + 2)
        return 0;
    const uint8_t feed = data[0];
    const std::string reply = RepeatBody(std::string(reinterpret_cast<const char*>(data) + 2, size - 2), data[1]);
    if (!RedirectsStayLocal(reply))
        return -1;
    const bool toFile = (feed & 1) != 0;
    const int burst = 1 + ((feed >> 1) & 7);

    // The output file is made and deleted through the platform's file services.
    RealFileBackend files;
    SetNetClockOverride(&ManualTick);
    LoopbackHttpServer server;
    if (!server.IsListening())
        return 0;
    const std::vector<std::string> chunks = Chunks(reply, feed);
    // A redirect finds the same reply waiting; a large reply is no redirect worth following again.
    const int copies = reply.size() > (1 << 16) ? 1 : 1 + NetHTTP::kMaxRedirects;
    for (int i = 0; i < copies; i++)
        server.AddChunkedReply(chunks);
    const std::string file = "/tmp/vantor_http_fuzz_" + std::to_string(getpid()) + ".out";
    {
        NetHTTP http;
        http.SetTarget("127.0.0.1", server.GetPort(), "file.txt");
        if ((!toFile || http.OpenOutputFile(file)) && http.Start())
        {
            for (int step = 0; step < 20000 && http.GetState() == NetHTTP::Active; step++)
            {
                for (int i = 0; i < burst; i++)
                    server.Pump();
                g_tick += 50;
                http.Update();
            }
            http.GetBody();
            http.GetReceivedByteCount();
        }
    }
    unlink(file.c_str());
    SetNetClockOverride(nullptr);
    return 0;
}
