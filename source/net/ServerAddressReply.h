#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "vantor/core/LineScanner.h"

// The server-address web service's reply: lines of "key|value" naming the game server ("server"), its port
// ("port", decimal) and a maintenance text ("maint"; empty means go ahead).
struct ServerAddressReply
{
    std::string server;
    // 0 when missing or not a number; a number above 65535 reads as kPortOutOfRange.
    int32_t port = 0;
    std::string maint;

    static constexpr int32_t kPortOutOfRange = 65536;
    // A server name or address longer than a host name can be is no server: it is dropped.
    static constexpr size_t kMostServerBytes = 255;
    // A longer maintenance text is shown cut to this many bytes.
    static constexpr size_t kMostMaintBytes = 4096;

    bool HasUsablePort() const { return port >= 1 && port <= 65535; }
};

// Reads a reply a slice of bytes at a time, so that a long one is spread over frames: one pass of a LineScanner
// over the body (moved in, or a copy), each key's value taken from its first line. No value is copied past what
// the game can use of it, however long its line.
class ServerAddressReplyReader
{
public:
    explicit ServerAddressReplyReader(std::string body);

    // Reads on through at most budget bytes; true once the reply is read.
    bool Read(size_t budget);
    // The reply, once Read returned true.
    ServerAddressReply TakeReply() { return std::move(m_reply); }

private:
    LineScanner m_scanner;
    ServerAddressReply m_reply;
};

// The whole reply at once.
ServerAddressReply ParseServerAddressReply(const std::string& body);
