#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "source/Server/ItemInfo.h"
#include "vantor/core/FileLookup.h"

class ItemInfoManager;

// The list of the files the items name, for the download step, built in steps of a bounded amount of work so that
// item data naming many files costs many short frames instead of one long one. For each item in id order: its
// texture ("game/" + textureFile) and then its extra file (as stored), each when it has a name and a hash; a name
// that could leave its folder is logged with the item's id and skipped. A record's local file is the cached copy
// when present, else the file under the program directory; a second record for the same local file is not made.
// Files are only looked for, not read: see DownloadRecord::needsUpdate. Each folder is listed at most once over the
// list's life.
class ItemFileList
{
public:
    // The work of one step: well under a millisecond at the speed of an ordinary build. The game takes steps for a
    // few milliseconds a frame (ConnectFlow).
    static constexpr size_t kWorkPerStep = 128;

    // Goes on for at most the work given (a unit per file an item may name, per file system query and per folder
    // entry read), taking what it does from `work`; true once every item of the table is listed. Takes the table
    // each time, so a table that changed size meanwhile is read only as far as it goes.
    bool Advance(const ItemInfoManager& items, size_t& work);
    bool IsDone() const { return m_done; }
    // The records, in item order; the list is empty after.
    std::vector<DownloadRecord> TakeRecords();

private:
    enum class Stage
    {
        Next,    // the next file an item may name
        Cached,  // looking for the cached copy
        Base,    // looking for the file under the program directory
    };

    // Sets up the file in slot m_slot of the item; false when there is none to list.
    bool TakeFile(const ItemInfo& item);
    // Goes on with the current file; false when the work ran out first.
    bool ListFile(size_t& work);
    // Found when the file is present and can be opened, as IsFilePresent says.
    FileLookup::Result LookFor(const std::string& path, size_t& work);
    void AddRecord(const std::string& localPath, bool present);
    void NextSlot();

    FileLookup m_lookup;
    // The local files of the records so far.
    std::unordered_set<std::string> m_seen;
    std::vector<DownloadRecord> m_records;
    int32_t m_item = 0;
    // 0 the texture, 1 the extra file.
    int m_slot = 0;
    Stage m_stage = Stage::Next;
    bool m_done = false;
    // The current file.
    std::string m_name;
    uint32_t m_hash = 0;
    std::string m_cachedPath;
    std::string m_programPath;
};
