#include "source/net/UpdatePacket.h"

#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"

bool GetUpdatePacket(const uint8_t* data, size_t size, KrellUpdatePacket& record)
{
    ByteReader reader(data, size);
    reader.Skip(4);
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
    if (reader.Failed())
        return false;
    if (!(read.flags & static_cast<uint32_t>(UpdatePacketFlag::ExtraData)))
    {
        read.extraDataLength = 0;
    }
    else
    {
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
