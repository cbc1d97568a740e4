/*
 * Word-wraps a text variable into the parent's width and draws the lines each time the parent's
 * OnRender fires, either all at once or revealed character by character over time. OnAttach binds
 * the variables and connects Wrap to changes of text, font and scale2d. Wrap rebuilds m_lines,
 * writes the measured sizes back to the parent and restarts the reveal clock. OnRender culls and
 * colours, then either walks m_lines itself or hands over to DrawReveal; both draw through
 * DrawLine and share one ColorCodeStack per frame, so colour codes carry across lines. The reveal
 * state lasts between frames and only Wrap resets it.
 */
#include "vantor/gui/TextBoxRenderComponent.h"

#include <cmath>
#include <limits>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/NumberUtils.h"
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
    kAllLines = 0,
    kReveal = 1,
};

const uint32_t kCentered = 5;
}  // namespace

TextBoxRenderComponent::TextBoxRenderComponent() { SetName("TextBoxRender"); }

TextBoxRenderComponent::~TextBoxRenderComponent() = default;

void TextBoxRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    // The variables up to timingSystem live on the parent entity and are shared with its other
    // components; the rest are this component's own.
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(300, 200)));
    m_enclosedSize2d = parent->GetVarWithDefault("enclosedSize2d", Variant(Vector2(0, 0)));
    m_scale2d = parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    // alignment is only registered with its default; nothing here reads it.
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_timingSystem = parent->GetVarWithDefault("timingSystem", Variant(static_cast<uint32_t>(GetPreferredTiming())));
    m_fontScale = GetVarWithDefault("fontScale", Variant(1.0f));
    m_effectPower = GetVarWithDefault("effectPower", Variant(30.0f));
    m_style = GetVarWithDefault("style", Variant(uint32_t(kAllLines)));
    m_textAlignment = GetVarWithDefault("textAlignment", Variant(uint32_t(0)));
    m_text = GetVarWithDefault("text", Variant(std::string()));
    m_font = GetVarWithDefault("font", Variant(uint32_t(0)));
    m_totalLines = GetVarWithDefault("totalLines", Variant(uint32_t(0)));
    m_totalHeight = GetVarWithDefault("totalHeightInPixels", Variant(0.0f));

    // Only these three trigger a re-wrap. Wrap itself assigns size2d, which is not connected, so
    // Wrap does not re-enter itself.
    for (Variant* v : {m_text, m_font, m_scale2d})
        Connect(v->ChangeSignal(), this, &TextBoxRenderComponent::Wrap);
    Connect(*parent->GetFunction("OnRender"), 1, this, &TextBoxRenderComponent::OnRender);
}

QVFont* TextBoxRenderComponent::GetFont() const
{
    return BaseAppInstance()->GetFont(static_cast<int32_t>(m_font->GetUint32()));
}

uint32_t TextBoxRenderComponent::Now() const
{
    // A timingSystem of 0 picks the system clock; any other value picks the game clock.
    return GetTickMs(m_timingSystem->GetUint32() == 0 ? TimingSystem::System : TimingSystem::Game);
}

void TextBoxRenderComponent::Wrap(Variant*)
{
    QVFont* font = GetFont();
    if (!font)
        return;
    // The old lines are cleared even when the width check below fails, which leaves no lines and a
    // height of zero.
    m_lines.clear();
    const float width = m_size2d->GetVector2().x;
    const float fontScale = m_fontScale->GetFloat();
    Vector2 enclosed(0, 0);
    // A negative width would give one line per character; it gets the error a width of 0 gets.
    if (width > 0.0f || width == 0.0f)
        font->MeasureTextAndAddByLinesIntoDeque(width, m_text->GetString(), &m_lines, fontScale, enclosed);
    else
        ReportError("TextBoxRenderComponent: Can't word wrap with a width of %f", static_cast<double>(width));
    // enclosedSize2d gets the measured extent of the wrapped text, or stays (0, 0) when the width
    // is rejected.
    m_enclosedSize2d->Assign(enclosed);

    // Restarting the reveal makes new text appear from its first character.
    m_revealStart = Now();
    m_revealLine = 0;
    m_revealCount = 0;

    // Example: 3 lines at a line height of 20 give 60. That value goes to totalHeightInPixels and
    // to size2d.y, while size2d.x stays the wrap width.
    const float height = static_cast<float>(m_lines.size()) * font->GetLineHeight(fontScale);
    m_totalHeight->Assign(height);
    m_totalLines->Assign(static_cast<uint32_t>(m_lines.size()));
    m_size2d->Assign(Vector2(m_size2d->GetVector2().x, height));
    VariantList list{Variant(GetParent())};
    (*GetParent()->GetFunction("OnSizeChanged"))(&list);
}

