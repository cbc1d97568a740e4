/*
 * Draws the single string in its text variable at the parent's position on each OnRender, either
 * plain with an optional drop shadow or as a wave that moves each glyph vertically. Measure keeps
 * the parent's size2d equal to the measured text whenever text, font or scale2d changes, and
 * OnRender uses that height to cull. Rotated text is drawn about its top-left point between
 * batcher flushes, inside a rotation that OnRender pushes and pops again after drawing.
 */
#include "vantor/gui/TextRenderComponent.h"

#include <algorithm>
#include <cmath>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
enum Style : uint32_t
{
    kPlain = 0,
    kWave = 1,
};

const float kShadowOffset = 2.0f;
// Upper limit on the alpha while disabled is set.
const float kDisabledAlpha = 0.5f;
// Pixels of x per radian of the wave.
const float kWaveLength = 35.0f;
}  // namespace

TextRenderComponent::TextRenderComponent() { SetName("TextRender"); }

TextRenderComponent::~TextRenderComponent() = default;

void TextRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    m_scale2d = parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    m_rotation = parent->GetVarWithDefault("rotation", Variant(0.0f));
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_visible = parent->GetVarWithDefault("visible", Variant(uint32_t(1)));
    m_disabled = GetVarWithDefault("disabled", Variant(uint32_t(0)));
    m_shadowColor = GetVarWithDefault("shadowColor", Variant(uint32_t(0)));
    m_effectPower = GetVarWithDefault("effectPower", Variant(8.0f));
    m_style = GetVarWithDefault("style", Variant(uint32_t(kPlain)));
    m_text = GetVarWithDefault("text", Variant(std::string()));
    m_font = GetVarWithDefault("font", Variant(uint32_t(0)));

    // Measure runs only on these changes, not at attach, so size2d keeps its earlier value until
    // one of them changes.
    for (Variant* v : {m_text, m_font, m_scale2d})
        Connect(v->ChangeSignal(), this, &TextRenderComponent::Measure);
    Connect(*parent->GetFunction("OnRender"), 1, this, &TextRenderComponent::OnRender);
}

QVFont* TextRenderComponent::GetFont() const
{
    return BaseAppInstance()->GetFont(static_cast<int32_t>(m_font->GetUint32()));
}

void TextRenderComponent::Measure(Variant*)
{
    QVFont* font = GetFont();
    if (!font)
        return;
    // Only scale2d.x is used as the text scale; y is ignored.
    m_size2d->Assign(font->MeasureTextSize(m_text->GetString(), m_scale2d->GetVector2().x));
}

void TextRenderComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    if (alpha <= 0.0f || m_visible->GetUint32() == 0)
        return;
    const uint32_t style = m_style->GetUint32();
    QVFont* font = GetFont();
    if (!font || (style != kPlain && style != kWave))
        return;
    const Vector2 origin = RenderPosition(list) + m_pos2d->GetVector2();
    float x = origin.x;
    float y = origin.y;
    // Culls text that lies wholly above the top (judged by its measured height) or starts below
    // the bottom. The horizontal position is not checked.
    if (y < -m_size2d->GetVector2().y || y > GetOrtho2DHeight())
        return;

    const float rotation = m_rotation->GetFloat();
    RenderBatcher& batcher = GetSharedBatcher();
    if (rotation != 0.0f)
    {
        // Flushing first keeps sprites queued before this text from being drawn under the
        // rotation.
        batcher.Flush();
        EnterOrtho2D();
        PushRotationAbout(rotation, x, y);
        // After the push, the rotation point is the origin, so drawing continues at (0, 0).
        x = 0;
        y = 0;
    }
    // Example: an alpha of 0.8 while disabled becomes 0.5, and an alpha of 0.3 stays 0.3.
    const float a = m_disabled->GetUint32() != 0 ? std::min(alpha, kDisabledAlpha) : alpha;
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), a);
    const float scale = m_scale2d->GetVector2().x;
    const std::string& text = m_text->GetString();
    if (style == kPlain)
    {
        // The shadow ignores colorMod (all-ones modulation) but keeps the disabled alpha. It is
        // drawn first so the text covers it.
        if (m_shadowColor->GetUint32() != 0)
            font->DrawStringSolid(x + kShadowOffset, y + kShadowOffset, text, scale,
                                  ModulateColor(m_shadowColor->GetUint32(), 0xFFFFFFFF, a), nullptr, &batcher);
        font->DrawString(x, y, text, scale, color, nullptr, &batcher);
    }
    else
    {
        DrawWave(font, x, y, scale, color);
    }
    if (rotation != 0.0f)
    {
        // Flushing again draws the batched text while the rotation is still pushed.
        batcher.Flush();
        PopRotation();
    }
}

void TextRenderComponent::DrawWave(QVFont* font, float x, float y, float scale, uint32_t color)
{
    RenderBatcher& batcher = GetSharedBatcher();
    ColorCodeStack colors;
    font->AdvanceColorState(std::string(), color, &colors);
    const std::string& text = m_text->GetString();
    const float height = m_effectPower->GetFloat();
    const float screenWidth = GetScreenWidthF();
    const char* p = text.data();
    const char* end = p + text.size();
    std::string glyph(1, ' ');
    // Glyphs are drawn one at a time so each can get its own height. The loop stops once x passes
    // the right edge of the screen.
    while (p < end && x <= screenWidth)
    {
        // Colour codes change the colour of the following characters; they are not drawn.
        if (font->ConsumeColorCode(p, end, colors))
            continue;
        // Only characters that are not part of a colour code reach this line and advance p.
        glyph[0] = *p++;
        // The offset is sin(x / 35) times effectPower. At x 55 the angle is about 1.57 radians, so
        // with the default of 8 the glyph is moved about +8 in y.
        const float width = font->MeasureTextSize(glyph, scale).x;
        // Glyphs wholly left of the screen are skipped but still advance x.
        if (x + width >= 0)
            font->DrawString(x, y + std::sin(x / kWaveLength) * height, glyph, scale, color, &colors, &batcher);
        x += width;
    }
}
