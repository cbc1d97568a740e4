#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "vantor/core/MathTypes.h"

class AtlasPage;
class RenderBatcher;
class SoftSurface;

// One GL texture with what it takes to draw it as a 2D image and to rebuild it after the GL context is lost.
class Surface
{
public:
    static constexpr uint32_t kNoTexture = 2000000000u;

    // Sampling chosen before loading (see ApplyTextureParams).
    enum TextureMode
    {
        TextureLinearRepeat = 0,
        TextureLinearClamp = 1,  // an image with alpha is premultiplied on load and blended with BlendPremultiplied
        TextureNoOwnTexture = 2,
        TextureNearestClamp = 3
    };

    enum BlendMode
    {
        BlendNormal = 0,
        BlendAdditive = 1,
        BlendPremultiplied = 2,
        BlendMultiply = 3,
        BlendMultiplyAlpha = 4,
        BlendModeCount = 5
    };

    enum Origin
    {
        OriginNone = 0,
        OriginFile = 1,
        OriginMemory = 2,
        OriginBlank = 3
    };

    // Pixel formats of the texture container.
    enum PixelFormat
    {
        FormatBytes = 5121,        // 8 bits per channel
        FormatPacked4444 = 32819,  // R in the top nibble, then G, B, A
        FormatEmbeddedImage = 20000000
    };

    Surface();
    virtual ~Surface();

    virtual bool LoadFromMemory(const uint8_t* data, int32_t size);
    // With a batcher an unrotated image is queued there as exactly what the immediate draw would show (see
    // RenderBatcher::AddImmediateQuad); without one, or turned, it is drawn at once.
    virtual void Draw(float x, float y, uint32_t color = 0xFFFFFFFF, float rotation = 0, float centerX = 0,
                      float centerY = 0, RenderBatcher* batcher = nullptr);
    virtual void DrawRegion(const Rect& dst, const Rect& src, uint32_t color = 0xFFFFFFFF, float rotation = 0,
                            float centerX = 0, float centerY = 0, RenderBatcher* batcher = nullptr);
    virtual bool CreateBlank(int32_t width, int32_t height);
    virtual bool UploadFromSoftSurface(SoftSurface* soft, bool createTexture, int32_t mipLevel);
    virtual void ReleaseTexture();
    virtual bool Reload();

    // An empty name releases the texture and succeeds.
    bool LoadFromFile(const std::string& fileName, bool addBasePath = true);

    void SetTextureMode(int32_t mode) { m_textureMode = mode; }
    int32_t GetTextureMode() const { return m_textureMode; }
    void SetBlendMode(int32_t mode) { m_blendMode = mode; }
    int32_t GetBlendMode() const { return m_blendMode; }
    void SetLinearFiltering(bool linear);
    bool GetLinearFiltering() const { return m_linearFiltering; }
    void SetGenerateMipMaps(bool generate) { m_generateMipMaps = generate; }
    // The next LoadFromFile of a texture container reads only its sizes: the texture is uploaded when the surface
    // is first bound to draw, so an image that is never drawn costs the GL driver nothing.
    void SetUploadOnFirstDraw() { m_deferUpload = true; }
    // Clamped images of one level and of a size TextureAtlas takes, loaded after this, go into the atlas page of
    // their filtering instead of a texture of their own; their frames and coordinates stay their own. Asked not
    // to, an image in a page moves to a texture of its own (one loaded from memory when its owner loads it again).
    void SetPackIntoAtlas(bool pack = true);
    bool IsInAtlas() const { return m_page != nullptr; }

    // The texture coordinates of a source rectangle in image pixels, in the texture the surface draws from.
    void TexCoords(const Rect& src, float& u0, float& v0, float& u1, float& v1) const;
    // The surface a batched quad of this one shares runs with: for an image in an atlas the page's stand-in for
    // its blending (its pixels uploaded there first when they are not), otherwise the surface itself.
    Surface* BatchRunKey();

    // Whole image with its alignment anchor at (x, y), scaled about that anchor. With a batcher an unturned image
    // is queued there as what the immediate draw would show (as DrawRegion does); otherwise it is drawn at once.
    void DrawScaledAt(float x, float y, float scaleX, float scaleY, int32_t alignment, uint32_t color = 0xFFFFFFFF,
                      float rotation = 0, float centerX = 0, float centerY = 0, RenderBatcher* batcher = nullptr);
    void DrawScaledAtSelfPivot(float x, float y, float scaleX, float scaleY, int32_t alignment,
                               uint32_t color = 0xFFFFFFFF, float rotation = 0, RenderBatcher* batcher = nullptr);

