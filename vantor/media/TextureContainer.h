#pragma once

#include <cstdint>
#include <vector>

// The .qvtex texture container (little-endian): a 100-byte header, then the mip levels back to back, each a
// 24-byte level header and its pixel rows, bottom row first.
constexpr int32_t kTextureContainerHeaderSize = 100;
constexpr int32_t kTextureLevelHeaderSize = 24;
// Largest texture side accepted from a file.
constexpr int32_t kTextureContainerMaxSide = 16384;

struct TextureContainerLevel
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t dataSize = 0;
    const uint8_t* data = nullptr;  // inside the parsed buffer
};

struct TextureContainer
{
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t format = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    bool hasAlpha = false;
    int32_t levelCount = 0;
    std::vector<TextureContainerLevel> levels;
};

bool IsTextureContainerData(const uint8_t* data, int32_t size);

// Bytes per pixel of the raw pixel formats (5121 with or without alpha, 32819); 0 for any other format.
int32_t TextureContainerBytesPerPixel(int32_t format, bool hasAlpha);

// Reads and checks the header and every level against the bytes present: power-of-two texture sides, an image
// that fits its texture, at least one level, level sides within the texture, a first level that holds the whole
// image, level data inside the buffer and, for the raw pixel formats, at least width x height x bytes per pixel.
// Logs the reason and returns false on any fault; never reads past size bytes.
bool ParseTextureContainer(const uint8_t* data, int32_t size, TextureContainer& out);
