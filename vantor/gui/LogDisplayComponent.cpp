/*
 * Shows the lines of a console as text anchored to the bottom of the entity's area. By default it
 * follows the app's console; assigning "text" or calling "AddLine" moves it to a console of its
 * own, and SetConsole shows a given one. Lines this display owns or is given are wrapped to the
 * area's width by Cut, and wrapped again by CutAgainForWidth when width, font or font scale
 * change. m_scrollPosition counts the lines above the view's bottom edge: PlaceLogLines turns it
 * into line tops for OnRender, and once scrolling is set up, drag momentum moves it in OnUpdate
 * and UpdateLayout mirrors it into a child scroll bar.
 */
#include "vantor/gui/LogDisplayComponent.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Console.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/gui/RenderScissorComponent.h"
#include "vantor/gui/ScrollBarRenderComponent.h"
#include "vantor/gui/TouchDragComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/media/ColorCodeStack.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/DrawMath.h"

std::vector<LogLinePlacement> PlaceLogLines(float& scrollPosition, uint32_t lineCount, float top, float height,
                                            float lineHeight)
{
    std::vector<LogLinePlacement> lines;
    // A negative, NaN or too large position is reset to 0 in the caller's variable, which then
    // places no lines.
    if (!(scrollPosition <= static_cast<float>(lineCount)) || scrollPosition < 0)
        scrollPosition = 0;
    if (!(lineHeight > 0))
        return lines;
    const float whole = std::floor(scrollPosition);
    const float fraction = scrollPosition - whole;
    // Signed, so position 0 gives -1 and the loop does not run instead of wrapping around.
    const int64_t bottomIndex = static_cast<int64_t>(whole) - 1;
    float lineTop = top + height - lineHeight - fraction * lineHeight;
    // Walks upward from the bottom line and stops once a line would end above the area's top.
    for (int64_t i = bottomIndex; i >= 0 && !(lineTop < top - lineHeight); i--, lineTop -= lineHeight)
        lines.push_back(LogLinePlacement{static_cast<uint32_t>(i), lineTop});
    // Listed top to bottom for drawing.
    std::reverse(lines.begin(), lines.end());
    // With a fraction, the next line peeks in one line below the lowest full one.
    if (fraction != 0 && bottomIndex + 1 < static_cast<int64_t>(lineCount))
        lines.push_back(LogLinePlacement{static_cast<uint32_t>(bottomIndex + 1),
                                         top + height - lineHeight - fraction * lineHeight + lineHeight});
    return lines;
}

LogDisplayComponent::LogDisplayComponent() { SetName("LogDisplay"); }

// The followed console may outlive this component, so its signal must not keep calling it.
LogDisplayComponent::~LogDisplayComponent() { m_lineAdded.disconnect(); }

void LogDisplayComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    // Attached again after a detach without deletion: the scroll bar set up before belongs to the old parent.
    m_scrollBar = nullptr;
    m_scrollBarEntity = nullptr;
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    parent->GetVarWithDefault("rotation", Variant(0.0f));
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));

    m_font = GetVarWithDefault("font", Variant(uint32_t(0)));
    m_fontScale = GetVarWithDefault("fontScale", Variant(1.0f));
    Variant* text = GetVarWithDefault("text", Variant(std::string()));
    Variant* enableScrolling = GetVarWithDefault("enableScrolling", Variant(uint32_t(0)));
    m_friction = GetVarWithDefault("friction", Variant(0.1f));
    m_powerMod = GetVarWithDefault("powerMod", Variant(0.15f));
    GetVarWithDefault("maxScrollSpeed", Variant(7.0f));

    // A given console is cleared by this; otherwise a console of its own is made first, so the
    // app's console is never cleared here.
    Connect(text->ChangeSignal(), [this](Variant* v) {
        EnsureOwnConsole();
        m_console->Clear();
        AddLine(v->GetString());
    });
    Connect(enableScrolling->ChangeSignal(), [this](Variant* v) {
        if (v->GetUint32() == 1)
            SetUpScrolling();
    });
    // Only the first attach follows the app's console; a reattached display keeps the console it
    // had.
    if (!m_console)
        Follow(&BaseAppInstance()->GetConsole());
    Connect(*parent->GetFunction("OnRender"), 1, this, &LogDisplayComponent::OnRender);
    Connect(*parent->GetFunction("OnUpdate"), 1, this, &LogDisplayComponent::OnUpdate);
    // Entry 0 is the line; a null list adds nothing.
    Connect(*GetFunction("AddLine"), 1, [this](VariantList* list) {
        if (list)
            AddLine(list->Get(0).GetString());
    });

    // A new width or letter size wraps every line again.
    m_cutFor = CutSize();
    for (Variant* v : {m_size2d, m_font, m_fontScale})
        Connect(v->ChangeSignal(), [this](Variant*) { CutAgainForWidth(); });

    // Scrolling switched on before attach is set up now; the change signal only covers later
    // assignments.
    if (enableScrolling->GetUint32() == 1)
        SetUpScrolling();
    // While a finger is over the display the view keeps its place; otherwise it jumps to the
    // newest line.
    if (!m_touching)
        m_scrollPosition = static_cast<float>(m_console->GetLineCount());
    UpdateLayout();
}

