/*
 * Runs a one-shot HTTP sender on its own thread. The constructor binds a loopback listener and
 * starts Run only when that succeeds. Run accepts one client, reads up to the request's blank
 * line, then streams the header and bodyBytes bytes of the repeated pattern. Every wait polls in
 * short slices and checks m_stop, so the destructor's join returns promptly. m_requested and
 * m_bodySent are atomics, so a test can read progress from its own thread.
 */
#include "tests/support/server/BulkHttpSender.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tests/support/server/LoopbackAddress.h"

namespace
{
// Size of the default all-zero pattern. It is also the largest chunk Run passes to SendAll at once
// when that default is used.
constexpr size_t kPatternBytes = 64 * 1024;
// How long each poll waits before m_stop is checked again, which bounds how long the destructor
// waits for the thread.
constexpr int kWaitSliceMs = 20;
}  // namespace

BulkHttpSender::BulkHttpSender(const std::string& header, uint64_t bodyBytes, const std::string& pattern,
                               const std::string& address, uint16_t port)
    : m_header(header), m_bodyBytes(bodyBytes), m_pattern(pattern.empty() ? std::string(kPatternBytes, '\0') : pattern),
      m_address(address)
{
    m_listener = ListenOnLoopback(address, port, m_port, m_bindError);
    if (m_listener < 0)
        return;
    m_thread = std::thread([this] { Run(); });
}

BulkHttpSender::~BulkHttpSender()
{
    // Setting stop first makes any wait in Run end within one slice. The join must finish before
    // the listener is closed, because the thread may still be polling it.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

std::string BulkHttpSender::MakeBody(const std::string& pattern, uint64_t size)
{
    const std::string& unit = pattern.empty() ? std::string(kPatternBytes, '\0') : pattern;
    std::string body;
    body.reserve(static_cast<size_t>(size));
    while (body.size() < size)
        body.append(unit, 0, std::min<size_t>(unit.size(), static_cast<size_t>(size) - body.size()));
    return body;
}

bool BulkHttpSender::WaitFor(int handle, short events)
{
    while (!m_stop)
    {
        pollfd entry{handle, events, 0};
        const int ready = poll(&entry, 1, kWaitSliceMs);
        if (ready > 0)
            return true;
        // An interrupted poll is retried; any other poll error ends the wait as if the sender were
        // stopping.
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

bool BulkHttpSender::SendAll(int handle, const char* data, size_t size, bool countsAsBody)
{
    size_t done = 0;
    while (done < size)
    {
        if (!WaitFor(handle, POLLOUT))
            return false;
        const ssize_t sent = send(handle, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. A full socket buffer,
        // or an interrupted send, goes back to waiting.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (sent <= 0)
            return false;  // the client went away
        done += static_cast<size_t>(sent);
        if (countsAsBody)
            m_bodySent += static_cast<uint64_t>(sent);
    }
    return true;
}

void BulkHttpSender::Run()
{
    if (!WaitFor(m_listener, POLLIN))
        return;
    const int handle = accept(m_listener, nullptr, nullptr);
    if (handle < 0)
        return;
    // Non-blocking, so a recv or send after poll never holds the thread past a stop request.
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL, 0) | O_NONBLOCK);
    std::string request;
    // Either blank-line form ends the header. The request's content is not otherwise looked at.
    while (request.find("\n\n") == std::string::npos && request.find("\r\n\r\n") == std::string::npos)
    {
        if (!WaitFor(handle, POLLIN))
        {
            close(handle);
            return;
        }
        char block[4096];
        const ssize_t received = recv(handle, block, sizeof(block), MSG_DONTWAIT);
        if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        {
            close(handle);
            return;
        }
        if (received > 0)
            request.append(block, static_cast<size_t>(received));
    }
    m_requested = true;
    bool going = SendAll(handle, m_header.data(), m_header.size(), false);
    uint64_t left = m_bodyBytes;
    while (going && left > 0)
    {
        // Each pass sends the start of the pattern, cut to what is left: 100 body bytes with a
        // 64-byte pattern go out as 64, then 36.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(left, m_pattern.size()));
        going = SendAll(handle, m_pattern.data(), count, true);
        left -= count;
    }
    close(handle);
}
