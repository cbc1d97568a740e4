/*
 * Maps a path name to an existing regular file: Find tries it as given, then with "/" for every
 * "\", then hands it to FindParts. FindParts walks the parts, remembers each folder it resolves in
 * m_places, and asks FindEntry to match a missing part ignoring case. FindEntry reads a folder's
 * entries into m_folders only as far as the name needs. Every query is paid through Spend, so a
 * Pending lookup can be asked again and resumes from both maps.
 */
#include "vantor/core/FileLookup.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "vantor/core/TextUtils.h"

namespace
{
namespace fs = std::filesystem;

// Takes one unit of work; false when none is left.
bool Spend(size_t& work)
{
    // At 0 nothing is spent and the caller returns Pending; kNoLimit is never decremented, so an
    // unlimited lookup never runs out.
    if (work == 0)
        return false;
    if (work != FileLookup::kNoLimit)
        work--;
    return true;
}

// fopen succeeds on directories here, so only regular files (or links to them) count as files.
bool IsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
}  // namespace

FileLookup::Result FileLookup::Find(const std::string& path, std::string& found, size_t& work)
{
    if (!Spend(work))
        return Result::Pending;
    if (IsRegularFile(path))
    {
        found = path;
        return Result::Found;
    }
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed != path)
    {
        if (!Spend(work))
            return Result::Pending;
        if (IsRegularFile(slashed))
        {
            found = slashed;
            return Result::Found;
        }
    }
    return FindParts(slashed, found, work);
}

FileLookup::Result FileLookup::FindParts(const std::string& slashed, std::string& found, size_t& work)
{
    const fs::path wanted(slashed);
    const fs::path relative = wanted.relative_path();
    fs::path resolved = wanted.root_path();
    // resolved holds the prefix as found on disk and wantedSoFar the same prefix as written; for
    // "Data/Tex/a.png" after two parts they might be "data/tex" and "Data/Tex".
    fs::path wantedSoFar = resolved;
    for (auto part = relative.begin(); part != relative.end(); ++part)
    {
        const bool last = std::next(part) == relative.end();
        wantedSoFar /= *part;
        // A folder on the way was found before.
        const auto known = last ? m_places.end() : m_places.find(wantedSoFar.string());
        if (known != m_places.end())
        {
            if (!known->second.exists)
                return Result::Missing;
            resolved = known->second.path;
            continue;
        }
        const std::string name = part->string();
        // A relative path starts with an empty resolved path, so the part alone is the candidate
        // and "." is the folder that gets listed.
        const fs::path candidate = resolved.empty() ? *part : resolved / *part;
        // Empty parts (from a trailing "/"), "." and ".." count as present without a query.
        bool exists = name.empty() || name == "." || name == "..";
        if (!exists)
        {
            if (!Spend(work))
                return Result::Pending;
            std::error_code ec;
            exists = fs::exists(candidate, ec);
        }
        if (exists)
        {
            resolved = candidate;
        }
        else
        {
            std::string entry;
            const Result result = FindEntry(resolved.empty() ? fs::path(".") : resolved, name, entry, work);
            if (result == Result::Pending)
                return result;
            if (result == Result::Missing)
            {
                // A missing folder is remembered, so later paths through it return Missing at once
                // without spending work.
                if (!last)
                    m_places[wantedSoFar.string()] = Place();
                return result;
            }
            resolved = resolved.empty() ? fs::path(entry) : resolved / entry;
        }
        if (!last)
            m_places[wantedSoFar.string()] = Place{true, resolved};
    }
    if (!Spend(work))
        return Result::Pending;
    if (!IsRegularFile(resolved))
        return Result::Missing;
    found = resolved.string();
    return Result::Found;
}

FileLookup::Result FileLookup::FindEntry(const fs::path& folder, const std::string& name, std::string& entry,
                                         size_t& work)
{
    Folder& listing = m_folders[folder.string()];
    const std::string lowerName = LowerCased(name);
    const auto seen = listing.byLowerName.find(lowerName);
    if (seen != listing.byLowerName.end())
    {
        entry = seen->second;
        return Result::Found;
    }
    std::error_code ec;
    if (!listing.opened)
    {
        if (!Spend(work))
            return Result::Pending;
        listing.opened = true;
        listing.next = fs::directory_iterator(folder, ec);
        // A folder that cannot be opened is marked complete, so every name in it is Missing.
        listing.complete = static_cast<bool>(ec);
    }
    while (!listing.complete && listing.next != fs::directory_iterator())
    {
        if (!Spend(work))
            return Result::Pending;
        const std::string entryName = listing.next->path().filename().string();
        // emplace keeps the first entry of each lower-cased name, so with "A.png" and "a.png" in
        // one folder, whichever the iterator yields first is the one matched.
        const auto added = listing.byLowerName.emplace(LowerCased(entryName), entryName);
        listing.next.increment(ec);
        if (ec)
            listing.complete = true;
        if (added.second && added.first->first == lowerName)
        {
            entry = entryName;
            return Result::Found;
        }
    }
    // Done with: the folder is closed.
    listing.complete = true;
    // Resetting the iterator releases the open directory; later names are answered from
    // byLowerName alone.
    listing.next = fs::directory_iterator();
    return Result::Missing;
}
