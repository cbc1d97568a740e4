/*
 * Converts update packets between bytes and KrellUpdatePacket. The reader skips the kind and fills
 * the fixed fields in wire order, and the writer appends the same fields little-endian.
 * SendUpdatePacket frames the record with its kind, optional extra data and a trailing 0 byte,
 * then hands it to SendGamePacket.
 */
#include "source/net/UpdatePacket.h"

#include <cstring>

#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"

bool GetUpdatePacket(const uint8_t* data, size_t size, KrellUpdatePacket& record)
{
    ByteReader reader(data, size);
    reader.Skip(4);
    // The fields are filled into a local first, so record stays untouched when any read fails.
    KrellUpdatePacket read;
    read.packetType = reader.ReadU8();
    read.objectFlags = reader.ReadU8();
    read.count = reader.ReadU8();
    read.count2 = reader.ReadU8();
    read.netId = reader.ReadI32();
    read.value = reader.ReadI32();
    read.flags = reader.ReadU32();
    read.floatValue = reader.ReadF32();
    read.itemOrDelay = reader.ReadI32();
    read.x = reader.ReadF32();
    read.y = reader.ReadF32();
    read.speedX = reader.ReadF32();
    read.speedY = reader.ReadF32();
    read.reserved = reader.ReadU32();
    read.tileX = reader.ReadI32();
    read.tileY = reader.ReadI32();
    read.extraDataLength = reader.ReadU32();
    // A packet under 60 bytes fails here, after all the fixed reads.
    if (reader.Failed())
        return false;
    if (!(read.flags & static_cast<uint32_t>(UpdatePacketFlag::ExtraData)))
    {
        // Without the flag, the announced length is ignored and no trailing bytes are copied.
        read.extraDataLength = 0;
    }
    else
    {
        // Take gives null when fewer than the announced bytes remain, for example a length of 100
        // with only 20 bytes left.
        const uint8_t* extra = reader.Take(read.extraDataLength);
        if (!extra)
        {
            DebugLog("Packet too small for extended packet to be valid");
            DebugLog("Sizeof float is %d.  KrellUpdatePacket size: %d", int(sizeof(float)), int(kUpdateRecordSize));
            return false;
        }
        read.extraData.assign(extra, extra + read.extraDataLength);
    }
    record = std::move(read);
    return true;
}

namespace
{
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }

void PutF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    // memcpy copies the float's bit pattern, so 1.0f goes out as 0x3F800000, that is, the bytes 00
    // 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}
}  // namespace

std::vector<uint8_t> WriteUpdateRecord(const KrellUpdatePacket& record)
{
    std::vector<uint8_t> out;
    out.reserve(kUpdateRecordSize);
    AppendUpdateRecord(out, record);
    return out;
}

void AppendUpdateRecord(std::vector<uint8_t>& out, const KrellUpdatePacket& record)
{
    out.push_back(record.packetType);
    out.push_back(record.objectFlags);
    out.push_back(record.count);
    out.push_back(record.count2);
    PutI32(out, record.netId);
    PutI32(out, record.value);
    PutU32(out, record.flags);
    PutF32(out, record.floatValue);
    PutI32(out, record.itemOrDelay);
    PutF32(out, record.x);
    PutF32(out, record.y);
    PutF32(out, record.speedX);
    PutF32(out, record.speedY);
    PutU32(out, record.reserved);
    PutI32(out, record.tileX);
    PutI32(out, record.tileY);
    PutU32(out, record.extraDataLength);
}

void SendUpdatePacket(NetMessageKind kind, const KrellUpdatePacket& record, const uint8_t* extra, ENetPeer* peer,
                      bool reliable)
{
    if (!peer)
        return;
    // Extra bytes go out only when the flag is set; extraDataLength on its own is not enough.
    const bool hasExtra = (record.flags & FlagBit(UpdatePacketFlag::ExtraData)) != 0;
    const size_t extraSize = hasExtra ? record.extraDataLength : 0;
    if (extraSize > 0 && !extra)
        return;
    // Kept between calls: the avatar's state goes out several times a second.
    static thread_local std::vector<uint8_t> bytes;
    // The buffer is cleared, not freed, so its capacity carries over, and thread_local gives each
    // thread its own buffer.
    bytes.clear();
    // Kind, record, extra data and terminator: with 10 extra bytes this is 4 + 56 + 10 + 1 = 71.
    bytes.reserve(4 + kUpdateRecordSize + extraSize + 1);
    PutU32(bytes, static_cast<uint32_t>(kind));
    AppendUpdateRecord(bytes, record);
    if (extraSize > 0)
        bytes.insert(bytes.end(), extra, extra + extraSize);
    bytes.push_back(0);
    // enet_packet_create copies the bytes, so the shared buffer can be reused on the next call.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet)
        SendGamePacket(packet, peer);
}
