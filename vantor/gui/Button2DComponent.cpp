/*
 * Runs a clickable button from its entity's touch callbacks. Touch start and over start save the
 * resting look; over start may then show the pressed look, while over move and over end give it
 * back. Touch start or touch end calls PerformClick, depending on the click trigger. PerformClick
 * restores or flashes the look, keeps the repeat delay, plays the sound, queues OnButtonSelected
 * and, for OnPress, sends a fake touch. SaveRestingLook, ShowPressedLook and RestoreRestingLook
 * share the rest fields and m_pressedShown, so within one press they must run in that order.
 */
#include "vantor/gui/Button2DComponent.h"

#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityHelpers.h"
#include "vantor/gui/InputList.h"
#include "vantor/gui/TouchHandlerComponent.h"

namespace
{
// Read only in OnAttach, as the default of "buttonStyle", so a change reaches buttons attached
// afterwards and leaves attached ones as they are.
uint32_t g_defaultClickTrigger = static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress);

// Dim look: a resting alpha of 0.8 shows 0.4 while pressed.
const float kDimFactor = 0.5f;
// Shrink look: a resting scale of (1, 1) shows (0.9, 0.9) while pressed.
const float kShrinkFactor = 0.9f;
}  // namespace

void SetDefaultClickTrigger(uint32_t trigger) { g_defaultClickTrigger = trigger; }

uint32_t GetDefaultClickTrigger() { return g_defaultClickTrigger; }

Button2DComponent::Button2DComponent() { SetName("Button2D"); }

Button2DComponent::~Button2DComponent() = default;

void Button2DComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_audioFile = GetVarWithDefault("onClickAudioFile", Variant("audio/click.wav"));
    m_disabled = GetVarWithDefault("disabled", Variant(uint32_t(0)));
    m_repeatDelay = GetVarWithDefault("repeatDelayMS", Variant(uint32_t(250)));
    m_visualStyle = GetVarWithDefault("visualStyle", Variant(static_cast<uint32_t>(Look::Dim)));
    m_buttonStyle = GetVarWithDefault("buttonStyle", Variant(g_defaultClickTrigger));
    m_fileName = GetVarWithDefault("fileName", Variant(std::string()));
    m_overFileName = GetVarWithDefault("overFileName", Variant(std::string()));
    // From here on the variables are the entity's own, shared with its renderers and other
    // components, rather than this component's.
    m_touchOver = parent->GetVarWithDefault("touchOver", Variant(uint32_t(0)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_scale2d = parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    m_touchPadding = parent->GetVarWithDefault("touchPadding", Variant(Rect(0, 0, 0, 0)));
    m_visible = parent->GetVarWithDefault("visible", Variant(uint32_t(1)));
    m_nextClickTime = 0;
    // These are the first resting values; SaveRestingLook takes fresh ones at each press.
    m_restAlpha = m_alpha->GetFloat();
    m_restScale = m_scale2d->GetVector2();
    m_restPadding = m_touchPadding->GetRect();

    Connect(*parent->GetFunction("PerformClick"), 1, this, &Button2DComponent::PerformClick);
    Connect(*parent->GetFunction("OnOverStart"), 1, this, &Button2DComponent::OnOverStart);
    Connect(*parent->GetFunction("OnOverMove"), 1, this, &Button2DComponent::OnOverMove);
    Connect(*parent->GetFunction("OnOverEnd"), 1, this, &Button2DComponent::OnOverEnd);
    Connect(*parent->GetFunction("OnTouchEnd"), 1, this, &Button2DComponent::OnTouchEnd);
    Connect(*parent->GetFunction("OnTouchStart"), 1, this, &Button2DComponent::OnTouchStart);
    // A change of either image name is applied to the overlay at once.
    Connect(m_fileName->ChangeSignal(), 1, this, &Button2DComponent::UpdateOverImage);
    Connect(m_overFileName->ChangeSignal(), 1, this, &Button2DComponent::UpdateOverImage);
    Connect(m_visualStyle->ChangeSignal(), 1, this, &Button2DComponent::OnVisualStyleChanged);
    // A Flash look chosen before attaching starts hidden, as one chosen afterwards does.
    if (GetLook() == Look::Flash)
        OnVisualStyleChanged(nullptr);
}

// The stored number is cast as it is; a value outside the enum reaches only default branches, so
// it shows no pressed look.
Button2DComponent::Look Button2DComponent::GetLook() const { return static_cast<Look>(m_visualStyle->GetUint32()); }

Button2DComponent::ClickTrigger Button2DComponent::GetTrigger() const
{
    return static_cast<ClickTrigger>(m_buttonStyle->GetUint32());
}

bool Button2DComponent::IsDisabled() const { return m_disabled->GetUint32() != 0; }

bool Button2DComponent::FingerTakenByOther(VariantList* list) const
{
    // Entry 2 of the touch list is the finger index whose slot is checked.
    TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(InputUint32(list, 2)));
    // A finger that is unclaimed, or claimed by this entity, still counts as this button's.
    if (!slot->IsHandled() || slot->GetHandler() == GetParent())
        return false;
    // An overlay keeps fingers only from what lies under it: one drawn under this button took the finger after
    // the button had it (input reaches the top first), so the press is still this button's.
    return !IsDrawnUnder(slot->GetHandler(), GetParent());
}

