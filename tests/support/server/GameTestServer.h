#pragma once

// The game server for tests and the local server: an ENet 1.3 host on a loopback address and an ephemeral
// UDP port, with ENet's CRC32 checksum and range coder, pumped from the caller's loop. It records everything
// it receives and sends what it is told to, framed as the game's protocol fixes it (written from the
// protocol, not from the client's code).

#include <cstdint>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "tests/support/server/ServerPackets.h"

struct ReceivedGamePacket
{
    uint32_t kind = 0;  // the first four bytes, little-endian; 0 for a packet under 4 bytes
    uint8_t channel = 0;
    bool reliable = false;
    std::vector<uint8_t> bytes;  // the whole packet as it arrived

    // The bytes after the kind, without the sender's trailing 0 byte.
    std::string Text() const;
};

class GameTestServer
{
public:
    // Port 0 picks an ephemeral one.
    explicit GameTestServer(const std::string& bindAddress, uint16_t port = 0);
    ~GameTestServer();
    GameTestServer(const GameTestServer&) = delete;
    GameTestServer& operator=(const GameTestServer&) = delete;

    bool IsListening() const { return m_host != nullptr; }
    uint16_t GetPort() const { return m_port; }
    const std::string& GetAddress() const { return m_address; }

    // Services the host with no wait and records its events.
    void Pump();

    // While set, a connecting client is refused: its connect request is answered with a disconnect at once,
    // so it sees a disconnect before it was ever connected.
    void SetRefuseConnections(bool refuse) { m_refuse = refuse; }
    int GetRefusedCount() const { return m_refused; }
    bool HasPeer() const { return m_peer != nullptr; }
    // True once the peer has acknowledged every reliable packet sent to it (so it has received them).
    bool AllSentAcknowledged() const;
    int GetConnectCount() const { return m_connects; }
    int GetDisconnectCount() const { return m_disconnects; }
    const std::vector<ReceivedGamePacket>& GetReceived() const { return m_received; }
    // Received packets of one kind, oldest first.
    std::vector<ReceivedGamePacket> ReceivedOfKind(uint32_t kind) const;
    // The texts of action-text packets that start with "action|" (so not the logon text), oldest first.
    std::vector<std::string> ReceivedActions() const;
    void ClearReceived() { m_received.clear(); }

    // Each sends on channel 0 to the connected peer; false without one.
    bool SendBytes(const std::vector<uint8_t>& bytes, bool reliable = true);
    bool SendLogonPrompt();
    // kind + text + one 0 byte.
    bool SendText(uint32_t kind, const std::string& text);
    // kind 4 + the 56-byte record + extra data (extraDataLength set from it, with the extra-data flag).
    bool SendUpdate(const ServerUpdateRecord& record, const std::vector<uint8_t>& extra = {});
    // A remote call to the game logic (net id -1); delayMs -1 runs it at once.
    bool SendRemoteCall(const ServerVariantList& call, int32_t delayMs = -1, int32_t netId = -1);

    // Drops the peer at once (not counted as a disconnect of the peer); the client gets a disconnect event.
    void DropPeer();
    // The polite way: ENet's disconnect handshake.
    void DisconnectPeer();

private:
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* event);
    // Answers a connect request with a disconnect; false when the datagram is no connect request.
    bool RefuseIfConnectRequest();

    std::string m_address;
    bool m_refuse = false;
    int m_refused = 0;
    void* m_decoder = nullptr;
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    uint16_t m_port = 0;
    int m_connects = 0;
    int m_disconnects = 0;
    std::vector<ReceivedGamePacket> m_received;
};
