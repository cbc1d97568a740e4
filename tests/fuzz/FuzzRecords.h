#pragma once

// The input of the session fuzz targets: a sequence of records {u8 head, u16 length (little-endian), length bytes},
// a record cut short ending it. The mutator keeps that framing: it changes one record at a time (its bytes, its
// head, or one of its 32-bit fields set to a value at a limit or to a small one, such as a tile's column) or the
// sequence (a record repeated, dropped or moved), so that a mutated input still reaches the states its packets
// build.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "vantor/core/ByteReader.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

struct FuzzRecord
{
    uint8_t head = 0;
    std::vector<uint8_t> bytes;
};

inline std::vector<FuzzRecord> ReadFuzzRecords(const uint8_t* data, size_t size)
{
    std::vector<FuzzRecord> records;
    ByteReader reader(data, size);
    while (true)
    {
        FuzzRecord record;
        record.head = reader.ReadU8();
        const uint16_t length = reader.ReadU16();
        const uint8_t* bytes = reader.Take(length);
        if (reader.Failed())
            break;
        record.bytes.assign(bytes, bytes + length);
        records.push_back(std::move(record));
    }
    return records;
}

// The records that fit in maxSize bytes, written from the first on; returns the size written.
inline size_t WriteFuzzRecords(const std::vector<FuzzRecord>& records, uint8_t* out, size_t maxSize)
{
    size_t size = 0;
    for (const FuzzRecord& record : records)
    {
        if (size + 3 + record.bytes.size() > maxSize)
            break;
        out[size++] = record.head;
        out[size++] = static_cast<uint8_t>(record.bytes.size());
        out[size++] = static_cast<uint8_t>(record.bytes.size() >> 8);
        if (!record.bytes.empty())
            std::memcpy(out + size, record.bytes.data(), record.bytes.size());
        size += record.bytes.size();
    }
    return size;
}

// 32-bit values at the limits of what the fields hold: integers and the bits of floats.
constexpr uint32_t kFuzzLimitValues[] = {
    0x00000000, 0x00000001, 0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFFFFF, 0x80000000,
    0x7FFFFFFE, 0x000000FF, 0x00000100, 0x0000FFFF, 0x00010000,
    0x501502F9,  // 1e10
    0xD01502F9,  // -1e10
    0x7FC00000,  // NaN
    0x7F800000,  // infinity
    0xFF800000,  // -infinity
    0x7F7FFFFF,  // the largest float
    0x00000001,  // the smallest float
    0x4F000000,  // 2^31
    0xCF000000,  // -2^31
    0x46000000,  // 8192
    0xC4800000,  // -1024
};
// An update packet (kind 4, then the 56-byte record) has its 32-bit fields at these offsets: net id, value, flags,
// float value, item or delay, x, y, the speeds, the reserved word, the tile and the extra data's length.
constexpr size_t kFuzzFieldsStart = 8;
constexpr size_t kFuzzFieldsEnd = 60;
constexpr uint8_t kFuzzUpdateKind = 4;

// Where a 32-bit field of the packet lies: one of the record's fields in an update packet, otherwise any 4-byte
// step after the kind.
inline size_t FuzzFieldOffset(const std::vector<uint8_t>& packet, size_t choice)
{
    if (packet.size() >= kFuzzFieldsEnd && packet[0] == kFuzzUpdateKind && packet[1] == 0 && packet[2] == 0 &&
        packet[3] == 0)
        return kFuzzFieldsStart + 4 * (choice % ((kFuzzFieldsEnd - kFuzzFieldsStart) / 4));
    return 4 * (1 + choice % (packet.size() / 4 - 1));
}

// One of the packet's 32-bit fields set to a value at a limit, or to a small one (a tile, an id, an index).
template <typename Random> void SetFuzzField(std::vector<uint8_t>& packet, Random& below, bool small)
{
    if (packet.size() < 8)
        return;
    const uint32_t value =
        small ? static_cast<uint32_t>(int32_t(below(18)) - 1) : kFuzzLimitValues[below(std::size(kFuzzLimitValues))];
    std::memcpy(&packet[FuzzFieldOffset(packet, below(1000))], &value, 4);
}

inline size_t MutateFuzzRecords(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::vector<FuzzRecord> records = ReadFuzzRecords(data, size);
    if (records.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand random(seed);
    auto below = [&random](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    const size_t index = below(records.size());
    FuzzRecord& record = records[index];
    // Out of 20: the bytes 5, a field 6 (at a limit 4, small 2), the head 1, the sequence 8 (the record repeated
    // 2, repeated at once with a field at a limit 2, dropped 2, moved 2).
    const size_t choice = below(20);
    if (choice < 5)
    {
        // At most double the record, within the 16-bit length.
        const size_t most = std::min<size_t>(record.bytes.size() * 2 + 64, 0xFFFF);
        const size_t old = record.bytes.size();
        record.bytes.resize(most);
        record.bytes.resize(LLVMFuzzerMutate(record.bytes.data(), old, most));
    }
    else if (choice < 11)
        SetFuzzField(record.bytes, below, choice >= 9);
    else if (choice < 12)
        record.head = static_cast<uint8_t>(random());
    else if (choice < 14)
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(below(records.size() + 1)), FuzzRecord(record));
    else if (choice < 16)
    {
        // The same packet again with another number: a second hit, a second state.
        FuzzRecord again(record);
        SetFuzzField(again.bytes, below, false);
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(again));
    }
    else if (choice < 18)
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
    else
        std::swap(record, records[below(records.size())]);
    return WriteFuzzRecords(records, data, maxSize);
}