void Button2DComponent::OnVisualStyleChanged(Variant*)
{
    if (GetLook() != Look::Flash)
        return;
    // Switching to Flash keeps the current alpha as the resting one and hides the entity until
    // PerformClick shows it.
    m_restAlpha = m_alpha->GetFloat();
    m_alpha->Assign(0.0f);
}

void Button2DComponent::UpdateOverImage(Variant*)
{
    // With both names empty the overlay image is left alone.
    if (m_fileName->GetString().empty() && m_overFileName->GetString().empty())
        return;
    EntityComponent* overlay = GetParent()->FindComponentByName("OverlayRender");
    if (!overlay)
        return;
    // The touched image is used while "touchOver" is non-zero, otherwise the normal one.
    overlay->GetVar("fileName")
        ->Assign(m_touchOver->GetUint32() != 0 ? m_overFileName->GetString() : m_fileName->GetString());
}

// An exact comparison with what ShowPressedLook wrote. With a rest of 1.0 and a shown value of
// 0.5, a fade that set 0.3 makes this false, and the 0.3 stays.
bool Button2DComponent::PressedLookStillShows() const
{
    if (!m_pressedShown)
        return false;
    switch (GetLook())
    {
    case Look::Dim:
        return m_alpha->GetFloat() == m_shownAlpha;
    case Look::Shrink:
        return m_scale2d->GetVector2() == m_shownScale;
    default:
        return false;
    }
}

// Without the check, a second over start during a press would store 0.5 as the resting alpha.
void Button2DComponent::SaveRestingLook()
{
    // While the pressed look shows, the values are ours, not the resting ones.
    if (PressedLookStillShows())
        return;
    m_pressedShown = false;
    switch (GetLook())
    {
    case Look::Dim:
        m_restAlpha = m_alpha->GetFloat();
        break;
    case Look::Shrink:
        m_restScale = m_scale2d->GetVector2();
        m_restPadding = m_touchPadding->GetRect();
        break;
    default:
        break;
    }
}

void Button2DComponent::ShowPressedLook()
{
    Entity* parent = GetParent();
    switch (GetLook())
    {
    case Look::Dim:
        m_shownAlpha = m_restAlpha * kDimFactor;
        m_alpha->Assign(m_shownAlpha);
        m_pressedShown = true;
        break;
    case Look::Shrink:
    {
        // The image shrinks about its top-left corner; the padding grows by the same amount so the touch
        // area stays where it was.
        const Vector2 oldSize = parent->GetVar("size2d")->GetVector2();
        // Example: size (100, 50) becomes (90, 45), so dx = 5 and dy = 2.5, and a zero padding
        // becomes (5, 2.5, 5, 2.5). If "size2d" does not follow "scale2d", dx and dy stay 0.
        m_shownScale = m_restScale * kShrinkFactor;
        m_scale2d->Assign(m_shownScale);
        const Vector2 newSize = parent->GetVar("size2d")->GetVector2();
        const float dx = (oldSize.x - newSize.x) / 2;
        const float dy = (oldSize.y - newSize.y) / 2;
        m_touchPadding->Assign(
            Rect(m_restPadding.left + dx, m_restPadding.top + dy, m_restPadding.right + dx, m_restPadding.bottom + dy));
        m_pressedShown = true;
        break;
    }
    default:
        break;
    }
}

void Button2DComponent::RestoreRestingLook()
{
    // When others changed the values, only the flag is cleared and their values are kept.
    if (!PressedLookStillShows())
    {
        m_pressedShown = false;
        return;
    }
    m_pressedShown = false;
    switch (GetLook())
    {
    case Look::Dim:
        m_alpha->Assign(m_restAlpha);
        break;
    case Look::Shrink:
        m_scale2d->Assign(m_restScale);
        m_touchPadding->Assign(m_restPadding);
        break;
    default:
        break;
    }
}

