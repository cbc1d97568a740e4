#pragma once

// TextBoxRenderComponent ("TextBoxRender"): word-wraps its text into the parent's width and draws the lines
// through the shared batcher, with colour codes carried from line to line (lines above the view only advance
// the colour state). Each re-wrap (on changes of "text", "font" and the parent's "scale2d"; not of
// "fontScale" or "size2d" alone) sets the parent's "size2d".y, "enclosedSize2d", "totalLines" and
// "totalHeightInPixels", restarts the reveal and calls the parent's "OnSizeChanged" ([0] the entity).
//
// Parent variables: "pos2d", "size2d" (x is the wrap width), "enclosedSize2d", "scale2d", "alignment",
// "color", "colorMod", "alpha", "timingSystem" (clock of the reveal).
// Own variables: "fontScale", "effectPower" (ms per revealed character, 30), "style" (0 all lines, 1 reveal
// character by character; others draw nothing), "textAlignment" (5 centres each line), "text", "font",
// "totalLines", "totalHeightInPixels".
// Like the rectangle components, it does not look at "visible"; screens hide it through "alpha".

#include <cstdint>
#include <deque>
#include <string>

#include "vantor/core/EntityComponent.h"

class ColorCodeStack;
class QVFont;
class Variant;
class VariantList;

class TextBoxRenderComponent : public EntityComponent
{
public:
    TextBoxRenderComponent();
    ~TextBoxRenderComponent() override;
    void OnAttach(Entity* parent) override;

private:
    QVFont* GetFont() const;
    uint32_t Now() const;
    void Wrap(Variant*);
    void OnRender(VariantList* list);
    void DrawLine(QVFont* font, const std::string& line, float x, float y, uint32_t color, ColorCodeStack& colors);
    void DrawReveal(QVFont* font, float x, float y, uint32_t color);

    std::deque<std::string> m_lines;
    uint32_t m_revealStart = 0;
    uint32_t m_revealLine = 0;
    uint32_t m_revealCount = 0;

    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_enclosedSize2d = nullptr;
    Variant* m_scale2d = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_timingSystem = nullptr;
    Variant* m_fontScale = nullptr;
    Variant* m_effectPower = nullptr;
    Variant* m_style = nullptr;
    Variant* m_textAlignment = nullptr;
    Variant* m_text = nullptr;
    Variant* m_font = nullptr;
    Variant* m_totalLines = nullptr;
    Variant* m_totalHeight = nullptr;
};
