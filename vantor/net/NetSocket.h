#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A non-blocking TCP stream polled by its owner: sends and receives never wait.
class NetSocket
{
public:
    // Error number set when the host name does not resolve (connection refused).
    static constexpr int kRefusedError = 10061;
    // The most one Update reads, so that a fast sender never holds up a frame; the rest waits in the system.
    static constexpr size_t kReadBudget = 256 * 1024;

    NetSocket() = default;
    virtual ~NetSocket();

    // Closes any previous socket, resolves the host (the only blocking step) and starts connecting without
    // waiting. False when the name does not resolve or no socket could be created.
    bool Connect(const std::string& host, int32_t port);

    void QueueWrite(const std::string& bytes);
    void QueueWrite(const char* bytes, size_t length);
    void PumpWrite();
    // Reads blocks while full blocks arrive, at most budget bytes; returns the count read. A peer that closed (or
    // a refused or reset connection) reads like no data yet, and is noted; a reset or refusal is noted apart from
    // an orderly close.
    size_t PumpRead(size_t budget = kReadBudget);
    void Update();
    void Close();

    uint32_t GetIdleMs() const;
    bool IsOpen() const { return m_handle >= 0; }
    // True after an orderly close, a reset or a refusal: no more bytes will come.
    bool IsPeerClosed() const { return m_peerClosed; }
    // True when the connection ended by a reset or refusal rather than an orderly close.
    bool IsPeerReset() const { return m_peerReset; }
    int GetErrorNumber() const { return m_errorNumber; }

    std::vector<uint8_t>& GetIncoming() { return m_incoming; }
    const std::vector<uint8_t>& GetIncoming() const { return m_incoming; }
    const std::vector<uint8_t>& GetOutgoing() const { return m_outgoing; }

    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

private:
    int m_handle = -1;
    std::vector<uint8_t> m_incoming;
    std::vector<uint8_t> m_outgoing;
    uint32_t m_lastActivity = 0;
    bool m_peerClosed = false;
    bool m_peerReset = false;
    int m_errorNumber = 0;
};
