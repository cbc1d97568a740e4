/*
 * Works through the records in list order, keeping its place (m_next) and the open hash job across
 * calls to Advance, so a file too large for one budget resumes where it stopped. Each file is
 * charged kBytesPerFile for its opening, plus the bytes it actually hashes.
 */
#include "source/net/ItemFileCheck.h"

#include <algorithm>
#include <cstdint>

#include "vantor/core/Logging.h"

bool ItemFileCheck::Advance(size_t maxBytes)
{
    size_t left = maxBytes;
    while (!IsDone())
    {
        const DownloadRecord& record = m_records[m_next];
        // Missing when listed: fetched without a look.
        if (record.needsUpdate)
        {
            m_next++;
            continue;
        }
        // A job that is still running was started by an earlier call. Only a finished or reset job
        // means a new file is opened.
        if (m_job.GetState() != FileHashJob::State::Running)
        {
            if (left == 0)
                return false;
            left -= std::min(left, kBytesPerFile);
            if (!m_job.Start(record.localPath))
            {
                Unreadable();
                continue;
            }
        }
        const uint64_t before = m_job.GetBytesRead();
        const FileHashJob::State state = m_job.Step(left);
        const uint64_t read = m_job.GetBytesRead() - before;
        left -= static_cast<size_t>(std::min<uint64_t>(read, left));
        // The budget ran out partway through the file, so the next call steps the same job on.
        if (state == FileHashJob::State::Running)
            return false;
        if (state == FileHashJob::State::Failed)
        {
            Unreadable();
            continue;
        }
        Decide(m_job.GetHash() != record.hash);
    }
    return true;
}

std::string ItemFileCheck::GetCurrentFile() const
{
    return m_job.GetState() == FileHashJob::State::Running ? m_records[m_next].localPath : std::string();
}

void ItemFileCheck::Unreadable()
{
    // Gone since the listing, or a read error: a fresh copy is the way out either way.
    DebugLog("Item file %s could not be read for its check, fetching it again", m_records[m_next].localPath.c_str());
    Decide(true);
}

void ItemFileCheck::Decide(bool needsUpdate)
{
    m_records[m_next].needsUpdate = needsUpdate;
    // Resetting leaves the job not Running, so the next record starts a fresh one.
    m_job.Reset();
    m_next++;
}
