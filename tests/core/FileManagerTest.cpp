/*
 * Tests reading files through the file manager and unpacking QVPack data, both in memory and from
 * disk. The fixture points the program directory override at a temporary folder in SetUp and
 * clears it in TearDown, so names loaded with the prefix flag resolve inside that folder. Every
 * buffer the loaders return is taken over by Buffer and freed with delete[]. Damaged packs are
 * made by editing a good pack's header words at offsets 8 and 12, then fed to UnpackQVPackBuffer
 * and to LoadFile. Under the address sanitizer, an allocation hook records the largest block
 * allocated while a huge claimed size is refused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

#include <zlib.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__; either
// one turns on the allocation checks below.
#define VANTOR_ALLOCATION_HOOKS 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VANTOR_ALLOCATION_HOOKS 1
#endif
#ifdef VANTOR_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#include "tools/common/QVPackWriter.h"
#include "vantor/core/FileManager.h"
#include "tests/support/Bytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
// Frees with delete[], the form these tests use for every buffer handed back by LoadFile,
// UnpackQVPackBuffer and InflateToBuffer.
struct Deleter
{
    void operator()(uint8_t* data) const { delete[] data; }
};
using Buffer = std::unique_ptr<uint8_t[], Deleter>;

// Deterministic bytes from a linear congruential generator seeded with 7. Every 17th byte takes
// high generator bits and the rest follow i * 3, so the data packs smaller without being trivial:
// byte 1 is 3, byte 2 is 6, byte 86 is 258 truncated to 2.
std::vector<uint8_t> SampleData(size_t size)
{
    std::vector<uint8_t> data(size);
    uint32_t state = 7;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<uint8_t>((i % 17 == 0) ? (state >> 16) : (i * 3));  // partly compressible
    }
    return data;
}

std::vector<uint8_t> Pack(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> packed;
    // EXPECT rather than ASSERT, because ASSERT cannot return a value. A failed build is recorded
    // and the possibly empty vector is still returned.
    EXPECT_TRUE(BuildQVPack(data.data(), data.size(), &packed, nullptr));
    return packed;
}

// Writes little-endian, lowest byte first: 1500 (0x5DC) becomes DC 05 00 00.
void SetU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

class FileManagerTest : public ::testing::Test
{
protected:
    // The failure messages show the missing name joined straight onto dir.Dir(), so Dir() ends in
    // a separator and prefixed names land inside the temporary folder.
    void SetUp() override { SetProgramDirectoryOverride(dir.Dir()); }
    void TearDown() override { SetProgramDirectoryOverride(""); }

    // The prefix and unpack flags default to true, the usual way a game file is loaded.
    Buffer Load(const std::string& name, int32_t* size, bool prefix = true, bool unpack = true)
    {
        return Buffer(manager.LoadFile(name, size, prefix, unpack));
    }

    TempDir dir;
    FileManager manager;
};
}  // namespace

TEST_F(FileManagerTest, EmptyFileLoadsAsOneZeroByte)
{
    dir.Write("empty.txt", std::string());
    int32_t size = -1;
    Buffer data = Load("empty.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    // Even an empty file gets a buffer, holding just the terminating zero at index size.
    EXPECT_EQ(data[0], 0);
}

TEST_F(FileManagerTest, TextFileIsATerminatedString)
{
    dir.Write("hello.txt", std::string("hello\nworld"));
    int32_t size = 0;
    Buffer data = Load("hello.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 11);
    EXPECT_STREQ(reinterpret_cast<const char*>(data.get()), "hello\nworld");

    // Without the prefix the name is used as it stands.
    Buffer direct = Load(dir.Path("hello.txt"), &size, false);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(size, 11);
}

TEST_F(FileManagerTest, MissingFileReportsThePrefixedPath)
{
    LogCapture log;
    // The flag is cleared first so the later check reflects only this failed load.
    SetErrorOccurred(false);
    int32_t size = 5;
    EXPECT_EQ(Load("nothere.dat", &size), nullptr);
    EXPECT_TRUE(log.HasLine("ERROR: Vantor FileManager says can't open " + dir.Dir() + "nothere.dat")) << log.Output();
    EXPECT_TRUE(GetErrorOccurred());

    // A null size pointer is accepted. Without the prefix, the logged path is the bare name.
    EXPECT_EQ(Load("nothere.dat", nullptr, false), nullptr);
    EXPECT_TRUE(log.HasLine("ERROR: Vantor FileManager says can't open nothere.dat"));
}

TEST_F(FileManagerTest, DirectoriesAreNotFiles)
{
    std::filesystem::create_directory(dir.Path("sub"));
    dir.Write("sub/file.bin", std::string("x"));
    EXPECT_FALSE(manager.HasFile("sub"));
    EXPECT_FALSE(manager.HasFile(dir.Path("sub"), false));
    EXPECT_TRUE(manager.HasFile("sub/file.bin"));
    EXPECT_TRUE(manager.HasFile(dir.Path("sub/file.bin"), false));
    EXPECT_FALSE(manager.HasFile("sub/other.bin"));
    EXPECT_FALSE(IsFilePresent(dir.Path("sub")));
    EXPECT_TRUE(IsFilePresent(dir.Path("sub/file.bin")));
    // Without the prefix flag the program directory is not put in front.
    EXPECT_FALSE(IsFilePresent("sub/file.bin"));

    LogCapture log;
    int32_t size = 0;
    EXPECT_EQ(Load("sub", &size), nullptr);
    // A failed load sets the size output to 0.
    EXPECT_EQ(size, 0);
}

// Names written for a case-insensitive file system with "\\" separators still find their files.
TEST_F(FileManagerTest, NamesMatchIgnoringCaseAndBackslashes)
{
    std::filesystem::create_directories(dir.Path("Interface/Sub"));
    dir.Write("Interface/Sub/Font_A.qvfont", std::string("font"));
    int32_t size = 0;
    for (const char* name :
         {"Interface/Sub/Font_A.qvfont", "interface/sub/font_a.QVFONT", "INTERFACE\\Sub\\font_a.qvfont"})
    {
        SCOPED_TRACE(name);
        Buffer data = Load(name, &size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(size, 4);
        EXPECT_TRUE(manager.HasFile(name));
    }
    EXPECT_TRUE(IsFilePresent(dir.Dir() + "interface/SUB/font_a.qvfont"));

    LogCapture log;
    EXPECT_EQ(Load("interface/sub/font_b.qvfont", &size), nullptr);
    EXPECT_TRUE(log.HasLine("ERROR: Vantor FileManager says can't open " + dir.Dir() + "interface/sub/font_b.qvfont"));
    // Backslash names resolve to the folder, and a folder is never reported as a file.
    EXPECT_FALSE(manager.HasFile("interface\\sub"));
    EXPECT_FALSE(manager.HasFile("other/sub/font_a.qvfont"));
}

// A size that does not fit the int32 size output (plus its 0 byte) is refused before any allocation.
TEST_F(FileManagerTest, FileTooLargeForTheSizeOutput)
{
    dir.Write("huge.bin", std::string("x"));
    std::error_code ec;
    std::filesystem::resize_file(dir.Path("huge.bin"), (uintmax_t(1) << 31) + 16, ec);  // sparse: no real bytes
    if (ec)
        GTEST_SKIP() << "cannot make a sparse file here";
    LogCapture log;
    int32_t size = 7;
    EXPECT_EQ(Load("huge.bin", &size), nullptr);
    // 2^31 + 16 bytes is more than int32 can hold (2147483647), so the size output is reset to 0.
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(log.HasLine("ERROR: Vantor FileManager says can't read " + dir.Path("huge.bin"))) << log.Output();
}

TEST_F(FileManagerTest, PackedFileUnpacksOnlyWhenAsked)
{
    const std::vector<uint8_t> original = SampleData(5000);
    const std::vector<uint8_t> packed = Pack(original);
    // Packing must really shrink the data, or the raw and unpacked loads could not be told apart.
    ASSERT_LT(packed.size(), original.size());
    dir.Write("data.qvtex", packed);

    int32_t size = 0;
    Buffer unpacked = Load("data.qvtex", &size);
    ASSERT_NE(unpacked, nullptr);
    ASSERT_EQ(size, 5000);
    EXPECT_EQ(std::memcmp(unpacked.get(), original.data(), original.size()), 0);
    // The unpacked data is followed by a zero at index size, like a text file.
    EXPECT_EQ(unpacked[size], 0);

    Buffer raw = Load("data.qvtex", &size, true, false);
    ASSERT_NE(raw, nullptr);
    // When unpacking is not asked for, the raw packed bytes come back with their own length.
    ASSERT_EQ(size, static_cast<int32_t>(packed.size()));
    EXPECT_EQ(std::memcmp(raw.get(), packed.data(), packed.size()), 0);
}

TEST_F(FileManagerTest, PackedEmptyFile)
{
    // Packing nothing gives the 40-byte pack also used in ClaimedSizeIsBoundByThePackedSize.
    dir.Write("empty.pak", Pack({}));
    int32_t size = -1;
    Buffer data = Load("empty.pak", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data[0], 0);
}

TEST_F(FileManagerTest, FileBufferOwnsAndUnpacks)
{
    const std::vector<uint8_t> original = SampleData(300);
    dir.Write("a.bin", Pack(original));
    // Built with a bare name, the buffer loads with the prefix and unpacks.
    FileBuffer buffer("a.bin");
    ASSERT_NE(buffer.GetData(), nullptr);
    ASSERT_EQ(buffer.GetSize(), 300);
    EXPECT_EQ(std::memcmp(buffer.GetData(), original.data(), 300), 0);

    dir.Write("b.txt", std::string("abc"));
    EXPECT_TRUE(buffer.Load(dir.Path("b.txt"), false));
    EXPECT_EQ(buffer.GetSize(), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.GetData()), "abc");

    LogCapture log;
    EXPECT_FALSE(buffer.Load("missing.bin"));
    // A failed load leaves no data behind; the earlier "abc" buffer is gone as well.
    EXPECT_EQ(buffer.GetData(), nullptr);

    EXPECT_TRUE(buffer.Load("b.txt", true));
    buffer.Release();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
}

// The header's unpacked size need not match the stream: a larger size loads (zero-filled past the data),
// a smaller one gives its own size of data.
TEST_F(FileManagerTest, UnpackedSizeDifferentFromTheStream)
{
    const std::vector<uint8_t> original = SampleData(1000);
    std::vector<uint8_t> larger = Pack(original);
    // The header claims 1500 bytes against 1000 real ones. Indexes 1000 through 1500 must then
    // read 0, the last of them being the terminator.
    SetU32(larger, 12, 1500);
    int32_t size = 0;
    Buffer data(UnpackQVPackBuffer(larger.data(), static_cast<int32_t>(larger.size()), &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 1500);
    EXPECT_EQ(std::memcmp(data.get(), original.data(), 1000), 0);
    for (int i = 1000; i <= 1500; ++i)
        ASSERT_EQ(data[i], 0) << i;

    std::vector<uint8_t> smaller = Pack(original);
    // A claim of 400 trims the output to the first 400 bytes and puts the terminator at index 400.
    SetU32(smaller, 12, 400);
    data.reset(UnpackQVPackBuffer(smaller.data(), static_cast<int32_t>(smaller.size()), &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 400);
    EXPECT_EQ(std::memcmp(data.get(), original.data(), 400), 0);
    EXPECT_EQ(data[400], 0);
}

#ifdef VANTOR_ALLOCATION_HOOKS
// The largest block allocated while watching, seen through the sanitizer's allocation hook.
std::atomic<size_t> g_largestAllocation{0};
std::atomic<bool> g_watchingAllocations{false};
// Only raises the maximum while the watching flag is on. Allocations made by gtest or by Pack
// outside that window do not count.
void NoteAllocation(const volatile void*, size_t size)
{
    if (g_watchingAllocations && size > g_largestAllocation)
        g_largestAllocation = size;
}
void IgnoreFree(const volatile void*) {}
#endif

// A header may not claim more than its packed bytes can expand to: 40 bytes claiming 256 MiB are refused before
// anything that large is allocated, while a stream that really expands about a thousand times still loads.
TEST(QVPackData, ClaimedSizeIsBoundByThePackedSize)
{
    std::vector<uint8_t> tiny = Pack({});
    ASSERT_EQ(tiny.size(), 40u);
    // The header claims the largest allowed unpacked size, while the packed stream holds nothing.
    SetU32(tiny, 12, kQVPackMaxUnpackedSize);
    int32_t size = -1;
#ifdef VANTOR_ALLOCATION_HOOKS
    // Static, so the hooks are installed once even when the test repeats. A zero return means they
    // could not be installed.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(hooked);
    g_largestAllocation = 0;
    g_watchingAllocations = true;
#endif
    Buffer refused(UnpackQVPackBuffer(tiny.data(), static_cast<int32_t>(tiny.size()), &size));
#ifdef VANTOR_ALLOCATION_HOOKS
    g_watchingAllocations = false;
    // The refusal must happen before any block of 1 MiB or more is allocated.
    EXPECT_LT(g_largestAllocation.load(), size_t(1024 * 1024));
#endif
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(size, 0);

    const std::vector<uint8_t> zeros(4 * 1024 * 1024, 0);
    const std::vector<uint8_t> packed = Pack(zeros);
    // 4 MiB of zeros pack at more than 900 to 1, so a legitimately high expansion ratio is still
    // accepted.
    ASSERT_LT(packed.size(), zeros.size() / 900);
    Buffer loaded(UnpackQVPackBuffer(packed.data(), static_cast<int32_t>(packed.size()), &size));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(size, static_cast<int32_t>(zeros.size()));
    EXPECT_EQ(std::memcmp(loaded.get(), zeros.data(), zeros.size()), 0);
}

TEST(QVPackData, MagicTest)
{
    // The literal's array includes two zeros after the six magic letters. Lengths 6 and 5 show the
    // check needs all six bytes.
    const uint8_t packed[] = "QVPACK\0\0";
    const uint8_t shortText[] = "QVP";
    EXPECT_TRUE(IsQVPackData(packed));
    EXPECT_TRUE(IsQVPackData(packed, 6));
    EXPECT_FALSE(IsQVPackData(packed, 5));
    EXPECT_FALSE(IsQVPackData(shortText));
    // "QVP" is a four-byte array, shorter than the magic, so it fails even when its length is
    // given.
    EXPECT_FALSE(IsQVPackData(shortText, 4));
    EXPECT_FALSE(IsQVPackData(nullptr));
    EXPECT_FALSE(IsQVPackData(nullptr, 10));
}

// Each damaged file is handed over in a heap buffer of exactly its size, so that any read past it is caught
// by the address sanitizer; each must fail cleanly.
struct DamagedPack
{
    const char* name;
    std::vector<uint8_t> (*make)();
};

std::vector<uint8_t> GoodPack() { return Pack(SampleData(4000)); }

// Every case except MagicOnly starts from a valid pack of 4000 sample bytes and breaks one thing.
const DamagedPack kDamagedPacks[] = {
    {"MagicOnly", [] { return Bytes("QVPACK"); }},
    {"HeaderCutAt8",
     [] {
         auto p = GoodPack();
         p.resize(8);
         return p;
     }},
    {"HeaderCutAt31",
     [] {
         auto p = GoodPack();
         p.resize(31);
         return p;
     }},
    {"HeaderOnly",
     [] {
         auto p = GoodPack();
         p.resize(32);
         return p;
     }},
    {"PackedSizePastTheEnd",
     [] {
         auto p = GoodPack();
         // Claims one byte more than follows the 32-byte header.
         SetU32(p, 8, static_cast<uint32_t>(p.size() - 31));
         return p;
     }},
    {"PackedSizeHuge",
     [] {
         auto p = GoodPack();
         SetU32(p, 8, 0xFFFFFFFFu);
         return p;
     }},
    {"UnpackedSizeMax",
     [] {
         auto p = GoodPack();
         SetU32(p, 12, 0xFFFFFFFFu);
         return p;
     }},
    {"UnpackedSizeNegativeAsInt",
     [] {
         auto p = GoodPack();
         // 0x80000000 is negative once read as int32.
         SetU32(p, 12, 0x80000000u);
         return p;
     }},
    {"UnpackedSizeOverCap",
     [] {
         auto p = GoodPack();
         SetU32(p, 12, kQVPackMaxUnpackedSize + 1);
         return p;
     }},
    {"StreamCutShort",
     [] {
         auto p = GoodPack();
         p.resize(p.size() / 2);
         // The stream is halved and the header is updated to match, so only inflating can find the
         // damage.
         SetU32(p, 8, static_cast<uint32_t>(p.size() - 32));
         return p;
     }},
    {"FileCutShort",
     [] {
         auto p = GoodPack();
         // Ten bytes are dropped while the header still claims the full stream.
         p.resize(p.size() - 10);
         return p;
     }},
    {"ChecksumMissing",
     [] {
         auto p = GoodPack();
         p.resize(p.size() - 4);
         // The last four bytes are dropped, and the header agrees with the shorter length.
         SetU32(p, 8, static_cast<uint32_t>(p.size() - 32));
         return p;
     }},
    {"PackedSizeZero",
     [] {
         auto p = GoodPack();
         SetU32(p, 8, 0);
         return p;
     }},
    {"CorruptStream",
     [] {
         auto p = GoodPack();
         // Bytes 40 to 59 are flipped, past the bytes that NotZlib rewrites.
         for (size_t i = 40; i < 60; ++i)
             p[i] ^= 0x5A;
         return p;
     }},
    {"NotZlib",
     [] {
         auto p = GoodPack();
         // Bytes 32 and 33, the first two after the header, are replaced with values that do not
         // form the start of a zlib stream.
         p[32] = 0x12;
         p[33] = 0x34;
         return p;
     }},
};

class DamagedPackTest : public ::testing::TestWithParam<DamagedPack>
{};

TEST_P(DamagedPackTest, FailsCleanly)
{
    const std::vector<uint8_t> bytes = GetParam().make();
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    int32_t size = 12345;
    Buffer data(UnpackQVPackBuffer(exact.get(), static_cast<int32_t>(bytes.size()), &size));
    EXPECT_EQ(data, nullptr);
    // Only a non-negative size is required here. The value left on failure may be 0 or something
    // else.
    EXPECT_GE(size, 0);

    // Through the file manager as a file too.
    TempDir dir;
    dir.Write("bad.pak", bytes);
    FileManager manager;
    LogCapture log;
    // The prefix is off because the path is already full; the unpack failure must be logged with
    // that path.
    Buffer loaded(manager.LoadFile(dir.Path("bad.pak"), &size, false, true));
    EXPECT_EQ(loaded, nullptr);
    EXPECT_TRUE(log.HasLine("Vantor FileManager says can't unpack " + dir.Path("bad.pak"))) << log.Output();
    // Read without unpacking, the bytes come back as they are.
    Buffer raw(manager.LoadFile(dir.Path("bad.pak"), &size, false, false));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, static_cast<int32_t>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Hostile, DamagedPackTest, ::testing::ValuesIn(kDamagedPacks),
                         [](const ::testing::TestParamInfo<DamagedPack>& info) {
                             // The case names become test name suffixes, so each one in
                             // kDamagedPacks must be unique and usable as an identifier.
                             return std::string(info.param.name);
                         });

TEST(InflateToBuffer, TruncatedAndCompleteStreams)
{
    const std::vector<uint8_t> original = SampleData(2000);
    // compressBound gives the worst-case room. compress2 then lowers packedSize to the length it
    // actually wrote.
    uLongf packedSize = compressBound(2000);
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, original.data(), 2000, 6), Z_OK);

    // The third argument is the expected output size, and the result ends with a zero at that
    // index.
    Buffer whole(InflateToBuffer(packed.data(), static_cast<uint32_t>(packedSize), 2000));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole.get(), original.data(), 2000), 0);
    EXPECT_EQ(whole[2000], 0);

    // Streams cut to 0 bytes, 2 bytes, half length, and one byte short must all fail rather than
    // return partial data.
    for (uLongf cut : {uLongf(0), uLongf(2), packedSize / 2, packedSize - 1})
        EXPECT_EQ(Buffer(InflateToBuffer(packed.data(), static_cast<uint32_t>(cut), 2000)), nullptr) << cut;
    // An expected size of 0xFFFFFFFF is refused even when the stream itself is complete.
    EXPECT_EQ(Buffer(InflateToBuffer(packed.data(), static_cast<uint32_t>(packedSize), 0xFFFFFFFFu)), nullptr);
}