void TextBoxRenderComponent::DrawLine(QVFont* font, const std::string& line, float x, float y, uint32_t color,
                                      ColorCodeStack& colors)
{
    const float fontScale = m_fontScale->GetFloat();
    // Centring uses the box width minus the line's measured width. Example: a 300-wide box and a
    // line measuring 200 shift x by 50.
    if (m_textAlignment->GetUint32() == kCentered)
        x += (m_size2d->GetVector2().x - font->MeasureTextSize(line, fontScale).x) * 0.5f;
    font->DrawString(x, y, line, fontScale, color, &colors, &GetSharedBatcher());
}

void TextBoxRenderComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    if (alpha <= 0.0f)
        return;
    QVFont* font = GetFont();
    const uint32_t style = m_style->GetUint32();
    if (!font || (style != kAllLines && style != kReveal))
        return;
    const Vector2 pos = RenderPosition(list) + m_pos2d->GetVector2();
    // A box is skipped only when it starts past the right edge; the left and top edges are not
    // checked here.
    if (pos.x > GetScreenWidthF())
        return;
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), alpha);
    if (style == kReveal)
    {
        DrawReveal(font, pos.x, pos.y, color);
        return;
    }
    const float lineHeight = font->GetLineHeight(m_fontScale->GetFloat());
    const float bottom = GetOrtho2DHeight();
    // One colour stack per frame carries colour codes from line to line.
    ColorCodeStack colors;
    float y = pos.y;
    for (const std::string& line : m_lines)
    {
        // Lines below the bottom are never reached, so their colour codes are skipped too; no
        // visible line follows them.
        if (y > bottom)
            break;
        // Lines wholly above the top edge are not drawn, but they still run through the colour
        // stack so that a code opened there colours the visible lines.
        if (y + lineHeight < 0)
            font->AdvanceColorState(line, color, &colors);
        else
            DrawLine(font, line, pos.x, y, color, colors);
        y += lineHeight;
    }
}

void TextBoxRenderComponent::DrawReveal(QVFont* font, float x, float y, uint32_t color)
{
    // The reveal is driven by the time elapsed since m_revealStart divided by the milliseconds per
    // character.
    const float msPerChar = m_effectPower->GetFloat();
    // No time per character (or none that makes sense) shows everything at once.
    size_t shown = std::numeric_limits<size_t>::max();
    // A tiny time per character makes a count far past any text; it saturates instead of overflowing.
    if (msPerChar > 0.0f)
        shown = static_cast<size_t>(TruncateToInt32(static_cast<float>(Now() - m_revealStart) / msPerChar));

    const float lineHeight = font->GetLineHeight(m_fontScale->GetFloat());
    const float bottom = GetOrtho2DHeight();
    ColorCodeStack colors;
    // shown is a character budget spent line by line, and each complete line costs its length.
    // Example: 30 ms per character and 100 ms elapsed give 3; lines "ab" and "cdef" draw "ab",
    // leave 1, then draw "c".
    for (size_t index = 0; index < m_lines.size() && y <= bottom; index++)
    {
        const std::string& line = m_lines[index];
        if (line.size() <= shown)
        {
            if (y + lineHeight < 0)
                font->AdvanceColorState(line, color, &colors);
            else
                DrawLine(font, line, x, y, color, colors);
            shown -= line.size();
            y += lineHeight;
            continue;
        }
        // The line being revealed: a colour code's two characters take no time, so each newly shown
        // back-quote that starts one moves the start back by two characters' time.
        if (index > m_revealLine)
        {
            // Moving on to a new line resets the scanned count, so that line's characters are
            // checked from its start.
            m_revealLine = static_cast<uint32_t>(index);
            m_revealCount = 0;
        }
        // Only characters newly shown since the last frame are scanned, so each colour code moves
        // the start back once. With 30 ms per character, each code moves it back 60 ms.
        for (size_t i = m_revealCount; i < shown; i++)
        {
            // A back-quote directly after another back-quote does not count as the start of a
            // code.
            if (line[i] == '`' && !(i > 0 && line[i - 1] == '`'))
                m_revealStart -= static_cast<uint32_t>(TruncateToInt32(2 * msPerChar));
        }
        // m_revealCount never decreases while the same line is being revealed.
        if (shown > m_revealCount)
            m_revealCount = static_cast<uint32_t>(shown);
        // The partial line is drawn and the walk ends, so later lines stay hidden.
        DrawLine(font, line.substr(0, shown), x, y, color, colors);
        return;
    }
}
