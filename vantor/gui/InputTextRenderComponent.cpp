#include "vantor/gui/InputTextRenderComponent.h"

#include <algorithm>
#include <climits>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/TextUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{

// onNativeKeyboardEvent values.
const float kKeyboardOpened = 42.0f;
const float kKeyboardClosed = 41.0f;

// The show request's fixed fields.
const float kShowRequestPosition = -1000.0f;
const float kShowRequestWidth = 217.0f;
const float kShowRequestHeight = 40.0f;
const float kShowRequestValue = 30.0f;

const int32_t kCaretPeriodMs = 500;
const float kCaretWidth = 2.0f;
const float kDisabledAlphaMax = 0.5f;

void EmitKeyboardEvent(float value)
{
    if (BaseApp* app = GetLiveBaseApp())
    {
        VariantList list{Variant(value)};
        app->onNativeKeyboardEvent(&list);
    }
}

}  // namespace

InputTextRenderComponent::InputTextRenderComponent() { SetName("InputTextRender"); }

InputTextRenderComponent::~InputTextRenderComponent()
{
    if (OwnsInput())
        CloseKeyboard(nullptr);
    else if (IsNativeInputShown())
        DebugLog("Keyboard is active, but vantor isn't closing it because it doesn't look like this "
                 "InputTextRenderComponent has focus.");
}

void InputTextRenderComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    m_size2d = parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)));
    m_scale2d = parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    parent->GetVarWithDefault("alignment", Variant(uint32_t(0)));
    m_color = parent->GetVarWithDefault("color", Variant(uint32_t(0xFFFFFFFF)));
    m_colorMod = parent->GetVarWithDefault("colorMod", Variant(uint32_t(0xFFFFFFFF)));
    m_alpha = parent->GetVarWithDefault("alpha", Variant(1.0f));
    m_visible = parent->GetVarWithDefault("visible", Variant(uint32_t(1)));

    Connect(*parent->GetFunction("OnTouchEnd"), 1, [](VariantList*) {});
    Connect(*parent->GetFunction("OnTouchStart"), 1, this, &InputTextRenderComponent::OnTouchStart);
    Connect(*parent->GetFunction("OnInput"), 1, this, &InputTextRenderComponent::OnInput);
    Connect(*parent->GetFunction("OnLosingNativeGUIFocus"), 1, this, &InputTextRenderComponent::OnLosingFocus);
    Connect(*parent->GetFunction("OnRender"), 1, this, &InputTextRenderComponent::OnRender);
    Connect(*parent->GetFunction("OnUpdate"), 1, this, &InputTextRenderComponent::OnUpdate);
    Connect(*GetFunction("ActivateKeyboard"), this, &InputTextRenderComponent::ActivateKeyboard);
    Connect(*GetFunction("CloseKeyboard"), this, &InputTextRenderComponent::CloseKeyboard);
    GetFunction("OnChar");

    m_text = GetVarWithDefault("text", Variant(std::string()));
    m_placeHolder = GetVarWithDefault("placeHolderText", Variant(std::string()));
    m_font = GetVarWithDefault("font", Variant(uint32_t(0)));
    m_visualStyle = GetVarWithDefault("visualStyle", Variant(uint32_t(0)));
    m_truncate = GetVarWithDefault("truncateTextIfNeeded", Variant(uint32_t(0)));
    m_lengthMax = GetVarWithDefault("inputLengthMax", Variant(uint32_t(10)));
    m_inputType = GetVarWithDefault("inputType", Variant(uint32_t(0)));
    m_filtering = GetVarWithDefault("filtering", Variant(uint32_t(0)));
    m_focusOnEnter = GetVarWithDefault("getFocusOnEnter", Variant(uint32_t(0)));
    m_hasFocus = GetVar("hasFocus");
    m_disabled = GetVarWithDefault("disabled", Variant(uint32_t(0)));
    m_cursorColor = GetVarWithDefault("cursorColor", Variant(uint32_t(0x89B5D1FF)));
    m_borderColor = GetVarWithDefault("borderColor", Variant(uint32_t(0xFFFFFFFF)));
    m_textOffset = GetVarWithDefault("textOffsetPos2d", Variant(Vector2(3, 3)));
    m_textSize = GetVar("textSize2d");

    Connect(m_visible->ChangeSignal(), [this](Variant* v) {
        if (v->GetUint32() == 0)
            CloseKeyboard(nullptr);
    });
    Connect(m_scale2d->ChangeSignal(), [this](Variant*) { UpdateShownText(); });
    Connect(m_disabled->ChangeSignal(), [this](Variant* v) {
        if (v->GetUint32() == 1)
            CloseKeyboard(nullptr);
    });
    Connect(m_visualStyle->ChangeSignal(), [this](Variant*) { UpdateShownText(); });
    Connect(m_truncate->ChangeSignal(), [this](Variant* v) {
        // Turning it on re-cuts the text now; turning it off shows at the next change.
        if (v->GetUint32() != 0)
            m_text->Assign(std::string(m_text->GetString()));
    });
    Connect(m_text->ChangeSignal(), [this](Variant*) { UpdateShownText(); });
    Connect(m_hasFocus->ChangeSignal(), [this](Variant*) { UpdateShownText(); });
    Connect(m_font->ChangeSignal(), [this](Variant*) { UpdateShownText(); });

    // A change of the window's size suspends the app around its new GL context. The field keeps the keyboard
    // through it, so what is typed next still reaches it; resume finds it the owner still.
    BaseApp* app = BaseAppInstance();
    Connect(app->onResume, 1, [this](VariantList*) {
        if (OwnsInput())
            ActivateKeyboard(nullptr);
    });
    UpdateShownText();
}

