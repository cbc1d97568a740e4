/*
 * Wraps one POSIX TCP socket in non-blocking mode for an owner that polls it. Connect resolves the
 * host and starts the connection, QueueWrite and PumpWrite drain an outgoing buffer as far as the
 * system accepts, and PumpRead appends arrivals to an incoming buffer that the owner consumes.
 * Every byte sent or received refreshes the activity tick that GetIdleMs measures from. Close
 * clears both buffers and the peer flags so a later Connect starts afresh.
 */
#include "vantor/net/NetSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vantor/net/NetClock.h"

namespace
{
// Size of the stack buffer each recv fills; a budget of kReadBudget thus takes up to 16 calls.
constexpr size_t kReadBlock = 16 * 1024;
}  // namespace

NetSocket::~NetSocket() { Close(); }

bool NetSocket::Connect(const std::string& host, int32_t port)
{
    Close();
    // Counting idle time from the attempt lets a connect that never completes run into the owner's
    // time-out.
    m_lastActivity = GetNetSocketTick();
    m_errorNumber = 0;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
    {
        if (found)
            freeaddrinfo(found);
        m_errorNumber = kRefusedError;
        return false;
    }

    sockaddr_storage address{};
    socklen_t addressLength = static_cast<socklen_t>(found->ai_addrlen);
    // Only the first resolved address is tried; its port is patched in below, since no service was
    // passed to getaddrinfo.
    memcpy(&address, found->ai_addr, found->ai_addrlen);
    int family = found->ai_family;
    freeaddrinfo(found);
    uint16_t networkPort = htons(static_cast<uint16_t>(port));
    if (family == AF_INET)
    {
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = networkPort;
    }
    else if (family == AF_INET6)
    {
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = networkPort;
    }

    m_handle = socket(family, SOCK_STREAM, 0);
    if (m_handle < 0)
    {
        m_errorNumber = errno;
        return false;
    }
    int flags = fcntl(m_handle, F_GETFL, 0);
    if (flags < 0 || fcntl(m_handle, F_SETFL, flags | O_NONBLOCK) < 0)
    {
        // errno is kept before Close, whose close call may change it.
        m_errorNumber = errno;
        Close();
        return false;
    }
    // A non-blocking connect normally returns EINPROGRESS; that case counts as success and the
    // socket is kept.
    if (connect(m_handle, reinterpret_cast<sockaddr*>(&address), addressLength) != 0 && errno != EINPROGRESS)
    {
        m_errorNumber = errno;
        Close();
        return false;
    }
    return true;
}

void NetSocket::QueueWrite(const std::string& bytes) { QueueWrite(bytes.data(), bytes.size()); }

void NetSocket::QueueWrite(const char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return;
    m_outgoing.insert(m_outgoing.end(), bytes, bytes + length);
    PumpWrite();
}

void NetSocket::PumpWrite()
{
    if (m_handle < 0 || m_outgoing.empty())
        return;
    // MSG_NOSIGNAL: a reset peer must give an error, not SIGPIPE.
    ssize_t sent = send(m_handle, m_outgoing.data(), m_outgoing.size(), MSG_NOSIGNAL);
    if (sent > 0)
    {
        // Only the accepted prefix is dropped, so after a partial send the rest stays in order for
        // the next pump.
        m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + sent);
        m_lastActivity = GetNetSocketTick();
    }
}

size_t NetSocket::PumpRead(size_t budget)
{
    if (m_handle < 0)
        return 0;
    uint8_t block[kReadBlock];
    size_t total = 0;
    while (total < budget)
    {
        // Example: a budget of 20000 asks for 16384, then for 3616; a recv that returns fewer
        // bytes than asked ends the loop.
        const size_t wanted = std::min(sizeof(block), budget - total);
        ssize_t received = recv(m_handle, block, wanted, 0);
        if (received == 0)
            m_peerClosed = true;
        // EAGAIN, EWOULDBLOCK and EINTR mean nothing has arrived yet; ENOTCONN is taken the same
        // way.
        if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ENOTCONN)
        {
            // Refused or reset: the connection is over, as if the peer had closed it.
            m_errorNumber = errno;
            m_peerClosed = true;
            m_peerReset = true;
        }
        if (received <= 0)
            break;
        m_incoming.insert(m_incoming.end(), block, block + received);
        m_lastActivity = GetNetSocketTick();
        total += static_cast<size_t>(received);
        if (static_cast<size_t>(received) < wanted)
            break;
    }
    return total;
}

void NetSocket::Update()
{
    PumpRead();
    PumpWrite();
}

void NetSocket::Close()
{
    if (m_handle >= 0)
        close(m_handle);
    // m_errorNumber and the activity tick survive Close, so a failure's cause stays readable after
    // the failing step has closed the socket.
    m_handle = -1;
    m_peerClosed = false;
    m_peerReset = false;
    m_incoming.clear();
    m_outgoing.clear();
}

// The unsigned 32-bit difference stays right across a wrap of the tick: last 0xFFFFFF00 and now
// 0x100 give 512.
uint32_t NetSocket::GetIdleMs() const { return GetNetSocketTick() - m_lastActivity; }
