#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

// Finds files the way the file manager opens them. Data names were written for a file system that ignores case
// and accepts "\" as a separator: when the exact path is no regular file, "/" takes the place of every "\", and
// then each part of the path that is not there is matched ignoring case against its folder's entries (the first
// match in the folder's order).
//
// Everything read is kept for the lookup's life: each folder's entries are read at most once, as far as a name
// needed them, and each folder on the way is found once, so a lookup of many files in one folder costs one reading
// of it, not one per file. The work is counted, one unit per file system query and per folder entry read, so that a
// caller can spread many lookups over frames; what changes on disk meanwhile is not seen.
class FileLookup
{
public:
    enum class Result
    {
        Found,
        Missing,
        // The work given ran out first; asking again goes on from what was read.
        Pending,
    };
    static constexpr size_t kNoLimit = SIZE_MAX;
    // A lookup given at least this much work always gets further than the last time it was asked.
    static constexpr size_t kLeastWork = 4;

    // Looks for the regular file path names, taking the work it does from `work`; Found sets `found` to its path.
    Result Find(const std::string& path, std::string& found, size_t& work);

private:
    struct Folder
    {
        std::filesystem::directory_iterator next;
        bool opened = false;
        bool complete = false;
        // Entry names read so far, by their lower-cased name; the first of a name wins.
        std::unordered_map<std::string, std::string> byLowerName;
    };
    // A folder on the way of a path, as found: the path, or none.
    struct Place
    {
        bool exists = false;
        std::filesystem::path path;
    };

    // The entry of folder whose name equals name ignoring case.
    Result FindEntry(const std::filesystem::path& folder, const std::string& name, std::string& entry, size_t& work);
    Result FindParts(const std::string& slashed, std::string& found, size_t& work);

    std::unordered_map<std::string, Folder> m_folders;
    // By the wanted path of a folder on the way of a path.
    std::unordered_map<std::string, Place> m_places;
};
