/*
 * Turns 2D images into GL textures and draws them. Loading accepts BMP or texture-container bytes
 * and refuses JPEG; the pixels go into a texture of the surface's own or into a bordered slot on a
 * shared atlas page. Quads are drawn at once or queued in a RenderBatcher. All surfaces share one
 * file-scope record of the bound texture, which lets them skip repeated binds. Texture byte counts
 * are added to the app's counter and taken off again on release. Context signals drop textures and
 * rebuild them from the file or the blank size, and Bind reloads a file-backed surface whose
 * texture is gone.
 */
#include "vantor/media/Surface.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vantor/core/ByteReader.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/media/MediaAppLink.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SoftSurface.h"
#include "vantor/media/TextureAtlas.h"
#include "vantor/media/TextureContainer.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"

#ifndef GL_GENERATE_MIPMAP
// Supplied when gl.h lacks the constant, so the automatic mipmap parameter can still be set.
#define GL_GENERATE_MIPMAP 0x8191
#endif

namespace
{

// The texture GL has bound, as far as the surfaces know; binding it again is skipped.
uint32_t s_boundTexture = Surface::kNoTexture;

// Smallest power of two not below v, with 1 for any v up to 1: 100 gives 128 and 128 stays 128.
int32_t NextPowerOfTwo(int32_t v)
{
    int32_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Draws one quad from client arrays of four corners. The rectangle target is enabled only around
// the draw, when the surface or its page samples a rectangle texture.
void DrawTexturedFan(const Surface& surface, const float* xy, const float* uv)
{
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    const bool rectangle = surface.SamplesRectangle();
    if (rectangle)
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    if (rectangle)
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
}

}  // namespace

Surface::Surface() = default;

Surface::~Surface()
{
    // Quads of this surface still waiting in a batcher must not reach the next flush.
    RenderBatcher::ForgetSurfaceEverywhere(this);
    ReleaseTexture();
}

uint32_t Surface::GetBoundTexture() { return s_boundTexture; }

void Surface::ResetBoundTexture() { s_boundTexture = kNoTexture; }

// m_textureBytes counts every byte. m_appCountedBytes counts only those the app counter accepted
// (MediaAddTextureBytes returned true), so ReleaseTexture takes back exactly what was added.
void Surface::CountTextureBytes(int32_t bytes)
{
    m_textureBytes += bytes;
    if (MediaAddTextureBytes(bytes))
        m_appCountedBytes += bytes;
}

// Binds the new name at once on the surface's target and records it, so the upload that follows
// goes into it and the next Bind of it is skipped.
void Surface::GenerateTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    m_texture = name;
    glBindTexture(TextureTarget(), name);
    s_boundTexture = name;
}

bool Surface::SamplesRectangle() const
{
    // An atlas image samples the way its page does, so it reads the page's own flag.
    return m_page ? static_cast<const Surface*>(m_page)->m_rectangle : m_rectangle;
}

uint32_t Surface::TextureTarget() const { return SamplesRectangle() ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D; }

// Unload and resume are connected at most once. Reload is connected only when asked for, as
// CreateBlank does. m_signalsConnected is set only once an unload signal exists, so a call made
// before that tries again.
void Surface::ConnectContextSignals(bool withReload)
{
    if (!m_signalsConnected)
    {
        if (VoidSignal* unload = MediaUnloadSurfacesSignal())
        {
            m_unloadConnection = unload->Connect([this]() { OnUnloadSurfaces(); });
            m_signalsConnected = true;
        }
        if (FunctionSignal* resume = MediaResumeSignal())
            m_resumeConnection = resume->Connect([this](VariantList*) { OnResume(); });
    }
    if (withReload && !m_reloadConnected)
    {
        if (VoidSignal* reload = MediaReloadSurfacesSignal())
        {
            m_reloadConnection = reload->Connect([this]() { OnReloadSurfaces(); });
            m_reloadConnected = true;
        }
    }
}

