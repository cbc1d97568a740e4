#pragma once

// The fixed 56-byte record of update packets (message kind 4), read from a received packet. It follows the
// 4-byte kind; extra data follows it when the flags hold ExtraData.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kUpdateRecordSize = 56;

enum class UpdatePacketFlag : uint32_t
{
    ExtraData = 0x8,
};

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
