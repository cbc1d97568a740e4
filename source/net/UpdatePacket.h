#pragma once

// The fixed 56-byte record of update packets (message kind 4), read from a received packet. It follows the
// 4-byte kind; extra data follows it when the flags hold ExtraData.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <enet/enet.h>

#include "source/net/NetMessage.h"

constexpr size_t kUpdateRecordSize = 56;
// The kind and the record; extra data starts here.
constexpr size_t kUpdateExtraOffset = 4 + kUpdateRecordSize;

enum class UpdatePacketType : uint8_t
{
    AvatarState = 0,
    RemoteCall = 1,
    TileEdit = 3,
    WorldData = 4,
    TileRefresh = 5,
    TileRefreshList = 6,
    TileUse = 7,
    TileHit = 8,
    InventoryData = 9,
    ItemUse = 10,
    ObjectPickup = 11,
    TreeUpdate = 12,
    InventoryRemove = 13,
    DroppedObjectChange = 14,
    LockArea = 15,
    ItemData = 16,
};

enum class UpdatePacketFlag : uint32_t
{
    Reset = 0x4,
    ExtraData = 0x8,
    FacingLeft = 0x10,
    OnGround = 0x20,
    Burned = 0x40,
    Jumped = 0x80,
    Killed = 0x100,
    Punched = 0x200,
    Placed = 0x400,
    SendNow = 0x800,
    WasHit = 0x1000,
    Respawned = 0x2000,
    Collected = 0x4000,
};

constexpr uint32_t FlagBit(UpdatePacketFlag flag) { return static_cast<uint32_t>(flag); }

struct KrellUpdatePacket
{
    uint8_t packetType = 0;
    uint8_t objectFlags = 0;
    uint8_t count = 0;
    uint8_t count2 = 0;
    int32_t netId = 0;
    int32_t value = 0;
    uint32_t flags = 0;
    float floatValue = 0.0f;
    int32_t itemOrDelay = 0;
    float x = 0.0f;
    float y = 0.0f;
    float speedX = 0.0f;
    float speedY = 0.0f;
    uint32_t reserved = 0;
    int32_t tileX = 0;
    int32_t tileY = 0;
    uint32_t extraDataLength = 0;
    // A copy of the extra data; empty without the ExtraData flag.
    std::vector<uint8_t> extraData;
};

// The record of a received packet (kind included). Fewer than 60 bytes, or fewer than the announced extra
// data, give false (the latter with its debug lines). Without the ExtraData flag extraDataLength reads as 0.
bool GetUpdatePacket(const uint8_t* data, size_t size, KrellUpdatePacket& record);

// The 56 record bytes, little-endian, in wire order.
std::vector<uint8_t> WriteUpdateRecord(const KrellUpdatePacket& record);
// The same bytes added to the end of out (no allocation once out has room).
void AppendUpdateRecord(std::vector<uint8_t>& out, const KrellUpdatePacket& record);
// One packet on the game channel: kind, the record, extraDataLength bytes of extra data when the flags hold
// ExtraData, one 0 byte. Nothing without a peer, or when the extra data is shorter than announced.
void SendUpdatePacket(NetMessageKind kind, const KrellUpdatePacket& record, const uint8_t* extra, ENetPeer* peer,
                      bool reliable);
