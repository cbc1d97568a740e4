/*
 * Checks and reads a texture container held in memory: the magic, the fixed header fields at set
 * offsets, then each level header with its data behind it. Every check ends in Fail, which logs
 * the reason and returns false, so callers see one boolean. The output is cleared first, so after
 * a rejection it holds only what was read before the fault. Each level's data pointer points into
 * the caller's buffer, which must outlive the result.
 */
#include "vantor/media/TextureContainer.h"

#include <cstring>

#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"

namespace
{

// Logs the reason and returns false, so each check reads as one `return Fail(...)`.
bool Fail(const char* reason)
{
    DebugLog("Texture container rejected: %s", reason);
    return false;
}

}  // namespace

bool IsTextureContainerData(const uint8_t* data, int32_t size)
{
    // The size test comes first, so memcmp never reads past a buffer shorter than six bytes.
    return data && size >= 6 && memcmp(data, "QVTXTR", 6) == 0;
}

int32_t TextureContainerBytesPerPixel(int32_t format, bool hasAlpha)
{
    if (format == 5121)
        return hasAlpha ? 4 : 3;
    if (format == 32819)
        return 2;
    // Zero makes ParseTextureContainer skip the pixel-size check for this format.
    return 0;
}

bool ParseTextureContainer(const uint8_t* data, int32_t size, TextureContainer& out)
{
    out = TextureContainer();
    if (!data || size < kTextureContainerHeaderSize)
        return Fail("shorter than its header");
    if (!IsTextureContainerData(data, size))
        return Fail("no QVTXTR magic");

    ByteReader in(data, size_t(size));
    // Skips the six-byte magic and the two bytes after it; the texture height is at offset 8.
    in.Skip(8);
    out.textureHeight = in.ReadI32();
    out.textureWidth = in.ReadI32();
    out.format = in.ReadI32();
    out.imageHeight = in.ReadI32();
    out.imageWidth = in.ReadI32();
    out.hasAlpha = in.ReadU8() != 0;
    in.Skip(3);
    out.levelCount = in.ReadI32();
    // The level count ends at offset 36, so 64 bytes are skipped here and the first level header
    // starts at byte 100.
    in.Skip(size_t(kTextureContainerHeaderSize) - in.Offset());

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
    for (int32_t i = 0; i < out.levelCount; i++)
    {
        // Take is only called once enough bytes remain, here and at the level data below.
        if (in.Remaining() < size_t(kTextureLevelHeaderSize))
            return Fail("level header past the end of the file");
        TextureContainerLevel level;
        const uint8_t* levelHeader = in.Take(kTextureLevelHeaderSize);
        ByteReader header(levelHeader, kTextureLevelHeaderSize);
        level.height = header.ReadI32();
        level.width = header.ReadI32();
        level.dataSize = header.ReadI32();
        if (level.width < 1 || level.height < 1 || level.width > out.textureWidth || level.height > out.textureHeight)
            return Fail("level size outside its texture");
        if (level.dataSize < 0 || size_t(level.dataSize) > in.Remaining())
            return Fail("level data past the end of the file");
        // The product is taken in 64 bits so large sides cannot overflow before the comparison.
        if (bpp > 0 && int64_t(level.width) * level.height * bpp > level.dataSize)
            return Fail("level data smaller than its pixels");
        // The image is cut from level 0: a narrower or lower level would have it read past the level's pixels.
        if (i == 0 && (level.width < out.imageWidth || level.height < out.imageHeight))
            return Fail("first level smaller than the image");
        level.data = in.Take(size_t(level.dataSize));
        out.levels.push_back(level);
    }
    return true;
}