void Surface::ReleaseTexture()
{
    if (m_texture == kNoTexture)
        return;
    // An atlas image gives its slot back to the page, and the page texture is not deleted.
    if (m_page)
    {
        // The page keeps its texture for the other images. Quads still queued from the place are drawn before
        // another image may take it.
        RenderBatcher::FlushWhereQueued(this);
        AtlasPage* page = m_page;
        m_page = nullptr;
        TextureAtlas::Free(page, m_slotX, m_slotY, m_slotWidth, m_slotHeight);
    }
    else
    {
        GLuint name = m_texture;
        glDeleteTextures(1, &name);
        // GL may hand out the deleted name again, and a stale record would then skip binding the
        // new texture.
        if (s_boundTexture == m_texture)
            s_boundTexture = kNoTexture;
    }
    m_texture = kNoTexture;
    // Only what reached the app's counter comes off it again.
    MediaAddTextureBytes(-m_appCountedBytes);
    m_appCountedBytes = 0;
    // Both counters are cleared, so a second release adds nothing to the app counter.
    m_textureBytes = 0;
}

bool Surface::LoadFromFile(const std::string& fileName, bool addBasePath)
{
    // An empty name leaves the surface without a texture and counts as success.
    if (fileName.empty())
    {
        ReleaseTexture();
        return true;
    }
    FileBuffer file;
    // A missing file returns before anything is released, so the previous texture, name and origin
    // stay as they were.
    if (!file.Load(fileName, addBasePath))
    {
        DebugLog("Couldn't load surface %s", fileName.c_str());
        return false;
    }
    // Name, path rule and origin are kept so that Reload, Bind and the reload signal can read the
    // file again.
    m_fileName = fileName;
    m_addBasePath = addBasePath;
    m_origin = OriginFile;
    // The buffer is thrown away after the upload, so the pixels may be premultiplied where they lie.
    m_writableSource = true;
    const bool ok = LoadFromMemory(file.GetData(), file.GetSize());
    // Cleared straight after, so later memory loads never premultiply bytes that belong to the
    // caller.
    m_writableSource = false;
    return ok;
}

bool Surface::Reload()
{
    if (m_fileName.empty())
        return false;
    // Same path rule as the first load, so a reload finds the file wherever the working directory is.
    std::string name = m_fileName;
    return LoadFromFile(name, m_addBasePath);
}

bool Surface::LoadFromMemory(const uint8_t* data, int32_t size)
{
    // Released first, so any failure below leaves the surface with no texture at all.
    ReleaseTexture();
    if (!data)
        return false;

    // A zero texture width means nothing has been loaded yet. Only then are the origin and signals
    // set, and an origin set by LoadFromFile is kept.
    if (m_texWidth == 0)
    {
        if (m_origin == OriginNone)
            m_origin = OriginMemory;
        ConnectContextSignals(false);
    }

    bool ok = false;
    if (IsJpegData(data, size))
    {
        // The SoftSurface only reports the error lines; the load fails either way.
        SoftSurface soft;
        soft.LoadFromMemory(data, size);
        DebugLog("(Failed to load jpg)");
        return false;
    }
    else if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    {
        ok = LoadBmpData(data, size);
    }
    else if (IsTextureContainerData(data, size))
    {
        ok = LoadQVTexData(data, size);
    }
    else
    {
        ReportError("Surface: Unknown file type");
        return false;
    }

    // The upload applied the mode's default filters, so a filtering chosen earlier with
    // SetLinearFiltering is put back.
    if (ok && m_filteringChosen)
        SetLinearFiltering(m_linearFiltering);
    return ok;
}

