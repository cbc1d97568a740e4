#pragma once

// The back buffer of the current GL context, read once with glReadPixels: pixels to look up and a PNG to keep,
// so a failed colour check can be looked at.

#include <cstdint>
#include <string>

#include "tools/common/RasterImage.h"

class ScreenPicture
{
public:
    // Reads the width x height pixels at the bottom left of the back buffer.
    static ScreenPicture Read(int width, int height);

    // 0xRRGGBBFF of the pixel at (x, y), y downwards (the window's alpha is not shown); 0 outside the picture.
    uint32_t At(int x, int y) const;
    // A fingerprint of the whole picture, to the pixel: FNV-1a over its 0xRRGGBBFF words, row by row.
    uint64_t Fingerprint() const;
    // Writes the picture as a PNG, making missing folders.
    bool SavePng(const std::string& path, std::string* error) const;

private:
    RasterImage m_image;
};

// Where a test keeps its picture: <build folder>/pictures/<name>.png.
std::string TestPicturePath(const std::string& name);