void Button2DComponent::OnTouchStart(VariantList* list)
{
    if (FingerTakenByOther(list))
        return;
    // Remembered for OnReleaseIfPressed, which clicks only on a release that follows a press here.
    m_pressedHere = true;
    const ClickTrigger trigger = GetTrigger();
    if (trigger == ClickTrigger::OnPress || trigger == ClickTrigger::OnPressKeepDown)
    {
        // Claims the finger's slot for this entity. OnPressKeepDown claims it too, but
        // PerformClick sends no fake touch for it, so the finger stays down.
        BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(InputUint32(list, 2)))->MarkHandled(true, GetParent());
        SaveRestingLook();
        PerformClick(list);
    }
}

void Button2DComponent::OnOverStart(VariantList* list)
{
    (void)list;
    SaveRestingLook();
    // A finger that slid in from elsewhere shows nothing for OnReleaseIfPressed.
    if (GetTrigger() == ClickTrigger::OnReleaseIfPressed && !m_pressedHere)
        return;
    UpdateOverImage();
    // No pressed look while disabled, hidden or within the repeat delay. These are the same cases
    // in which PerformClick ignores a click, and both use the system clock.
    if (!IsDisabled() && m_visible->GetUint32() != 0 && m_nextClickTime < GetTickMs(TimingSystem::System))
        ShowPressedLook();
}

void Button2DComponent::OnOverMove(VariantList* list)
{
    // This acts only once another handler has taken the finger; the press is then lost, so
    // OnReleaseIfPressed will not click.
    if (!FingerTakenByOther(list))
        return;
    m_pressedHere = false;
    RestoreRestingLook();
}

void Button2DComponent::OnOverEnd(VariantList* list)
{
    // Entry 3 is None (outside) in the lists of the drag component.
    if (InputUint32(list, 3) == 0)
        m_pressedHere = false;
    UpdateOverImage();
    RestoreRestingLook();
}

void Button2DComponent::OnTouchEnd(VariantList* list)
{
    // The flag is copied, then cleared on every touch end, whatever the trigger.
    const bool pressedHere = m_pressedHere;
    m_pressedHere = false;
    switch (GetTrigger())
    {
    // OnRelease clicks even for a touch that started elsewhere, as long as no other handler holds
    // the finger.
    case ClickTrigger::OnRelease:
        if (!FingerTakenByOther(list) && !IsDisabled())
            PerformClick(list);
        break;
    case ClickTrigger::OnReleaseIfPressed:
        if (pressedHere && !IsDisabled())
            PerformClick(list);
        break;
    // OnPress and OnPressKeepDown have already clicked at touch start.
    default:
        break;
    }
}

void Button2DComponent::PerformClick(VariantList* list)
{
    // A click asked for without a list is a click at no particular point.
    VariantList none;
    if (!list)
        list = &none;
    Entity* parent = GetParent();
    // This writes into the caller's list, which is also the list queued for OnButtonSelected.
    list->Get(1).Assign(parent);

    // This runs before the disabled check, so a disabled Flash button still shows for the repeat
    // delay and is hidden again afterwards.
    if (GetLook() == Look::Flash)
    {
        m_alpha->Assign(m_restAlpha);
        MessageManagerInstance()->SetEntityVariableLater(parent, m_repeatDelay->GetUint32(), "alpha", Variant(0.0f),
                                                         GetPreferredTiming());
    }
    else
    {
        RestoreRestingLook();
    }

    if (IsDisabled() || m_visible->GetUint32() == 0)
        return;
    const uint32_t now = GetTickMs(TimingSystem::System);
    // The click must come strictly after the delay: a click at 1000 with a delay of 250 sets 1250,
    // so 1250 is ignored and 1251 clicks.
    if (!(m_nextClickTime < now))
        return;
    m_nextClickTime = now + m_repeatDelay->GetUint32();

    if (!m_audioFile->GetString().empty())
        AudioManagerInstance()->Play(m_audioFile->GetString(), false, false, true, false);
    MessageManagerInstance()->CallEntityFunctionLater(parent, 1, "OnButtonSelected", list, GetPreferredTiming());

    // For OnPress with a non-zero delay, a fake touch is sent at the click position, taken from
    // entry 0.
    if (GetTrigger() == ClickTrigger::OnPress && m_repeatDelay->GetUint32() != 0)
    {
        const Vector2 pos = InputPosition(list, 0);
        SendFakeTouch(parent, 1.0f, pos.x, pos.y, 0);
    }
}
