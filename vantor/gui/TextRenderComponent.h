#pragma once

// TextRenderComponent ("TextRender"): one line of text in one of the app's three fonts, drawn through the
// shared batcher in the parent's "OnRender". It keeps the parent's "size2d" at the measured text (on changes
// of "text", "font" and the parent's "scale2d"), so touch handlers and layout see the text's extent.
//
// Parent variables: "pos2d", "size2d" (written), "scale2d" (x is the text scale), "rotation" (degrees about
// the text's top-left point), "alignment", "color", "colorMod", "alpha", "visible".
// Own variables: "disabled" (alpha limited to 0.5), "shadowColor" (0: no drop shadow; else drawn first at
// +2, +2), "effectPower" (wave height, 8), "style" (0 plain, 1 wave, others draw nothing), "text", "font".

#include "vantor/core/EntityComponent.h"

class QVFont;
class Variant;
class VariantList;

class TextRenderComponent : public EntityComponent
{
public:
    TextRenderComponent();
    ~TextRenderComponent() override;
    void OnAttach(Entity* parent) override;

private:
    QVFont* GetFont() const;
    void Measure(Variant*);
    void OnRender(VariantList* list);
    void DrawWave(QVFont* font, float x, float y, float scale, uint32_t color);

    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_scale2d = nullptr;
    Variant* m_rotation = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_visible = nullptr;
    Variant* m_disabled = nullptr;
    Variant* m_shadowColor = nullptr;
    Variant* m_effectPower = nullptr;
    Variant* m_style = nullptr;
    Variant* m_text = nullptr;
    Variant* m_font = nullptr;
};
