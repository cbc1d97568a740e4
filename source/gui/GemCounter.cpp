/*
 * Draws the HUD gem count as comma-separated digits with a shadow, followed by a gem icon,
 * right-aligned on its entity. OnAttach caches the entity's variables, hooks render, update and
 * screen-size signals, and shows the current count at once. OnUpdate moves the shown double toward
 * GameLogicComponent's gem count each frame. Each new whole number rebuilds the text and may play
 * a rate-limited ting. UpdateText measures the text, shrinks it to the room width when needed, and
 * writes the drawn size back to size2d. OnRender uses that size and the measured widths.
 */
#include "source/gui/GemCounter.h"

#include <algorithm>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"

namespace
{
const char* kIconFile = "interface/cash_icon_overlay.qvtex";
const char* kPickupSound = "audio/gem_pickup.wav";
const uint32_t kShadowColor = 0x00000096;
// At most one ting per 50 ms, however fast the count moves.
const uint32_t kSoundGapMs = 50;
// Counts per unit of frame step, so at a step of 1 a gem takes five frames.
const double kCountStep = 0.2;
// Between the number and the icon; the shadow's offset right and down.
const float kIconGap = 6.0f;
const float kShadowOffset = 2.0f;
}  // namespace

const char* const kRoomWidthVar = "roomWidth";

std::string FormatCountWithCommas(int64_t value)
{
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); i++)
    {
        // A comma goes before each digit with a multiple of three digits after it. For "1234567",
        // that is before i=1 (six left) and i=4 (three left), giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

RenderBuxComponent::RenderBuxComponent() { SetName("RenderBux"); }

RenderBuxComponent::~RenderBuxComponent() = default;

void RenderBuxComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVar("pos2d");
    // Placed by its top right corner; its size is what it draws, so that the HUD can keep clear of it.
    SetEntityAlignment(parent, static_cast<uint32_t>(Alignment::TopRight));
    m_size2d = parent->GetVar("size2d");
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_roomWidth = parent->GetVarWithDefault(kRoomWidthVar, Variant(0.0f));
    // A new room width changes the scale the text fits at, so it is measured again.
    Connect(m_roomWidth->ChangeSignal(), [this](Variant*) { UpdateText(); });
    // Kept in a component variable rather than a field.
    m_nextSoundTick = GetVarWithDefault("nextSoundTick", Variant(uint32_t(0)));
    Connect(*parent->GetFunction("OnRender"), this, &RenderBuxComponent::OnRender);
    Connect(*parent->GetFunction("OnUpdate"), this, &RenderBuxComponent::OnUpdate);
    Connect(*parent->GetFunction("OnScreenSizeChanged"), this, &RenderBuxComponent::FitToScreen);
    ChooseFontForScreenLines(m_font, m_fontScale, 19.0f);
    m_icon = BaseAppInstance()->GetResourceManager().GetCachedSurfaceAnim(kIconFile, false);
    // The count set at the game's entry came before this HUD existed.
    ShowCountNow();
}

void RenderBuxComponent::FitToScreen(VariantList*)
{
    ChooseFontForScreenLines(m_font, m_fontScale, 19.0f);
    UpdateText();
}

int64_t RenderBuxComponent::TargetCount() const
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic ? static_cast<int64_t>(logic->GetGems()) : 0;
}

void RenderBuxComponent::ShowCountNow()
{
    m_shown = static_cast<double>(TargetCount());
    // Recorded, so the next update does not take the jump for a pickup and ting.
    m_lastShown = static_cast<int64_t>(m_shown);
    UpdateText();
}

