#include "vantor/core/HashUtils.h"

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

uint32_t HashFileContents(const std::string& fileName)
{
    FILE* file = FileManagerInstance()->OpenFile(fileName, false);
    if (!file)
        return 0;
    StringHasher hasher;
    unsigned char block[kFileBlock];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
        hasher.Add(block, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        ReportError("Vantor FileManager says can't read %s", fileName.c_str());
        return 0;
    }
    return hasher.Value();
}
