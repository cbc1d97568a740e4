/*
 * Tests a password vault that seals text with a key kept in a file and opens it again. Each test
 * builds vaults on key paths inside a fresh temporary folder, seals text with one vault and opens
 * it with that vault or another one. The checks cover the sealed form, the key file's permissions,
 * inputs that cannot be opened, damaged key files, and how the default key path is chosen from the
 * environment.
 */
#include "source/PasswordVault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace
{
// Gives only the permission bits of a path, so a 0600 file compares equal whatever its type bits
// are.
mode_t ModeOf(const std::string& path)
{
    struct stat st
    {};
    // If stat fails, st stays zeroed and the result is 0, which fails every mode check below.
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}
}  // namespace

TEST(PasswordVault, SealedTextHidesThePasswordAndOpensAgain)
{
    TempDir temp;
    const std::string dir = temp.Path();
    PasswordVault vault(dir + "/cfg/quillmoor/save.key");
    const std::string sealed = vault.Seal("hunter2 secret");
    // rfind with position 0 only matches at the start, so this checks that the sealed text begins
    // with "v1:".
    ASSERT_EQ(sealed.rfind("v1:", 0), 0u);
    EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
    EXPECT_EQ(vault.Open(sealed), "hunter2 secret");

    // A second vault on the same key file (the next run) opens it too; the file is private.
    PasswordVault nextRun(dir + "/cfg/quillmoor/save.key");
    EXPECT_EQ(nextRun.Open(sealed), "hunter2 secret");
    EXPECT_EQ(ModeOf(dir + "/cfg/quillmoor/save.key"), 0600u);
    EXPECT_EQ(ModeOf(dir + "/cfg/quillmoor"), 0700u);

    // The same text sealed twice differs (fresh nonce).
    EXPECT_NE(vault.Seal("hunter2 secret"), sealed);
}

TEST(PasswordVault, ValuesThatCannotBeOpenedGiveEmptyText)
{
    TempDir temp;
    const std::string dir = temp.Path();
    PasswordVault mine(dir + "/a/save.key");
    const std::string sealed = mine.Seal("pw");

    PasswordVault otherUser(dir + "/b/save.key");
    otherUser.Seal("x");  // has a key of its own
    PasswordVault noKey(dir + "/c/save.key");

    std::string tampered = sealed;
    // The third-from-last character is swapped between 'A' and 'B', so it always changes whatever
    // it was.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';

    EXPECT_EQ(otherUser.Open(sealed), "");
    EXPECT_EQ(noKey.Open(sealed), "");
    EXPECT_EQ(mine.Open(tampered), "");
    EXPECT_EQ(mine.Open("pw"), "");  // plain text from an older file
    EXPECT_EQ(mine.Open("v1:!!notbase64"), "");
    EXPECT_EQ(mine.Open("v1:"), "");
    EXPECT_EQ(mine.Seal(""), "");
}

TEST(PasswordVault, DamagedKeyFileIsMovedAsideAndTheNextPasswordKept)
{
    struct Case
    {
        const char* name;
        std::string bytes;  // written as the key file; "folder": the key "file" is a folder
    } cases[] = {
        {"5 bytes", "12345"},
        {"33 bytes", std::string(33, 'k')},
        {"empty", std::string()},
        {"unreadable (a folder)", "folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const std::string key = temp.Path() + "/save.key";
        // A folder at the key path cannot be read as a key file, yet the vault must still move it
        // aside.
        if (c.bytes == "folder")
            ASSERT_EQ(mkdir(key.c_str(), 0700), 0);
        else
            std::ofstream(key, std::ios::binary) << c.bytes;
        // Each case seals with one vault and opens with another, so the new key must reach the
        // disk.
        const std::string sealed = PasswordVault(key).Seal("typed this run");
        ASSERT_EQ(sealed.rfind("v1:", 0), 0u);
        EXPECT_EQ(PasswordVault(key).Open(sealed), "typed this run");  // the next run
        EXPECT_EQ(ModeOf(key), 0600u);
        struct stat aside
        {};
        ASSERT_EQ(stat((key + ".damaged").c_str(), &aside), 0);
        if (c.bytes != "folder")
        {
            std::ifstream in(key + ".damaged", std::ios::binary);
            // The file moved aside keeps the damaged bytes unchanged.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
        }
    }
}

TEST(PasswordVault, DefaultKeyFileFollowsXdgConfigHome)
{
    setenv("XDG_CONFIG_HOME", "/tmp/somewhere", 1);
    EXPECT_EQ(PasswordVault::DefaultKeyFilePath(), "/tmp/somewhere/quillmoor/save.key");
    // XDG_CONFIG_HOME is removed so that the path falls back to HOME.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PasswordVault::DefaultKeyFilePath(), "/home/player/.config/quillmoor/save.key");
}
