/*
 * Drives ByteReader through a table of single reads over exact-size heap copies, then through
 * short sequences that cover sticky failure, Skip, Take, null buffers and TakeUntil. ReadOnce
 * turns any read's result into text, so one Case row can hold the expected value, the expected
 * Failed() state and the expected Remaining() count together. Every row that fails expects zero
 * bytes remaining, because a failed reader reports nothing left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/ByteReader.h"

namespace
{

// The kinds of read a table row can ask for; each one maps to one branch in ReadOnce.
enum class Read
{
    U8,
    U16,
    U32,
    I32,
    F32,
    ShortText,
    LongText,  // with a longest length of 10
    Block3,
};

// The value a read returned, as text, so one table holds every kind.
std::string ReadOnce(ByteReader& in, Read read)
{
    switch (read)
    {
    case Read::U8:
        return std::to_string(in.ReadU8());
    case Read::U16:
        return std::to_string(in.ReadU16());
    case Read::U32:
        return std::to_string(in.ReadU32());
    case Read::I32:
        return std::to_string(in.ReadI32());
    case Read::F32:
        // std::to_string prints floats with six decimals, so 1.0f becomes "1.000000".
        return std::to_string(in.ReadF32());
    case Read::ShortText:
        // The quotes make an empty result show as '' rather than as nothing.
        return "'" + in.ReadShortText() + "'";
    case Read::LongText:
        return "'" + in.ReadLongText(10) + "'";
    case Read::Block3:
    {
        // Filled with 'x' and ended by a NUL at index 3. A read that writes nothing shows 'xxx', a
        // zero-fill shows "zeros", and std::string(block) stops at the fourth byte.
        char block[4] = {'x', 'x', 'x', 0};
        in.ReadBlock(block, 3);
        return std::string(block, 3) == std::string(3, '\0') ? "zeros" : "'" + std::string(block) + "'";
    }
    }
    // Reached only for a value outside the enum.
    return "";
}

// One table row: the bytes to read, the read to make, and what ReadOnce, Failed() and Remaining()
// should give afterwards.
struct Case
{
    const char* label;
    std::vector<uint8_t> bytes;
    Read read;
    std::string value;
    bool failed;
    size_t remaining;
};

}  // namespace

// Every read over buffers shorter than, exactly as long as and longer than it needs. Each buffer is a heap block of
// exactly its size, so ASan catches any read past it.
TEST(ByteReader, ReadsOverShortBuffers)
{
    // Worked examples: "u32 little-endian" takes 01 02 03 04 lowest byte first, giving 0x04030201
    // = 67305985. "long text above its limit" fails because 11 exceeds the limit of 10. The
    // negative length yields empty text without failing and leaves the trailing 'x' unread.
    const std::vector<Case> cases = {
        {"u8 of nothing", {}, Read::U8, "0", true, 0},
        {"u8", {7}, Read::U8, "7", false, 0},
        {"u16 cut short", {0x34}, Read::U16, "0", true, 0},
        {"u16 little-endian", {0x34, 0x12, 9}, Read::U16, "4660", false, 1},
        {"u32 cut short", {1, 2, 3}, Read::U32, "0", true, 0},
        {"u32 little-endian", {1, 2, 3, 4}, Read::U32, "67305985", false, 0},
        {"i32 minus one", {0xFF, 0xFF, 0xFF, 0xFF}, Read::I32, "-1", false, 0},
        {"i32 lowest", {0, 0, 0, 0x80}, Read::I32, "-2147483648", false, 0},
        {"f32 one", {0, 0, 0x80, 0x3F}, Read::F32, "1.000000", false, 0},
        {"f32 cut short", {0, 0, 0x80}, Read::F32, "0.000000", true, 0},
        {"short text", {3, 0, 'a', 'b', 'c'}, Read::ShortText, "'abc'", false, 0},
        {"short text empty", {0, 0}, Read::ShortText, "''", false, 0},
        {"short text cut inside its bytes", {3, 0, 'a', 'b'}, Read::ShortText, "''", true, 0},
        {"short text cut inside its length", {3}, Read::ShortText, "''", true, 0},
        {"long text", {2, 0, 0, 0, 'h', 'i', '!'}, Read::LongText, "'hi'", false, 1},
        {"long text negative length is empty", {0xFF, 0xFF, 0xFF, 0xFF, 'x'}, Read::LongText, "''", false, 1},
        {"long text above its limit", {11, 0, 0, 0, 'a'}, Read::LongText, "''", true, 0},
        {"long text cut inside its bytes", {5, 0, 0, 0, 'a'}, Read::LongText, "''", true, 0},
        {"long text cut inside its length", {5, 0, 0}, Read::LongText, "''", true, 0},
        {"block", {'a', 'b', 'c'}, Read::Block3, "'abc'", false, 0},
        {"block cut short is zero-filled", {'a', 'b'}, Read::Block3, "zeros", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // new[] with zero elements still yields a distinct heap block, so even the empty row gets
        // a real pointer with nothing behind it.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.bytes.size()]);
        // memcpy is skipped for an empty vector, whose data() may be null.
        if (!c.bytes.empty())
            std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
        ByteReader in(exact.get(), c.bytes.size());
        EXPECT_EQ(ReadOnce(in, c.read), c.value);
        EXPECT_EQ(in.Failed(), c.failed);
        EXPECT_EQ(in.Remaining(), c.remaining);
    }
}

// After one read fails, every later read fails and returns zero, even one that would fit in the bytes left.
TEST(ByteReader, FailureIsSticky)
{
    const uint8_t bytes[] = {1, 0, 2, 3, 4};
    ByteReader in(bytes, sizeof bytes);
    // Consumes {1, 0} as 1 and leaves three bytes, one short of the four that ReadU32 needs.
    EXPECT_EQ(in.ReadU16(), 1u);
    EXPECT_EQ(in.ReadU32(), 0u);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.ReadU8(), 0u);
    EXPECT_EQ(in.ReadShortText(), "");
    EXPECT_EQ(in.Take(1), nullptr);
    // Once the reader has failed, even a zero-byte skip reports false.
    EXPECT_FALSE(in.Skip(0));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(in.AtEnd());

    ByteReader checked(bytes, sizeof bytes);
    // Fail() sets the failed state by hand on a fresh reader, with the same effect as a failed
    // read.
    checked.Fail();
    EXPECT_EQ(checked.ReadU8(), 0u);
    EXPECT_TRUE(checked.Failed());
}

// Skip and Take pass bytes without reading them; a null buffer holds nothing.
TEST(ByteReader, SkipTakeAndNullData)
{
    const uint8_t bytes[] = {9, 8, 7, 6};
    ByteReader in(bytes, sizeof bytes);
    EXPECT_TRUE(in.Skip(1));
    // Take returns a pointer into the caller's buffer rather than a copy, here at index 1 after
    // the one skipped byte.
    EXPECT_EQ(in.Take(2), bytes + 1);
    EXPECT_EQ(in.Offset(), 3u);
    // Only one byte is left at offset 3, so skipping two fails.
    EXPECT_FALSE(in.Skip(2));
    EXPECT_TRUE(in.Failed());

    ByteReader empty(nullptr, 0);
    EXPECT_FALSE(empty.Failed());
    EXPECT_EQ(empty.ReadU8(), 0u);
    EXPECT_TRUE(empty.Failed());

    // A null pointer with a non-zero size fails at construction and reports no bytes. A null
    // pointer with size zero fails only on its first read.
    ByteReader null(nullptr, 8);
    EXPECT_TRUE(null.Failed());
    EXPECT_EQ(null.Remaining(), 0u);
}

TEST(ByteReader, TakeUntilStopsAtTheDelimiterOrTheWindow)
{
    const std::string text = "ab\ncd";
    ByteReader in(text.data(), text.size());
    struct Step
    {
        size_t maxSize;
        const char* bytes;
        bool found;
        size_t offsetAfter;
    } steps[] = {
        {1, "a", false, 1},    // the window ends before the delimiter
        {10, "b", true, 3},    // the delimiter is passed too
        {10, "cd", false, 5},  // the end of the bytes
        {10, "", false, 5},    // nothing more
    };
    for (const Step& step : steps)
    {
        // size and found start at values the call must overwrite, so a step passes only if
        // TakeUntil writes both outputs.
        size_t size = 99;
        bool found = !step.found;
        const uint8_t* at = in.TakeUntil('\n', step.maxSize, size, found);
        // The expected offset is streamed into the failure message to tell the steps apart.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), size), step.bytes) << step.offsetAfter;
        EXPECT_EQ(found, step.found) << step.offsetAfter;
        EXPECT_EQ(in.Offset(), step.offsetAfter);
    }
    EXPECT_FALSE(in.Failed());

    // An empty reader still writes both outputs: zero bytes and no delimiter found.
    ByteReader empty(nullptr, 0);
    size_t size = 99;
    bool found = true;
    empty.TakeUntil('\n', 10, size, found);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(found);
}
