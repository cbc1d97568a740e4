/*
 * SurfaceAnim treats a loaded image as a grid of equal frames and draws one frame at a time,
 * either at once or queued in a RenderBatcher. Each load sets the frame size to the whole image
 * and empties the opacity cache. The grid setters then divide the image size into frames. Reload
 * keeps the chosen grid when the texture is rebuilt. IsFrameOpaque reads the texture's alpha once
 * and keeps a per-frame answer until the grid or the image changes. The draw calls turn a frame
 * index into a source rectangle in image pixels and pass it to Surface::DrawRegion, or to Draw
 * when the frame is the whole image.
 */
#include "vantor/media/SurfaceAnim.h"

#include "vantor/core/Logging.h"
#include "vantor/media/SoftSurface.h"
#include "vantor/platform/DrawMath.h"

SurfaceAnim::SurfaceAnim() = default;
SurfaceAnim::~SurfaceAnim() = default;

bool SurfaceAnim::LoadFromMemory(const uint8_t* data, int32_t size)
{
    // The cached opacity describes the old pixels, so it is dropped before they change. The frame
    // counts are left as they were.
    m_frameOpaque.clear();
    const bool ok = Surface::LoadFromMemory(data, size);
    if (ok)
    {
        m_frameWidth = float(m_imageWidth);
        m_frameHeight = float(m_imageHeight);
    }
    return ok;
}

bool SurfaceAnim::CreateBlank(int32_t width, int32_t height)
{
    m_frameOpaque.clear();
    const bool ok = Surface::CreateBlank(width, height);
    if (ok)
    {
        m_frameWidth = float(m_imageWidth);
        m_frameHeight = float(m_imageHeight);
    }
    return ok;
}

bool SurfaceAnim::Reload()
{
    // The base reload may reset the frame size to the whole image. The grid chosen before it is
    // saved here and put back afterwards, so frames keep their size after a lost context.
    const int32_t framesX = m_framesX, framesY = m_framesY;
    const float frameW = m_frameWidth, frameH = m_frameHeight;
    const bool ok = Surface::Reload();
    m_framesX = framesX;
    m_framesY = framesY;
    m_frameWidth = frameW;
    m_frameHeight = frameH;
    return ok;
}

bool SurfaceAnim::LoadFromSoftSurface(SoftSurface* soft)
{
    const bool ok = UploadFromSoftSurface(soft, true, 0);
    if (ok)
    {
        m_frameWidth = float(m_imageWidth);
        m_frameHeight = float(m_imageHeight);
    }
    return ok;
}

void SurfaceAnim::SetupFrameGrid(int32_t framesAcross, int32_t framesDown)
{
    if (framesAcross < 1 || framesDown < 1)
    {
        DebugLog("SurfaceAnim: bad frame grid %d x %d", framesAcross, framesDown);
        return;
    }
    m_frameOpaque.clear();
    m_framesX = framesAcross;
    m_framesY = framesDown;
    // Integer division truncates: a 100-pixel-wide image cut 3 across gives 33-pixel frames, and
    // its last column is never drawn.
    m_frameWidth = float(m_imageWidth / framesAcross);
    m_frameHeight = float(m_imageHeight / framesDown);
}

void SurfaceAnim::SetupFrameGridBySize(int32_t frameWidth, int32_t frameHeight)
{
    if (frameWidth < 1 || frameHeight < 1)
    {
        DebugLog("SurfaceAnim: bad frame size %d x %d", frameWidth, frameHeight);
        return;
    }
    m_frameOpaque.clear();
    m_frameWidth = float(frameWidth);
    m_frameHeight = float(frameHeight);
    // For example, a 100-pixel-wide image with 30-pixel frames gives 3 frames across, and its last
    // 10 columns are left out.
    m_framesX = m_imageWidth / frameWidth;
    m_framesY = m_imageHeight / frameHeight;
}

