/*
 * Decodes image bytes to RGBA with stb_image and encodes RGB or RGBA images to PNG with
 * stb_image_write, both through memory. LoadImageFile reads the whole file with ReadFileBytes and
 * hands the bytes to LoadImageMemory. SavePngFile encodes into a vector through a write callback
 * and writes the file only after encoding succeeds, so a failed encode writes nothing. Errors go
 * to the optional string, and a load failure is prefixed with the path.
 */
#include "tools/common/ImageFile.h"

#include <cstring>
#include <limits>

#include "tools/common/ByteIO.h"

// Static definitions so that no other copy of stb in the same program can clash with these.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

bool LoadImageMemory(const uint8_t* data, size_t size, RasterImage* out, std::string* error)
{
    // stb takes the length as an int, so input larger than INT_MAX is refused along with empty
    // input, both with the same message.
    if (size == 0 || size > size_t(std::numeric_limits<int>::max()))
    {
        if (error)
            *error = "no image data";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The last argument asks stb for 4 channels whatever the file holds, so a grey or RGB file
    // still comes out as RGBA.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels)
    {
        if (error)
            *error = std::string("can't decode image: ") + stbi_failure_reason();
        return false;
    }
    out->width = width;
    out->height = height;
    out->channels = 4;
    // The byte count is computed in size_t, so width * height * 4 does not overflow int; the stb
    // buffer is copied and freed at once.
    out->pixels.assign(pixels, pixels + size_t(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const std::string& path, RasterImage* out, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes, error))
        return false;
    if (!LoadImageMemory(bytes.data(), bytes.size(), out, error))
    {
        if (error)
            *error = path + ": " + *error;
        return false;
    }
    return true;
}

namespace
{
// Write callback for stbi_write_png_to_func: stb may call it several times, and each chunk is
// appended to the vector passed as context.
void AppendToVector(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool SavePngFile(const std::string& path, const RasterImage& image, std::string* error)
{
    if (!image.IsValid())
    {
        if (error)
            *error = "invalid image";
        return false;
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendToVector, &png, image.width, image.height, image.channels, image.pixels.data(),
                                image.width * image.channels))
    {
        if (error)
            *error = "can't encode PNG";
        return false;
    }
    return WriteFileBytes(path, png, error);
}
