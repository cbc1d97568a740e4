#include "source/render/SceneDrawTarget.h"

#include <utility>

#include "vantor/core/BaseApp.h"
#include "vantor/media/MediaAppLink.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/media/WhiteBlock.h"
#include "vantor/platform/Ortho2D.h"

namespace
{
// The colour word whose bytes the batcher, premultiplying by alpha and truncating, turns into the rounded
// products: what blending the colour by its alpha gives, to the level.
uint32_t RoundingPremultiplied(uint32_t color)
{
    const uint32_t alpha = color & 0xFF;
    const float factor = float(alpha / 255.0);  // as the batcher computes it
    uint32_t out = alpha;
    for (int shift = 8; shift < 32; shift += 8)
    {
        const uint32_t byte = (color >> shift) & 0xFF;
        const uint32_t rounded = (byte * alpha + 127) / 255;
        uint32_t in = byte;
        while (in < 255 && uint32_t(uint8_t(float(in) * factor)) < rounded)
            in++;
        out |= in << shift;
    }
    return out;
}

QVFont* Font()
{
    BaseApp* app = GetLiveBaseApp();
    return app ? app->GetFont(0) : nullptr;
}
}  // namespace

BatchedSceneDrawTarget::BatchedSceneDrawTarget() = default;

BatchedSceneDrawTarget::~BatchedSceneDrawTarget() = default;

void BatchedSceneDrawTarget::DrawFrame(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst,
                                       uint32_t color, bool mirrored)
{
    m_frames.DrawFrame(sheet, frameX, frameY, dst, color, mirrored);
}

void BatchedSceneDrawTarget::DrawText(const std::string& text, float x, float y, float scale, uint32_t color,
                                      int32_t alignment)
{
    m_frames.DrawText(text, x, y, scale, color, alignment);
}

void BatchedSceneDrawTarget::DrawColorCodedText(const std::string& text, float x, float y, float scale, uint32_t color,
                                                int32_t alignment)
{
    if (QVFont* font = Font())
        font->DrawStringAligned(x, y, text, alignment, scale, color, nullptr, &GetSharedBatcher());
}

void BatchedSceneDrawTarget::FillRect(const Rect& rect, uint32_t color) { FillRect2DFromRect(rect, color); }

void BatchedSceneDrawTarget::DrawFrameRotated(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst,
                                              uint32_t color, float rotation, bool mirrored)
{
    if (!sheet)
        return;
    const float w = sheet->GetFrameWidth();
    const float h = sheet->GetFrameHeight();
    Rect src(frameX * w, frameY * h, frameX * w + w, frameY * h + h);
    if (mirrored)
        std::swap(src.left, src.right);
    GetSharedBatcher().AddRotatedQuad(sheet, dst, src, color, rotation, (dst.left + dst.right) / 2,
                                      (dst.top + dst.bottom) / 2);
}

SurfaceAnim* BatchedSceneDrawTarget::WhiteImage()
{
    // The white image in the linearly filtered atlas page: drawn premultiplied like the glyphs of the text over it,
    // so a box's fill and its text share one run. Made again after the GL context was lost, and under the next app:
    // its place in the page holds nothing in that app's context (a target may outlive an app, as the text
    // manager's does).
    VoidSignal* liveApp = MediaUnloadSurfacesSignal();
    if (m_white && liveApp && !m_whiteApp.connected())
        m_white.reset();
    if (m_white && m_white->IsDrawable())
        return m_white.get();
    m_white = MakeWhiteImage(true);
    if (m_white && liveApp)
        m_whiteApp = liveApp->Connect([] {});
    return m_white.get();
}

// The narrow framed box of the 3 x 3 grid of 10-pixel frames: corners, stretched edges, then the fill inset by
// 7 and 8, all queued in order.
void BatchedSceneDrawTarget::DrawFramedBox(const RectInt& box, uint32_t fillColor, uint32_t frameColor,
                                           SurfaceAnim* frames)
{
    const float l = float(box.left), t = float(box.top), r = float(box.right), b = float(box.bottom);
    if (frames)
    {
        m_frames.DrawFrame(frames, 0, 0, Rect(l, t, l + 10, t + 10), frameColor, false);
        m_frames.DrawFrame(frames, 2, 0, Rect(r - 10, t, r, t + 10), frameColor, false);
        m_frames.DrawFrame(frames, 0, 2, Rect(l, b - 10, l + 10, b), frameColor, false);
        m_frames.DrawFrame(frames, 2, 2, Rect(r - 10, b - 10, r, b), frameColor, false);
        m_frames.DrawFrame(frames, 1, 0, Rect(l + 10, t, r - 10, t + 10), frameColor, false);
        m_frames.DrawFrame(frames, 1, 2, Rect(l + 10, b - 10, r - 10, b), frameColor, false);
        m_frames.DrawFrame(frames, 0, 1, Rect(l, t + 10, l + 10, b - 10), frameColor, false);
        m_frames.DrawFrame(frames, 2, 1, Rect(r - 10, t + 10, r, b - 10), frameColor, false);
    }
    SurfaceAnim* white = WhiteImage();
    if (white)
        GetSharedBatcher().AddQuad(white, Rect(l + 7, t + 8, r - 8, b - 8), Rect(0, 0, 2, 2),
                                   white->GetBlendMode() == Surface::BlendPremultiplied ? RoundingPremultiplied(fillColor)
                                                                                       : fillColor);
    else
        FillRect2D(fillColor, l + 7, t + 8, r - l - 15, b - t - 16);
}

Vector2 BatchedSceneDrawTarget::MeasureWrappedText(const std::string& text, float width, float height, float scale)
{
    QVFont* font = Font();
    if (!font)
        return Vector2(0, 0);
    RectInt rect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
    return font->DrawWrappedInRect(nullptr, rect, text, true, false, 0xFFFFFFFF, scale, true);
}

void BatchedSceneDrawTarget::DrawWrappedText(const std::string& text, const RectInt& rect, float scale,
                                             uint32_t color)
{
    QVFont* font = Font();
    if (!font)
        return;
    RectInt area = rect;
    font->DrawWrappedInRect(nullptr, area, text, true, false, color, scale, false);
}
