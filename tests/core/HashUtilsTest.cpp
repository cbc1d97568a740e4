#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
