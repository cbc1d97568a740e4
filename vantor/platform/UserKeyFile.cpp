/*
 * Finds the current user's config folder and reads, sets aside or creates a fixed-size key file in
 * it through POSIX calls. The results fit together: a Damaged read can be moved aside to
 * "<path>.damaged", and a Missing file can then be made with CreateUserKeyFile. That function
 * builds any missing folders with mode 0700 and writes through a temporary name, so a reader sees
 * the whole key or no file.
 */
#include "vantor/platform/UserKeyFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// mkdir -p with the given mode for every folder it creates.
bool MakePrivateDirectories(const std::string& path)
{
    // Each '/' and the end of the path mark a prefix to create, in order. For "/a/b" that is "/a"
    // and then "/a/b"; starting at 1 skips the root.
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string part = path.substr(0, pos);
        // EEXIST counts as success, so a folder that already exists keeps its own mode.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
}  // namespace

std::string GetUserConfigDirectory(const std::string& appFolder)
{
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is taken; a relative one falls back to HOME.
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    {
        base = xdg;
    }
    else
    {
        const char* home = getenv("HOME");
        if (!home || !home[0])
        {
            // When HOME is unset or empty the passwd entry is used; with neither, the result is an
            // empty string.
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !home[0])
            return "";
        base = std::string(home) + "/.config";
    }
    // A base of "/home/u/.config/" becomes "/home/u/.config", so exactly one '/' precedes
    // appFolder.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/" + appFolder;
}

KeyFileRead ReadUserKeyFile(const std::string& path, size_t size, std::vector<unsigned char>& key)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyFileRead::Missing : KeyFileRead::Damaged;
    // One byte more than size: a longer file fills the extra byte and fails the size check without
    // being read to its end. With size 32 and a 40-byte file, got is 33 and the result is Damaged.
    std::vector<unsigned char> bytes(size + 1);
    size_t got = 0;
    bool failed = false;
    while (got < bytes.size())
    {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // Interrupted reads retry; any other error marks the read failed, and 0 is end of file.
        if (n < 0 && errno == EINTR)
            continue;
        failed = n < 0;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (failed || got != size)
        return KeyFileRead::Damaged;
    bytes.resize(size);
    // Swapped only on success, so every failure leaves the caller's vector as it was.
    key.swap(bytes);
    return KeyFileRead::Ok;
}

bool MoveUserKeyFileAside(const std::string& path)
{
    const std::string aside = path + ".damaged";
    // Removed first: rename cannot put a folder (a key "file" may be one) in place of a file, or the reverse.
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);
    return rename(path.c_str(), aside.c_str()) == 0;
}

bool CreateUserKeyFile(const std::string& path, const std::vector<unsigned char>& key)
{
    const size_t slash = path.rfind('/');
    // "." for a bare name and "/" for a file in the root; only a real parent folder is created.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (slash != std::string::npos && slash > 0 && !MakePrivateDirectories(folder))
        return false;
    // The pid keeps concurrent processes on separate temporaries. The unlink clears a leftover
    // one, which O_EXCL would otherwise refuse.
    const std::string temporary = path + ".new" + std::to_string(getpid());
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    while (done < key.size())
    {
        const ssize_t n = write(fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Synced before linking, so the final name never shows unwritten bytes.
    if (ok && fsync(fd) != 0)
        ok = false;
    if (close(fd) != 0)
        ok = false;
    // link never replaces: a key another run made meanwhile wins.
    if (ok && link(temporary.c_str(), path.c_str()) != 0)
        ok = false;
    // Removed on success too; the data stays reachable through the linked path.
    unlink(temporary.c_str());
    if (ok)
    {
        // Syncing the folder makes the new name durable; a failure here does not change the
        // result.
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0)
        {
            fsync(dir);
            close(dir);
        }
    }
    return ok;
}
