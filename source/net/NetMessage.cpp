/*
 * Frames outgoing packets as a 4-byte little-endian kind, the text and a 0 byte, and reads the
 * kind and text back from received ones through a bounds-checked ByteReader. Every send goes
 * through SendGamePacket, which destroys the packet when ENet does not take it.
 */
#include "source/net/NetMessage.h"

#include <vector>

#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"

namespace
{
const size_t kKindSize = 4;
}  // namespace

bool SendGamePacket(ENetPacket* packet, ENetPeer* peer)
{
    if (!packet)
        return false;
    if (!peer || enet_peer_send(peer, kGameChannel, packet) != 0)
    {
        // ENet only takes the packet over when the send succeeds.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void SendTextPacket(NetMessageKind kind, const std::string& text, ENetPeer* peer)
{
    if (!peer)
        return;
    // The buffer is zero-filled, so its last byte is the terminator without a separate write: kind
    // 3 with "ab" gives 03 00 00 00 61 62 00.
    std::vector<uint8_t> bytes(kKindSize + text.size() + 1, 0);
    const uint32_t value = static_cast<uint32_t>(kind);
    for (size_t i = 0; i < kKindSize; i++)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    if (!text.empty())
        std::copy(text.begin(), text.end(), bytes.begin() + kKindSize);
    SendGamePacket(enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE), peer);
}

uint32_t GetMessageKind(const uint8_t* data, size_t size)
{
    ByteReader reader(data, size);
    const uint32_t kind = reader.ReadU32();
    if (reader.Failed())
    {
        DebugLog("Bad packet length, ignoring message");
        return static_cast<uint32_t>(NetMessageKind::Unknown);
    }
    return kind;
}

uint32_t GetMessageKind(const ENetPacket* packet)
{
    // A null packet goes the same way as zero bytes, so it also logs and gives Unknown.
    return packet ? GetMessageKind(packet->data, packet->dataLength) : GetMessageKind(nullptr, 0);
}

std::string GetTextMessage(const uint8_t* data, size_t size)
{
    // Five bytes are a kind and a terminator with no text between them.
    if (size <= kKindSize + 1)
        return std::string();
    ByteReader reader(data, size);
    reader.Skip(kKindSize);
    // The last byte is the sender's terminator, whatever it holds.
    const size_t length = size - kKindSize - 1;
    const uint8_t* text = reader.Take(length);
    if (!text)
        return std::string();
    size_t end = 0;
    // An embedded 0 byte cuts the text short: "ab\0c" plus a terminator gives "ab".
    while (end < length && text[end] != 0)
        end++;
    return std::string(reinterpret_cast<const char*>(text), end);
}

std::string GetTextMessage(const ENetPacket* packet)
{
    return packet ? GetTextMessage(packet->data, packet->dataLength) : std::string();
}
