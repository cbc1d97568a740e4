#pragma once

// RectRenderComponent ("RectRender"): draws the parent's rectangle as a filled box, a bevelled panel or an
// outline ("visualStyle" 0, 1, 2), or as a box framed by a 3 x 3 border image ("bmpBorderFileName", tinted by
// "borderColor" with the alpha taken from "alpha"). An unturned framed box, fill and frames, is queued on the
// shared batcher; anything else is drawn immediately, which flushes the batcher first.
//
// Parent variables: "pos2d", "size2d", "scale2d" and "alignment" (not applied), "rotation" (degrees about the
// top-left corner), "color", "colorMod", "alpha". Own variables: "borderColor" (0xFFFFFF00: no outline),
// "visualStyle", "bmpBorderFileName". It does not look at "visible"; hide it through "alpha".

#include "vantor/core/EntityComponent.h"

class SurfaceAnim;
class Variant;
class VariantList;

class RectRenderComponent : public EntityComponent
{
public:
    enum class Style : uint32_t
    {
        Filled = 0,
        Bevel = 1,
        Outline = 2,
    };

    RectRenderComponent();
    ~RectRenderComponent() override;
    void OnAttach(Entity* parent) override;

private:
    void OnBorderFileChanged(Variant*);
    void OnRender(VariantList* list);

    SurfaceAnim* m_border = nullptr;  // from the image cache, never owned
    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_rotation = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_borderColor = nullptr;
    Variant* m_visualStyle = nullptr;
    Variant* m_borderFile = nullptr;
};
