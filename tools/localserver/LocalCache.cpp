/*
 * Writes item files under a cache folder, making each parent folder with mkdir before opening the
 * file. The first failure stops the run, with an error that names the path and errno's text.
 */
#include "tools/localserver/LocalCache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace
{
// Makes every folder of the path up to its last "/".
bool MakeFoldersOf(const std::string& path, std::string* error)
{
    // The search starts at index 1, so the leading '/' of an absolute path does not yield an empty
    // folder name. The part after the last slash is the file, and no folder is made for it.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        const std::string folder = path.substr(0, slash);
        // A folder that already exists counts as made, so runs can be repeated.
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        {
            *error = folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
}  // namespace

bool PlaceItemFiles(const std::string& cacheDir, const std::vector<LocalItemFile>& files, std::string* error)
{
    // A slash is added only when missing. An empty cacheDir leaves the names relative to the
    // working directory.
    const std::string root = cacheDir.empty() || cacheDir.back() == '/' ? cacheDir : cacheDir + "/";
    for (const LocalItemFile& file : files)
    {
        const std::string path = root + file.name;
        if (!MakeFoldersOf(path, error))
            return false;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        out.close();
        // The check comes after close, so a failed open, write or flush all show up here.
        if (!out)
        {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
