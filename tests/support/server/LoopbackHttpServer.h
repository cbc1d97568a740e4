#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// A non-blocking HTTP server on a loopback address (127.0.0.1 and an ephemeral port unless given), pumped
// from the caller's own loop. Each complete request (header and announced body) takes the reply routed to its
// path, else the next scripted reply, else none (the connection stays silent). A reply goes out one chunk per
// Pump, then the bytes of its file (if any) as fast as the connection takes them, and the connection is closed
// afterwards unless the reply says to keep it open; a reset reply ends with a connection reset instead of an
// orderly close.
class LoopbackHttpServer
{
public:
    struct Reply
    {
        std::vector<std::string> chunks;
        bool keepOpen = false;
        bool reset = false;
        // Sent after the chunks, a block at a time, never held whole.
        std::string bodyFile;
    };

    // Only loopback addresses (127.x.y.z) are accepted; anything else leaves the server not listening.
    explicit LoopbackHttpServer(const std::string& bindAddress = "127.0.0.1", uint16_t port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool IsListening() const { return m_listener >= 0; }
    // The errno of a failed bind (EADDRINUSE, EACCES), else 0.
    int GetBindError() const { return m_bindError; }
    int32_t GetPort() const { return m_port; }
    const std::string& GetAddress() const { return m_address; }
    std::string Url(const std::string& path) const;

    void AddReply(const std::string& bytes, bool keepOpen = false);
    void AddChunkedReply(const std::vector<std::string>& chunks, bool keepOpen = false);
    void AddResetReply(const std::vector<std::string>& chunks);
    // A connection that is accepted and read but never answered nor closed.
    void AddSilence();
    // Every request for this path (as in the request line, e.g. "/items/a.qvtex") gets this reply. A content host
    // serves files this way, and scripts its faults: a 404 (StatusReply), other bytes, a cut body (a
    // Content-Length beyond the bytes sent, then the close), or silence (no chunks, kept open).
    void RouteReply(const std::string& path, const std::vector<std::string>& chunks, bool keepOpen = false);
    // Every request for this path gets a 200 reply with the file's size as its Content-Length and then the file's
    // bytes, read as the connection takes them: a file larger than memory (a sparse one costs no disk either) is
    // served in constant memory.
    void RouteFile(const std::string& path, const std::string& filePath);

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
        // Bytes taken from a chunk or the file and not yet sent, from pendingAt on.
        std::string pending;
        size_t pendingAt = 0;
        int bodyFile = -1;
        bool bodyDone = true;
    };
    bool RequestComplete(const std::string& request) const;
    // Makes the next bytes to send pending: the next chunk (one per Pump) or the next block of the file. False
    // when there are none for now.
    bool TakeNextBytes(Connection& connection, bool& tookChunk);
    void CloseConnection(Connection& connection);
    void ChooseReply(Connection& connection);

    std::string m_address;
    int m_listener = -1;
    int m_bindError = 0;
    int32_t m_port = 0;
    std::deque<Reply> m_replies;
    std::map<std::string, Reply> m_routes;
    std::vector<Connection> m_connections;
    std::vector<std::string> m_requests;
    int m_connectionCount = 0;
};

// Text of a reply with a status line, extra header lines and a body.
std::string HttpReply(int status, const std::string& headers, const std::string& body);
