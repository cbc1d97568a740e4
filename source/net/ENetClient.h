#pragma once

// The client's one connection to the game server, over ENet (reliable UDP). Serviced once per frame with a
// zero wait; answers the logon prompt, hands what arrives to its listener by kind, reports a time-out or a lost
// connection to the listener (which schedules the retry), and quits politely.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include <enet/enet.h>

#include "vantor/core/Signals.h"

class ConnectionListener;

enum class ENetClientState : int32_t
{
    Idle = 0,
    Connecting = 1,
    Connected = 2,
    Disconnected = 3,
    TimedOut = 4,
    Quitting = 5,
};

class ENetClient
{
public:
    // Milliseconds on the system clock.
    static const uint32_t kConnectTimeoutMs = 5000;
    static const uint32_t kQuitDelayMs = 500;
    static const uint32_t kReconnectAfterTimeoutMs = 10000;
    static const uint32_t kReconnectAfterLossMs = 2000;
    // The most events one Update hands on: a burst from the server is spread over frames, the rest held in
    // order for the next Update, so the frames keep being drawn.
    static constexpr size_t kMostEventsPerUpdate = 128;

    ENetClient();
    // Disconnects (the quit text is flushed while the peer is still connected), destroys the host, then ends
    // ENet.
    ~ENetClient();
    ENetClient(const ENetClient&) = delete;
    ENetClient& operator=(const ENetClient&) = delete;

    // false (and the console line) when ENet cannot start.
    bool InitENet();
    // Receives what the connection reports; null: nobody (nothing is handed on).
    void SetListener(ConnectionListener* listener) { m_listener = listener; }
    // Refuses a port outside 1 to 65535 and a server text that does not resolve, changing nothing.
    bool Connect(const std::string& server, uint32_t port);
    // Says goodbye ("action|quit") to a connected server and drops the host half a second later. A connection
    // still in its handshake is dropped at once and nothing is sent, so it can never become connected.
    void Disconnect();
    // The server asked the client to leave: the peer is dropped at once and no reconnect is scheduled. The
    // next Connect, or shut-down, destroys the host.
    void DropConnectionNow();
    // Services the connection (acknowledgements, resends, time-outs, what came in) and hands on at most
    // kMostEventsPerUpdate of the events that came, oldest first.
    void Update();

    ENetPeer* GetPeer() const { return m_peer; }
    ENetClientState GetState() const { return m_state; }
    const std::string& GetServer() const { return m_server; }
    uint32_t GetPort() const { return m_port; }

    uint32_t VolumeHash() const;
    uint32_t AdapterHash() const;
    // The logon text from the save variables and this client's state.
    std::string MakeLogonText() const;
    // How many logon texts this client has sent: the server accepts each at most once.
    uint32_t GetLogonsSent() const { return m_logonsSent; }

    // Fired for signal texts with entry 0 Uint32 5 and entry 1 the text.
    FunctionSignal onSignalText;
    // Set when a live connection is lost; the logon menu clears it before a logon of the player's own.
    bool reconnecting = false;
    bool connected = false;

private:
    void HandlePacket(const ENetEvent& event);
    void HandleEvent(const ENetEvent& event);
    void DestroyHost();
    // Takes the host's events into m_held, up to as many bytes of packets as the host itself lets wait.
    void TakeHostEvents();
    // The held events go unhandled (their connection is gone or being left).
    void DropHeldEvents();

    ENetAddress m_address{};
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    uint32_t m_connectDeadline = 0;
    ENetClientState m_state = ENetClientState::Idle;
    uint32_t m_quitDeadline = 0;
    std::string m_server;
    uint32_t m_port = 0;
    bool m_enetStarted = false;
    ConnectionListener* m_listener = nullptr;
    uint32_t m_logonsSent = 0;
    // Events taken from the host and not handled yet, oldest first, and the bytes of their packets. Held here,
    // not in the host: a disconnect coming in empties the host's queue of what it had not handed on yet.
    std::deque<ENetEvent> m_held;
    size_t m_heldBytes = 0;
};
