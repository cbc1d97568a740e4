/*
 * Lays out and draws the scroll bars. Two free functions turn an area, its content bounds and a
 * progress value into cap positions and a fill rectangle. The component feeds those functions the
 * parent's variables and the scroll source's variables at each render. OnAttach must run first: it
 * caches the variable pointers, loads the caps image through the fileName change handler and picks
 * the scroll source. OnRender then cuts the shared image into the right grid for each bar, lays
 * the bar out and draws it while the scissor test is briefly off.
 */
#include "vantor/gui/ScrollBarRenderComponent.h"

#include <GL/gl.h>

#include <algorithm>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/InputList.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const float kIdleAlpha = 0.3f;
const float kOverAlpha = 0.6f;
const uint32_t kOverFadeMs = 100;
const uint32_t kIdleFadeMs = 1000;
// OnRender draws nothing at or below this alpha, and a NaN alpha also fails the test.
const float kMinDrawnAlpha = 0.07f;
const uint32_t kDefaultColor = 0x82BCE0FF;
const char* const kCapsFile = "interface/scroll_bar_caps.qvtex";
}  // namespace

ScrollBarPieces LayOutVerticalScrollBar(const Vector2& base, const Vector2& size, const Rect& bounds, float progress,
                                        const Vector2& capSize, bool needsOverflow, float screenWidth)
{
    ScrollBarPieces bar;
    const float h = bounds.bottom - bounds.top;
    // The bar is hidden when the area has no height (or its height is NaN), or when, without a
    // scroll component, the content overflows the area by less than a pixel.
    if (!(size.y > 0) || (needsOverflow && h < size.y + 1))
        return bar;
    // ratio compares content plus area to the area: a bounds height of 400 over an area of 400
    // gives 2, so the bar is 200 long, half the area, unless two caps are longer.
    const float ratio = (h + size.y) / size.y;
    // This fails when the bounds height is 0 or below, that is, when there is nothing to scroll.
    if (!(ratio > 1))
        return bar;
    const float length = std::max(size.y / ratio, 2 * capSize.y);
    float x = base.x + size.x;
    // A bar at or past the screen's right edge is moved back inside, left by the cap width plus a
    // scaled margin.
    if (!(x < screenWidth))
        x -= MapXFrom1024(8) + capSize.x;
    // Progress 0 puts the bar at the area's top and 1 at its bottom: an area of 400, a bar of 200
    // and progress 0.5 give base.y + 100.
    const float top = base.y + (size.y - length) * progress;
    bar.visible = true;
    bar.firstCap = Vector2(x, top);
    bar.secondCap = Vector2(x, top + length - capSize.y);
    // The fill spans the gap between the two caps, so at the minimum length of two caps it is
    // empty.
    bar.fill = Rect(x, top + capSize.y, x + capSize.x, top + length - capSize.y);
    return bar;
}

ScrollBarPieces LayOutHorizontalScrollBar(const Vector2& base, const Vector2& size, const Rect& bounds, float progress,
                                          const Vector2& capSize, bool needsOverflow, float screenHeight)
{
    ScrollBarPieces bar;
    const float w = bounds.right - bounds.left;
    if (!(size.x > 0) || (needsOverflow && w < size.x + 1))
        return bar;
    const float ratio = (w + size.x) / size.x;
    if (!(ratio > 1))
        return bar;
    const float length = std::max(size.x / ratio, 2 * capSize.x);
    float y = base.y + size.y;
    // As with the vertical bar, a bar at or below the screen's bottom edge is lifted by the cap
    // height plus a scaled margin.
    if (!(y < screenHeight))
        y -= MapYFrom768(6) + capSize.y;
    const float left = base.x + (size.x - length) * progress;
    bar.visible = true;
    bar.firstCap = Vector2(left, y);
    bar.secondCap = Vector2(left + length - capSize.x, y);
    bar.fill = Rect(left + capSize.x, y, left + length - capSize.x, y + capSize.y);
    return bar;
}

ScrollBarRenderComponent::ScrollBarRenderComponent() { SetName("ScrollBarRender"); }

void ScrollBarRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    // alpha defaults to the idle level, and the over handlers fade between the idle and over
    // levels.
    m_alpha = parent->GetVarWithDefault("alpha", Variant(kIdleAlpha));
    m_color = parent->GetVarWithDefault("color", Variant(kDefaultColor));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));

    Variant* fileName = GetVar("fileName");
    // This is connected before the Assign below, so assigning the default file loads the caps
    // through OnFileNameChanged.
    Connect(fileName->ChangeSignal(), this, &ScrollBarRenderComponent::OnFileNameChanged);
    Connect(*parent->GetFunction("OnRender"), 1, this, &ScrollBarRenderComponent::OnRender);
    Connect(*parent->GetFunction("OnOverStart"), 1, this, &ScrollBarRenderComponent::OnOverStart);
    Connect(*parent->GetFunction("OnOverEnd"), 1, this, &ScrollBarRenderComponent::OnOverEnd);
    Connect(*parent->GetFunction("OnUpdate"), 1, [](VariantList*) {});
    fileName->Assign(kCapsFile);

    // Only a scroll component attached before the bar is its source. Its variables go with it, so when it is
    // deleted the bar shows the entity's own ones, as it does without a scroll component.
    if (EntityComponent* scroll = parent->FindComponentByName("Scroll", false))
    {
        m_attachedToScroll = true;
        m_boundsRect = scroll->GetVar("boundsRect");
        m_progress = scroll->GetVar("progress2d");
        Connect(*scroll->GetFunction("OnDelete"), 1, [this](VariantList*) { UseEntityVariables(); });
    }
    else
    {
        UseEntityVariables();
    }
}

// This is also reached from the scroll component's OnDelete. The entity's variables are created
// with zero defaults when missing, and with m_attachedToScroll false the layout then requires a
// pixel of overflow.
void ScrollBarRenderComponent::UseEntityVariables()
{
    m_attachedToScroll = false;
    m_boundsRect = GetParent()->GetVarWithDefault("boundsRect", Variant(Rect(0, 0, 0, 0)));
    m_progress = GetParent()->GetVarWithDefault("progress2d", Variant(Vector2(0, 0)));
}

void ScrollBarRenderComponent::OnFileNameChanged(Variant* fileName)
{
    // The cache keeps the previous image for its other users.
    m_caps = GetResourceManager()->GetCachedSurfaceAnim(fileName->GetString());
    // On failure m_caps stays null, and OnRender skips drawing until a later fileName loads.
    if (!m_caps)
    {
        DebugLog("ScrollBarRenderComponent: Can't load scroll bar pieces");
        return;
    }
    m_caps->SetupFrameGrid(1, 2);
}

void ScrollBarRenderComponent::OnOverStart(VariantList*)
{
    FadeEntityTo(GetParent(), false, kOverAlpha, kOverFadeMs, 0, false);
}

void ScrollBarRenderComponent::OnOverEnd(VariantList*)
{
    FadeEntityTo(GetParent(), false, kIdleAlpha, kIdleFadeMs, 0, false);
}

void ScrollBarRenderComponent::DrawBar(const ScrollBarPieces& bar, int32_t secondFrameX, int32_t secondFrameY,
                                       uint32_t color)
{
    RenderBatcher& batcher = GetSharedBatcher();
    m_caps->DrawFrame(bar.firstCap.x, bar.firstCap.y, 0, 0, color, 0, 0, 0, &batcher);
    m_caps->DrawFrame(bar.secondCap.x, bar.secondCap.y, secondFrameX, secondFrameY, color, 0, 0, 0, &batcher);
    batcher.Flush();  // the fill is drawn at once, after the caps
    FillRect2DFromRect(bar.fill, color);
}

void ScrollBarRenderComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    if (!(alpha > kMinDrawnAlpha) || !m_caps)
        return;

    // The scissor is restored only if it was on. The batcher is flushed first so that geometry
    // already queued is drawn under the clip before the test goes off.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor)
    {
        GetSharedBatcher().Flush();
        glDisable(GL_SCISSOR_TEST);
    }

    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), alpha);
    // Bars sit relative to the position passed by the render traversal plus the entity's pos2d.
    const Vector2 base = RenderPosition(list) + m_pos2d->GetVector2();
    const Vector2 size = m_size2d->GetVector2();
    const Rect bounds = m_boundsRect->GetRect();
    const Vector2 progress = m_progress->GetVector2();

    // The image is shared through the cache, so the grid is cut again for each bar, and the frame
    // size read right after the cut gives that bar's cap size.
    m_caps->SetupFrameGrid(1, 2);
    const ScrollBarPieces vertical = LayOutVerticalScrollBar(base, size, bounds, progress.y,
                                                             Vector2(m_caps->GetFrameWidth(), m_caps->GetFrameHeight()),
                                                             !m_attachedToScroll, GetScreenWidthF());
    if (vertical.visible)
        DrawBar(vertical, 0, 1, color);

    m_caps->SetupFrameGrid(2, 1);
    const ScrollBarPieces horizontal = LayOutHorizontalScrollBar(
        base, size, bounds, progress.x, Vector2(m_caps->GetFrameWidth(), m_caps->GetFrameHeight()), !m_attachedToScroll,
        GetScreenHeightF());
    if (horizontal.visible)
        DrawBar(horizontal, 1, 0, color);

    if (scissor)
    {
        // The bars' batched geometry is flushed while the scissor is still off, so it is not
        // clipped.
        GetSharedBatcher().Flush();
        glEnable(GL_SCISSOR_TEST);
    }
}
