#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A non-blocking HTTP server on 127.0.0.1 (ephemeral port), pumped from the test's own loop. Each accepted
// connection takes the next scripted reply; once its request is complete (header and announced body), the
// reply goes out one chunk per Pump, and the connection is closed unless the reply says to keep it open; a
// reset reply ends with a connection reset instead of an orderly close.
class LoopbackHttpServer
{
public:
    struct Reply
    {
        std::vector<std::string> chunks;
        bool keepOpen = false;
        bool reset = false;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    bool IsListening() const { return m_listener >= 0; }
    int32_t GetPort() const { return m_port; }
    std::string Url(const std::string& path) const;

    void AddReply(const std::string& bytes, bool keepOpen = false);
    void AddChunkedReply(const std::vector<std::string>& chunks, bool keepOpen = false);
    void AddResetReply(const std::vector<std::string>& chunks);

    void Pump();

    // Complete requests, in the order they arrived.
    const std::vector<std::string>& GetRequests() const { return m_requests; }
    int GetConnectionCount() const { return m_connectionCount; }

private:
    struct Connection
    {
        int handle = -1;
        std::string request;
        bool requestComplete = false;
        Reply reply;
        size_t nextChunk = 0;
        std::string pending;
    };
    bool RequestComplete(const std::string& request) const;
    void CloseConnection(Connection& connection);

    int m_listener = -1;
    int32_t m_port = 0;
    std::deque<Reply> m_replies;
    std::vector<Connection> m_connections;
    std::vector<std::string> m_requests;
    int m_connectionCount = 0;
};

// Text of a reply with a status line, extra header lines and a body.
std::string HttpReply(int status, const std::string& headers, const std::string& body);
