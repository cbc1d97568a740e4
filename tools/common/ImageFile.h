#pragma once

#include <string>

#include "tools/common/RasterImage.h"

// Reads a PNG (or any image stb_image knows) as RGBA, rows top first.
bool LoadImageFile(const std::string& path, RasterImage* out, std::string* error);
// Reads an image from memory as RGBA.
bool LoadImageMemory(const uint8_t* data, size_t size, RasterImage* out, std::string* error);
// Writes an RGB or RGBA image as PNG; creates missing parent directories.
bool SavePngFile(const std::string& path, const RasterImage& image, std::string* error);
