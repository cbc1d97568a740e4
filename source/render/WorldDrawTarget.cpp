/*
 * Feeds the world's sprites and text to the shared batcher and the app's font. It also builds a
 * cover mask from opaque rectangles so that whatever is drawn under them can be left out.
 */
#include "source/render/WorldDrawTarget.h"

#include "vantor/core/BaseApp.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"

void BatchedWorldDrawTarget::DrawFrame(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Rect& dst,
                                       uint32_t color, bool mirrored)
{
    if (!sheet)
        return;
    float w = sheet->GetFrameWidth();
    float h = sheet->GetFrameHeight();
    // Source rectangle of one frame in sheet pixels. On a sheet of 32-pixel frames, frame (2, 1)
    // spans x 64 to 96 and y 32 to 64.
    float left = float(frameX) * w;
    float top = float(frameY) * h;
    float right = left + w;
    // Swapping the horizontal texture edges flips the image while the destination rectangle stays
    // the same.
    if (mirrored)
        std::swap(left, right);
    GetSharedBatcher().AddQuad(sheet, dst.left, dst.top, dst.right, dst.bottom, left, top, right, top + h, color);
}

void BatchedWorldDrawTarget::DrawText(const std::string& text, float x, float y, float scale, uint32_t color,
                                      int32_t alignment)
{
    BaseApp* app = GetLiveBaseApp();
    QVFont* font = app ? app->GetFont(0) : nullptr;
    if (font)
        font->DrawStringAlignedSolid(x, y, text, alignment, scale, color, nullptr, &GetSharedBatcher());
}

bool BatchedWorldDrawTarget::BeginUnderCover(const std::vector<Rect>& covers)
{
    m_cover.Clear();
    for (const Rect& rect : covers)
        m_cover.Add(rect.left, rect.top, rect.right, rect.bottom);
    // The view as it will be drawn to.
    EnterOrtho2D();
    // When the covers hide the whole view, the mask is never begun. This keeps the rule that the
    // caller then skips both the drawing and EndUnderCover.
    if (m_cover.Hides(Rect(0, 0, GetOrtho2DWidth(), GetOrtho2DHeight())))
        return false;
    // The mask is begun only after the test passes, so every Begin is paired with the caller's
    // EndUnderCover.
    m_cover.Begin();
    return true;
}

void BatchedWorldDrawTarget::EndUnderCover() { m_cover.End(); }
