#include "vantor/media/WhiteBlock.h"

#include "vantor/media/MediaAppLink.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"

std::unique_ptr<SurfaceAnim> MakeWhiteImage(bool packIntoAtlas)
{
    static const uint8_t kWhiteContainer[] = {
        'Q', 'V', 'T', 'X', 'T', 'R', 0, 0,  // magic
        2, 0, 0, 0, 2, 0, 0, 0,              // texture height, width
        0x01, 0x14, 0, 0,                    // 8 bits per channel
        2, 0, 0, 0, 2, 0, 0, 0,              // image height, width
        1, 0, 0, 0,                          // alpha
        1, 0, 0, 0,                          // one level
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2, 0, 0, 0, 2, 0, 0, 0, 16, 0, 0, 0,  // level 0: height, width, bytes
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::unique_ptr<SurfaceAnim> image = std::make_unique<SurfaceAnim>();
    // Linear sampling premultiplies an image with alpha: right for the page the glyphs are on, not for a fill
    // that must blend as the fill drawn at once does. Every texel is white, so the sampling changes nothing else.
    image->SetTextureMode(packIntoAtlas ? Surface::TextureLinearClamp : Surface::TextureNearestClamp);
    if (packIntoAtlas)
        image->SetPackIntoAtlas();
    if (!image->LoadFromMemory(kWhiteContainer, static_cast<int32_t>(sizeof(kWhiteContainer))))
        image.reset();
    return image;
}

WhiteBlock::WhiteBlock() = default;

WhiteBlock::~WhiteBlock() = default;

SurfaceAnim* WhiteBlock::Image()
{
    if (!m_image || !m_image->IsDrawable())
        m_image = MakeWhiteImage(false);
    return m_image.get();
}

bool WhiteBlock::QueueFill(RenderBatcher& batcher, uint32_t color, float x, float y, float width, float height)
{
    SurfaceAnim* image = Image();
    if (!image)
        return false;
    if (MediaSnapToPixels())
        RoundUpFill(x, y, width, height);
    // Exact colours: each byte / 256, as the fill drawn at once gets them, blended the same way.
    batcher.AddImmediateQuad(image, Rect(x, y, x + width, y + height), Rect(0, 0, 2, 2), color);
    return true;
}
