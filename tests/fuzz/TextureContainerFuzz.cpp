// The QVTXTR texture container: its header and level table, then the whole file loaded as the game loads its
// images, in every texture mode with atlas packing on (an image that fits a page is copied into one), so that
// every copy of its pixels meets the file's real size. There is no GL context: the GL calls do nothing, while
// every copy of the pixels runs.
#include <cstddef>
#include <cstdint>

#include "vantor/media/SurfaceAnim.h"
#include "vantor/media/TextureContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    TextureContainer container;
    if (!ParseTextureContainer(data, static_cast<int32_t>(size), container))
        return 0;
    for (int32_t mode : {Surface::TextureLinearRepeat, Surface::TextureLinearClamp, Surface::TextureNoOwnTexture,
                         Surface::TextureNearestClamp})
    {
        SurfaceAnim surface;
        surface.SetTextureMode(mode);
        surface.SetPackIntoAtlas();
        surface.LoadFromMemory(data, static_cast<int32_t>(size));
    }
    return 0;
}