bool InputTextRenderComponent::HasFocus() const { return m_hasFocus && m_hasFocus->GetUint32() == 1; }

bool InputTextRenderComponent::OwnsInput() const { return GetParent() && GetNativeInputFocusEntity() == GetParent(); }

QVFont* InputTextRenderComponent::Font() const
{
    BaseApp* app = GetLiveBaseApp();
    return app ? app->GetFont(static_cast<int32_t>(m_font->GetUint32())) : nullptr;
}

std::string InputTextRenderComponent::Filtered(const std::string& text) const
{
    return KeepPrintableChars(text, m_filtering->GetUint32() == 0);
}

void InputTextRenderComponent::UpdateShownText()
{
    if (!m_text || !m_textSize)
        return;
    QVFont* font = Font();
    const Vector2 scale = m_scale2d->GetVector2();
    const uint32_t style = m_visualStyle->GetUint32();
    if (style == 0)
    {
        m_shownText = m_text->GetString();
        const float width = m_size2d->GetVector2().x;
        if (m_truncate->GetUint32() != 0 && font && font->MeasureTextSize(m_shownText, scale.x).x > width)
        {
            // While typing, the end where the caret stands shows; otherwise the start.
            if (HasFocus())
            {
                while (!m_shownText.empty() && font->MeasureTextSize(m_shownText, scale.x).x > width)
                    m_shownText.erase(0, 1);
            }
            else
            {
                TruncateText(m_shownText, font->CountCharsThatFit(width, m_shownText, scale.x));
            }
        }
    }
    else if (style == 1)
    {
        m_shownText.assign(m_text->GetString().size(), '*');
    }

    Rect measured;
    if (font)
        font->MeasureTextString(&measured, m_shownText, scale.x);
    m_textSize->Assign(Vector2(measured.right - measured.left, measured.bottom - measured.top));

    if (HasFocus())
        SetNativeKeyboardText(m_text->GetString());

    const float lineHeight = font ? font->GetLineHeight(scale.y) : 0.0f;
    m_size2d->Assign(Vector2(m_size2d->GetVector2().x, lineHeight + 6.0f));
}

void InputTextRenderComponent::OnTouchStart(VariantList* list)
{
    if (m_visible->GetUint32() == 0)
        return;
    TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(InputUint32(list, 2)));
    if (slot->IsHandled())
        return;
    // A scroll area drawn over this field follows the finger: the press is on that area (an overlay under the
    // area lets such a finger pass), not on this field.
    if (slot->IsFollowed() && IsDrawnUnder(GetParent(), slot->GetFollower()))
        return;
    slot->MarkHandled(true, GetParent());
    if (m_disabled->GetUint32() == 0)
        ActivateKeyboard(nullptr);
}

