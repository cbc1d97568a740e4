/*
 * Serves scripted HTTP replies from a listening loopback socket, all work done in Pump: it accepts
 * every waiting connection, reads each until its one request is complete, picks a reply with
 * ChooseReply, then sends through the pending buffer that TakeNextBytes refills. Routes outrank
 * the queue of scripted replies and are never used up, while each scripted reply serves a single
 * connection. A connection answers just one request; once its reply is out it is closed, reset or
 * left open, and closed entries stay in the list with a handle of -1.
 */
#include "tests/support/server/LoopbackHttpServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "tests/support/server/LoopbackAddress.h"

namespace
{
// The most of a served file held at once.
constexpr size_t kFileBlock = 256 * 1024;
}  // namespace

LoopbackHttpServer::LoopbackHttpServer(const std::string& bindAddress, uint16_t port) : m_address(bindAddress)
{
    uint16_t bound = 0;
    // A failed listen leaves m_listener at -1 and m_port at 0; m_bindError holds errno when bind
    // or listen failed.
    m_listener = ListenOnLoopback(bindAddress, port, bound, m_bindError);
    m_port = bound;
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    for (Connection& connection : m_connections)
        CloseConnection(connection);
    if (m_listener >= 0)
        close(m_listener);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://" + m_address + ":" + std::to_string(m_port) + "/" + path;
}

void LoopbackHttpServer::AddReply(const std::string& bytes, bool keepOpen) { AddChunkedReply({bytes}, keepOpen); }

void LoopbackHttpServer::AddChunkedReply(const std::vector<std::string>& chunks, bool keepOpen)
{
    Reply reply;
    reply.chunks = chunks;
    reply.keepOpen = keepOpen;
    m_replies.push_back(reply);
}

void LoopbackHttpServer::AddResetReply(const std::vector<std::string>& chunks)
{
    Reply reply;
    reply.chunks = chunks;
    reply.reset = true;
    m_replies.push_back(reply);
}

void LoopbackHttpServer::AddSilence() { AddChunkedReply({}, true); }

void LoopbackHttpServer::RouteReply(const std::string& path, const std::vector<std::string>& chunks, bool keepOpen)
{
    Reply reply;
    reply.chunks = chunks;
    reply.keepOpen = keepOpen;
    m_routes[path] = reply;
}