void LogDisplayComponent::Follow(Console* console)
{
    // Dropping the old connection first keeps a single line-added connection at a time.
    m_lineAdded.disconnect();
    m_console = console;
    m_lineAdded = console->LineAddedSignal().Connect([this]() { OnLineAdded(); });
}

void LogDisplayComponent::SetConsole(Console* console)
{
    if (!console)
    {
        DebugLog("LogDisplayComponent::SetConsole: no console given, keeping the one shown");
        return;
    }
    m_lineAdded.disconnect();
    // The connection is dropped before the own console is destroyed, and m_consoleGiven keeps
    // EnsureOwnConsole from making another, so "text" and "AddLine" reach the given console.
    m_ownConsole.reset();
    m_consoleGiven = true;
    Follow(console);
    // Reset so CutAgainForWidth compares the current size with a fresh CutSize instead of the size
    // the previous console was wrapped for.
    m_cutFor = CutSize();
    CutAgainForWidth();
}

void LogDisplayComponent::EnsureOwnConsole()
{
    if (m_consoleGiven || m_ownConsole)
        return;
    m_ownConsole = std::make_unique<Console>();
    // The display follows the console it shows, so its position always counts the shown lines.
    Follow(m_ownConsole.get());
}

QVFont* LogDisplayComponent::Font() const
{
    BaseApp* app = GetLiveBaseApp();
    return app ? app->GetFont(static_cast<int32_t>(m_font->GetUint32())) : nullptr;
}

float LogDisplayComponent::LineHeight() const
{
    QVFont* font = Font();
    return font ? font->GetLineHeight(m_fontScale->GetFloat()) : 0.0f;
}

std::deque<std::string> LogDisplayComponent::Cut(const std::string& text) const
{
    std::deque<std::string> lines;
    const float width = m_size2d->GetVector2().x;
    QVFont* font = Font();
    // Nothing to wrap into: the console keeps the text as one line rather than lose it.
    if (!font || !(width > 0))
        return lines;
    Vector2 size;
    // Only the wrapped lines are used; the measured size is not.
    font->MeasureTextAndAddByLinesIntoDeque(width, text, &lines, m_fontScale->GetFloat(), size);
    return lines;
}

void LogDisplayComponent::AddLine(const std::string& text)
{
    EnsureOwnConsole();
    // The first AddLine on a display showing the app's console moves it to its own, so the app's
    // console is never written from here.
    m_console->AddCutLines(text, Cut(text));
}

void LogDisplayComponent::CutAgainForWidth()
{
    // The app's log is shown as it was logged; only lines this display wraps are wrapped again.
    if (!GetParent() || !m_console || (!m_consoleGiven && !m_ownConsole))
        return;
    const CutSize now{m_size2d->GetVector2().x, m_font->GetUint32(), m_fontScale->GetFloat()};
    if (!Font() || !(now.width > 0) || !(LineHeight() > 0))
        return;
    // Nothing changed: the lines are already cut for this size.
    if (m_cutFor.width == now.width && m_cutFor.font == now.font && m_cutFor.scale == now.scale)
        return;
    m_cutFor = now;
    const float before = static_cast<float>(m_console->GetLineCount());
    // Example: 100 lines with position 80 leave 20 below; if wrapping again yields 150 lines the
    // position becomes 130, while a position of 100 or more becomes 150.
    const bool atBottom = m_scrollPosition >= before;
    const float below = before - m_scrollPosition;
    m_console->CutAgain([this](const std::string& text) { return Cut(text); });
    const float after = static_cast<float>(m_console->GetLineCount());
    // The view at the bottom stays there; otherwise as many lines stay below it as before.
    m_scrollPosition = atBottom ? after : std::max(after - below, 0.0f);
    UpdateLayout();
}

void LogDisplayComponent::OnLineAdded()
{
    // Detached without deletion: the layout lives in the old parent; the next attach measures again.
    if (!GetParent())
        return;
    if (!m_touching)
        m_scrollPosition = static_cast<float>(m_console->GetLineCount());
    UpdateLayout();
}

