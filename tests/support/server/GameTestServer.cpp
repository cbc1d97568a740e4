#include "tests/support/server/GameTestServer.h"

#include "tests/support/server/LoopbackAddress.h"

namespace
{
const size_t kMaxPeers = 8;
const size_t kChannelLimit = 2;

uint32_t KindOf(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 4)
        return 0;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
}  // namespace

std::string ReceivedGamePacket::Text() const
{
    if (bytes.size() <= 4)
        return std::string();
    return std::string(bytes.begin() + 4, bytes.end() - 1);
}

GameTestServer::GameTestServer(const std::string& bindAddress) : m_address(bindAddress)
{
    if (!IsLoopbackAddress(bindAddress) || enet_initialize() != 0)
        return;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0)
        return;
    address.port = 0;
    m_host = enet_host_create(&address, kMaxPeers, kChannelLimit, 0, 0);
    if (!m_host)
        return;
    m_host->checksum = enet_crc32;
    enet_host_compress_with_range_coder(m_host);
    ENetAddress bound{};
    enet_socket_get_address(m_host->socket, &bound);
    m_port = bound.port;
}

GameTestServer::~GameTestServer()
{
    if (m_host)
    {
        enet_host_flush(m_host);
        enet_host_destroy(m_host);
    }
}

void GameTestServer::Pump()
{
    if (!m_host)
        return;
    ENetEvent event;
    while (enet_host_service(m_host, &event, 0) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            m_connects++;
            m_peer = event.peer;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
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
            enet_packet_destroy(event.packet);
            break;
        }
        default:
            break;
        }
    }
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

bool GameTestServer::SendBytes(const std::vector<uint8_t>& bytes, bool reliable)
{
    if (!m_peer)
        return false;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(m_peer, 0, packet) != 0)
    {
        enet_packet_destroy(packet);
        return false;
    }
    enet_host_flush(m_host);
    return true;
}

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
    return m_peer && enet_list_empty(&m_peer->sentReliableCommands) && enet_list_empty(&m_peer->outgoingCommands);
}

void GameTestServer::DropPeer()
{
    if (!m_peer)
        return;
    enet_peer_disconnect_now(m_peer, 0);
    m_peer = nullptr;
}

void GameTestServer::DisconnectPeer()
{
    if (m_peer)
        enet_peer_disconnect(m_peer, 0);
}
