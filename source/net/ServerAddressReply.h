#pragma once

#include <cstdint>
#include <string>

// The server-address web service's reply: lines of "key|value" naming the game server ("server"), its port
// ("port", decimal) and a maintenance text ("maint"; empty means go ahead).
struct ServerAddressReply
{
    std::string server;
    // 0 when missing or not a number; a number above 65535 reads as kPortOutOfRange.
    int32_t port = 0;
    std::string maint;

    static constexpr int32_t kPortOutOfRange = 65536;

    bool HasUsablePort() const { return port >= 1 && port <= 65535; }
};

ServerAddressReply ParseServerAddressReply(const std::string& body);