void LogDisplayComponent::SetUpScrolling()
{
    // Once a scroll bar exists this returns; after the bar's entity is destroyed the pointers are
    // cleared and a later call builds it all again.
    if (m_scrollBar)
        return;
    Entity* parent = GetParent();
    parent->AttachComponent(new TouchHandlerComponent());
    parent->AttachComponent(new TouchDragComponent());
    parent->AttachComponent(new RenderScissorComponent());
    EntityComponent* drag = parent->FindComponentByName("TouchDrag");
    // Entry 1 of each drag update, scaled by powerMod, is added to the momentum OnUpdate spends.
    Connect(*drag->GetFunction("OnTouchDragUpdate"),
            [this](VariantList* list) { m_momentum += InputPosition(list, 1) * m_powerMod->GetFloat(); });
    // m_touching holds the view still while new lines arrive, in OnLineAdded and at attach.
    Connect(*parent->GetFunction("OnOverStart"), [this](VariantList*) { m_touching = true; });
    Connect(*parent->GetFunction("OnOverEnd"), [this](VariantList*) { m_touching = false; });

    m_scrollBarEntity = parent->AddChild(new Entity("Scrollbar"));
    m_scrollBar = new ScrollBarRenderComponent();
    m_scrollBarEntity->AttachComponent(m_scrollBar);
    Variant* barSize = m_scrollBarEntity->GetVar("size2d");
    // The bar starts with the display's size and follows each later change.
    barSize->Assign(*m_size2d);
    Connect(m_size2d->ChangeSignal(), [this](Variant* size) {
        if (m_scrollBarEntity)
            m_scrollBarEntity->GetVar("size2d")->OnSourceChanged(size);
    });
    // The bar's entity may be destroyed before this component; clearing the pointers stops
    // UpdateLayout and OnUpdate from using it.
    Connect(m_scrollBarEntity->GetDestroyedSignal(), [this](Entity*) {
        m_scrollBarEntity = nullptr;
        m_scrollBar = nullptr;
    });

    m_scrollPosition = static_cast<float>(m_console->GetLineCount());
    UpdateLayout();
}

void LogDisplayComponent::UpdateLayout()
{
    if (!m_scrollBarEntity)
        return;
    const float lineHeight = LineHeight();
    const float lines = static_cast<float>(m_console->GetLineCount());
    const Vector2 pos = m_pos2d->GetVector2();
    // The bounds' vertical extent is the full text height, lines times line height, ending at
    // pos2d's y.
    m_scrollBarEntity->GetVar("boundsRect")->Assign(Rect(pos.x, pos.y - lines * lineHeight, 0, pos.y));
    // How many lines the area's height holds.
    const float visible = lineHeight > 0 ? m_size2d->GetVector2().y / lineHeight : 0.0f;
    // Nothing to scroll while every line fits.
    const float progress = lines > visible ? (m_scrollPosition - visible) / (lines - visible) : 0.0f;
    // Example: 50 lines, 10 visible and position 30 give (30 - 10) / (50 - 10) = 0.5; position 10
    // gives 0 and 50 gives 1.
    m_scrollBarEntity->GetVar("progress2d")->Assign(Vector2(0, progress));
}

void LogDisplayComponent::OnUpdate(VariantList*)
{
    if (!m_scrollBarEntity)
        return;
    const float lineHeight = LineHeight();
    const float step = BaseAppInstance()->GetGameTimer().GetFrameStep();
    if (!(lineHeight > 0) || !std::isfinite(step))
        return;
    // Momentum is turned into lines by the line height; positive y momentum lowers the position,
    // showing earlier lines.
    const float lines = -(step * m_momentum.y) / lineHeight;
    if (std::isfinite(lines))
        m_scrollPosition += lines;
    const float visible = m_size2d->GetVector2().y / lineHeight;
    // Clamped between one screenful and the newest line; with fewer lines than fit, the later min
    // wins and the position equals the line count.
    m_scrollPosition = std::max(m_scrollPosition, visible);
    m_scrollPosition = std::min(m_scrollPosition, static_cast<float>(m_console->GetLineCount()));
    UpdateLayout();
    // Example: friction 0.1 and step 1 keep 90% of the momentum each frame; a non-finite factor
    // zeroes it.
    const float keep = 1.0f - m_friction->GetFloat() * step;
    m_momentum *= std::isfinite(keep) ? std::clamp(keep, 0.0f, 1.0f) : 0.0f;
}

void LogDisplayComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    if (alpha == 0)
        return;
    QVFont* font = Font();
    const float lineHeight = LineHeight();
    if (!font || !(lineHeight > 0))
        return;
    const Vector2 origin = RenderPosition(list) + m_pos2d->GetVector2();
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), alpha);
    const std::vector<LogLinePlacement> lines =
        PlaceLogLines(m_scrollPosition, m_console->GetLineCount(), origin.y, m_size2d->GetVector2().y, lineHeight);
    // One stack for the frame: a colour code left open on one line colours the next.
    ColorCodeStack stack;
    const float scale = m_fontScale->GetFloat();
    for (const LogLinePlacement& line : lines)
        font->DrawString(origin.x, line.top, m_console->GetLine(line.index), scale, color, &stack, &m_batcher);
    // Lines are queued in this component's own batcher; the flush draws this frame's lines.
    m_batcher.Flush();
}
