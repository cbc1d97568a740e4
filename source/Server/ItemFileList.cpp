/*
 * Builds the download list in resumable steps. Advance walks each item's two slots. TakeFile picks
 * the slot's name, ListFile looks first for the cached copy and then for the program-directory
 * copy, and AddRecord makes one record per local path. The position (m_item, m_slot, m_stage)
 * survives between calls, so a step that runs out of work picks up the same file on the next
 * Advance.
 */
#include "source/Server/ItemFileList.h"

#include <cstdio>
#include <utility>

#include "source/CacheFolder.h"
#include "source/Server/ItemInfoManager.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformServices.h"

namespace
{
const char* const kTextureFolder = "game/";
}  // namespace

bool ItemFileList::Advance(const ItemInfoManager& items, size_t& work)
{
    // True only on the first call: the position is at the start and nothing has been reserved yet.
    if (m_item == 0 && m_slot == 0 && m_stage == Stage::Next && m_records.capacity() == 0)
    {
        // Mostly one file an item: no step moves all the records made so far.
        m_records.reserve(static_cast<size_t>(items.GetItemCount()));
        m_seen.reserve(static_cast<size_t>(items.GetItemCount()));
    }
    while (m_item < items.GetItemCount())
    {
        if (m_stage == Stage::Next)
        {
            // Work is checked only before a new file is taken; a file that is still being looked
            // up resumes without this charge.
            if (work == 0)
                return false;
            work--;
            // A slot with nothing to list still costs a unit, but it skips the lookups.
            if (!TakeFile(items.GetItem(m_item)))
            {
                NextSlot();
                continue;
            }
        }
        // On false, m_stage stays Cached or Base, so the next call resumes this lookup.
        if (!ListFile(work))
            return false;
        NextSlot();
    }
    // Also reached straight away for an empty table, or one that shrank below m_item.
    m_done = true;
    return true;
}

std::vector<DownloadRecord> ItemFileList::TakeRecords()
{
    std::vector<DownloadRecord> records = std::move(m_records);
    m_records.clear();
    return records;
}

bool ItemFileList::TakeFile(const ItemInfo& item)
{
    // Slot 0 is the texture and slot 1 the extra file.
    const std::string& file = m_slot == 0 ? item.textureFile : item.extraFile;
    const uint32_t hash = m_slot == 0 ? item.textureHash : item.extraFileHash;
    // A file with no name, or with a hash of 0, is not listed.
    if (file.empty() || hash == 0)
        return false;
    // Only the texture gets the folder prefix, so the safety check covers the full name.
    const std::string name = m_slot == 0 ? kTextureFolder + file : file;
    if (!IsSafeRelativeName(name))
    {
        DebugLog("Item %d names an unsafe file, skipping it", m_item);
        return false;
    }
    m_name = name;
    m_hash = hash;
    m_cachedPath = GetCachePath(name);
    m_stage = Stage::Cached;
    return true;
}

bool ItemFileList::ListFile(size_t& work)
{
    if (m_stage == Stage::Cached)
    {
        // A cached copy listed before was present then.
        if (m_seen.count(m_cachedPath) != 0)
            return true;
        // Pending means the lookup used up the work; the stage stays Cached.
        const FileLookup::Result cached = LookFor(m_cachedPath, work);
        if (cached == FileLookup::Result::Pending)
            return false;
        if (cached == FileLookup::Result::Found)
        {
            AddRecord(m_cachedPath, true);
            return true;
        }
        // Kept in m_programPath because the Base stage later resumes straight at the
        // program-directory lookup.
        m_programPath = GetProgramFilePath(m_name);
        if (m_seen.count(m_programPath) != 0)
            return true;
        m_stage = Stage::Base;
    }
    const FileLookup::Result base = LookFor(m_programPath, work);
    if (base == FileLookup::Result::Pending)
        return false;
    // The program-directory record is made even when the file is missing, and it is then flagged
    // for download.
    AddRecord(m_programPath, base == FileLookup::Result::Found);
    return true;
}

FileLookup::Result ItemFileList::LookFor(const std::string& path, size_t& work)
{
    std::string found;
    const FileLookup::Result result = m_lookup.Find(path, found, work);
    if (result != FileLookup::Result::Found)
        return result;
    // A path the lookup found still counts as Missing when it cannot be opened.
    FILE* file = std::fopen(found.c_str(), "rb");
    if (!file)
        return FileLookup::Result::Missing;
    std::fclose(file);
    return FileLookup::Result::Found;
}

void ItemFileList::AddRecord(const std::string& localPath, bool present)
{
    // For a path already recorded the earlier record stands, so itemId stays the first item that
    // named it.
    if (!m_seen.insert(localPath).second)
        return;
    DownloadRecord record;
    record.name = m_name;
    record.localPath = localPath;
    // A missing file needs fetching; a present one is compared with its hash later, across frames
    // (ItemFileCheck), since hashing every file here would hold up the list for as long as they take to read.
    record.needsUpdate = !present;
    record.hash = m_hash;
    record.itemId = m_item;
    m_records.push_back(std::move(record));
}

void ItemFileList::NextSlot()
{
    m_stage = Stage::Next;
    // Two slots per item: slot 1 of item 4 moves on to slot 0 of item 5.
    if (++m_slot > 1)
    {
        m_slot = 0;
        m_item++;
    }
}
