#pragma once

// The client's one connection to the game server, over ENet (reliable UDP). Serviced once per frame with a
// zero wait; answers the logon prompt, dispatches what arrives by its kind, notices a time-out or a lost
// connection and schedules the game logic's "OnReconnect", and quits politely.

#include <cstdint>
#include <string>

#include <enet/enet.h>

#include "vantor/core/Signals.h"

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

    ENetClient();
    // Disconnects (the quit text is flushed while the peer is still connected), destroys the host, then ends
    // ENet.
    ~ENetClient();
    ENetClient(const ENetClient&) = delete;
    ENetClient& operator=(const ENetClient&) = delete;

    // false (and the console line) when ENet cannot start.
    bool InitENet();
    // Refuses a port outside 1 to 65535 and a server text that does not resolve, changing nothing.
    bool Connect(const std::string& server, uint32_t port);
    void Disconnect();
    void Update();

    ENetPeer* GetPeer() const { return m_peer; }
    ENetClientState GetState() const { return m_state; }
    const std::string& GetServer() const { return m_server; }
    uint32_t GetPort() const { return m_port; }

    uint32_t VolumeHash() const;
    uint32_t AdapterHash() const;
    // The logon text from the save variables and this client's state.
    std::string MakeLogonText() const;

    // Fired for signal texts with entry 0 Uint32 5 and entry 1 the text.
    FunctionSignal onSignalText;
    // Set when a live connection is lost; the logon menu clears it before a logon of the player's own.
    bool reconnecting = false;
    bool connected = false;

private:
    void HandlePacket(const ENetEvent& event);
    void DestroyHost();
    void ScheduleReconnect(uint32_t delayMs);

    ENetAddress m_address{};
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    uint32_t m_connectDeadline = 0;
    ENetClientState m_state = ENetClientState::Idle;
    uint32_t m_quitDeadline = 0;
    std::string m_server;
    uint32_t m_port = 0;
    bool m_enetStarted = false;
};