void LoopbackHttpServer::RouteFile(const std::string& path, const std::string& filePath)
{
    struct stat info
    {};
    // A file that cannot be stat'ed is announced with Content-Length 0.
    const long long size = stat(filePath.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
    Reply reply;
    // With an empty body the chunk is the status line and headers up to the blank line; the file's
    // bytes follow it.
    reply.chunks = {HttpReply(200, "Content-Length: " + std::to_string(size) + "\r\n", "")};
    reply.bodyFile = filePath;
    m_routes[path] = reply;
}

bool LoopbackHttpServer::RequestComplete(const std::string& request) const
{
    size_t end = request.find("\r\n\r\n");
    size_t markerLength = 4;
    // Bare newline endings are accepted when no CRLF blank line is found.
    if (end == std::string::npos)
    {
        end = request.find("\n\n");
        markerLength = 2;
    }
    if (end == std::string::npos)
        return false;
    std::string header = request.substr(0, end);
    size_t bodyLength = 0;
    size_t pos = header.find("Content-Length: ");
    if (pos != std::string::npos)
        bodyLength = strtoul(header.c_str() + pos + 16, nullptr, 10);
    return request.size() >= end + markerLength + bodyLength;
}

void LoopbackHttpServer::ChooseReply(Connection& connection)
{
    // The path is the second word of the request line.
    const size_t start = connection.request.find(' ');
    // Without a second space the path is unknown, so only the scripted queue or silence applies.
    const size_t end = start == std::string::npos ? start : connection.request.find(' ', start + 1);
    if (end != std::string::npos)
    {
        auto route = m_routes.find(connection.request.substr(start + 1, end - start - 1));
        if (route != m_routes.end())
        {
            connection.reply = route->second;
            if (!connection.reply.bodyFile.empty())
            {
                connection.bodyFile = open(connection.reply.bodyFile.c_str(), O_RDONLY);
                // A file that fails to open counts as sent, so the reply ends after its chunks.
                connection.bodyDone = connection.bodyFile < 0;
            }
            return;
        }
    }
    if (!m_replies.empty())
    {
        connection.reply = m_replies.front();
        // Scripted replies are used in the order added, one per connection.
        m_replies.pop_front();
        return;
    }
    connection.reply.keepOpen = true;  // nothing scripted: silence
}

void LoopbackHttpServer::CloseConnection(Connection& connection)
{
    if (connection.handle >= 0)
        close(connection.handle);
    // Handles are reset to -1 so Pump skips the entry and a second close does nothing.
    connection.handle = -1;
    if (connection.bodyFile >= 0)
        close(connection.bodyFile);
    connection.bodyFile = -1;
}

bool LoopbackHttpServer::TakeNextBytes(Connection& connection, bool& tookChunk)
{
    connection.pending.clear();
    connection.pendingAt = 0;
    if (connection.nextChunk < connection.reply.chunks.size())
    {
        // Only one chunk per Pump, so chunks go out on separate Pumps; file blocks have no such
        // limit.
        if (tookChunk)
            return false;
        tookChunk = true;
        connection.pending = connection.reply.chunks[connection.nextChunk++];
        return true;
    }
    if (connection.bodyDone)
        return false;
    // The string keeps its room from block to block.
    connection.pending.resize(kFileBlock);
    const ssize_t got = read(connection.bodyFile, &connection.pending[0], kFileBlock);
    // A read of 0 (end of file) or an error ends the body.
    connection.pending.resize(got > 0 ? static_cast<size_t>(got) : 0);
    connection.bodyDone = got <= 0;
    return got > 0;
}

void LoopbackHttpServer::Pump()
{
    if (m_listener < 0)
        return;
    for (;;)
    {
        // The listener is non-blocking, so accept fails once no connection is waiting.
        int handle = accept(m_listener, nullptr, nullptr);
        if (handle < 0)
            break;
        fcntl(handle, F_SETFL, fcntl(handle, F_GETFL, 0) | O_NONBLOCK);
        Connection connection;
        connection.handle = handle;
        m_connections.push_back(connection);
        m_connectionCount++;
    }

    for (Connection& connection : m_connections)
    {
        if (connection.handle < 0)
            continue;
        char block[4096];
        for (;;)
        {
            ssize_t received = recv(connection.handle, block, sizeof(block), 0);
            // Stops when no data is waiting, on error, or when the client closed its side.
            if (received <= 0)
                break;
            connection.request.append(block, static_cast<size_t>(received));
        }
        // Only the first complete request is recorded and answered; later bytes on the connection
        // are read but ignored.
        if (!connection.requestComplete)
        {
            if (!RequestComplete(connection.request))
                continue;
            connection.requestComplete = true;
            m_requests.push_back(connection.request);
            ChooseReply(connection);
        }
        // A chunk still going out counts as this Pump's chunk.
        bool tookChunk = connection.pendingAt < connection.pending.size();
        for (;;)
        {
            if (connection.pendingAt >= connection.pending.size() && !TakeNextBytes(connection, tookChunk))
                break;
            ssize_t sent = send(connection.handle, connection.pending.data() + connection.pendingAt,
                                connection.pending.size() - connection.pendingAt, MSG_NOSIGNAL);
            // A full send buffer stops here; pendingAt keeps the place for the next Pump.
            if (sent <= 0)
                break;
            connection.pendingAt += static_cast<size_t>(sent);
        }
        bool allSent = connection.pendingAt >= connection.pending.size() &&
                       connection.nextChunk >= connection.reply.chunks.size() && connection.bodyDone;
        // allSent needs the pending bytes out, every chunk taken and the file done, which holds
        // from the start without a file.
        if (allSent && connection.reply.reset)
        {
            linger abort{1, 0};  // closing now sends a reset
            setsockopt(connection.handle, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
            CloseConnection(connection);
        }
        else if (allSent && !connection.reply.keepOpen)
        {
            CloseConnection(connection);
        }
    }
}

std::string HttpReply(int status, const std::string& headers, const std::string& body)
{
    // The reason phrase is always "Status"; headers must end with their own CRLF since only the
    // blank line is added here.
    return "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + headers + "\r\n" + body;
}