bool Surface::LoadQVTexData(const uint8_t* data, int32_t size)
{
    TextureContainer container;
    if (!ParseTextureContainer(data, size, container))
    {
        DebugLog("Surface: damaged texture container");
        return false;
    }

    const int32_t format = container.format;
    if (format == FormatEmbeddedImage)
    {
        // Only the first level is looked at, and an embedded image fails whatever it holds.
        const TextureContainerLevel& level = container.levels[0];
        if (IsJpegData(level.data, level.dataSize))
        {
            SoftSurface soft;
            soft.LoadFromMemory(level.data, level.dataSize);
        }
        else
        {
            DebugLog("Surface: images embedded in a texture container are not supported");
        }
        DebugLog("(Failed to load image inside of qvtex)");
        return false;
    }
    // Only plain bytes, and 4-4-4-4 with alpha, go on to an upload.
    if (format != FormatBytes && !(format == FormatPacked4444 && container.hasAlpha))
    {
        // Compressed formats of other platforms, and 4-4-4-4 without alpha, which GL cannot take.
        DebugLog("Surface: texture container pixel format %d is not supported", format);
        return false;
    }

    m_texWidth = container.textureWidth;
    m_texHeight = container.textureHeight;
    m_imageWidth = container.imageWidth;
    m_imageHeight = container.imageHeight;
    m_hasAlpha = container.hasAlpha;
    m_mipLevels = container.levelCount;

    bool generateMips = false;
    // With a single stored level and mipmaps wanted, GL builds the chain. The level count becomes
    // 8 so that later filter choices, which test for more than 1, pick a mipmap minification
    // filter.
    if (m_generateMipMaps && container.levelCount == 1)
    {
        m_mipLevels = 8;
        generateMips = true;
    }

    const bool ownTexture = m_textureMode != TextureNoOwnTexture;
    // Sizes and alpha are now set, which is all a surface without its own texture keeps.
    if (!ownTexture)
        return true;  // nothing of its own to upload into

    // Linear, clamped images with alpha are drawn premultiplied; levelPixels below makes the
    // pixels match.
    if (m_textureMode == TextureLinearClamp && m_hasAlpha)
        m_blendMode = BlendPremultiplied;
    if (m_deferUpload && m_origin == OriginFile)
    {
        // Sizes and blending are known; the first Bind reads the file again and uploads it.
        m_deferUpload = false;
        return true;
    }

    const bool premultiply = m_blendMode == BlendPremultiplied && m_hasAlpha;
    // Pixels are uploaded from where they lie; a copy is made only to premultiply bytes that are not ours.
    std::vector<uint8_t> copy;
    // Each call premultiplies one level. A copy is made only when the source is not writable, and
    // it reuses one buffer, so the pointer returned is good only until the next call; each level
    // is uploaded before the next is fetched.
    auto levelPixels = [&](const TextureContainerLevel& level) {
        if (!premultiply)
            return level.data;
        uint8_t* target = nullptr;
        if (m_writableSource)
        {
            target = const_cast<uint8_t*>(level.data);
        }
        else
        {
            copy.assign(level.data, level.data + level.dataSize);
            target = copy.data();
        }
        PremultiplyAlpha(target, level.width, level.height, format);
        return const_cast<const uint8_t*>(target);
    };

    const bool clamped = m_textureMode == TextureLinearClamp || m_textureMode == TextureNearestClamp;
    // Packing needs a request for it, a clamped mode, byte pixels, exactly one level, no generated
    // mipmaps and a size the atlas takes. If the atlas has no room, the image falls through to a
    // texture of its own.
    if (m_packIntoAtlas && clamped && format == FormatBytes && container.levelCount == 1 && !generateMips &&
        TextureAtlas::Takes(m_imageWidth, m_imageHeight))
    {
        const TextureContainerLevel& level = container.levels[0];
        if (UploadIntoAtlas(levelPixels(level), level.width, level.height))
        {
            // The level's bytes are counted, not the larger bordered slot.
            CountTextureBytes(level.dataSize);
            return true;
        }
    }

    GenerateTexture();
    // Set before level 0 goes up, so GL builds the chain from it; it is switched off again after
    // the upload.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, generateMips ? GL_TRUE : GL_FALSE);
    // Rows are read tightly packed, which matters for 3-byte RGB rows whose width is not a
    // multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const GLenum glFormat = m_hasAlpha ? GL_RGBA : GL_RGB;
    const GLint internal = m_hasAlpha ? GL_RGBA8 : GL_RGB8;
    const GLenum type = format == FormatBytes ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_4_4_4_4;
    int32_t totalBytes = 0;
    for (size_t i = 0; i < container.levels.size(); i++)
    {
        const TextureContainerLevel& level = container.levels[i];
        const uint8_t* pixels = levelPixels(level);
        glTexImage2D(GL_TEXTURE_2D, GLint(i), internal, level.width, level.height, 0, glFormat, type, pixels);
        // Only stored levels are counted; a chain GL generates adds nothing.
        totalBytes += level.dataSize;
    }

    CountTextureBytes(totalBytes);
    ApplyTextureParams();
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    return true;
}

