#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "source/Server/ItemInfo.h"
#include "vantor/core/HashUtils.h"

// Compares the local copies of the item files with their hashes, in steps of a bounded number of bytes, so that
// large or many cached files cost many short frames instead of one long one. Takes the records as
// ItemFileList lists them and decides needsUpdate for each present file, in their order; a
// file that cannot be opened or read needs an update. At most one file is open, until it is hashed or the check
// is destroyed.
class ItemFileCheck
{
public:
    // A few milliseconds of hashing at the speed of an ordinary build.
    static constexpr size_t kBytesPerStep = 4 * 1024 * 1024;
    // What opening a file counts against a step, so that many small files are spread over frames too.
    static constexpr size_t kBytesPerFile = 64 * 1024;

    explicit ItemFileCheck(std::vector<DownloadRecord> records) : m_records(std::move(records)) {}

    // Goes on for at most maxBytes; true once every record is decided.
    bool Advance(size_t maxBytes);
    bool IsDone() const { return m_next >= m_records.size(); }
    // The records, with needsUpdate final once IsDone.
    const std::vector<DownloadRecord>& GetRecords() const { return m_records; }
    // The records once IsDone; the check holds none after.
    std::vector<DownloadRecord> TakeRecords() { return std::move(m_records); }
    // The local path of the file being read; empty when none is.
    std::string GetCurrentFile() const;

private:
    void Unreadable();
    void Decide(bool needsUpdate);

    std::vector<DownloadRecord> m_records;
    size_t m_next = 0;
    FileHashJob m_job;
};
