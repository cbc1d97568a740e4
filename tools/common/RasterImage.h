#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An 8-bit image in memory: rows top first, no padding, `channels` bytes per pixel (3 = RGB, 4 = RGBA).
struct RasterImage
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 4;
    std::vector<uint8_t> pixels;

    RasterImage() = default;
    RasterImage(int32_t w, int32_t h, int32_t c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}

    uint8_t* At(int32_t x, int32_t y) { return pixels.data() + (size_t(y) * width + x) * channels; }
    const uint8_t* At(int32_t x, int32_t y) const { return pixels.data() + (size_t(y) * width + x) * channels; }
    bool IsValid() const
    {
        return width > 0 && height > 0 && (channels == 3 || channels == 4) &&
               pixels.size() == size_t(width) * height * channels;
    }
};