bool Surface::UploadIntoAtlas(const uint8_t* pixels, int32_t levelWidth, int32_t levelHeight)
{
    // Every row copied is the image's width from the level's own rows: the level must hold the whole image.
    if (levelWidth < m_imageWidth || levelHeight < m_imageHeight)
        return false;
    // Pages are kept apart by filtering: a chosen filtering wins, and otherwise the mode decides.
    const bool linear = m_filteringChosen ? m_linearFiltering : m_textureMode == TextureLinearClamp;
    // A border of one texel all round, holding what the image's own clamped texture gives there: the texel past
    // the image where the texture is larger, else the edge again.
    const int32_t width = m_imageWidth + 2, height = m_imageHeight + 2;
    // Reserve writes the slot's lower-left corner into x and y; a null page means no page had
    // room.
    int32_t x = 0, y = 0;
    AtlasPage* page = TextureAtlas::Reserve(linear, width, height, x, y);
    if (!page)
        return false;
    const size_t bpp = m_hasAlpha ? 4 : 3;
    std::vector<uint8_t> bordered(size_t(width) * size_t(height) * bpp);
    for (int32_t row = 0; row < height; row++)
    {
        // Rows run from the bottom; the image's bottom row lies m_imageHeight rows below the texture's top.
        const int32_t sourceRow = std::min(std::max(levelHeight - m_imageHeight - 1 + row, 0), levelHeight - 1);
        const uint8_t* source = pixels + size_t(sourceRow) * size_t(levelWidth) * bpp;
        uint8_t* out = bordered.data() + size_t(row) * size_t(width) * bpp;
        // The left border repeats column 0, since the image starts at the texture's left edge.
        memcpy(out, source, bpp);
        memcpy(out + bpp, source, size_t(m_imageWidth) * bpp);
        // The right border is column 100 for a 100-wide image in a 128-wide level; when the image
        // fills the level it becomes 127, the edge again.
        const int32_t right = std::min(m_imageWidth, levelWidth - 1);
        memcpy(out + size_t(width - 1) * bpp, source + size_t(right) * bpp, bpp);
    }
    page->Upload(x, y, width, height, m_hasAlpha, bordered.data());
    m_page = page;
    m_slotX = x;
    m_slotY = y;
    m_slotWidth = width;
    m_slotHeight = height;
    // The image itself starts one texel inside the slot, past the border.
    m_atlasX = x + 1;
    m_atlasY = y + 1;
    // The page's texture name stands in, so checks for a loaded texture pass, while m_page keeps
    // ReleaseTexture from deleting it.
    m_texture = page->GetTextureName();
    return true;
}

bool Surface::ReadTextureAlpha(std::vector<uint8_t>& alpha)
{
    // The result is texture-sized and starts as zeros; it is still that size when the read fails.
    alpha.assign(size_t(m_texWidth) * size_t(m_texHeight), 0);
    if (!m_page)
    {
        Bind();
        // Alpha comes back one byte per texel with unpadded rows.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
        return true;
    }
    // A page's texture holds many images: this one's alpha comes from its file, which premultiplying leaves alone.
    FileBuffer file;
    TextureContainer container;
    // The read fails unless the file still holds byte pixels with alpha at the same texture size.
    if (!file.Load(m_fileName, m_addBasePath) || !ParseTextureContainer(file.GetData(), file.GetSize(), container) ||
        container.format != FormatBytes || !container.hasAlpha || container.textureWidth != m_texWidth ||
        container.textureHeight != m_texHeight)
        return false;
    const TextureContainerLevel& level = container.levels[0];
    // Capped at the smaller of the level and the texture, and alpha is the fourth byte of each
    // texel.
    const size_t texels = std::min(alpha.size(), size_t(level.width) * size_t(level.height));
    for (size_t i = 0; i < texels; i++)
        alpha[i] = level.data[i * 4 + 3];
    return true;
}

void Surface::TexCoords(const Rect& src, float& u0, float& v0, float& u1, float& v1) const
{
    if (m_page)
    {
        // A rectangle texture takes texels, a 2D page 0-1 over its size. A nearest page is a power of two high
        // when it is 2D, so the two pick the same texels.
        const float left = float(m_atlasX), top = float(m_atlasY + m_imageHeight);
        u0 = left + src.left;
        u1 = left + src.right;
        v0 = top - src.top;
        v1 = top - src.bottom;
        if (SamplesRectangle())
            return;
        const float width = float(m_page->GetPageWidth()), height = float(m_page->GetPageHeight());
        u0 /= width;
        u1 /= width;
        v0 /= height;
        v1 /= height;
        return;
    }
    // Images smaller than their texture sit in its top-left corner.
    const float texW = float(m_texWidth > 0 ? m_texWidth : 1);
    const float texH = float(m_texHeight > 0 ? m_texHeight : 1);
    // Example: a 100x60 image in a 128x128 texture gives u from 0 to 0.78125 and v from 1 to
    // 0.53125.
    u0 = src.left / texW;
    u1 = src.right / texW;
    v0 = 1.0f - src.top / texH;
    v1 = 1.0f - src.bottom / texH;
}

