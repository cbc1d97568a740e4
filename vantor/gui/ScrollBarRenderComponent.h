#pragma once

// Draws a vertical and a horizontal scroll bar showing which part of the content is visible: round caps cut
// from "interface/scroll_bar_caps.qvtex" (1 x 2 for the vertical bar, 2 x 1 for the horizontal one, re-cut
// at every draw on the shared cached image) and a fill between them in the entity's colour. The bar reads
// "boundsRect" and "progress2d" from a "Scroll" component attached to the entity before it, otherwise (and
// once that component is deleted) from the entity's own variables. It fades the entity to alpha 0.6 while a
// finger is over it and back to 0.3, and switches the GL scissor off while it draws (the bar may lie outside a
// clipped area).
//
// Parent variables: "pos2d", "size2d", "scale2d" (not applied), "alpha" (0.3), "color" (0x82BCE0FF),
// "colorMod". Own variable: "fileName" (the caps image).

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class SurfaceAnim;
class Variant;
class VariantList;

// One bar: two caps and the fill between them, in screen units.
struct ScrollBarPieces
{
    bool visible = false;
    Vector2 firstCap;   // top or left cap's top-left corner
    Vector2 secondCap;  // bottom or right cap's top-left corner
    Rect fill;
};

// The vertical bar for an area at `base` of `size` whose content is `bounds`, at `progress` (0 to 1), with caps
// of capSize; needsOverflow: without a scroll component the content must be at least a pixel taller than the
// area. None while the area's height is 0 or less.
ScrollBarPieces LayOutVerticalScrollBar(const Vector2& base, const Vector2& size, const Rect& bounds, float progress,
                                        const Vector2& capSize, bool needsOverflow, float screenWidth);
ScrollBarPieces LayOutHorizontalScrollBar(const Vector2& base, const Vector2& size, const Rect& bounds, float progress,
                                          const Vector2& capSize, bool needsOverflow, float screenHeight);

class ScrollBarRenderComponent : public EntityComponent
{
public:
    ScrollBarRenderComponent();
    void OnAttach(Entity* parent) override;

private:
    void UseEntityVariables();
    void OnFileNameChanged(Variant* fileName);
    void OnRender(VariantList* list);
    void OnOverStart(VariantList* list);
    void OnOverEnd(VariantList* list);
    void DrawBar(const ScrollBarPieces& bar, int32_t secondFrameX, int32_t secondFrameY, uint32_t color);

    SurfaceAnim* m_caps = nullptr;
    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_boundsRect = nullptr;
    Variant* m_progress = nullptr;
    bool m_attachedToScroll = false;
};