bool SurfaceAnim::IsFrameOpaque(int32_t frameX, int32_t frameY)
{
    if (frameX < 0 || frameY < 0 || frameX >= m_framesX || frameY >= m_framesY)
        return false;
    // The cache is built on the first query. An image without alpha has every frame opaque.
    if (m_frameOpaque.empty())
    {
        m_frameOpaque.assign(size_t(m_framesX) * size_t(m_framesY), 1);
        if (m_hasAlpha)
        {
            Bind();
            std::vector<uint8_t> alpha;
            if (!HasTexture() || m_textureMode == TextureNoOwnTexture || !ReadTextureAlpha(alpha))
            {
                // When the alpha cannot be read back, every frame counts as not opaque, so none is
                // ever taken to hide what lies under it.
                m_frameOpaque.assign(m_frameOpaque.size(), 0);
            }
            else
            {
                const int32_t w = int32_t(m_frameWidth), h = int32_t(m_frameHeight);
                for (int32_t fy = 0; fy < m_framesY; fy++)
                    for (int32_t fx = 0; fx < m_framesX; fx++)
                    {
                        // A frame of zero width or height is never opaque. The loops stop at the
                        // texture's edge, so texels beyond it are not checked.
                        bool opaque = w > 0 && h > 0;
                        // Texture rows run from the image's bottom up.
                        for (int32_t y = fy * h; opaque && y < (fy + 1) * h && y < m_texHeight; y++)
                        {
                            // Rows are flipped: with a texture 64 rows high, image row 0 is
                            // texture row 63.
                            const uint8_t* row = &alpha[size_t(m_texHeight - 1 - y) * size_t(m_texWidth)];
                            for (int32_t x = fx * w; opaque && x < (fx + 1) * w && x < m_texWidth; x++)
                                opaque = row[x] == 255;
                        }
                        m_frameOpaque[size_t(fy) * size_t(m_framesX) + size_t(fx)] = opaque ? 1 : 0;
                    }
            }
        }
    }
    return m_frameOpaque[size_t(frameY) * size_t(m_framesX) + size_t(frameX)] != 0;
}

float SurfaceAnim::GetFrameAspect() const
{
    if (m_frameHeight == 0)
        return 1.0f;
    return m_frameWidth / m_frameHeight;
}

void SurfaceAnim::DrawFrame(float x, float y, int32_t frameX, int32_t frameY, uint32_t color, float rotation,
                            float centerX, float centerY, RenderBatcher* batcher)
{
    // A frame that is the whole image goes through Draw, which batches an unturned image the same
    // way.
    if (m_frameWidth == float(m_imageWidth) && m_frameHeight == float(m_imageHeight))
    {
        Draw(x, y, color, rotation, centerX, centerY, batcher);
        return;
    }
    const Rect src(frameX * m_frameWidth, frameY * m_frameHeight, frameX * m_frameWidth + m_frameWidth,
                   frameY * m_frameHeight + m_frameHeight);
    const Rect dst(x, y, x + m_frameWidth, y + m_frameHeight);
    DrawRegion(dst, src, color, rotation, centerX, centerY, batcher);
}

void SurfaceAnim::DrawFrameScaled(float x, float y, int32_t frameX, int32_t frameY, float scaleX, float scaleY,
                                  int32_t alignment, uint32_t color, float rotation, float centerX, float centerY,
                                  bool flipX, bool flipY, RenderBatcher* batcher)
{
    // Only both scales being zero skips the draw; a single zero scale still goes on.
    if (scaleX == 0 && scaleY == 0)
        return;
    if (m_frameWidth == float(m_imageWidth) && m_frameHeight == float(m_imageHeight) && !flipX && !flipY)
    {
        if (!batcher)
        {
            DrawScaledAt(x, y, scaleX, scaleY, alignment, color, rotation, centerX, centerY, nullptr);
            return;
        }
        // The one frame is the whole image, placed below as DrawScaledAt places it.
        frameX = frameY = 0;
    }
    Rect src(frameX * m_frameWidth, frameY * m_frameHeight, frameX * m_frameWidth + m_frameWidth,
             frameY * m_frameHeight + m_frameHeight);
    // Swapping the edges mirrors the source rectangle, so DrawRegion samples it reversed.
    if (flipX)
    {
        const float t = src.left;
        src.left = src.right;
        src.right = t;
    }
    if (flipY)
    {
        const float t = src.top;
        src.top = src.bottom;
        src.bottom = t;
    }
    // The frame's alignment anchor is put at (x, y), and the rectangle is then scaled about that
    // anchor. This matches what DrawScaledAt does for whole images.
    const Vector2 offset = ComputeAlignmentOffset(Vector2(m_frameWidth, m_frameHeight), alignment);
    Rect dst(0, 0, m_frameWidth, m_frameHeight);
    dst.Offset(x - offset.x, y - offset.y);
    dst.ScaleAboutAnchor(alignment, scaleX, scaleY);
    DrawRegion(dst, src, color, rotation, centerX, centerY, batcher);
}

void SurfaceAnim::DrawFrameScaledRelPivot(float x, float y, int32_t frameX, int32_t frameY, float scaleX, float scaleY,
                                          int32_t alignment, uint32_t color, float rotation, float centerX,
                                          float centerY, bool flipX, bool flipY)
{
    // Adding (x, y) turns the relative centre into an absolute one. No batcher is passed, so the
    // frame is always drawn at once.
    DrawFrameScaled(x, y, frameX, frameY, scaleX, scaleY, alignment, color, rotation, centerX + x, centerY + y, flipX,
                    flipY);
}
