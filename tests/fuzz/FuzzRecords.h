#pragma once

// The input of the session fuzz targets: a sequence of records {u8 head, u16 length (little-endian), length bytes},
// a record cut short ending it. The mutator keeps that framing: it changes one record at a time (its bytes, its
// head, or one of its 32-bit fields set to a value at a limit) or the sequence (a record repeated, dropped or
// moved), so that a mutated input still reaches the states its packets build.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
inline uint32_t FuzzLimitValue(size_t index)
{
    static const uint32_t kValues[] = {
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
    return kValues[index % (sizeof(kValues) / sizeof(kValues[0]))];
}

inline size_t MutateFuzzRecords(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::vector<FuzzRecord> records = ReadFuzzRecords(data, size);
    if (records.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand random(seed);
    auto below = [&random](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    FuzzRecord& record = records[below(records.size())];
    switch (below(6))
    {
    case 0:
    {
        // At most double the record, within the 16-bit length.
        const size_t most = std::min<size_t>(record.bytes.size() * 2 + 64, 0xFFFF);
        const size_t old = record.bytes.size();
        record.bytes.resize(most);
        record.bytes.resize(LLVMFuzzerMutate(record.bytes.data(), old, most));
        break;
    }
    case 1:
        if (record.bytes.size() >= 8)
        {
            const uint32_t value = FuzzLimitValue(below(1000));
            const size_t at = 4 * (1 + below(record.bytes.size() / 4 - 1));
            std::memcpy(&record.bytes[at], &value, 4);
        }
        break;
    case 2:
        record.head = static_cast<uint8_t>(random());
        break;
    case 3:
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(below(records.size() + 1)), FuzzRecord(record));
        break;
    case 4:
        records.erase(records.begin() + (&record - records.data()));
        break;
    default:
        std::swap(record, records[below(records.size())]);
        break;
    }
    return WriteFuzzRecords(records, data, maxSize);
}
