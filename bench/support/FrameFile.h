#pragma once

// A recorded frame carried from one benchmark process to another through a file: the quads as GL received them,
// the pixels of every texture they sample, and the picture the frame left on the screen (to compare a replay
// with). Written and read by the same program, so the records go in the machine's own layout.

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "bench/support/GLFrameRecorder.h"

struct RecordedFrame
{
    int32_t width = 0, height = 0;  // of the screen
    std::vector<RecordedQuad> quads;
    std::vector<RecordedImage> images;
    std::vector<uint8_t> picture;  // RGBA rows from the bottom, as glReadPixels gives them
};

namespace FrameFile
{
static_assert(std::is_trivially_copyable<RecordedQuad>::value, "quads are written as their bytes");
constexpr uint32_t kMagic = 0x4D415246;  // "FRAM"
// Far above any frame a benchmark draws; a larger count means the file is not one of ours.
constexpr uint64_t kMaxQuads = uint64_t(1) << 24;
constexpr int32_t kMaxSide = 16384;

namespace detail
{
inline bool Put(std::FILE* file, const void* data, size_t bytes)
{
    return bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes;
}
template <typename T>
bool PutValue(std::FILE* file, const T& value)
{
    return Put(file, &value, sizeof(value));
}
inline bool Get(std::FILE* file, void* data, size_t bytes)
{
    return bytes == 0 || std::fread(data, 1, bytes, file) == bytes;
}
template <typename T>
bool GetValue(std::FILE* file, T& value)
{
    return Get(file, &value, sizeof(value));
}
inline bool SideOk(int32_t side) { return side > 0 && side <= kMaxSide; }
}  // namespace detail

inline bool Write(const char* path, const RecordedFrame& frame)
{
    using namespace detail;
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = PutValue(file, kMagic) && PutValue(file, frame.width) && PutValue(file, frame.height) &&
              PutValue(file, uint64_t(frame.quads.size())) &&
              Put(file, frame.quads.data(), frame.quads.size() * sizeof(RecordedQuad)) &&
              PutValue(file, uint64_t(frame.images.size()));
    for (const RecordedImage& image : frame.images)
        ok = ok && PutValue(file, image.texture) && PutValue(file, image.width) && PutValue(file, image.height) &&
             PutValue(file, uint8_t(image.linear ? 1 : 0)) && Put(file, image.pixels.data(), image.pixels.size());
    ok = ok && Put(file, frame.picture.data(), frame.picture.size());
    return std::fclose(file) == 0 && ok;
}

// False when the file is missing, short or not a frame file.
inline bool Read(const char* path, RecordedFrame& frame)
{
    using namespace detail;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    uint32_t magic = 0;
    uint64_t quads = 0, images = 0;
    bool ok = GetValue(file, magic) && magic == kMagic && GetValue(file, frame.width) &&
              GetValue(file, frame.height) && SideOk(frame.width) && SideOk(frame.height) &&
              GetValue(file, quads) && quads <= kMaxQuads;
    if (ok)
    {
        frame.quads.resize(size_t(quads));
        ok = Get(file, frame.quads.data(), frame.quads.size() * sizeof(RecordedQuad)) && GetValue(file, images) &&
             images <= quads + 1;
    }
    if (ok)
        frame.images.resize(size_t(images));
    for (RecordedImage& image : frame.images)
    {
        uint8_t linear = 0;
        ok = ok && GetValue(file, image.texture) && GetValue(file, image.width) && GetValue(file, image.height) &&
             SideOk(image.width) && SideOk(image.height) && GetValue(file, linear);
        if (!ok)
            break;
        image.linear = linear != 0;
        image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
        ok = Get(file, image.pixels.data(), image.pixels.size());
    }
    if (ok)
    {
        frame.picture.resize(size_t(frame.width) * size_t(frame.height) * 4);
        ok = Get(file, frame.picture.data(), frame.picture.size());
    }
    std::fclose(file);
    return ok;
}
}  // namespace FrameFile
