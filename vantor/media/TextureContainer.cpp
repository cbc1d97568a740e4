#include "vantor/media/TextureContainer.h"

#include <cstring>

#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"

namespace
{

int32_t ReadInt32(const uint8_t* p)
{
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return static_cast<int32_t>(v);
}

bool Fail(const char* reason)
{
    DebugLog("Texture container rejected: %s", reason);
    return false;
}

}  // namespace

bool IsTextureContainerData(const uint8_t* data, int32_t size)
{
    return data && size >= 6 && memcmp(data, "QVTXTR", 6) == 0;
}

int32_t TextureContainerBytesPerPixel(int32_t format, bool hasAlpha)
{
    if (format == 5121)
        return hasAlpha ? 4 : 3;
    if (format == 32819)
        return 2;
    return 0;
}

bool ParseTextureContainer(const uint8_t* data, int32_t size, TextureContainer& out)
{
    out = TextureContainer();
    if (!data || size < kTextureContainerHeaderSize)
        return Fail("shorter than its header");
    if (!IsTextureContainerData(data, size))
        return Fail("no QVTXTR magic");

    out.textureHeight = ReadInt32(data + 8);
    out.textureWidth = ReadInt32(data + 12);
    out.format = ReadInt32(data + 16);
    out.imageHeight = ReadInt32(data + 20);
    out.imageWidth = ReadInt32(data + 24);
    out.hasAlpha = data[28] != 0;
    out.levelCount = ReadInt32(data + 32);

    if (out.textureWidth <= 0 || out.textureHeight <= 0 || !IsPowerOfTwo(static_cast<uint32_t>(out.textureWidth)) ||
        !IsPowerOfTwo(static_cast<uint32_t>(out.textureHeight)) || out.textureWidth > kTextureContainerMaxSide ||
        out.textureHeight > kTextureContainerMaxSide)
        return Fail("texture size is not a power of two within limits");
    if (out.imageWidth < 1 || out.imageHeight < 1 || out.imageWidth > out.textureWidth ||
        out.imageHeight > out.textureHeight)
        return Fail("image size does not fit its texture");
    // A full chain of a 16384 texture has 15 levels.
    if (out.levelCount < 1 || out.levelCount > 15)
        return Fail("bad number of mip levels");

    const int32_t bpp = TextureContainerBytesPerPixel(out.format, out.hasAlpha);
    int64_t offset = kTextureContainerHeaderSize;
    for (int32_t i = 0; i < out.levelCount; i++)
    {
        if (size - offset < kTextureLevelHeaderSize)
            return Fail("level header past the end of the file");
        TextureContainerLevel level;
        level.height = ReadInt32(data + offset);
        level.width = ReadInt32(data + offset + 4);
        level.dataSize = ReadInt32(data + offset + 8);
        offset += kTextureLevelHeaderSize;
        if (level.width < 1 || level.height < 1 || level.width > out.textureWidth || level.height > out.textureHeight)
            return Fail("level size outside its texture");
        if (level.dataSize < 0 || level.dataSize > size - offset)
            return Fail("level data past the end of the file");
        if (bpp > 0 && int64_t(level.width) * level.height * bpp > level.dataSize)
            return Fail("level data smaller than its pixels");
        level.data = data + offset;
        offset += level.dataSize;
        out.levels.push_back(level);
    }
    return true;
}
