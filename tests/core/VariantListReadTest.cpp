/*
 * Checks VariantList::ReadFromBuffer, which decodes serialised bytes into the list's entries.
 * Serialized builds the input as a count byte followed by, for each entry, an index byte, a kind
 * byte and a little-endian payload. Text is written as a 32-bit length followed by its bytes.
 * ReadExact passes the bytes from a heap block of exactly the requested size. Tests then check the
 * return value, the stored entries, the signals and the log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vantor/core/Variant.h"
#include "tests/support/LogCapture.h"

namespace
{

// Builds the serialised list form.
class Serialized
{
public:
    explicit Serialized(uint8_t count) { m_bytes.push_back(count); }
    Serialized& Entry(uint8_t index, uint8_t kind)
    {
        m_bytes.push_back(index);
        m_bytes.push_back(kind);
        return *this;
    }
    Serialized& U32(uint32_t v)
    {
        // The lowest byte goes first, so 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Serialized& F32(float f)
    {
        uint32_t bits;
        // memcpy takes the float's bit pattern without an aliasing cast.
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    Serialized& Text(const std::string& s)
    {
        U32(uint32_t(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads from a heap copy of exactly the given size, so AddressSanitizer sees any read past its end.
bool ReadExact(VariantList& list, const std::vector<uint8_t>& bytes, size_t size)
{
    // At least one byte is allocated so the pointer is valid, while the size passed on stays 0.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    if (size)
        std::memcpy(copy.get(), bytes.data(), size);
    return list.ReadFromBuffer(copy.get(), uint32_t(size));
}

TEST(VariantListRead, ExampleOfTwoEntries)
{
    // This is 16 bytes: count 2, entry 1 as Float 2.5, then entry 0 as text "abc" with length 3.
    // Indices need not come in order.
    const auto bytes = Serialized(2).Entry(1, 1).F32(2.5f).Entry(0, 2).Text("abc").Bytes();
    VariantList list;
    int fires = 0;
    list.m_variant[1].ChangeSignal().Connect([&](Variant*) { ++fires; });
    ASSERT_TRUE(ReadExact(list, bytes, bytes.size()));
    EXPECT_EQ(list.m_variant[0].GetString(), "abc");
    EXPECT_FLOAT_EQ(list.m_variant[1].GetFloat(), 2.5f);
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(list.m_variant[2].IsNone());
}

// The wire kinds used are 1 Float, 2 text, 3 Vector2, 4 Vector3, 5 Uint32, 8 Rect and 9 Int32. The
// last entry reuses index 0.
Serialized EveryKind()
{
    Serialized s(7);
    s.Entry(0, 1).F32(1.5f);
    s.Entry(1, 2).Text("hello");
    s.Entry(2, 3).F32(1).F32(2);
    s.Entry(3, 4).F32(1).F32(2).F32(3);
    s.Entry(4, 5).U32(0xDEADBEEF);
    s.Entry(5, 8).F32(1).F32(2).F32(3).F32(4);
    s.Entry(0, 9).U32(uint32_t(-5));
    return s;
}

TEST(VariantListRead, EveryKindRoundTrips)
{
    const auto bytes = EveryKind().Bytes();
    VariantList list;
    ASSERT_TRUE(ReadExact(list, bytes, bytes.size()));
    EXPECT_EQ(list.m_variant[0].GetInt32(), -5);  // a later entry overwrites an earlier one
    EXPECT_EQ(list.m_variant[1].GetString(), "hello");
    EXPECT_EQ(list.m_variant[2].GetVector2(), Vector2(1, 2));
    EXPECT_EQ(list.m_variant[3].GetVector3(), Vector3(1, 2, 3));
    EXPECT_EQ(list.m_variant[4].GetUint32(), 0xDEADBEEFu);
    EXPECT_EQ(list.m_variant[5].GetRect(), Rect(1, 2, 3, 4));
}

TEST(VariantListRead, EveryTruncatedPrefixFailsWithoutOverRead)
{
    const auto bytes = EveryKind().Bytes();
    LogCapture log;
    // Every prefix from empty up to one byte short must be refused, including cuts inside a
    // length, a float or a string.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        SCOPED_TRACE(size);
        VariantList list;
        EXPECT_FALSE(ReadExact(list, bytes, size));
    }
}

TEST(VariantListRead, CountZeroLeavesTheListUntouched)
{
    VariantList list(Variant(4u));
    int fires = 0;
    list.m_variant[0].ChangeSignal().Connect([&](Variant*) { ++fires; });
    // A lone count byte of 0 is a complete list, so the read succeeds and entry 0 keeps 4 without
    // firing.
    EXPECT_TRUE(ReadExact(list, {0}, 1));
    EXPECT_EQ(list.m_variant[0].GetUint32(), 4u);
    EXPECT_EQ(fires, 0);
}

TEST(VariantListRead, RejectedInputs)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;
    };
    const std::string longest(5120, 'x');
    // Text of up to 5120 bytes is accepted, as checked after the loop. A length within that limit
    // but beyond the remaining bytes still fails, as do kinds 0, 6, 7 and 10, indices 6 and 255,
    // and a count larger than the entries present.
    const std::vector<Case> cases = {
        {"string of 5121", Serialized(1).Entry(0, 2).Text(std::string(5121, 'x')).Bytes(), "Bad str len!\n"},
        {"huge length", Serialized(1).Entry(0, 2).U32(0xFFFFFFFFu).Bytes(), "Bad str len!\n"},
        {"length past the end", Serialized(1).Entry(0, 2).U32(5000).Bytes(), "runs past the end"},
        {"kind 0", Serialized(1).Entry(0, 0).U32(1).Bytes(), "unknown var type\n"},
        {"kind 6", Serialized(1).Entry(0, 6).U32(1).Bytes(), "unknown var type\n"},
        {"kind 7", Serialized(1).Entry(0, 7).U32(1).Bytes(), "unknown var type\n"},
        {"kind 10", Serialized(1).Entry(0, 10).U32(1).Bytes(), "unknown var type\n"},
        {"index 6", Serialized(1).Entry(6, 5).U32(1).Bytes(), "bad entry index 6"},
        {"index 255", Serialized(1).Entry(255, 5).U32(1).Bytes(), "bad entry index 255"},
        {"count past the entries", Serialized(3).Entry(0, 5).U32(1).Bytes(), "runs past the end"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        VariantList list;
        EXPECT_FALSE(ReadExact(list, c.bytes, c.bytes.size()));
        EXPECT_TRUE(log.Contains(c.log)) << log.Output();
    }
    VariantList list;
    const auto ok = Serialized(1).Entry(0, 2).Text(longest).Bytes();
    EXPECT_TRUE(ReadExact(list, ok, ok.size()));
    EXPECT_EQ(list.m_variant[0].GetString(), longest);
}

TEST(VariantListRead, EntriesBeforeAFailureStayStored)
{
    // Entries are stored as they are read, so 77 at index 2 survives the later unknown kind 6, and
    // entry 0 keeps its text.
    const auto bytes = Serialized(2).Entry(2, 5).U32(77).Entry(0, 6).U32(0).Bytes();
    LogCapture log;
    VariantList list(Variant("old"));
    EXPECT_FALSE(ReadExact(list, bytes, bytes.size()));
    EXPECT_EQ(list.m_variant[2].GetUint32(), 77u);
    EXPECT_EQ(list.m_variant[0].GetString(), "old");
}

TEST(VariantListRead, NullOrEmptyBufferFails)
{
    LogCapture log;
    VariantList list;
    // A zero size fails even though a single zero byte would be a valid empty list.
    EXPECT_FALSE(list.ReadFromBuffer(nullptr, 10));
    const uint8_t byte = 0;
    EXPECT_FALSE(list.ReadFromBuffer(&byte, 0));
}

}  // namespace