    // Used by the batcher and the immediate draws.
    void Bind();
    void BeginBlend(uint32_t color);
    void EndBlend(uint32_t color);
    // Whether BeginBlend would change the GL state for this colour.
    bool NeedsBlending(uint32_t color) const;
    // The GL blend factors BeginBlend sets for a blend mode; false for a mode it sets none for.
    static bool BlendFactorsOf(int32_t mode, uint32_t& source, uint32_t& destination);
    // The colour GL gets when the surface is drawn in this colour word: each byte / 256 (the colour bytes
    // premultiplied by alpha for BlendPremultiplied), or white where no blending is needed.
    void GetImmediateColor(uint32_t color, float rgba[4]) const;

    void ApplyTextureParams();

    uint32_t GetTextureName() const { return m_texture; }
    // Whether the texture drawn from is a rectangle texture (coordinates in texels, its own GL target), which a
    // draw of it enables for that draw only.
    bool SamplesRectangle() const;
    // The GL target the texture drawn from is bound to.
    uint32_t TextureTarget() const;
    bool HasTexture() const { return m_texture != kNoTexture; }
    // True when the surface has a texture or can rebuild one from its file.
    bool IsDrawable() const { return m_texture != kNoTexture || !m_fileName.empty(); }
    int32_t GetTextureWidth() const { return m_texWidth; }
    int32_t GetTextureHeight() const { return m_texHeight; }
    int32_t GetWidth() const { return m_imageWidth; }
    int32_t GetHeight() const { return m_imageHeight; }
    bool HasAlpha() const { return m_hasAlpha; }
    int32_t GetMipLevelCount() const { return m_mipLevels; }
    int32_t GetTextureBytes() const { return m_textureBytes; }
    const std::string& GetFileName() const { return m_fileName; }
    int32_t GetOrigin() const { return m_origin; }

    // Premultiplies 4-byte (FormatBytes) or 16-bit (FormatPacked4444) RGBA pixels in place.
    static void PremultiplyAlpha(uint8_t* pixels, int32_t width, int32_t height, int32_t format);

    // The texture the program last bound (one record for all surfaces).
    static uint32_t GetBoundTexture();
    // Forget the record, e.g. after the GL context was re-created.
    static void ResetBoundTexture();

    // Handlers of the app's signals.
    void OnUnloadSurfaces();
    void OnReloadSurfaces();
    void OnResume();

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

protected:
    bool LoadQVTexData(const uint8_t* data, int32_t size);
    bool LoadBmpData(const uint8_t* data, int32_t size);
    void BeginDraw(float rotation, float centerX, float centerY, uint32_t color);
    void EndDraw(float rotation, uint32_t color);
    void GenerateTexture();
    void CountTextureBytes(int32_t bytes);
    void ConnectContextSignals(bool withReload);
    // Puts the image (level 0 of its container, rows bottom first) into an atlas page; false when none has room.
    bool UploadIntoAtlas(const uint8_t* pixels, int32_t levelWidth, int32_t levelHeight);
    // The alpha of every texel of the texture, rows bottom first; false when it cannot be had.
    bool ReadTextureAlpha(std::vector<uint8_t>& alpha);

    uint32_t m_texture = kNoTexture;
    int32_t m_texWidth = 0;
    int32_t m_texHeight = 0;
    int32_t m_imageWidth = 0;
    int32_t m_imageHeight = 0;
    bool m_hasAlpha = false;
    int32_t m_textureMode = TextureLinearRepeat;
    int32_t m_blendMode = BlendNormal;
    int32_t m_mipLevels = 0;
    int32_t m_textureBytes = 0;
    int32_t m_appCountedBytes = 0;  // the part of m_textureBytes that reached the app's counter
    std::string m_fileName;
    bool m_addBasePath = true;  // how m_fileName was opened, reused by Reload
    bool m_generateMipMaps = false;
    int32_t m_origin = OriginNone;
    bool m_linearFiltering = true;
    bool m_filteringChosen = false;  // SetLinearFiltering was called by a user of the surface
    bool m_writableSource = false;  // the bytes being loaded belong to LoadFromFile's own buffer
    bool m_deferUpload = false;     // set by SetUploadOnFirstDraw until a file load consumes it
    bool m_packIntoAtlas = false;
    // The atlas page the pixels were uploaded into (null: a texture of its own or none), the place taken there
    // with its border, and the image's left column and bottom row in the page.
    AtlasPage* m_page = nullptr;
    // A rectangle texture: set only for atlas pages that sample nearest, where any height samples as a power of two
    // would.
    bool m_rectangle = false;
    int32_t m_slotX = 0, m_slotY = 0, m_slotWidth = 0, m_slotHeight = 0;
    int32_t m_atlasX = 0, m_atlasY = 0;

private:
    friend class AtlasPage;

    boost::signals2::scoped_connection m_unloadConnection;
    boost::signals2::scoped_connection m_reloadConnection;
    boost::signals2::scoped_connection m_resumeConnection;
    bool m_signalsConnected = false;
    bool m_reloadConnected = false;
};
