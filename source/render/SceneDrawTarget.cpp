#include "source/render/SceneDrawTarget.h"

#include "vantor/core/BaseApp.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"

namespace
{
QVFont* Font()
{
    BaseApp* app = GetLiveBaseApp();
    return app ? app->GetFont(0) : nullptr;
}
}  // namespace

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

void BatchedSceneDrawTarget::FillRect(const Rect& rect, uint32_t color) { FillRect2DFromRect(rect, color); }

void BatchedSceneDrawTarget::DrawFrameRotated(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst,
                                              uint32_t color, float rotation)
{
    if (!sheet)
        return;
    const float w = sheet->GetFrameWidth();
    const float h = sheet->GetFrameHeight();
    const Rect src(frameX * w, frameY * h, frameX * w + w, frameY * h + h);
    sheet->DrawRegion(dst, src, color, rotation, (dst.left + dst.right) / 2, (dst.top + dst.bottom) / 2);
}

void BatchedSceneDrawTarget::DrawFramedBox(const RectInt& box, uint32_t fillColor, uint32_t frameColor,
                                           SurfaceAnim* frames)
{
    DrawFramedBox2DFromIntRect(box, fillColor, frameColor, frames, true);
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
