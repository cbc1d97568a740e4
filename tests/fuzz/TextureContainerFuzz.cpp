// The QVTXTR texture container header and its level table.
#include <cstddef>
#include <cstdint>

#include "vantor/media/TextureContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    TextureContainer container;
    ParseTextureContainer(data, static_cast<int32_t>(size), container);
    return 0;
}
