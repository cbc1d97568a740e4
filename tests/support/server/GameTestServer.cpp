/*
 * Runs a test game server as an ENet host: the constructor binds it to a loopback address, Pump
 * drains the host's events into a list of received packets and tracks one current peer, and the
 * Send methods frame packets for that peer. While refusal is set, a file-wide pointer to the
 * server being pumped lets ENet's intercept hook reach RefuseIfConnectRequest, which answers a
 * connect datagram itself before ENet processes it. Every send needs a peer from an earlier
 * CONNECT event seen in Pump, so a test pumps until HasPeer before sending.
 */
#include "tests/support/server/GameTestServer.h"

#include <enet/protocol.h>

#include <cstring>

#include "tests/support/server/LoopbackAddress.h"

namespace
{
const size_t kMaxPeers = 8;
const size_t kChannelLimit = 2;

// The server being pumped, for ENet's intercept hook (which carries no user data).
GameTestServer* g_pumping = nullptr;

// Reads the two bytes most significant first, so {0x12, 0x34} gives 0x1234.
uint16_t ReadU16BigEndian(const uint8_t* data) { return uint16_t(data[0] << 8 | data[1]); }

// Packets under four bytes get kind 0, which ReceivedOfKind(0) also matches.
uint32_t KindOf(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 4)
        return 0;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
}  // namespace

std::string ReceivedGamePacket::Text() const
{
    // A packet of only the kind, or shorter, has no text; otherwise the last byte is dropped as
    // the terminator, so kind + "hi" + 0 (7 bytes) gives "hi".
    if (bytes.size() <= 4)
        return std::string();
    return std::string(bytes.begin() + 4, bytes.end() - 1);
}

GameTestServer::GameTestServer(const std::string& bindAddress, uint16_t port) : m_address(bindAddress)
{
    // Each early return leaves m_host null, so IsListening reports the failure; a non-loopback
    // address is refused before ENet is touched.
    if (!IsLoopbackAddress(bindAddress) || enet_initialize() != 0)
        return;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0)
        return;
    address.port = port;
    m_host = enet_host_create(&address, kMaxPeers, kChannelLimit, 0, 0);
    if (!m_host)
        return;
    // RefuseIfConnectRequest mirrors these two settings by hand: it decompresses with m_decoder
    // and checksums its reply with enet_crc32.
    m_host->checksum = enet_crc32;
    enet_host_compress_with_range_coder(m_host);
    m_host->intercept = &GameTestServer::Intercept;
    m_decoder = enet_range_coder_create();
    // The port is read back from the socket because port 0 lets the system choose it.
    ENetAddress bound{};
    enet_socket_get_address(m_host->socket, &bound);
    m_port = bound.port;
}

GameTestServer::~GameTestServer()
{
    if (m_host)
    {
        // Flushing first sends anything still queued before the host and its peers are freed.
        enet_host_flush(m_host);
        enet_host_destroy(m_host);
    }
    if (m_decoder)
        enet_range_coder_destroy(m_decoder);
}

int ENET_CALLBACK GameTestServer::Intercept(ENetHost*, ENetEvent*)
{
    // A return of 1 tells ENet the datagram is handled and skips its own processing; 0 lets ENet
    // process it. Outside Pump g_pumping is null, so nothing is intercepted.
    if (!g_pumping || !g_pumping->m_refuse)
        return 0;
    return g_pumping->RefuseIfConnectRequest() ? 1 : 0;
}

bool GameTestServer::RefuseIfConnectRequest()
{
    // The datagram: peer id (big-endian, with flags), sent time when flagged, the checksum, then the commands,
    // range-coded when flagged.
    const uint8_t* data = m_host->receivedData;
    const size_t size = m_host->receivedDataLength;
    if (size < 2)
        return false;
    const uint16_t flags = ReadU16BigEndian(data);
    // With the sent-time flag the commands start at 2 + 2 + 4 = 8, without it at 6.
    size_t offset = 2 + ((flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 2 : 0) + 4;
    if (size <= offset)
        return false;
    uint8_t commands[4096];
    const uint8_t* command = data + offset;
    size_t commandSize = size - offset;
    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)
    {
        // A failed decompression gives a size of 0, which the length check below rejects.
        commandSize = enet_range_coder_decompress(m_decoder, data + offset, size - offset, commands, sizeof(commands));
        command = commands;
    }
    // The connect command: header (4), the client's peer id (big-endian u16), two session bytes, eight u32s,
    // then the connect id as the client stores it.
    const size_t kPeerIdOffset = 4;
    // 40 = 4 header + 2 peer id + 2 session bytes + 8 × 4, so a connect command needs at least 44
    // bytes.
    const size_t kConnectIdOffset = 40;
    // The low four bits of the first byte hold the command number; the upper bits are flags.
    if (commandSize < kConnectIdOffset + 4 || (command[0] & 0x0F) != ENET_PROTOCOL_COMMAND_CONNECT)
        return false;
    const uint16_t clientPeerId = ReadU16BigEndian(command + kPeerIdOffset);
    uint8_t connectId[4];
    std::memcpy(connectId, command + kConnectIdOffset, 4);

    // An unsequenced disconnect to the client's peer; its checksum is taken with the connect id in its place.
    uint8_t reply[14] = {};
    // Reply layout: peer id (2), checksum slot (4), then the command from byte 6, 14 bytes in all.
    reply[0] = uint8_t(clientPeerId >> 8);
    reply[1] = uint8_t(clientPeerId);
    std::memcpy(reply + 2, connectId, 4);
    reply[6] = ENET_PROTOCOL_COMMAND_DISCONNECT | ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED;
    reply[7] = 0xFF;
    ENetBuffer buffer;
    buffer.data = reply;
    buffer.dataLength = sizeof(reply);
    const enet_uint32 checksum = enet_crc32(&buffer, 1);
    std::memcpy(reply + 2, &checksum, 4);
    // Sent straight on the host's socket to the datagram's sender, outside ENet's queues, since
    // the intercepted request never made an ENet peer.
    enet_socket_send(m_host->socket, &m_host->receivedAddress, &buffer, 1);
    m_refused++;
    return true;
}

