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
    m_state = m_file ? State::Running : State::Failed;
    return m_file != nullptr;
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
        if (got < want)
        {
            m_state = std::ferror(m_file) != 0 ? State::Failed : State::Done;
            std::fclose(m_file);
            m_file = nullptr;
            break;
        }
    }
    return m_state;
}

void FileHashJob::Reset()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_hasher.Reset();
    m_state = State::Idle;
    m_bytesRead = 0;
}

uint32_t HashFileContents(const std::string& fileName)
{
    FileHashJob job;
    if (!job.Start(fileName))
        return 0;
    if (job.Step(SIZE_MAX) == FileHashJob::State::Failed)
    {
        ReportError("Vantor FileManager says can't read %s", fileName.c_str());
        return 0;
    }
    return job.GetHash();
}