void InputTextRenderComponent::ActivateKeyboard(VariantList*)
{
    Entity* owner = GetNativeInputFocusEntity();
    if (IsNativeInputShown() && owner == GetParent())
        return;
    if (IsNativeInputShown() && owner)
    {
        // Another field owns the input: it notices the cleared flag in its next update and closes; this field
        // tries again a moment later.
        SetNativeInputShown(false);
        MessageManagerInstance()->CallComponentFunctionLater(this, 1, "ActivateKeyboard", nullptr,
                                                             GetPreferredTiming());
        return;
    }

    const std::string& text = m_text->GetString();
    SetNativeKeyboardText(text);
    // A hide still queued from a field closed earlier in this frame would take the keyboard from this one.
    BaseAppInstance()->DropPlatformMessages(PlatformRequestType::HideNativeKeyboard);
    PlatformMessage request;
    request.type = PlatformRequestType::ShowNativeKeyboard;
    request.parm1 = static_cast<int32_t>(m_lengthMax->GetUint32());
    request.parm2 = static_cast<int32_t>(m_inputType->GetUint32());
    request.x = kShowRequestPosition;
    request.y = kShowRequestPosition;
    request.sizeX = kShowRequestWidth;
    request.sizeY = kShowRequestHeight;
    request.value = kShowRequestValue;
    request.text = text;
    BaseAppInstance()->PostPlatformMessage(request);
    m_hasFocus->Assign(uint32_t(1));
    SetNativeInputShown(true);
    SetNativeInputFocusEntity(GetParent(), true);
    // The focus names the entity. A field still on it closes the keyboard when the entity dies; should the
    // entity die holding the focus without one (this field was detached from it first), the focus goes with
    // it. The watch lives in the entity's signal, so it outlives this component.
    m_focusWatch.disconnect();
    m_focusWatch = GetParent()->GetDestroyedSignal().Connect([](Entity* gone) {
        if (GetNativeInputFocusEntity() == gone && !gone->FindComponentByName("InputTextRender"))
            SetNativeInputFocusEntity(nullptr, false);
    });
    EmitKeyboardEvent(kKeyboardOpened);
}

void InputTextRenderComponent::CloseKeyboard(VariantList*)
{
    if (OwnsInput())
        SetNativeInputFocusEntity(nullptr, false);
    if (!HasFocus())
        return;
    m_hasFocus->Assign(uint32_t(0));
    if (BaseApp* app = GetLiveBaseApp())
    {
        PlatformMessage request;
        request.type = PlatformRequestType::HideNativeKeyboard;
        app->PostPlatformMessage(request);
    }
    EmitKeyboardEvent(kKeyboardClosed);
}

void InputTextRenderComponent::OnLosingFocus(VariantList*)
{
    // The name is an argument, never the format.
    DebugLog("Item %s losing focus, closing keyboard", GetParent() ? GetParent()->GetName().c_str() : "Unknown");
    CloseKeyboard(nullptr);
}

