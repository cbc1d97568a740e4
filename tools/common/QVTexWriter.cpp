/*
 * Turns a top-first RasterImage into a .qvtex container. BuildQVTex validates the image, pads it
 * to power-of-two sides, stores each level flipped bottom-first and, when mipmaps are asked for,
 * halves it repeatedly. BuildQVTexContainer then writes the header and the levels. The header
 * keeps both the padded texture size and the original image size, so a reader can locate the image
 * inside the texture. ImageUsesAlpha and ConvertChannels help a caller choose and produce RGB or
 * RGBA input.
 */
#include "tools/common/QVTexWriter.h"

#include <cstring>

#include "tools/common/ByteIO.h"

std::vector<uint8_t> BuildQVTexContainer(int32_t textureWidth, int32_t textureHeight, int32_t pixelFormat,
                                         int32_t imageWidth, int32_t imageHeight, bool hasAlpha, int32_t mipCount,
                                         const std::vector<QVTexLevel>& levels)
{
    std::vector<uint8_t> out;
    // Height comes before width here and in each level header; 6 + 2 + 5 * 4 + 1 + 3 + 4 + 64
    // gives the 100-byte header.
    PutBytes(out, "QVTXTR", 6);
    PutZeros(out, 2);
    PutI32(out, textureHeight);
    PutI32(out, textureWidth);
    PutI32(out, pixelFormat);
    PutI32(out, imageHeight);
    PutI32(out, imageWidth);
    PutU8(out, hasAlpha ? 1 : 0);
    PutZeros(out, 3);
    PutI32(out, mipCount);
    PutZeros(out, 64);
    for (const QVTexLevel& level : levels)
    {
        PutI32(out, level.height);
        PutI32(out, level.width);
        // The data size is taken from the vector itself, and the level header is three int32 plus
        // 12 zero bytes, 24 bytes in all.
        PutI32(out, static_cast<int32_t>(level.data.size()));
        PutZeros(out, 12);
        PutBytes(out, level.data.data(), level.data.size());
    }
    return out;
}

int32_t NextPowerOfTwo(int32_t value)
{
    int32_t result = 1;
    // Stops at 2^30 so the shift cannot overflow int32; 0 or less gives 1, 100 gives 128 and 128
    // stays 128.
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

RasterImage PadToPowerOfTwo(const RasterImage& image)
{
    // The padded image starts zero-filled, so only the original rows need copying and the rest
    // stays zero.
    RasterImage padded(NextPowerOfTwo(image.width), NextPowerOfTwo(image.height), image.channels);
    const size_t rowBytes = size_t(image.width) * image.channels;
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(padded.At(0, y), image.At(0, y), rowBytes);
    return padded;
}

RasterImage HalveImage(const RasterImage& image)
{
    // A side of 1 stays 1 and its index pair collapses to (0, 0), so a 4 x 1 image becomes 2 x 1
    // with each row averaged with itself; an odd side drops its last row or column, e.g. 5 becomes
    // 2.
    const int32_t w = image.width > 1 ? image.width / 2 : 1;
    const int32_t h = image.height > 1 ? image.height / 2 : 1;
    RasterImage half(w, h, image.channels);
    for (int32_t y = 0; y < h; ++y)
    {
        const int32_t y0 = image.height > 1 ? y * 2 : 0;
        const int32_t y1 = image.height > 1 ? y * 2 + 1 : 0;
        for (int32_t x = 0; x < w; ++x)
        {
            const int32_t x0 = image.width > 1 ? x * 2 : 0;
            const int32_t x1 = image.width > 1 ? x * 2 + 1 : 0;
            for (int32_t c = 0; c < image.channels; ++c)
            {
                const int sum = image.At(x0, y0)[c] + image.At(x1, y0)[c] + image.At(x0, y1)[c] + image.At(x1, y1)[c];
                // Adding 2 before dividing by 4 rounds to nearest, e.g. 1 + 2 + 2 + 2 = 7 gives 2
                // rather than 1.
                half.At(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

std::vector<uint8_t> RowsBottomFirst(const RasterImage& image)
{
    std::vector<uint8_t> rows(image.pixels.size());
    const size_t rowBytes = size_t(image.width) * image.channels;
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(rows.data() + size_t(image.height - 1 - y) * rowBytes, image.At(0, y), rowBytes);
    return rows;
}

bool BuildQVTex(const RasterImage& image, bool mipmaps, std::vector<uint8_t>* out, std::string* error)
{
    if (!image.IsValid() || image.width > kQVTexMaxSide || image.height > kQVTexMaxSide)
    {
        if (error)
            *error = "image must be RGB or RGBA with sides from 1 to " + std::to_string(kQVTexMaxSide);
        return false;
    }
    RasterImage level = PadToPowerOfTwo(image);
    const int32_t textureWidth = level.width;
    const int32_t textureHeight = level.height;
    std::vector<QVTexLevel> levels;
    for (;;)
    {
        QVTexLevel stored;
        stored.width = level.width;
        stored.height = level.height;
        stored.data = RowsBottomFirst(level);
        levels.push_back(std::move(stored));
        // Stops after the 1 x 1 level; a 256 x 64 texture with mipmaps gets 9 levels, its height
        // clamping at 1 once it reaches 1.
        if (!mipmaps || (level.width == 1 && level.height == 1))
            break;
        level = HalveImage(level);
    }
    *out = BuildQVTexContainer(textureWidth, textureHeight, kQVTexFormatUnsignedByte, image.width, image.height,
                               image.channels == 4, static_cast<int32_t>(levels.size()), levels);
    return true;
}

bool ImageUsesAlpha(const RasterImage& image)
{
    if (image.channels != 4)
        return false;
    // Index 3, 7, 11 and so on is each pixel's alpha; the scan returns at the first value below
    // 255.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255)
            return true;
    return false;
}

RasterImage ConvertChannels(const RasterImage& image, int32_t channels)
{
    if (channels == image.channels)
        return image;
    RasterImage converted(image.width, image.height, channels);
    const size_t count = size_t(image.width) * image.height;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* src = image.pixels.data() + i * image.channels;
        uint8_t* dst = converted.pixels.data() + i * channels;
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        if (channels == 4)
            dst[3] = image.channels == 4 ? src[3] : 255;
    }
    return converted;
}
