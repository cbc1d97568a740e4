#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/RasterImage.h"

// The .qvtex texture container, little-endian:
//   header (100 bytes): "QVTXTR", 2 zero bytes, int32 texture height, int32 texture width, int32 pixel format,
//   int32 image height, int32 image width, uint8 has alpha, 3 zero bytes, int32 mip level count, 64 zero bytes;
//   then each level: int32 height, int32 width, int32 data size, 12 zero bytes, data (rows bottom first).
constexpr int32_t kQVTexHeaderSize = 100;
constexpr int32_t kQVTexLevelHeaderSize = 24;
constexpr int32_t kQVTexFormatUnsignedByte = 5121;        // 8 bits per channel, RGB or RGBA
constexpr int32_t kQVTexFormatUnsignedShort4444 = 32819;  // 16-bit RGBA 4-4-4-4
constexpr int32_t kQVTexMaxSide = 8192;

// One level exactly as stored: rows bottom first.
struct QVTexLevel
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;
};

// Writes a container from the given fields and levels as they are, with no checks (tests use it for
// unusual and damaged files).
std::vector<uint8_t> BuildQVTexContainer(int32_t textureWidth, int32_t textureHeight, int32_t pixelFormat,
                                         int32_t imageWidth, int32_t imageHeight, bool hasAlpha, int32_t mipCount,
                                         const std::vector<QVTexLevel>& levels);

int32_t NextPowerOfTwo(int32_t value);

// Places the image in the top-left corner (as seen on screen) of a texture with power-of-two sides; the padding
// is zero (transparent). Rows stay top first.
RasterImage PadToPowerOfTwo(const RasterImage& image);

// Halves an image (box filter; a side of 1 stays 1).
RasterImage HalveImage(const RasterImage& image);

// Flips rows top-first to bottom-first (the order the container stores).
std::vector<uint8_t> RowsBottomFirst(const RasterImage& image);

// Writes an image as a format 5121 container: RGB or RGBA by the image's channels, padded to power-of-two
// sides with the image in the top-left corner, and with `mipmaps` a complete chain down to 1 x 1.
bool BuildQVTex(const RasterImage& image, bool mipmaps, std::vector<uint8_t>* out, std::string* error);

// True when some pixel of an RGBA image has alpha below 255.
bool ImageUsesAlpha(const RasterImage& image);
// The image with 3 channels (alpha dropped) or 4 (alpha 255 added).
RasterImage ConvertChannels(const RasterImage& image, int32_t channels);
