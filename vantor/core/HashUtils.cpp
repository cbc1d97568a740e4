/*
 * Computes a 32-bit rotate-and-add hash over bytes. StringHasher carries the running value across
 * pieces, and ComputeStringHash feeds it a single buffer. FileHashJob opens a file through the
 * file manager and records its size, then Step pushes blocks of at most 64 KiB through the hasher
 * until that size is reached. HashFileContents runs one job to the end in a single Step.
 */
#include "vantor/core/HashUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vantor/core/FileManager.h"
#include "vantor/core/Logging.h"

namespace
{
constexpr size_t kFileBlock = 64 * 1024;
}  // namespace

uint32_t ComputeStringHash(const void* data, int32_t length)
{
    if (!data)
        return 0;
    StringHasher hasher;
    // A negative length adds nothing, so it yields the start value 0x55555555.
    if (length == 0)
        hasher.Add(data, strlen(static_cast<const char*>(data)));
    else if (length > 0)
        hasher.Add(data, static_cast<size_t>(length));
    return hasher.Value();
}

void StringHasher::Add(const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t hash = m_hash;
    for (size_t i = 0; i < size; i++)
        hash = bytes[i] + ((hash << 5) | (hash >> 27));
    m_hash = hash;
}

void StringHasher::Reset() { m_hash = kStart; }

bool FileHashJob::Start(const std::string& fileName)
{
    Reset();
    m_file = FileManagerInstance()->OpenFile(fileName, false);
    // The size now: a file cut or grown while it is read is not the file that was opened.
    long size = -1;
    if (m_file && std::fseek(m_file, 0, SEEK_END) == 0)
        size = std::ftell(m_file);
    // A failed open leaves size at -1, so the short-circuit keeps fseek from ever seeing a null
    // file.
    if (size < 0 || std::fseek(m_file, 0, SEEK_SET) != 0)
    {
        Finish(State::Failed);
        return false;
    }
    m_size = static_cast<uint64_t>(size);
    m_state = State::Running;
    return true;
}

FileHashJob::State FileHashJob::Step(size_t maxBytes)
{
    if (m_state != State::Running)
        return m_state;
    unsigned char block[kFileBlock];
    size_t left = maxBytes;
    while (left > 0)
    {
        const size_t want = left < sizeof(block) ? left : sizeof(block);
        const size_t got = std::fread(block, 1, want, m_file);
        m_hasher.Add(block, got);
        m_bytesRead += got;
        left -= got;
        // More bytes than the size taken at Start means the file grew while it was read.
        if (m_bytesRead > m_size)
            Finish(State::Failed);
        else if (got < want)
            Finish(std::ferror(m_file) != 0 || m_bytesRead != m_size ? State::Failed : State::Done);
        if (m_state != State::Running)
            break;
    }
    return m_state;
}

void FileHashJob::Finish(State state)
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_state = state;
}

void FileHashJob::Reset()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_hasher.Reset();
    m_state = State::Idle;
    m_bytesRead = 0;
    m_size = 0;
}

uint32_t HashFileContents(const std::string& fileName)
{
    FileHashJob job;
    if (!job.Start(fileName))
        return 0;
    // SIZE_MAX makes one Step read the whole file; a failed Start returns 0 without a report.
    if (job.Step(SIZE_MAX) == FileHashJob::State::Failed)
    {
        ReportError("Vantor FileManager says can't read %s", fileName.c_str());
        return 0;
    }
    return job.GetHash();
}
