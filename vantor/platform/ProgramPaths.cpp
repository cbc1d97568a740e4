/*
 * Finds the executable's directory through /proc/self/exe and caches it after the first read; a
 * test override wins while it is non-empty. Also reads the working directory and checks write
 * access, and each directory it returns ends in '/'.
 */
#include "vantor/platform/ProgramPaths.h"

#include <unistd.h>

#include <cstdio>

namespace
{

std::string g_override;

std::string ReadExecutableDirectory()
{
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length, and a size of
    // sizeof(path) - 1 leaves a byte spare.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "./";
    std::string full(path, static_cast<size_t>(length));
    const size_t slash = full.rfind('/');
    if (slash == std::string::npos)
        return "./";
    // Keeps the slash, e.g. "/opt/game/run" gives "/opt/game/".
    return full.substr(0, slash + 1);
}

}  // namespace

std::string GetProgramDirectory()
{
    if (!g_override.empty())
        return g_override;
    // Read once; later calls get the cached text unless an override is set.
    static const std::string directory = ReadExecutableDirectory();
    return directory;
}

void SetProgramDirectoryOverride(const std::string& directory)
{
    g_override = directory;
    if (!g_override.empty() && g_override.back() != '/')
        g_override += '/';
}

std::string GetWorkingDirectory()
{
    char path[4096];
    if (getcwd(path, sizeof(path)) == nullptr)
        return "./";
    std::string directory(path);
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

bool IsDirectoryWritable(const std::string& directory)
{
    // An empty directory is checked as ".", the working directory.
    return access(directory.empty() ? "." : directory.c_str(), W_OK) == 0;
}
