/*
 * Tests VariantDB, a store of named Variants and named function signals, and its binary save file.
 * The file is a little-endian version word of 1, then records made of a kind word, a name length,
 * the name bytes and the value, ended by a kind 0 word; the helpers here build and walk such
 * bytes. Save writes a .tmp file and renames it over the target, so the C-linkage rename defined
 * here can make that step fail. Load moves a bad file aside to .damaged, keeps the whole records
 * read before the fault, and reports through the captured log.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"

#include "tests/support/LogCapture.h"

#include "tests/support/TempDir.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/VariantDB.h"

// Lets a test make the rename that replaces the variable file fail.
static bool g_failRename = false;

// Defined in the test binary, this rename takes the place of the C library's, so VariantDB's call
// lands here. With the flag set it fails with EIO; otherwise renameat with AT_FDCWD acts as the
// usual rename.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (g_failRename)
    {
        errno = EIO;
        return -1;
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace
{

using Bytes = std::vector<unsigned char>;

// Writes v little-endian, low byte first, so 9 becomes 09 00 00 00.
void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutF32(Bytes& out, float f)
{
    // Copies the bit pattern so the float is stored as its raw IEEE bits; 0.5f gives 00 00 00 3F.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}
void PutText(Bytes& out, const std::string& s)
{
    // Writes a length word and then the bytes, with no terminator, the same way names and texts
    // appear in the file.
    PutU32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
// Reads a word at an offset through ByteReader, bounded by the bytes left.
uint32_t GetU32(const Bytes& in, size_t at) { return ByteReader(in.data() + at, in.size() - at).ReadU32(); }

void ExpectSameValue(const Variant& expected, const Variant& actual, const std::string& name)
{
    SCOPED_TRACE(name);
    // The kinds must match first. The value is then compared through the getter for that kind, and
    // any kind not listed is compared by kind only.
    ASSERT_EQ(expected.GetKind(), actual.GetKind());
    switch (expected.GetKind())
    {
    case Variant::Kind::Float:
        EXPECT_EQ(expected.GetFloat(), actual.GetFloat());
        break;
    case Variant::Kind::String:
        EXPECT_EQ(expected.GetString(), actual.GetString());
        break;
    case Variant::Kind::Vector2:
        EXPECT_EQ(expected.GetVector2(), actual.GetVector2());
        break;
    case Variant::Kind::Vector3:
        EXPECT_EQ(expected.GetVector3(), actual.GetVector3());
        break;
    case Variant::Kind::Uint32:
        EXPECT_EQ(expected.GetUint32(), actual.GetUint32());
        break;
    case Variant::Kind::Rect:
        EXPECT_EQ(expected.GetRect(), actual.GetRect());
        break;
    case Variant::Kind::Int32:
        EXPECT_EQ(expected.GetInt32(), actual.GetInt32());
        break;
    default:
        break;
    }
}

struct NamedValue
{
    std::string name;
    Variant value;
};

// One variable of every kind the file holds.
std::vector<NamedValue> EveryKind()
{
    // The string carries an embedded NUL and a 0xFF byte, and its length is given so nothing is
    // cut at the NUL. The other values include negatives, a large float and the largest uint32.
    return {
        {"f", Variant(0.5f)},
        {"text", Variant(std::string("h\0llo|\xff", 7))},
        {"v2", Variant(Vector2(-1.5f, 3e9f))},
        {"v3", Variant(Vector3(1, -2, 3.25f))},
        {"u", Variant(uint32_t(0xFFFFFFFFu))},
        {"r", Variant(Rect(1, 2, -3, 4.5f))},
        {"i", Variant(int32_t(-123456))},
    };
}

// Offsets at which each record (and finally the end value) starts.
std::vector<size_t> RecordStarts(const Bytes& file)
{
    std::vector<size_t> starts;
    // Records start after the 4-byte version.
    size_t at = 4;
    while (at + 4 <= file.size())
    {
        starts.push_back(at);
        const uint32_t kind = GetU32(file, at);
        if (kind == 0)
            break;
        // Skips the kind and name-length words and the name.
        at += 8 + GetU32(file, at + 4);
        // Kind 2 carries its own length word before its bytes. Every other kind has a fixed
        // payload size from Variant::PayloadSize.
        at += kind == 2 ? 4 + GetU32(file, at) : Variant::PayloadSize(kind);
    }
    // The list ends with the offset of the kind 0 word, so a file with n records gives n + 1
    // starts.
    return starts;
}

// Each test gets a fresh temporary directory and a log capture, and path points to save.dat inside
// that directory.
class VariantDBFileTest : public ::testing::Test
{
protected:
    TempDir dir;
    LogCapture log;
    std::string path = dir.Path("save.dat");
};

}  // namespace

TEST_F(VariantDBFileTest, MusicVolumeIsWrittenByteForByte)
{
    VariantDB db;
    db.GetOrCreateVariable("music_vol")->Assign(0.5f);
    ASSERT_TRUE(db.Save(path, false));
    // The expected bytes are version 1, kind 1, name length 9, the nine name bytes, 0.5f as 00 00
    // 00 3F, and then the kind 0 end word.
    const Bytes expected = {1,   0,   0,   0,   1,   0,   0,    0,    9,    0,    0, 0, 'm', 'u', 's',
                            'i', 'c', '_', 'v', 'o', 'l', 0x00, 0x00, 0x00, 0x3F, 0, 0, 0,   0};
    EXPECT_EQ(ReadFileBytes(path), expected);
    // The temporary file must be gone once the rename has replaced save.dat.
    EXPECT_FALSE(FileExists(path + ".tmp"));
}

TEST_F(VariantDBFileTest, EverySavedKindRoundTrips)
{
    VariantDB saved;
    for (const NamedValue& nv : EveryKind())
        *saved.GetOrCreateVariable(nv.name) = nv.value;
    ASSERT_TRUE(saved.Save(path, false));

    VariantDB loaded;
    // Loading replaces the kind of existing variables too.
    for (const NamedValue& nv : EveryKind())
        loaded.GetOrCreateVariable(nv.name)->Assign(int32_t(-1));
    // f was an int32 a moment ago and is now a string, so loading must switch it back to a float.
    loaded.GetOrCreateVariable("f")->Assign(std::string("was a string"));
    bool existed = false;
    // existed reports that the file was present.
    ASSERT_TRUE(loaded.Load(path, &existed, false));
    EXPECT_TRUE(existed);
    for (const NamedValue& nv : EveryKind())
        ExpectSameValue(nv.value, *loaded.FindVariable(nv.name), nv.name);
}

TEST_F(VariantDBFileTest, ValuesWithoutPayloadAreLeftOutWithAWarning)
{
    VariantDB db;
    // A variable never assigned, a null Entity pointer and an empty string have nothing to save.
    // Each is skipped with one warning, which leaves only the version and end words.
    db.GetOrCreateVariable("none");
    db.GetOrCreateVariable("ent")->Assign(static_cast<Entity*>(nullptr));
    db.GetOrCreateVariable("empty")->Assign(std::string());
    ASSERT_TRUE(db.Save(path, false));
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(log.Count("Warning: Not going to save variant"), 3u);
    EXPECT_TRUE(log.Contains("Warning: Not going to save variant none because it was never actually set a value"));

    VariantDB reloaded;
    ASSERT_TRUE(reloaded.Load(path, nullptr, false));
    // Nothing was saved for the empty string, so a fresh store does not gain that variable.
    EXPECT_EQ(reloaded.FindVariable("empty"), nullptr);
}

TEST_F(VariantDBFileTest, LoadFiresEachListenerOnce)
{
    VariantDB saved;
    saved.GetOrCreateVariable("s")->Assign(std::string("abc"));
    saved.GetOrCreateVariable("r")->Assign(Rect(1, 2, 3, 4));
    saved.GetOrCreateVariable("f")->Assign(2.0f);
    ASSERT_TRUE(saved.Save(path, false));

    VariantDB db;
    int fired = 0;
    for (const char* name : {"s", "r", "f"})
        db.GetOrCreateVariable(name, Variant(uint32_t(7)))->ChangeSignal().Connect([&fired](Variant*) { fired++; });
    ASSERT_TRUE(db.Load(path, nullptr, false));
    EXPECT_EQ(fired, 3);
}

TEST_F(VariantDBFileTest, LoadOutcomes)
{
    Bytes record;  // Float "a" = 1
    PutU32(record, 1);
    PutText(record, "a");
    PutF32(record, 1.0f);
    // Kind 6 with a zero value word is a form Load rejects.
    Bytes unknown;  // kind 6 cannot be stored
    PutU32(unknown, 6);
    PutText(unknown, "b");
    PutU32(unknown, 0);
    Bytes kind99 = unknown;
    // Changes only the low byte of the copied kind word, which makes the kind 99.
    kind99[0] = 99;

    struct Case
    {
        const char* label;
        Bytes file;
        bool result;
        bool movedAside;
        bool loadedA;
        const char* logLine;
    };
    Bytes version2 = {2, 0, 0, 0};
    Bytes noEnd = {1, 0, 0, 0};
    noEnd.insert(noEnd.end(), record.begin(), record.end());
    Bytes withUnknown = noEnd;
    withUnknown.insert(withUnknown.end(), unknown.begin(), unknown.end());
    Bytes with99 = noEnd;
    with99.insert(with99.end(), kind99.begin(), kind99.end());
    with99.insert(with99.end(), record.begin(), record.end());
    // The columns are label, file bytes, Load result, whether save.dat was moved to .damaged,
    // whether record a loaded, and an expected log line. A file with no end word still loads
    // cleanly, and an unknown kind fails but keeps a, which came first.
    const std::vector<Case> cases = {
        {"wrong version", version2, false, true, false, "save.dat - unexpected version. Moved to "},
        {"empty file", {}, false, true, false, "save.dat - unexpected version. Moved to "},
        {"no end value", noEnd, true, false, true, nullptr},
        {"unknown kind keeps earlier records", withUnknown, false, true, true, "save.dat - unknown var type"},
        {"kind 99 keeps the file aside", with99, false, true, true, "save.dat - damaged file. Moved to "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        log.Clear();
        // Removes any .damaged file left by the previous row, so the byte check reads this row's
        // file.
        std::remove((path + ".damaged").c_str());
        EXPECT_TRUE(WriteFileText(path, c.file));
        VariantDB db;
        bool existed = false;
        EXPECT_EQ(db.Load(path, &existed, false), c.result);
        // existed is true even when the file is then rejected.
        EXPECT_TRUE(existed);
        EXPECT_EQ(FileExists(path), !c.movedAside);
        if (c.movedAside)
        {
            EXPECT_EQ(ReadFileBytes(path + ".damaged"), c.file);
        }
        EXPECT_EQ(db.FindVariable("a") != nullptr, c.loadedA);
        if (c.logLine)
        {
            EXPECT_TRUE(log.Contains(c.logLine)) << log.Output();
        }
    }

    // A missing file is not an error. Load succeeds, reports existed as false and adds nothing.
    std::remove(path.c_str());
    VariantDB db;
    bool existed = true;
    EXPECT_TRUE(db.Load(path, &existed, false));
    EXPECT_FALSE(existed);
    EXPECT_EQ(db.GetVariableCount(), 0u);
}

// A file cut at any byte loads safely: the whole records before the cut load; a cut inside a record (or the
// version) moves the file aside with its bytes.
TEST_F(VariantDBFileTest, FileCutAtEveryOffsetLoadsSafely)
{
    VariantDB saved;
    for (const NamedValue& nv : EveryKind())
        *saved.GetOrCreateVariable(nv.name) = nv.value;
    ASSERT_TRUE(saved.Save(path, false));
    const Bytes whole = ReadFileBytes(path);
    const std::vector<size_t> starts = RecordStarts(whole);
    // The expected count is the seven records plus the end word.
    ASSERT_EQ(starts.size(), EveryKind().size() + 1);

    for (size_t cut = 0; cut < whole.size(); cut++)
    {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        std::remove((path + ".damaged").c_str());
        const Bytes cutFile(whole.begin(), whole.begin() + cut);
        EXPECT_TRUE(WriteFileText(path, cutFile));
        VariantDB db;
        for (const NamedValue& nv : EveryKind())
            db.GetOrCreateVariable(nv.name)->Assign(int32_t(-1));

        // Whole records, then less than a kind word: the file simply ends there.
        bool atBoundary = false;
        // A cut is clean when it falls within the first four bytes of a record start, meaning
        // whole records are followed by at most three bytes of the next kind word. Cuts 0 to 3 lie
        // inside the version and are never clean. For example, a cut at starts[1] + 2 loads the
        // first record and returns true.
        for (size_t i = 0; i < starts.size(); i++)
            atBoundary = atBoundary || (cut >= starts[i] && cut < starts[i] + 4);
        const bool result = db.Load(path, nullptr, false);
        EXPECT_EQ(result, atBoundary);
        EXPECT_EQ(FileExists(path), atBoundary);
        if (!atBoundary)
        {
            EXPECT_EQ(ReadFileBytes(path + ".damaged"), cutFile);
        }
        std::vector<std::string> loadedNames;
        // Records whose next start lies at or before the cut are whole and must load, even when
        // Load then fails. Each name is read from the bytes after the record's two words.
        for (size_t i = 0; i + 1 < starts.size() && starts[i + 1] <= cut; i++)
            loadedNames.emplace_back(whole.begin() + starts[i] + 8,
                                     whole.begin() + starts[i] + 8 + GetU32(whole, starts[i] + 4));
        for (const NamedValue& nv : EveryKind())
        {
            const bool loaded = std::find(loadedNames.begin(), loadedNames.end(), nv.name) != loadedNames.end();
            // Variables with no whole record keep the -1 they were given.
            ExpectSameValue(loaded ? nv.value : Variant(int32_t(-1)), *db.FindVariable(nv.name), nv.name);
        }
    }
}

// A save file cut inside its second record: the first record loads, the old bytes wait in "save.dat.damaged"
// (replacing an older one), the log says so, and the next save writes a whole file that loads completely.
TEST_F(VariantDBFileTest, DamagedFileLosesAsLittleAsPossible)
{
    VariantDB saved;
    *saved.GetOrCreateVariable("a") = Variant(uint32_t(11));
    *saved.GetOrCreateVariable("b") = Variant(uint32_t(22));
    *saved.GetOrCreateVariable("c") = Variant(uint32_t(33));
    ASSERT_TRUE(saved.Save(path, false));
    const Bytes whole = ReadFileBytes(path);
    const std::vector<size_t> starts = RecordStarts(whole);
    // The expected count is the three records plus the end word.
    ASSERT_EQ(starts.size(), 4u);
    // Records are "kind, name length, name, value"; the names are one letter.
    const std::string first(1, char(whole[starts[0] + 8]));
    const std::string second(1, char(whole[starts[1] + 8]));
    // The cut falls three bytes short of the third record's start, inside the second record's
    // 4-byte uint32 value, so only the first record loads.
    const Bytes cutFile(whole.begin(), whole.begin() + starts[2] - 3);
    EXPECT_TRUE(WriteFileText(path, cutFile));
    // An older .damaged file that the move must replace.
    EXPECT_TRUE(WriteFileText(path + ".damaged", Bytes{'o', 'l', 'd'}));

    VariantDB db;
    EXPECT_FALSE(db.Load(path, nullptr, false));
    ASSERT_NE(db.FindVariable(first), nullptr);
    EXPECT_EQ(db.FindVariable(first)->GetUint32(), saved.FindVariable(first)->GetUint32());
    EXPECT_EQ(db.GetVariableCount(), 1u);
    EXPECT_EQ(db.FindVariable(second), nullptr);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), cutFile);
    EXPECT_TRUE(log.Contains("save.dat - damaged file. Moved to " + path + ".damaged")) << log.Output();

    *db.GetOrCreateVariable("d") = Variant(int32_t(-4));
    // The store holds the first record and d, and the save writes a whole file that loads with
    // both and nothing else.
    ASSERT_TRUE(db.Save(path, false));
    VariantDB reloaded;
    EXPECT_TRUE(reloaded.Load(path, nullptr, false));
    EXPECT_EQ(reloaded.FindVariable(first)->GetUint32(), saved.FindVariable(first)->GetUint32());
    EXPECT_EQ(reloaded.FindVariable("d")->GetInt32(), -4);
    EXPECT_EQ(reloaded.GetVariableCount(), 2u);
}

TEST_F(VariantDBFileTest, HugeAndNegativeLengths)
{
    struct Case
    {
        const char* label;
        int32_t nameLength;
        int32_t textLength;
        bool result;
    };
    // Each file holds one kind 2 record with the given name and text lengths, then a kind 0 word.
    // Negative lengths are written as their uint32 bit pattern, so -5 becomes a length near 4
    // billion. A text length of 8 asks for one byte more than the seven left after the length
    // word: three text bytes and the end word.
    const std::vector<Case> cases = {
        {"huge name length", 0x7FFFFFFF, 3, false},
        {"name length one past the end", 40, 3, false},
        {"huge text length", 1, 0x7FFFFFFF, false},
        {"text length one past the end", 1, 8, false},
        {"negative name length", -5, 3, false},
        {"negative text length", 1, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Bytes file = {1, 0, 0, 0};
        PutU32(file, 2);
        PutU32(file, static_cast<uint32_t>(c.nameLength));
        if (c.nameLength > 0)
            file.push_back('n');
        PutU32(file, static_cast<uint32_t>(c.textLength));
        if (c.textLength > 0)
            file.insert(file.end(), {'x', 'y', 'z'});
        PutU32(file, 0);
        EXPECT_TRUE(WriteFileText(path, file));

        VariantDB db;
        db.GetOrCreateVariable("n")->Assign(std::string("default"));
        EXPECT_EQ(db.Load(path, nullptr, false), c.result);
        if (!c.result)
        {
            // A rejected record changes nothing, so n keeps its earlier value.
            EXPECT_EQ(db.FindVariable("n")->GetString(), "default");
            EXPECT_FALSE(FileExists(path));
            EXPECT_EQ(ReadFileBytes(path + ".damaged"), file);
            EXPECT_TRUE(log.Contains("save.dat - damaged file. Moved to"));
        }
    }

    // The forms that load: an empty name (length 0) holds "xyz"; "n" holds the empty text.
    Bytes file = {1, 0, 0, 0};
    PutU32(file, 2);
    // A zero name length makes this record's name the empty string.
    PutU32(file, 0);
    PutText(file, "xyz");
    PutU32(file, 2);
    PutText(file, "n");
    // A zero text length for n. The file then ends without a kind 0 word, which Load accepts.
    PutU32(file, 0);
    EXPECT_TRUE(WriteFileText(path, file));
    VariantDB db;
    db.GetOrCreateVariable("n")->Assign(std::string("default"));
    ASSERT_TRUE(db.Load(path, nullptr, false));
    EXPECT_EQ(db.FindVariable("")->GetString(), "xyz");
    EXPECT_EQ(db.FindVariable("n")->GetKind(), Variant::Kind::String);
    EXPECT_EQ(db.FindVariable("n")->GetString(), "");
}

TEST_F(VariantDBFileTest, FailedSaveKeepsTheOldFile)
{
    VariantDB db;
    db.GetOrCreateVariable("music_vol")->Assign(0.5f);
    ASSERT_TRUE(db.Save(path, false));
    const Bytes old = ReadFileBytes(path);
    // A 4096-character value makes the next file far larger than the 100-byte limit used below.
    db.GetOrCreateVariable("name")->Assign(std::string(4096, 'x'));

    {  // The rename that would replace the file fails.
        // The flag is set only around this one Save, so no other file operation fails.
        g_failRename = true;
        const bool saved = db.Save(path, false);
        g_failRename = false;
        EXPECT_FALSE(saved);
    }
    EXPECT_TRUE(log.Contains("ERROR: Unable to save data"));
    // The log line gives the path and the strerror text for EIO.
    EXPECT_TRUE(log.HasLine("Cannot write " + path + ": Input/output error"));
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_FALSE(FileExists(path + ".tmp"));

    {  // Writing the temporary file fails part way (the file size limit stops it).
        log.Clear();
        struct rlimit previous;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending
        // the process.
        void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = previous;
        limited.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool saved = db.Save(path, false);
        // The limit and the handler are restored before any check, so later writes are not capped.
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved);
    }
    EXPECT_TRUE(log.Contains("ERROR: Unable to save data"));
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_FALSE(FileExists(path + ".tmp"));

    log.Clear();
    // A path inside a missing directory fails, and the log gives the ENOENT text.
    EXPECT_FALSE(db.Save(dir.Path("missing/save.dat"), false));
    EXPECT_TRUE(log.Contains("ERROR: Unable to save data"));
    EXPECT_TRUE(log.HasLine("Cannot write " + dir.Path("missing/save.dat") + ": No such file or directory"));
}

// The game keeps its password out of the readable file through a per-key transform.
TEST_F(VariantDBFileTest, FileTransformKeepsAValueOutOfTheReadableFile)
{
    // The scramble XORs each byte with 0x5A and adds an x: prefix. The unscramble drops the two
    // prefix characters and XORs again, which restores the bytes because XOR with the same value
    // undoes itself.
    auto scramble = [](const Variant& v) {
        std::string s = v.GetString();
        for (char& c : s)
            c = static_cast<char>(c ^ 0x5A);
        return Variant("x:" + s);
    };
    auto unscramble = [](const Variant& v) {
        std::string s = v.GetString().substr(2);
        for (char& c : s)
            c = static_cast<char>(c ^ 0x5A);
        return Variant(s);
    };
    VariantDB db;
    db.SetFileTransform("secret", scramble, unscramble);
    db.GetOrCreateVariable("secret")->Assign(std::string("hunter2"));
    db.GetOrCreateVariable("name")->Assign(std::string("hunter2-visible"));
    ASSERT_TRUE(db.Save(path, false));
    // Save applies the transform only to what it writes to the file, and the stored value stays
    // plain.
    EXPECT_EQ(db.FindVariable("secret")->GetString(), "hunter2");

    const Bytes file = ReadFileBytes(path);
    const std::string text(file.begin(), file.end());
    // find equals rfind only when hunter2 occurs once, inside hunter2-visible.
    EXPECT_EQ(text.find("hunter2"), text.rfind("hunter2"));  // only the visible one

    VariantDB loaded;
    // The loading store needs the same transform to turn the file form back.
    loaded.SetFileTransform("secret", scramble, unscramble);
    ASSERT_TRUE(loaded.Load(path, nullptr, false));
    EXPECT_EQ(loaded.FindVariable("secret")->GetString(), "hunter2");
    EXPECT_EQ(loaded.FindVariable("name")->GetString(), "hunter2-visible");

    // A transform that gives the empty text leaves the variable out of the file, and its name out of the log.
    db.SetFileTransform(
        "secret", [](const Variant&) { return Variant(std::string()); }, nullptr);
    // unset still gets the usual warning, while the transformed secret is dropped without one.
    db.GetOrCreateVariable("unset");
    log.Clear();
    ASSERT_TRUE(db.Save(path, false));
    const Bytes without = ReadFileBytes(path);
    EXPECT_EQ(std::string(without.begin(), without.end()).find("secret"), std::string::npos);
    EXPECT_FALSE(log.Contains("secret"));
    EXPECT_TRUE(log.HasLine("Warning: Not going to save variant unset because it was never actually set a value"));
}

TEST(VariantDBStore, LookupsAndFunctions)
{
    VariantDB db;
    EXPECT_EQ(db.FindVariable("x"), nullptr);
    Variant* x = db.GetOrCreateVariable("x");
    EXPECT_TRUE(x->IsNone());
    x->Assign(uint32_t(7));
    // The default is used only on creation, so an existing variable keeps its kind and value.
    Variant* again = db.GetOrCreateVariable("x", Variant(5.0f));
    EXPECT_EQ(again, x);
    EXPECT_EQ(again->GetKind(), Variant::Kind::Uint32);
    EXPECT_EQ(again->GetUint32(), 7u);
    // Lookups are case-sensitive, so X is a new variable that takes the default.
    EXPECT_EQ(db.GetOrCreateVariable("X", Variant(5.0f))->GetFloat(), 5.0f);  // case-sensitive

    // Pointers stay put while the table grows.
    for (int i = 0; i < 1000; i++)
        db.GetOrCreateVariable("v" + std::to_string(i));
    // The pointer taken before the 1000 inserts still points at x.
    EXPECT_EQ(db.FindVariable("x"), x);

    // Calling a missing function does nothing and does not create it.
    db.CallFunctionIfPresent("nobody", nullptr);
    EXPECT_EQ(db.FindFunction("nobody"), nullptr);
    (*db.GetOrCreateFunction("empty"))(nullptr);

    std::vector<int> order;
    // Function signals follow the same order: group 1 first, then the ungrouped handlers in
    // connection order.
    FunctionSignal* f = db.GetOrCreateFunction("f");
    f->Connect([&order](VariantList*) { order.push_back(2); });
    f->Connect(1, [&order](VariantList*) { order.push_back(1); });
    f->Connect([&order](VariantList*) { order.push_back(3); });
    db.CallFunctionIfPresent("f", nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // Clears both the variables and the functions.
    db.DeleteAll();
    EXPECT_EQ(db.FindVariable("x"), nullptr);
    EXPECT_EQ(db.FindFunction("f"), nullptr);
}

TEST(VariantDBStore, DeletedByItsOwnFunctionWhileItRuns)
{
    VariantDB* db = new VariantDB();
    int later = 0;
    FunctionSignal* f = db->GetOrCreateFunction("OnDelete");
    // The handler is grouped so it runs first. It deletes the store that owns this signal, so the
    // ungrouped handler must be skipped.
    f->Connect(1, [&db](VariantList*) {
        delete db;
        db = nullptr;
    });
    f->Connect([&later](VariantList*) { later++; });
    VariantList list;
    // Kept aside because the handler sets db to null; the call goes through target.
    VariantDB* target = db;
    target->CallFunctionIfPresent("OnDelete", &list);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(later, 0);
}
