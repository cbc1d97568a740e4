/*
 * Tests the platform service functions against the fake backend of the PlatformTest fixture, and
 * some file services against the real SdlBackend on a temporary directory. The ServicesTest
 * fixture sends debug output into the file-level logged vector for each test and puts the previous
 * sink back afterwards. Tests can therefore check both the backend calls recorded by Log and the
 * messages printed. The tests that install an SdlBackend themselves uninstall it with
 * InstallPlatformBackend(nullptr) before that object is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformServices.h"
#include "tests/platform/PlatformTestFixture.h"
#include "vantor/platform/SdlBackend.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace
{
using Strings = std::vector<std::string>;

// Shared by every ServicesTest, so the fixture constructor clears it and each test sees only its
// own output.
std::vector<std::string> logged;

// Drops writes that are a lone newline, so each entry holds one whole message and tests can
// compare lines and counts exactly.
void CaptureLog(const char* text)
{
    std::string line(text);
    if (line != "\n")
        logged.push_back(line);
}

class ServicesTest : public PlatformTest
{
protected:
    ServicesTest()
    {
        logged.clear();
        // The old sink is kept so the destructor can restore it; otherwise output after the test
        // would still go to CaptureLog.
        previousSink = SetDebugOutputSink(&CaptureLog);
    }
    ~ServicesTest() override { SetDebugOutputSink(previousSink); }
    DebugOutputSink previousSink = nullptr;
};

TEST_F(ServicesTest, FixedTextsAndNativeKeyboardText)
{
    // None of these values is arranged first; the keyboard text is simply whatever was last set.
    EXPECT_EQ(GetLocaleText(), "en_us");
    EXPECT_EQ(GetSaveDirectory(), "");
    EXPECT_EQ(GetCacheRootDirectory(), "");
    EXPECT_EQ(GetNativeKeyboardText(), "");
    SetNativeKeyboardText("abc");
    EXPECT_EQ(GetNativeKeyboardText(), "abc");
    // The clipboard read returns the fake backend's clipboard field as it stands.
    backend.clipboard = "copied";
    EXPECT_EQ(ReadClipboardText(), "copied");
}

TEST_F(ServicesTest, DeleteLocalFileReportsOnlyReadOnlyFiles)
{
    // Both deletes reach the backend. Only the first, AccessDenied with true passed, prints a
    // message, and that message starts with the file name.
    backend.deleteResult = DeleteFileResult::AccessDenied;
    DeleteLocalFile("save.dat", true);
    backend.deleteResult = DeleteFileResult::OtherFailure;
    DeleteLocalFile("missing.txt", false);
    EXPECT_EQ(Log({"DeleteFile"}), (Strings{"DeleteFile save.dat", "DeleteFile missing.txt"}));
    ASSERT_EQ(logged.size(), 1u);
    // rfind with position 0 tests only the prefix, so the rest of the message may change without
    // breaking the test.
    EXPECT_EQ(logged[0].rfind("save.dat is read only", 0), 0u);
}

TEST_F(ServicesTest, OpenWithShellShowsAnErrorOnlyWhenNothingOpensTheName)
{
    // Until openUrlResult is set false the open succeeds and no box is shown.
    OpenWithShell("https://example.org/");
    EXPECT_TRUE(backend.messageBoxes.empty());
    backend.openUrlResult = false;
    OpenWithShell("notes.xyz");
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].text,
              "Windows doesn't know how to open notes.xyz\n\nYou need to use file explorer and associate this file "
              "type with something first.");
    EXPECT_EQ(backend.messageBoxes[0].caption, "notes.xyz");
    EXPECT_EQ(backend.messageBoxes[0].icon, MessageBoxIcon::Error);
    // The logged line is the box caption, then ": ", then the box text.
    EXPECT_EQ(logged, (Strings{"notes.xyz: Windows doesn't know how to open notes.xyz\n\nYou need to use file "
                               "explorer and associate this file type with something first."}));
}

TEST_F(ServicesTest, VolumeSerialComesFromTheFirstSourceThatAnswers)
{
    // Before serialReadable is set, no source answers and the text is empty.
    EXPECT_EQ(GetVolumeSerialText(), "");
    // Sources are tried in index order. Index 0 is unreadable, so index 1 answers and index 2 is
    // never used. 4000000000 is above the largest signed 32-bit value, so the text must come from
    // an unsigned conversion.
    backend.serialReadable = {false, true, true};
    backend.serials = {1, 4000000000u, 3};
    EXPECT_EQ(GetVolumeSerialText(), "4000000000");
    backend.serialReadable = {false, false, false};
    EXPECT_EQ(GetVolumeSerialText(), "");
}

TEST_F(ServicesTest, MakeDirectoryResolvesRelativePathsAndFailsOnExistingOnes)
{
    // The empty path fails without a backend call: four attempts leave only three CreateDir
    // entries. The second "cache" still reaches the backend but returns false because the
    // directory now exists.
    EXPECT_FALSE(MakeDirectory(""));
    EXPECT_TRUE(MakeDirectory("cache"));
    EXPECT_FALSE(MakeDirectory("cache"));
    EXPECT_TRUE(MakeDirectory("/abs/dir"));
    EXPECT_EQ(Log({"CreateDir"}),
              (Strings{"CreateDir /fake/cwd/cache", "CreateDir /fake/cwd/cache", "CreateDir /abs/dir"}));
}

TEST_F(ServicesTest, MakeDirectoryPathCreatesEachLeadingPart)
{
    // Both slash kinds separate parts, and a trailing slash on the base is not doubled. The base
    // itself is never created, only each leading part of the second argument joined to it. An
    // empty base means the fake working directory /fake/cwd.
    MakeDirectoryPath("", "cache");
    MakeDirectoryPath("base\\root", "a\\b/c");
    MakeDirectoryPath("base/root/", "a/b");
    EXPECT_EQ(Log({"CreateDir"}), (Strings{"CreateDir /fake/cwd/cache", "CreateDir /fake/cwd/base/root/a",
                                           "CreateDir /fake/cwd/base/root/a/b", "CreateDir /fake/cwd/base/root/a/b/c",
                                           "CreateDir /fake/cwd/base/root/a", "CreateDir /fake/cwd/base/root/a/b"}));
}

TEST_F(ServicesTest, MakeDirectoryPathRefusesToClimbOutOfItsBase)
{
    // A ".." part refuses the whole call before any directory is made, even when earlier parts
    // would be fine. Each refused call prints one message.
    MakeDirectoryPath("", "cache/../../x/y");
    MakeDirectoryPath("cache/", "..");
    MakeDirectoryPath("", "..\\x");
    EXPECT_TRUE(Log({"CreateDir"}).empty());
    EXPECT_EQ(logged.size(), 3u);
}

// No backend is installed behind the program's back: using the platform without one stops at once, saying why.
TEST(PlatformBackendDeathTest, MissingBackendIsAClearError)
{
    // Cleared first so that a backend left installed earlier cannot keep the call alive.
    InstallPlatformBackend(nullptr);
    EXPECT_DEATH(ReadClipboardText(), "No platform backend installed");
}

TEST(SafeRelativeName, RejectsEverythingThatCouldLeaveItsFolder)
{
    // Accepted names use forward slashes between non-empty parts made of letters, digits, dots,
    // hyphens and underscores.
    for (const char* good : {"game/tiles_page1.qvtex", "a.b.c", "a.b-c_d", "audio/x/y.wav"})
        EXPECT_TRUE(IsSafeRelativeName(good)) << good;
    // Refused forms: empty, absolute, backslashes, a drive colon, "." or ".." parts, empty or
    // trailing parts, whitespace and control characters, and percent escapes.
    for (const char* bad : {"", "../x", "a/../../b", "game/../../x", "/etc/passwd", "a\\b", "a\\..\\b", "c:x",
                            "..", "x/..", "a//b", "./x", "x/.", "x/", "a b", "a\nb", "a\rb", "a\tb", "a%2Fb"})
        EXPECT_FALSE(IsSafeRelativeName(bad)) << bad;
    // The length-taking constructor keeps the embedded NUL, so the check must look past it.
    EXPECT_FALSE(IsSafeRelativeName(std::string("a\0b", 3)));
    // A name with bytes outside ASCII is refused.
    EXPECT_FALSE(IsSafeRelativeName("a\xc3\xa9"));
    // 255 characters is accepted and 256 is not, so 255 is the limit.
    EXPECT_TRUE(IsSafeRelativeName(std::string(255, 'x')));
    EXPECT_FALSE(IsSafeRelativeName(std::string(256, 'x')));
}

// The real backend's file services, on a private directory.
TEST(SdlBackendFiles, MakeDirectoryPathOnDisk)
{
    TempDir dir;
    SdlBackend sdl;
    InstallPlatformBackend(&sdl);
    // Creates one, one/two and one/two/three under the temporary directory.
    MakeDirectoryPath(dir.Path(), "one\\two/three");
    MakeDirectoryPath(dir.Path() + "/", "one/two");  // already there: no error
    // The climb out of "one" is refused, so "escaped" never appears next to it.
    MakeDirectoryPath(dir.Path() + "/one", "../escaped");
    EXPECT_TRUE(fs::is_directory(dir.Path() + "/one/two/three"));
    EXPECT_FALSE(fs::exists(dir.Path() + "/escaped"));
    // MakeDirectory reports false for a directory that already exists, and true for a new one.
    EXPECT_FALSE(MakeDirectory(dir.Path() + "/one"));
    EXPECT_TRUE(MakeDirectory(dir.Path() + "/four"));
    InstallPlatformBackend(nullptr);
}

TEST(SdlBackendFiles, DeleteFileResults)
{
    TempDir dir;
    SdlBackend sdl;
    std::string file = dir.Write("log.txt", "x");
    EXPECT_EQ(sdl.DeleteFile(file), DeleteFileResult::Ok);
    EXPECT_FALSE(fs::exists(file));
    // Deleting a file that is no longer there gives OtherFailure, not AccessDenied.
    EXPECT_EQ(sdl.DeleteFile(file), DeleteFileResult::OtherFailure);
}

TEST(SdlBackendFiles, DeviceSerialIsTheFirstEightHexDigits)
{
    TempDir dir;
    // Only the first eight hex digits count; the rest of the line is ignored.
    std::string good = dir.Write("machine-id", "0a1b2c3dffffffffffffffffffffffff\n");
    std::string shortId = dir.Write("short-id", "abc\n");
    std::string notHex = dir.Write("bad-id", "0a1b2c3g00000000\n");
    uint32_t serial = 0;

    // The two paths back sources 0 and 1. The first path does not exist, so source 0 fails; source
    // 2 has no file here and fails too.
    SdlBackend sdl(dir.Path() + "/none", good);
    EXPECT_FALSE(sdl.ReadDeviceSerial(0, serial));
    ASSERT_TRUE(sdl.ReadDeviceSerial(1, serial));
    EXPECT_EQ(serial, 0x0a1b2c3du);
    EXPECT_FALSE(sdl.ReadDeviceSerial(2, serial));

    // Both a line shorter than eight digits and a non-hex character within the first eight are
    // refused.
    SdlBackend damaged(shortId, notHex);
    EXPECT_FALSE(damaged.ReadDeviceSerial(0, serial));
    EXPECT_FALSE(damaged.ReadDeviceSerial(1, serial));

    // Uppercase hex is accepted. Source 0 fails on the short file, so GetVolumeSerialText falls
    // through to source 1. FFFFFFFF prints as the unsigned value 4294967295.
    SdlBackend upper(shortId, dir.Write("upper-id", "FFFFFFFF\n"));
    InstallPlatformBackend(&upper);
    EXPECT_EQ(GetVolumeSerialText(), "4294967295");
    InstallPlatformBackend(nullptr);
}
}  // namespace
