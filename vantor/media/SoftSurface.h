#pragma once

#include <cstdint>

// An image in main memory. This build decodes nothing: it is only ever handed JPEG data, which it refuses,
// so it never holds pixels.
class SoftSurface
{
public:
    SoftSurface();
    virtual ~SoftSurface();

    // Refuses the data with two error lines and returns false.
    bool LoadFromMemory(const uint8_t* data, int32_t size);

    bool IsLoaded() const { return false; }
    int32_t GetWidth() const { return 0; }
    int32_t GetHeight() const { return 0; }
};

// True when the data starts with the JPEG marker bytes 0xFF 0xD8.
bool IsJpegData(const uint8_t* data, int32_t size);
