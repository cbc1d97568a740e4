// QVPACK containers, as the file manager unpacks them.
#include <cstddef>
#include <cstdint>

#include "vantor/core/FileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    int32_t unpackedSize = 0;
    delete[] UnpackQVPackBuffer(data, static_cast<int32_t>(size), &unpackedSize);
    return 0;
}