void Surface::SetPackIntoAtlas(bool pack)
{
    m_packIntoAtlas = pack;
    // Turning packing off moves an atlas image onto a texture of its own at once. Turning it on
    // only takes effect at the next load.
    if (!pack && m_page)
    {
        ReleaseTexture();
        Reload();
    }
}

// Gives the surface a batch run is keyed on. Images sharing a page, blend mode and alpha get the
// page's key, so their quads join one run; otherwise the surface is its own key. A packed image
// without a texture is loaded first, so it is keyed on its page.
Surface* Surface::BatchRunKey()
{
    if (m_packIntoAtlas && m_texture == kNoTexture && !m_fileName.empty())
        Reload();
    if (!m_page)
        return this;
    Surface* key = m_page->RunKey(m_blendMode, m_hasAlpha);
    return key ? key : this;
}

bool Surface::LoadBmpData(const uint8_t* data, int32_t size)
{
    // File header (14 bytes) and the information header up to the bit count.
    if (size < 30)
    {
        DebugLog("Surface: bitmap header is cut short");
        return false;
    }
    ByteReader header(data, size_t(size));
    header.Skip(10);
    const int32_t pixelOffset = header.ReadU16();
    header.Skip(6);
    const int32_t width = header.ReadI32();
    const int32_t height = header.ReadI32();
    header.Skip(2);
    const int32_t bits = header.ReadU16();
    // A height of zero or less, as a top-down bitmap has, is refused too.
    if (width <= 0 || height <= 0 || !IsPowerOfTwo(static_cast<uint32_t>(width)) ||
        !IsPowerOfTwo(static_cast<uint32_t>(height)))
    {
        ReportError("Bitmap dimensions needs to be of a power of 2, use QVPack on it first, this way it can still "
                    "be used as if it was its original size");
        ReportError("Or, use SoftSurface which can do this and has a better bmp loader in it.");
        return false;
    }
    if (bits != 32 && bits != 24)
    {
        ReportError("Don't handle %d bit bmps yet", bits);
        return false;
    }
    if (width > kTextureContainerMaxSide || height > kTextureContainerMaxSide)
    {
        DebugLog("Surface: bitmap of %d x %d is too large", width, height);
        return false;
    }
    const int32_t bpp = bits / 8;
    // Example: a 2-wide 24-bit row holds 6 bytes and is padded to 8.
    const int64_t rowBytes = (int64_t(width) * bpp + 3) & ~int64_t(3);  // rows are padded to 4 bytes
    // Worked in 64 bits, so a large height cannot overflow past the size check.
    if (pixelOffset < 14 || int64_t(pixelOffset) + rowBytes * height > size)
    {
        DebugLog("Surface: bitmap pixels run past the end of the file");
        return false;
    }

    std::vector<uint8_t> pixels(data + pixelOffset, data + pixelOffset + rowBytes * height);
    // BMP keeps blue first; swapping bytes 0 and 2 gives the RGB(A) order GL is told, and alpha
    // stays put.
    for (int32_t y = 0; y < height; y++)
    {
        uint8_t* row = pixels.data() + rowBytes * y;
        for (int32_t x = 0; x < width; x++)
        {
            uint8_t* p = row + x * bpp;
            uint8_t t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
    }

    m_texWidth = m_imageWidth = width;
    m_texHeight = m_imageHeight = height;
    m_mipLevels = 0;
    m_hasAlpha = bits == 32;
    if (m_textureMode == TextureNoOwnTexture)
        return true;

    GenerateTexture();
    // Alignment 4 matches the 4-byte row padding kept in the copy.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, m_hasAlpha ? GL_RGBA8 : GL_RGB8, width, height, 0, m_hasAlpha ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, pixels.data());
    // Counts the pixel bytes without row padding.
    CountTextureBytes(bpp * width * height);
    ApplyTextureParams();
    return true;
}

bool Surface::CreateBlank(int32_t width, int32_t height)
{
    ReleaseTexture();
    // Origin and signals are set before the size check, so a refused size still leaves the surface
    // marked blank.
    m_origin = OriginBlank;
    if (m_texWidth == 0)
        ConnectContextSignals(true);
    if (width < 1 || height < 1 || width > kTextureContainerMaxSide || height > kTextureContainerMaxSide)
    {
        DebugLog("Surface: can't create a blank surface of %d x %d", width, height);
        return false;
    }

    m_imageWidth = width;
    m_imageHeight = height;
    // Example: 100x60 gets a 128x64 texture, with the image in its corner as TexCoords expects.
    m_texWidth = NextPowerOfTwo(width);
    m_texHeight = NextPowerOfTwo(height);
    m_hasAlpha = true;
    if (m_textureMode == TextureNoOwnTexture)
        return true;

    const size_t bytes = size_t(m_texWidth) * m_texHeight * 4;
    // Zeroed memory makes the blank fully transparent black.
    uint8_t* pixels = static_cast<uint8_t*>(calloc(bytes, 1));
    if (!pixels)
    {
        DebugLog("Low mem?");
        return false;
    }
    GenerateTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_texWidth, m_texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
    CountTextureBytes(int32_t(bytes));
    ApplyTextureParams();
    return true;
}

bool Surface::UploadFromSoftSurface(SoftSurface* soft, bool /*createTexture*/, int32_t /*mipLevel*/)
{
    // A SoftSurface never holds pixels in this build (it decodes nothing).
    if (!soft || !soft->IsLoaded())
    {
        DebugLog("Surface: no image in main memory to upload");
        return false;
    }
    // Even a loaded SoftSurface gives false: nothing is uploaded.
    return false;
}

// Runs right after an upload, while the new texture is still bound. Repeat mode always sets the 2D
// target and takes a mipmap filter when there is more than one level. Other modes leave GL's own
// settings.
void Surface::ApplyTextureParams()
{
    if (m_texture == kNoTexture)
        return;
    const GLenum target = TextureTarget();
    switch (m_textureMode)
    {
    case TextureLinearRepeat:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_mipLevels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        break;
    case TextureLinearClamp:
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        break;
    case TextureNearestClamp:
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        break;
    default:
        break;
    }
}

void Surface::SetLinearFiltering(bool linear)
{
    m_linearFiltering = linear;
    m_filteringChosen = true;
    // A surface without its texture takes the filtering when it is uploaded.
    if (m_texture == kNoTexture || m_textureMode == TextureNoOwnTexture)
        return;
    // An atlas image changes filtering only by moving: the reload packs it again, and
    // UploadIntoAtlas then picks a page by the filtering now chosen.
    if (m_page)
    {
        // An atlas page has one filtering: the image moves to a page of the other.
        if (m_page->IsLinear() != linear)
        {
            ReleaseTexture();
            Reload();
        }
        return;
    }
    // Bound first, because the parameters go to whatever texture is bound.
    Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // A texture with mip levels keeps a mipmap minification filter.
    GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
    if (m_mipLevels > 1)
        minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

void Surface::Bind()
{
    if (m_textureMode == TextureNoOwnTexture)
        return;
    // Covers a deferred upload and a texture dropped by the unload signal: the file is read again
    // here.
    if (m_texture == kNoTexture && !m_fileName.empty())
        Reload();
    if (m_page)
    {
        // Page binds are left to the page, and the shared record is not checked here.
        m_page->Bind();
        return;
    }
    if (m_texture == kNoTexture || s_boundTexture == m_texture)
        return;
    glBindTexture(TextureTarget(), m_texture);
    s_boundTexture = m_texture;
}

bool Surface::NeedsBlending(uint32_t color) const
{
    // The low byte of the colour is alpha, so opaque white 0xFFFFFFFF draws without blending
    // unless the image has alpha or its blend mode is not normal.
    return m_hasAlpha || color != 0xFFFFFFFF || m_blendMode != BlendNormal;
}

// Maps a blend mode to its GL factors. Unknown modes give false and leave the outputs untouched.
bool Surface::BlendFactorsOf(int32_t mode, uint32_t& source, uint32_t& destination)
{
    switch (mode)
    {
    case BlendNormal:
        source = GL_SRC_ALPHA;
        destination = GL_ONE_MINUS_SRC_ALPHA;
        return true;
    case BlendAdditive:
        source = GL_SRC_ALPHA;
        destination = GL_ONE;
        return true;
    case BlendPremultiplied:
        source = GL_ONE;
        destination = GL_ONE_MINUS_SRC_ALPHA;
        return true;
    case BlendMultiply:
        source = GL_DST_COLOR;
        destination = GL_ZERO;
        return true;
    case BlendMultiplyAlpha:
        source = GL_DST_COLOR;
        destination = GL_ONE_MINUS_SRC_ALPHA;
        return true;
    default:
        return false;
    }
}

void Surface::GetImmediateColor(uint32_t color, float rgba[4]) const
{
    if (!NeedsBlending(color))
    {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f;
        return;
    }
    const float a = float(color & 0xFF);
    for (int i = 0; i < 3; i++)
    {
        // The byte just above alpha is red, then green, then blue. Dividing by 256 makes 255 give
        // 0.996. Premultiplied scales by alpha too: red 255 at alpha 128 gives about 0.498.
        const float channel = float((color >> (8 * (i + 1))) & 0xFF);
        rgba[i] = m_blendMode == BlendPremultiplied ? channel * a / 65536.0f : channel / 256.0f;
    }
    rgba[3] = a / 256.0f;
}

void Surface::BeginBlend(uint32_t color)
{
    if (!NeedsBlending(color))
        return;
    // Blending is enabled even for a mode with no factors, and EndBlend disables it again.
    glEnable(GL_BLEND);
    uint32_t source = 0, destination = 0;
    if (!BlendFactorsOf(m_blendMode, source, destination))
        return;  // no colour set, as before
    glBlendFunc(source, destination);
    float rgba[4];
    GetImmediateColor(color, rgba);
    glColor4fv(rgba);
}

void Surface::EndBlend(uint32_t color)
{
    if (!NeedsBlending(color))
        return;
    // Puts back white and the normal blend function, which later draws rely on.
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    if (m_blendMode != BlendNormal)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Surface::BeginDraw(float rotation, float centerX, float centerY, uint32_t color)
{
    EnterOrtho2D();
    // Quads queued in the shared batcher are drawn first, so they stay beneath this one. Bind
    // comes after, since the flush may bind other textures.
    g_sharedBatcher.Flush();
    Bind();
    // Must be paired with EndDraw using the same rotation and colour, so the matrix push and the
    // blend state are undone.
    if (rotation != 0)
        PushRotationAbout(rotation, centerX, centerY);
    BeginBlend(color);
}

void Surface::EndDraw(float rotation, uint32_t color)
{
    EndBlend(color);
    if (rotation != 0)
        glPopMatrix();
}

void Surface::DrawRegion(const Rect& dstIn, const Rect& src, uint32_t color, float rotation, float centerX,
                         float centerY, RenderBatcher* batcher)
{
    // Skipped when the quad lies wholly above or below the ortho area, or when its alpha byte is
    // zero.
    if (!IsDrawable() || dstIn.bottom < 0 || dstIn.top > GetOrtho2DHeight() || (color & 0xFF) == 0)
        return;
    Rect dst = MediaSnappedRect(dstIn);
    // Only unrotated quads are batched; rotated ones are drawn at once.
    if (batcher && rotation == 0)
    {
        EnterOrtho2D();
        batcher->AddImmediateQuad(this, dst, src, color);
        return;
    }
    BeginDraw(rotation, centerX, centerY, color);
    if (rotation != 0)
        dst.Offset(-centerX, -centerY);

    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    TexCoords(src, u0, v0, u1, v1);
    const float xy[8] = {dst.left, dst.top, dst.right, dst.top, dst.right, dst.bottom, dst.left, dst.bottom};
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    DrawTexturedFan(*this, xy, uv);
    EndDraw(rotation, color);
}

void Surface::Draw(float x, float y, uint32_t color, float rotation, float centerX, float centerY,
                   RenderBatcher* batcher)
{
    if (!IsDrawable())
        return;
    // Snapping happens before the batch test, so batched and immediate draws land on the same
    // pixels.
    if (MediaSnapToPixels())
    {
        x = RoundUpCoordinate(x);
        y = RoundUpCoordinate(y);
    }
    if (batcher && rotation == 0)
    {
        const float w = float(m_imageWidth), h = float(m_imageHeight);
        EnterOrtho2D();
        batcher->AddImmediateQuad(this, Rect(x, y, x + w, y + h), Rect(0, 0, w, h), color);
        return;
    }
    if (rotation != 0)
    {
        x -= centerX;
        y -= centerY;
    }
    BeginDraw(rotation, centerX, centerY, color);
    const float w = float(m_imageWidth), h = float(m_imageHeight);
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    TexCoords(Rect(0, 0, w, h), u0, v0, u1, v1);
    const float xy[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    DrawTexturedFan(*this, xy, uv);
    EndDraw(rotation, color);
}

void Surface::DrawScaledAt(float x, float y, float scaleX, float scaleY, int32_t alignment, uint32_t color,
                           float rotation, float centerX, float centerY, RenderBatcher* batcher)
{
    const Vector2 size{float(m_imageWidth), float(m_imageHeight)};
    // The anchor that alignment picks is moved onto (x, y), and the rectangle is then scaled about
    // that anchor.
    const Vector2 offset = ComputeAlignmentOffset(size, alignment);
    Rect dst(0, 0, size.x, size.y);
    dst.Offset(x - offset.x, y - offset.y);
    dst.ScaleAboutAnchor(alignment, scaleX, scaleY);
    DrawRegion(dst, Rect(0, 0, size.x, size.y), color, rotation, centerX, centerY, batcher);
}

void Surface::DrawScaledAtSelfPivot(float x, float y, float scaleX, float scaleY, int32_t alignment, uint32_t color,
                                    float rotation, RenderBatcher* batcher)
{
    // The image rotates about its own anchor point (x, y).
    DrawScaledAt(x, y, scaleX, scaleY, alignment, color, rotation, x, y, batcher);
}

void Surface::PremultiplyAlpha(uint8_t* pixels, int32_t width, int32_t height, int32_t format)
{
    if (!pixels)
    {
        DebugLog("Can't premult, it's null");
        return;
    }
    // Negative sizes count as zero pixels.
    const size_t count = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
    if (format == FormatBytes)
    {
        for (size_t i = 0; i < count; i++)
        {
            uint8_t* p = pixels + i * 4;
            const uint32_t a = p[3];
            // Most pixels of art and glyphs are opaque, which changes nothing, or clear.
            if (a == 255)
                continue;
            if (a == 0)
            {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // Example: channel 200 at alpha 128 becomes 200*128/255 = 100.
            p[0] = uint8_t(p[0] * a / 255);
            p[1] = uint8_t(p[1] * a / 255);
            p[2] = uint8_t(p[2] * a / 255);
        }
    }
    else if (format == FormatPacked4444)
    {
        for (size_t i = 0; i < count; i++)
        {
            uint8_t* p = pixels + i * 2;
            const uint32_t v = ByteReader(p, 2).ReadU16();
            const uint32_t a = v & 0xF;
            // Alpha is the low nibble and red the high one. Dividing by 16 means even full alpha
            // 15 turns red 15 into 14.
            const uint32_t r = ((v >> 12) & 0xF) * a / 16;
            const uint32_t g = ((v >> 8) & 0xF) * a / 16;
            const uint32_t b = ((v >> 4) & 0xF) * a / 16;
            const uint32_t out = (r << 12) | (g << 8) | (b << 4) | a;
            // Written back low byte first.
            p[0] = uint8_t(out & 0xFF);
            p[1] = uint8_t(out >> 8);
        }
    }
    else
    {
        ReportError("Don't know how to premultiply this alpha");
    }
}

void Surface::OnUnloadSurfaces()
{
    // File name and origin are kept, so Bind or the reload signal can rebuild the texture.
    if (m_texture != kNoTexture)
        ReleaseTexture();
}

void Surface::OnReloadSurfaces()
{
    // Surfaces that still hold a texture are left alone. Memory-origin ones stay empty, as their
    // bytes are not kept.
    if (m_texture != kNoTexture)
        return;
    if (m_origin == OriginFile)
        Reload();
    else if (m_origin == OriginBlank)
        CreateBlank(m_imageWidth, m_imageHeight);
}

void Surface::OnResume()
{
    // Filtering is applied again only if SetLinearFiltering was called earlier.
    if (m_filteringChosen)
        SetLinearFiltering(m_linearFiltering);
}
