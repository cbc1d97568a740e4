/*
 * Tests GetUpdatePacket's length checks on a received kind-4 packet and WriteUpdateRecord's byte
 * layout. Packet builds zero-filled packets with the record's flags and extraDataLength put in
 * place. Each table row runs one of these through GetUpdatePacket and checks acceptance, the
 * length read and whether the two "too small" log lines appeared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/net/UpdatePacket.h"
#include "tests/support/LogCapture.h"

namespace
{
// A received packet: the kind 4, a record of the given type, flags and extraDataLength, then extra bytes.
std::vector<uint8_t> Packet(uint32_t flags, uint32_t extraLength, size_t totalSize)
{
    // Zero-filled, so each field that is not set reads 0.
    std::vector<uint8_t> bytes(totalSize, 0);
    if (totalSize >= 4)
        bytes[0] = 4;
    // Writes little-endian and drops bytes past the end. For a 59-byte packet, put(56, …) writes
    // only bytes 56 to 58.
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            if (at + i < bytes.size())
                bytes[at + i] = uint8_t(value >> (8 * i));
    };
    // The record starts after the 4-byte kind, so flags sit at byte 16 and extraDataLength at byte
    // 56. 4 + 56 = 60 is the smallest packet accepted.
    put(4 + 12, flags);
    put(4 + 52, extraLength);
    return bytes;
}

struct UpdatePacketRow
{
    const char* name;
    size_t size;
    uint32_t flags;
    uint32_t extraLength;
    bool accepted;
    // The extra length expected after acceptance.
    uint32_t readLength;
    // Whether both "too small" lines are expected in the log.
    bool tooSmallLines;
};

class GetUpdatePacketTable : public ::testing::TestWithParam<UpdatePacketRow>
{};

TEST_P(GetUpdatePacketTable, AcceptsOnlyWhatThePacketHolds)
{
    const UpdatePacketRow& row = GetParam();
    LogCapture log;
    const std::vector<uint8_t> bytes = Packet(row.flags, row.extraLength, row.size);
    KrellUpdatePacket record;
    EXPECT_EQ(GetUpdatePacket(bytes.data(), bytes.size(), record), row.accepted);
    if (row.accepted)
    {
        EXPECT_EQ(record.extraDataLength, row.readLength);
        EXPECT_EQ(record.extraData.size(), row.readLength);
    }
    EXPECT_EQ(log.HasLine("Packet too small for extended packet to be valid"), row.tooSmallLines);
    EXPECT_EQ(log.HasLine("Sizeof float is 4.  KrellUpdatePacket size: 56"), row.tooSmallLines);
}

// Flag 0x8 marks extra data. Without it the stated length is forced to 0. The huge lengths would
// wrap a 32-bit sum: 60 + 0xFFFFFFC4 wraps to 0 and 60 + 0xFFFFFFF0 to 0x2C, yet each must be
// rejected.
INSTANTIATE_TEST_SUITE_P(
    Rows, GetUpdatePacketTable,
    ::testing::Values(UpdatePacketRow{"Bytes59", 59, 0, 0, false, 0, false},
                      UpdatePacketRow{"Bytes60NoExtraFlagLengthForcedTo0", 60, 0, 1234, true, 0, false},
                      UpdatePacketRow{"Bytes60ExtraFlagLength0", 60, 0x8, 0, true, 0, false},
                      UpdatePacketRow{"Bytes60ExtraFlagLength4", 60, 0x8, 4, false, 0, true},
                      UpdatePacketRow{"Bytes64ExtraFlagLength4", 64, 0x8, 4, true, 4, false},
                      UpdatePacketRow{"LengthFFFFFFF0", 60, 0x8, 0xFFFFFFF0u, false, 0, true},
                      UpdatePacketRow{"LengthFFFFFFC4", 60, 0x8, 0xFFFFFFC4u, false, 0, true},
                      UpdatePacketRow{"LengthFFFFFFFF", 61, 0x8, 0xFFFFFFFFu, false, 0, true}),
    [](const ::testing::TestParamInfo<UpdatePacketRow>& info) { return std::string(info.param.name); });

TEST(WriteUpdateRecord, FieldsInWireOrderLittleEndian)
{
    KrellUpdatePacket record;
    record.packetType = 3;
    record.objectFlags = 0xAA;
    record.count = 2;
    record.count2 = 5;
    record.netId = -1;
    record.value = 0x01020304;
    record.flags = 0x10;
    record.floatValue = 1.0f;
    record.itemOrDelay = 258;
    record.x = -2.0f;
    record.tileX = 7;
    record.tileY = -1;
    record.extraDataLength = 9;
    // 56 bytes, without the kind: 1.0f is 0x3F800000, -2.0f is 0xC0000000, and 258 is 0x0102, all
    // written low byte first.
    const std::vector<uint8_t> expected = {
        3,    0xAA, 2,    5,                             // type, object flags, count, count2
        0xFF, 0xFF, 0xFF, 0xFF,                          // netId -1
        4,    3,    2,    1,                             // value
        0x10, 0,    0,    0,                             // flags
        0,    0,    0x80, 0x3F,                          // 1.0f
        2,    1,    0,    0,                             // item 258
        0,    0,    0,    0xC0,                          // x -2.0f
        0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  // y, speedX, speedY
        0,    0,    0,    0,                             // reserved
        7,    0,    0,    0,                             // tileX
        0xFF, 0xFF, 0xFF, 0xFF,                          // tileY -1
        9,    0,    0,    0,                             // extraDataLength
    };
    EXPECT_EQ(WriteUpdateRecord(record), expected);
}
}  // namespace
