/*
 * Tests the BinaryIO helpers: fixed-size reads from a FILE, texts stored in files with a four-byte
 * little-endian length, short texts with a two-byte length in memory buffers at a moving offset,
 * and raw block copies. The failure cases show that a refused read or write returns false and
 * leaves both the output and the offset unchanged. ExactCopy gives heap buffers of exactly the
 * tested size, so AddressSanitizer reports any read past a cut record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "vantor/core/BinaryIO.h"

namespace
{

// Writes bytes to a file and opens it again for reading.
FILE* FileWith(const TempDir& dir, const std::vector<uint8_t>& bytes)
{
    // Each call reuses the same path, so a new call overwrites the previous file.
    std::string path = dir.Path("data.bin");
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return nullptr;
    // An empty vector leaves an empty file, for the zero-byte cases.
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    // Returns a read handle the caller must close, or null if opening fails.
    return fopen(path.c_str(), "rb");
}

// A heap copy of exactly size bytes, so that ASan sees any read past its end.
std::unique_ptr<uint8_t[]> ExactCopy(const std::vector<uint8_t>& bytes, size_t size)
{
    // Size 0 still allocates one byte so the pointer is valid, but callers pass 0 as the length,
    // so that byte is never in range.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        memcpy(copy.get(), bytes.data(), size);
    return copy;
}

}  // namespace

TEST(FixedReads, FullAndShortReads)
{
    TempDir dir;
    // Bytes 1 through 22, so each value read shows its position in the file.
    std::vector<uint8_t> bytes(22);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<uint8_t>(i + 1);
    FILE* file = FileWith(dir, bytes);
    ASSERT_TRUE(file);
    uint8_t out[16] = {};
    ASSERT_TRUE(ReadFixed4(out, file));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
    // The next 16 bytes are 5 through 20, which leaves two bytes unread.
    ASSERT_TRUE(ReadFixed16(out, file));
    EXPECT_EQ(out[15], 20);
    EXPECT_FALSE(ReadFixed4(out, file));  // two bytes left
    EXPECT_FALSE(ReadFixed8(out, file));  // none left
    fclose(file);
    // A null file is refused.
    EXPECT_FALSE(ReadFixed12(out, nullptr));
}

TEST(FileTexts, RoundTripAndEmpty)
{
    TempDir dir;
    std::string path = dir.Path("texts.bin");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    EXPECT_TRUE(WriteLengthPrefixedText("hello", file));
    EXPECT_TRUE(WriteLengthPrefixedText("", file));
    // Contains a NUL byte, which must survive the round trip because the length, not a terminator,
    // bounds the text.
    EXPECT_TRUE(WriteLengthPrefixedText(std::string("a\0b", 3), file));
    fclose(file);

    file = fopen(path.c_str(), "rb");
    uint8_t prefix[4];
    ASSERT_TRUE(ReadFixed4(prefix, file));
    EXPECT_EQ(memcmp(prefix, "\x05\x00\x00\x00", 4), 0);  // int32 little-endian, no terminator
    rewind(file);
    std::string text = "stale";
    // The stale contents are replaced rather than appended to.
    EXPECT_TRUE(ReadLengthPrefixedText(text, file));
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(ReadLengthPrefixedText(text, file));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ReadLengthPrefixedText(text, file));
    EXPECT_EQ(text, std::string("a\0b", 3));
    // Reading past the last record fails.
    EXPECT_FALSE(ReadLengthPrefixedText(text, file));  // end of file
    fclose(file);
}

TEST(FileTexts, DamagedLengthsAreRefused)
{
    TempDir dir;
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool ok;
        const char* expected;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, true, ""},  // negative: the empty text
        {{0x00, 0x00, 0x00, 0x00}, true, ""},
        {{0x05, 0x00, 0x00, 0x00, 'a', 'b'}, false, "keep"},  // file ends inside the text
        {{0xFF, 0xFF, 0xFF, 0x7F, 'a'}, false, "keep"},       // ~2 GB: refused, never allocated
        {{0x01, 0x00, 0x10, 0x00}, false, "keep"},            // just above the bound
        {{0x05, 0x00}, false, "keep"},                        // file ends inside the length
    };
    for (const Case& c : cases)
    {
        FILE* file = FileWith(dir, c.bytes);
        ASSERT_TRUE(file);
        // Refused reads must leave "keep"; accepted ones set the text to empty.
        std::string text = "keep";
        EXPECT_EQ(ReadLengthPrefixedText(text, file), c.ok);
        EXPECT_EQ(text, c.expected);
        fclose(file);
    }
}

TEST(FileTexts, WriteFailureIsReported)
{
    // Writes to /dev/full fail with no space left, which shows whether a failed write is reported.
    FILE* full = fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "/dev/full not available";
    setvbuf(full, nullptr, _IONBF, 0);  // unbuffered, so the failure shows at the write
    EXPECT_FALSE(WriteLengthPrefixedText("data", full));
    fclose(full);
}

TEST(ShortTexts, RoundTripAdvancesOffset)
{
    uint8_t buffer[32] = {};
    int32_t offset = 3;
    std::string hello = "hello";
    // Writes a two-byte little-endian length, then the bytes: 3 + 2 + 5 moves the offset to 10.
    ASSERT_TRUE(CopyShortText(hello, buffer, sizeof(buffer), &offset, true));
    EXPECT_EQ(offset, 3 + 2 + 5);
    EXPECT_EQ(buffer[3], 5);
    EXPECT_EQ(buffer[4], 0);
    EXPECT_EQ(memcmp(buffer + 5, "hello", 5), 0);
    std::string empty;
    // An empty text writes only its length, moving the offset from 10 to 12.
    ASSERT_TRUE(CopyShortText(empty, buffer, sizeof(buffer), &offset, true));
    EXPECT_EQ(offset, 12);

    offset = 3;
    std::string read;
    ASSERT_TRUE(CopyShortText(read, buffer, sizeof(buffer), &offset, false));
    EXPECT_EQ(read, "hello");
    ASSERT_TRUE(CopyShortText(read, buffer, sizeof(buffer), &offset, false));
    EXPECT_EQ(read, "");
    EXPECT_EQ(offset, 12);
}

TEST(ShortTexts, EveryTruncatedPrefixIsRefused)
{
    // Two texts back to back; every shorter buffer must fail on the record it cuts, without reading past it.
    std::vector<uint8_t> full = {3, 0, 'a', 'b', 'c', 2, 0, 'd', 'e'};
    for (size_t size = 0; size < full.size(); size++)
    {
        auto buffer = ExactCopy(full, size);
        int32_t offset = 0;
        std::string first = "keep", second = "keep";
        bool firstOk = CopyShortText(first, buffer.get(), static_cast<int32_t>(size), &offset, false);
        // Only a buffer of at least 5 bytes holds the whole first record.
        EXPECT_EQ(firstOk, size >= 5) << size;
        if (!firstOk)
        {
            EXPECT_EQ(offset, 0);
            EXPECT_EQ(first, "keep");
            continue;
        }
        // Buffers of 5 to 8 bytes cut the second record, so it must fail and leave the offset at
        // 5.
        EXPECT_FALSE(CopyShortText(second, buffer.get(), static_cast<int32_t>(size), &offset, false)) << size;
        EXPECT_EQ(offset, 5);
        EXPECT_EQ(second, "keep");
    }
}

TEST(ShortTexts, BadOffsetsAndOversizeWrites)
{
    uint8_t buffer[8] = {};
    std::string text;
    // A negative offset is refused.
    int32_t offset = -1;
    EXPECT_FALSE(CopyShortText(text, buffer, sizeof(buffer), &offset, false));
    // Offset 7 leaves one byte, too few for the two-byte length.
    offset = 7;
    EXPECT_FALSE(CopyShortText(text, buffer, sizeof(buffer), &offset, false));
    // A null buffer or a null offset pointer is refused.
    EXPECT_FALSE(CopyShortText(text, nullptr, 8, &offset, false));
    EXPECT_FALSE(CopyShortText(text, buffer, sizeof(buffer), nullptr, false));

    offset = 0;
    std::string tooLong = "1234567";  // 2 + 7 > 8
    EXPECT_FALSE(CopyShortText(tooLong, buffer, sizeof(buffer), &offset, true));
    EXPECT_EQ(offset, 0);
    // The refused write left the buffer untouched.
    EXPECT_EQ(buffer[0], 0);
    std::vector<uint8_t> big(70000);
    // 66000 is more than 65535, the most a uint16 length can hold.
    std::string huge(66000, 'x');  // longer than a uint16 length can say
    EXPECT_FALSE(CopyShortText(huge, big.data(), static_cast<int32_t>(big.size()), &offset, true));
}

TEST(Blocks, CopyBothWaysAndRefuseOverruns)
{
    uint8_t buffer[8] = {};
    uint32_t value = 0x11223344;
    int32_t offset = 2;
    // Copies four bytes in at offset 2, which moves the offset to 6.
    ASSERT_TRUE(CopyBlockAtOffset(&value, buffer, 4, sizeof(buffer), &offset, true));
    EXPECT_EQ(offset, 6);
    uint32_t back = 0;
    offset = 2;
    ASSERT_TRUE(CopyBlockAtOffset(&back, buffer, 4, sizeof(buffer), &offset, false));
    EXPECT_EQ(back, value);

    offset = 5;
    // 5 + 4 is more than 8, so the copy is refused and the offset is unchanged.
    EXPECT_FALSE(CopyBlockAtOffset(&back, buffer, 4, sizeof(buffer), &offset, false));
    EXPECT_EQ(offset, 5);
    EXPECT_TRUE(CopyBlockAtOffset(&back, buffer, 0, sizeof(buffer), &offset, false));  // size 0: nothing
    EXPECT_EQ(offset, 5);
    // A negative size is refused.
    EXPECT_FALSE(CopyBlockAtOffset(&back, buffer, -4, sizeof(buffer), &offset, false));
    offset = INT32_MAX - 1;
    EXPECT_FALSE(CopyBlockAtOffset(&back, buffer, 4, sizeof(buffer), &offset, false));  // no overflow

    // Every truncated buffer under a 4-byte read, exactly sized for ASan.
    std::vector<uint8_t> bytes = {1, 2, 3, 4};
    // Buffer sizes 0 to 3, each shorter than the four-byte read.
    for (size_t size = 0; size < bytes.size(); size++)
    {
        auto exact = ExactCopy(bytes, size);
        offset = 0;
        EXPECT_FALSE(CopyBlockAtOffset(&back, exact.get(), 4, static_cast<int32_t>(size), &offset, false));
    }
}