void InputTextRenderComponent::OnInput(VariantList* list)
{
    if (!list || m_visible->GetUint32() == 0)
        return;
    const int32_t type = InputMessageType(list);
    Variant& enterTaken = list->Get(kEnterTakenEntry);

    if (!HasFocus())
    {
        if (type != static_cast<int32_t>(MessageType::CharTyped))
            return;
        const uint32_t ch = InputUint32(list, 2);
        if ((ch & 0xFF) == static_cast<uint32_t>(Key::Enter) && m_focusOnEnter->GetUint32() != 0 &&
            !GetNativeInputFocusEntity() && enterTaken.IsNone())
            ActivateKeyboard(nullptr);
        return;
    }

    if (type == static_cast<int32_t>(MessageType::CharTyped))
    {
        const uint32_t ch = InputUint32(list, 2);
        if (ch > 255)
            return;
        std::string text = GetNativeKeyboardText();
        if (ch == static_cast<uint32_t>(Key::Backspace))
        {
            if (!text.empty())
                text.pop_back();
        }
        else if (ch == static_cast<uint32_t>(Key::Enter))
        {
            enterTaken.Assign(uint32_t(1));
            // Characters typed earlier in this frame are not in "text" yet; whoever handles the close reads it.
            if (m_text->GetString() != text)
                m_text->Assign(text);
            // Only the close by Enter names the field in entry 0, so a listener can tell a finished line from a
            // field that merely lost its focus.
            VariantList closing{Variant(static_cast<EntityComponent*>(this))};
            GetFunction("CloseKeyboard")->operator()(&closing);
        }
        else if (text.size() < m_lengthMax->GetUint32())
        {
            text.push_back(static_cast<char>(ch));
        }
        SetNativeKeyboardText(Filtered(text));
    }
    else if (type == static_cast<int32_t>(MessageType::PasteText))
    {
        // Built on the keyboard text as typing is (characters typed earlier in this frame stay), filtered
        // before it is cut so that dropped bytes do not use up the room.
        std::string text = Filtered(GetNativeKeyboardText() + list->Get(2).GetString());
        TruncateText(text, static_cast<int32_t>(std::min<uint32_t>(m_lengthMax->GetUint32(), INT32_MAX)));
        SetNativeKeyboardText(text);
    }
}

void InputTextRenderComponent::OnUpdate(VariantList*)
{
    if (!HasFocus())
        return;
    const std::string native = GetNativeKeyboardText();
    const std::string& text = m_text->GetString();
    if (native != text)
    {
        if (native.size() != text.size())
        {
            const uint32_t ch =
                native.size() > text.size()
                    ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(native.back())))
                    : static_cast<uint32_t>(Key::Backspace);
            VariantList changed(Variant(static_cast<EntityComponent*>(this)), Variant(ch));
            GetFunction("OnChar")->operator()(&changed);
        }
        m_text->Assign(native);
    }
    if (!IsNativeInputShown())
    {
        m_hasFocus->Assign(uint32_t(0));
        CloseKeyboard(nullptr);
    }
}

void InputTextRenderComponent::OnRender(VariantList* list)
{
    const float alpha = m_alpha->GetFloat();
    if (!(alpha > 0) || m_visible->GetUint32() == 0)
        return;
    const Vector2 origin = InputPosition(list, 0) + m_pos2d->GetVector2();
    const Vector2 size = m_size2d->GetVector2();
    if (origin.y < -size.y || origin.y > GetOrtho2DHeight())
        return;
    const float a = m_disabled->GetUint32() != 0 ? std::min(alpha, kDisabledAlphaMax) : alpha;
    const uint32_t color = ModulateColor(m_color->GetUint32(), m_colorMod->GetUint32(), a);
    const Vector2 scale = m_scale2d->GetVector2();
    const Vector2 offset = m_textOffset->GetVector2();
    const Vector2 textAt(origin.x + offset.x * scale.x, origin.y + offset.y * scale.y);

    QVFont* font = Font();
    const bool focus = HasFocus();
    if (font)
    {
        const std::string& placeHolder = m_placeHolder->GetString();
        font->DrawString(textAt.x, textAt.y, !focus && !placeHolder.empty() ? placeHolder : m_shownText, scale.x,
                         color);
    }

    const uint32_t border = ModulateColor(m_borderColor->GetUint32(), 0xFFFFFFFF, a);
    // The outline and the caret are drawn at once, after the text and whatever else was queued.
    GetSharedBatcher().Flush();
    if ((border & 0xFF) > 0)
        DrawRectOutline2DFromPosSize(origin, size, border, 1.0f);

    if (focus && font)
    {
        // The caret touches the text at every scale: it uses the text's scaled offset.
        const float fade = alpha * (SineWaveByPeriodMs(kCaretPeriodMs) + 1.0f) / 2.0f;
        const uint32_t caret = ModulateColor(m_cursorColor->GetUint32(), m_colorMod->GetUint32(), fade);
        if ((caret & 0xFF) > 0)
            FillRect2D(caret, textAt.x + m_textSize->GetVector2().x, textAt.y, kCaretWidth,
                       font->GetLineHeight(scale.x));
    }
}
