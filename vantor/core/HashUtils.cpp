#include "vantor/core/HashUtils.h"

#include "vantor/core/FileManager.h"

uint32_t ComputeStringHash(const void* data, int32_t length)
{
    if (!data)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t hash = 0x55555555;
    if (length == 0)
    {
        for (; *bytes; bytes++)
            hash = *bytes + ((hash << 5) | (hash >> 27));
        return hash;
    }
    for (int32_t i = 0; i < length; i++)
        hash = bytes[i] + ((hash << 5) | (hash >> 27));
    return hash;
}

uint32_t HashFileContents(const std::string& fileName)
{
    int32_t size = 0;
    uint8_t* data = FileManagerInstance()->LoadFile(fileName, &size, false, false);
    if (!data)
        return 0;
    // The buffer ends in a 0 byte, so an empty file hashes as the empty text.
    uint32_t hash = ComputeStringHash(data, size);
    delete[] data;
    return hash;
}
