// Image data as a surface loads it (BMP, texture container), without a texture of its own, so no GL is needed.
#include <cstddef>
#include <cstdint>

#include "vantor/media/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    Surface surface;
    surface.SetTextureMode(Surface::TextureNoOwnTexture);
    surface.LoadFromMemory(data, static_cast<int32_t>(size));
    return 0;
}
