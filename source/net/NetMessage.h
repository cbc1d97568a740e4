#pragma once

// Framing of the game server's packets. Every packet starts with its kind as a little-endian uint32; texts
// and update packets follow it, and what the client sends ends with one 0 byte.

#include <cstddef>
#include <cstdint>
#include <string>

#include <enet/enet.h>

enum class NetMessageKind : uint32_t
{
    Unknown = 0,       // what a packet too short to hold a kind counts as
    LogonPrompt = 1,   // server to client; the client answers with the logon text
    ActionText = 2,    // client to server
    ControlText = 3,   // both ways
    UpdatePacket = 4,  // both ways
    SignalText = 5,    // server to client
};

// The channel every packet of the game goes on.
constexpr enet_uint8 kGameChannel = 0;

// One reliable packet: kind, the text's bytes, one 0 byte. Nothing without a peer. A failed send destroys the
// packet.
void SendTextPacket(NetMessageKind kind, const std::string& text, ENetPeer* peer);
// Sends a ready packet on the game channel; false (and the packet destroyed) when ENet refuses it.
bool SendGamePacket(ENetPacket* packet, ENetPeer* peer);

// The kind of a received packet; a packet under 4 bytes logs "Bad packet length, ignoring message" and is 0.
uint32_t GetMessageKind(const uint8_t* data, size_t size);
uint32_t GetMessageKind(const ENetPacket* packet);

// The text of a received text packet: the bytes from offset 4 up to, not including, the packet's last byte
// (the sender's terminator), ending earlier at a 0 byte. A packet of 5 bytes or fewer gives the empty text.
std::string GetTextMessage(const uint8_t* data, size_t size);
std::string GetTextMessage(const ENetPacket* packet);