void RenderBuxComponent::UpdateText()
{
    m_text = FormatCountWithCommas(static_cast<int64_t>(m_shown));
    QVFont* font = BaseAppInstance()->GetFont(m_font);
    const float iconHeight = m_icon ? static_cast<float>(m_icon->GetHeight()) : 0.0f;
    float iconWidth = 0;
    // The icon is scaled so its height equals the text height, so icon and text shrink together.
    const auto measure = [&](float scale) {
        m_textScale = scale;
        const Vector2 size = font ? font->MeasureTextSize(m_text, scale) : Vector2(0, 0);
        m_textWidth = size.x;
        m_textHeight = size.y;
        m_iconScale = iconHeight > 0 ? m_textHeight / iconHeight : 1.0f;
        iconWidth = m_icon ? static_cast<float>(m_icon->GetWidth()) * m_iconScale : 0.0f;
    };
    measure(m_fontScale);
    // A count wider than the room its place leaves (beside the console) is drawn smaller, not over its neighbours.
    const float room = m_roomWidth->GetFloat();
    const float width = m_textWidth + kIconGap + iconWidth;
    if (room > kIconGap && width > room)
        measure(m_fontScale * (room - kIconGap) / (width - kIconGap));
    // The height includes the shadow's drop, so the HUD keeps clear of it too.
    m_size2d->Assign(Vector2(m_textWidth + kIconGap + iconWidth, m_textHeight + kShadowOffset));
}

void RenderBuxComponent::OnUpdate(VariantList*)
{
    // Starts true, so nothing counts until SetFinished(false).
    if (m_finished)
        return;
    const double target = static_cast<double>(TargetCount());
    const double step = kCountStep * BaseAppInstance()->GetGameTimer().GetFrameStep();
    if (m_shown < target)
        m_shown = std::min(m_shown + step, target);
    else if (m_shown > target)
        m_shown = std::max(m_shown - step, target);
    const int64_t whole = static_cast<int64_t>(m_shown);
    // Frames that change only the fraction cause no text rebuild and no sound.
    if (whole == m_lastShown)
        return;
    m_lastShown = whole;
    UpdateText();
    const uint32_t now = GetTickMs(GetPreferredTiming());
    // The signed difference stays correct when the tick counter wraps past 2^32.
    if (static_cast<int32_t>(now - m_nextSoundTick->GetUint32()) > 0)
    {
        m_nextSoundTick->Assign(now + kSoundGapMs);
        if (AudioManager* audio = AudioManagerInstance())
            audio->Play(kPickupSound);
    }
    // The min/max clamps above land exactly on target, so this equality does end the counting.
    if (m_shown == target)
        m_finished = true;
}

void RenderBuxComponent::OnRender(VariantList* list)
{
    if (!list)
        return;
    // The walk's offset is less this entity's alignment: pos is its top left, the anchor its right edge.
    const Vector2 pos = m_pos2d->GetVector2() + list->Get(0).GetVector2();
    // The right edge is the anchor for both icon and text.
    const float right = pos.x + m_size2d->GetVector2().x;
    const float alpha = m_alpha->GetFloat();
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), alpha);
    float iconWidth = 0;
    if (m_icon && m_icon->IsDrawable())
    {
        // Queued with the text that follows: a draw of its own would cost the GL driver a pipeline of its own.
        m_icon->DrawScaledAtSelfPivot(right, pos.y, m_iconScale, m_iconScale, 3, color, 0, &GetSharedBatcher());
        // Unscaled here; multiplied by m_iconScale where the text is placed.
        iconWidth = static_cast<float>(m_icon->GetWidth());
    }
    QVFont* font = BaseAppInstance()->GetFont(m_font);
    if (!font || m_text.empty())
        return;
    // The text ends a gap to the left of the scaled icon.
    const float tx = right - (iconWidth * m_iconScale + kIconGap) - m_textWidth;
    // The shadow is drawn first so the text lies over it.
    font->DrawStringSolid(tx + kShadowOffset, pos.y + kShadowOffset, m_text, m_textScale,
                          ModulateColor(kShadowColor, kShadowColor, alpha));
    font->DrawString(tx, pos.y, m_text, m_textScale, color);
}

RenderBuxComponent* GetRenderBux()
{
    Entity* root = GetRootEntity();
    Entity* bux = root ? root->FindEntityByName("BuxEnt") : nullptr;
    // This relies on the component named "RenderBux" being this class.
    return bux ? static_cast<RenderBuxComponent*>(bux->FindComponentByName("RenderBux")) : nullptr;
}
