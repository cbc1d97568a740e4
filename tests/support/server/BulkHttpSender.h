#pragma once

// The fastest sender an HTTP client can meet: on a loopback address, its own thread accepts one connection,
// reads the request, and writes the reply header and then the body as fast as the connection takes it. The
// body is made up as it goes from a repeating pattern, so it may be far larger than memory (zeros by default).
// The thread stops at the body's end (closing the connection), when the client goes away, or when the sender
// is destroyed.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class BulkHttpSender
{
public:
    // header: the status line and header lines up to and with the blank line. Only loopback addresses are
    // accepted; port 0 picks an ephemeral one.
    BulkHttpSender(const std::string& header, uint64_t bodyBytes, const std::string& pattern = std::string(),
                   const std::string& address = "127.0.0.1", uint16_t port = 0);
    ~BulkHttpSender();
    BulkHttpSender(const BulkHttpSender&) = delete;
    BulkHttpSender& operator=(const BulkHttpSender&) = delete;

    bool IsListening() const { return m_listener >= 0; }
    int GetBindError() const { return m_bindError; }
    uint16_t GetPort() const { return m_port; }
    const std::string& GetAddress() const { return m_address; }
    bool HasRequest() const { return m_requested.load(); }
    // Body bytes the connection has taken so far.
    uint64_t GetBodyBytesSent() const { return m_bodySent.load(); }

    // The first size bytes of the body the sender makes from pattern (zeros when it is empty).
    static std::string MakeBody(const std::string& pattern, uint64_t size);

private:
    void Run();
    // Waits until the socket may be written or read; false when the sender is stopping.
    bool WaitFor(int handle, short events);
    bool SendAll(int handle, const char* data, size_t size, bool countsAsBody);

    std::string m_header;
    uint64_t m_bodyBytes = 0;
    std::string m_pattern;
    std::string m_address;
    int m_listener = -1;
    int m_bindError = 0;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_requested{false};
    std::atomic<uint64_t> m_bodySent{0};
    std::thread m_thread;
};
