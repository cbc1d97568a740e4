#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/SparseFile.h"
#include "tests/support/TempDir.h"
#include "vantor/core/HashUtils.h"

TEST(StringHash, KnownValues)
{
    EXPECT_EQ(ComputeStringHash("abc", 0), 0xAAAC3B4Du);
    EXPECT_EQ(ComputeStringHash("abc", 3), 0xAAAC3B4Du);
    EXPECT_EQ(ComputeStringHash("", 0), 0x55555555u);
    EXPECT_EQ(ComputeStringHash(nullptr, 0), 0u);
    EXPECT_EQ(ComputeStringHash(nullptr, 5), 0u);
    // Bytes are taken unsigned.
    const unsigned char high[] = {0xFF};
    EXPECT_EQ(ComputeStringHash(high, 1), 0xFFu + ((0x55555555u << 5) | (0x55555555u >> 27)));
}

TEST(StringHash, ExplicitLengthHashesEmbeddedZeros)
{
    const char data[] = {'a', 0, 'b', 'c'};
    EXPECT_EQ(ComputeStringHash(data, 0), ComputeStringHash("a", 1));
    EXPECT_NE(ComputeStringHash(data, 4), ComputeStringHash(data, 0));
    EXPECT_NE(ComputeStringHash(data, 4), ComputeStringHash(data, 3));
}

TEST(StringHash, PiecesGiveTheWholeHashWhereverTheyAreCut)
{
    // Zero bytes and bytes above 127 among them.
    const unsigned char data[] = {'a', 0, 0xFF, 'b', 0x80, 'c', 0, 0x7F};
    const size_t size = sizeof(data);
    const uint32_t whole = 0x59B6E4DEu;
    EXPECT_EQ(ComputeStringHash(data, static_cast<int32_t>(size)), whole);
    EXPECT_EQ(StringHasher().Value(), 0x55555555u);

    // Every cut into three pieces, empty ones included, with an empty piece added between each.
    for (size_t first = 0; first <= size; first++)
    {
        for (size_t second = first; second <= size; second++)
        {
            StringHasher hasher;
            hasher.Add(data, first);
            hasher.Add(data + first, 0);
            hasher.Add(data + first, second - first);
            hasher.Add(nullptr, 0);
            hasher.Add(data + second, size - second);
            EXPECT_EQ(hasher.Value(), whole) << "cut at " << first << " and " << second;
        }
    }
    // One byte at a time, and again after a reset.
    StringHasher bytewise;
    bytewise.Add("zz", 2);
    bytewise.Reset();
    for (size_t i = 0; i < size; i++)
        bytewise.Add(data + i, 1);
    EXPECT_EQ(bytewise.Value(), whole);
}

TEST(StringHash, FileContents)
{
    TempDir dir;
    std::string path = dir.Path("data.bin");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    const char bytes[] = {'a', 'b', 0, 'c'};
    fwrite(bytes, 1, sizeof(bytes), file);
    fclose(file);
    EXPECT_EQ(HashFileContents(path), ComputeStringHash(bytes, 4));

    std::string empty = dir.Path("empty.bin");
    fclose(fopen(empty.c_str(), "wb"));
    EXPECT_EQ(HashFileContents(empty), 0x55555555u);

    EXPECT_EQ(HashFileContents(dir.Path("missing.bin")), 0u);
}

TEST(StringHash, FileContentsPastTwoGiB)
{
    // 2,080 MiB, past what a 32-bit size counts: zeros but for four bytes, two of them on either side of 2 GiB.
    TempDir dir;
    const std::string path = dir.Path("large.bin");
    const int64_t size = 2080 * kSparseMiB;
    ASSERT_TRUE(
        MakeSparseFile(path, size, {{0, 'Q'}, {(int64_t(1) << 31) - 1, 1}, {int64_t(1) << 31, 2}, {size - 1, 0xFF}}));
    EXPECT_EQ(HashFileContents(path), 0xED555657u);
}

// A file hashed in steps of any size gives the hash of its bytes, and no step reads more than it may.
TEST(StringHash, FileInSteps)
{
    TempDir dir;
    const std::string path = dir.Path("data.bin");
    // Two blocks of the reader and a bit, with bytes on either side of the block edges.
    const int64_t size = 2 * 65536 + 10;
    ASSERT_TRUE(MakeSparseFile(path, size, {{0, 'a'}, {65535, 1}, {65536, 2}, {131071, 3}, {size - 1, 0xFF}}));
    std::vector<unsigned char> bytes(static_cast<size_t>(size), 0);
    bytes[0] = 'a';
    bytes[65535] = 1;
    bytes[65536] = 2;
    bytes[131071] = 3;
    bytes[size - 1] = 0xFF;
    const uint32_t whole = ComputeStringHash(bytes.data(), static_cast<int32_t>(size));

    struct Row
    {
        size_t step;
        int steps;  // until Done; a step that ends on the last byte does not know yet that it was the last
    };
    const Row rows[] = {{7, 18727}, {65535, 3}, {65536, 3}, {65537, 3}, {size_t(size), 2}, {SIZE_MAX, 1}};
    for (const Row& row : rows)
    {
        FileHashJob job;
        ASSERT_TRUE(job.Start(path));
        int steps = 0;
        while (job.GetState() == FileHashJob::State::Running)
        {
            const uint64_t before = job.GetBytesRead();
            job.Step(row.step);
            EXPECT_LE(job.GetBytesRead() - before, row.step) << row.step;
            steps++;
        }
        EXPECT_EQ(job.GetState(), FileHashJob::State::Done) << row.step;
        EXPECT_EQ(job.GetHash(), whole) << row.step;
        EXPECT_EQ(job.GetBytesRead(), uint64_t(size)) << row.step;
        EXPECT_EQ(steps, row.steps) << row.step;
    }
}

// A missing file, and a folder in a file's place.
TEST(StringHash, FileThatCannotBeOpenedFailsItsJob)
{
    TempDir dir;
    for (const std::string& path : {dir.Path("missing.bin"), dir.Path()})
    {
        FileHashJob job;
        EXPECT_FALSE(job.Start(path)) << path;
        EXPECT_EQ(job.GetState(), FileHashJob::State::Failed) << path;
        EXPECT_EQ(job.Step(100), FileHashJob::State::Failed) << path;
        EXPECT_EQ(job.GetBytesRead(), 0u) << path;
        job.Reset();
        EXPECT_EQ(job.GetState(), FileHashJob::State::Idle) << path;
    }
}