void GameTestServer::Pump()
{
    if (!m_host)
        return;
    // Set only while servicing, so Intercept acts on this server; one server can be pumped at a
    // time.
    g_pumping = this;
    ENetEvent event;
    // A zero timeout returns at once; the loop drains every event already waiting.
    while (enet_host_service(m_host, &event, 0) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            m_connects++;
            // A new connect replaces the tracked peer, so the Send methods reach only the latest
            // client.
            m_peer = event.peer;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // Disconnects of peers other than the tracked one are neither counted nor acted on.
            if (event.peer == m_peer)
            {
                m_disconnects++;
                m_peer = nullptr;
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
        {
            ReceivedGamePacket packet;
            packet.bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
            packet.kind = KindOf(packet.bytes);
            packet.channel = event.channelID;
            packet.reliable = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
            m_received.push_back(packet);
            // The bytes were copied above, so the ENet packet is freed here.
            enet_packet_destroy(event.packet);
            break;
        }
        default:
            break;
        }
    }
    g_pumping = nullptr;
}

std::vector<ReceivedGamePacket> GameTestServer::ReceivedOfKind(uint32_t kind) const
{
    std::vector<ReceivedGamePacket> found;
    for (const ReceivedGamePacket& packet : m_received)
    {
        if (packet.kind == kind)
            found.push_back(packet);
    }
    return found;
}

std::vector<std::string> GameTestServer::ReceivedActions() const
{
    std::vector<std::string> texts;
    for (const ReceivedGamePacket& packet : m_received)
    {
        // rfind at position 0 is a prefix test.
        if (packet.kind == kServerActionText && packet.Text().rfind("action|", 0) == 0)
            texts.push_back(packet.Text());
    }
    return texts;
}

bool GameTestServer::SendBytes(const std::vector<uint8_t>& bytes, bool reliable)
{
    if (!m_peer)
        return false;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // A failed send leaves the packet unqueued, so it is freed here.
    if (enet_peer_send(m_peer, 0, packet) != 0)
    {
        enet_packet_destroy(packet);
        return false;
    }
    // Flushing sends at once instead of waiting for the next Pump.
    enet_host_flush(m_host);
    return true;
}

// Kind 1 followed by a single 0 byte; KindOf reads it back as 1.
bool GameTestServer::SendLogonPrompt() { return SendBytes({1, 0, 0, 0, 0}); }

bool GameTestServer::SendText(uint32_t kind, const std::string& text)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, kind);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return SendBytes(bytes);
}

bool GameTestServer::SendUpdate(const ServerUpdateRecord& record, const std::vector<uint8_t>& extra)
{
    // The caller's record is copied so the flag and length are set only on what is sent.
    ServerUpdateRecord withExtra = record;
    if (!extra.empty())
    {
        withExtra.flags |= kServerExtraDataFlag;
        withExtra.extraDataLength = static_cast<uint32_t>(extra.size());
    }
    return SendBytes(WriteUpdatePacket(withExtra, extra));
}

bool GameTestServer::SendRemoteCall(const ServerVariantList& call, int32_t delayMs, int32_t netId)
{
    ServerUpdateRecord record;
    record.packetType = kServerRemoteCallType;
    record.netId = netId;
    record.itemOrDelay = delayMs;
    return SendUpdate(record, call.Bytes());
}

bool GameTestServer::AllSentAcknowledged() const
{
    // False without a peer; both lists empty means nothing reliable is waiting to go out or to be
    // acknowledged.
    return m_peer && enet_list_empty(&m_peer->sentReliableCommands) && enet_list_empty(&m_peer->outgoingCommands);
}

void GameTestServer::DropPeer()
{
    if (!m_peer)
        return;
    // The peer is forgotten here, so no later DISCONNECT event is counted for it.
    enet_peer_disconnect_now(m_peer, 0);
    m_peer = nullptr;
}

void GameTestServer::DisconnectPeer()
{
    // m_peer stays set until Pump sees the DISCONNECT event, which then counts it and clears it.
    if (m_peer)
        enet_peer_disconnect(m_peer, 0);
}
