#include "vantor/platform/WindowProc.h"

#include <string>

#include "vantor/core/KeyCodes.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// Fonts index their glyphs by byte: typed characters above this have no glyph anywhere and are dropped.
constexpr uint32_t kLastFontChar = 255;

bool IsArrowKey(uint32_t vk) { return vk >= WinKey::Left && vk <= WinKey::Down; }

bool IsFunctionKey(uint32_t vk) { return vk >= WinKey::F1 && vk <= WinKey::F24; }

// Navigation keys give no character; posting their key code as one made Delete type "." and Insert "-".
bool TypesNoCharacter(uint32_t vk)
{
    return vk == WinKey::Clear || (vk >= WinKey::PageUp && vk <= WinKey::Home) || vk == WinKey::Insert ||
           vk == WinKey::Delete;
}

// Printable characters come from the keyboard layout through the text events, so that every layout types
// its own; a key event posts only what no text event carries (control codes, Enter, Backspace, Tab, Escape,
// F-keys, Shift, Ctrl, which "translate" to their own code). With Ctrl held (and no Alt) the key event keeps
// the whole translation and the text events are ignored: one of the two posts, never both.
bool TypedByLayout(uint32_t vk, int32_t ch, bool ctrl, bool alt)
{
    if (ch < 32 || ch > 126 || (ctrl && !alt))
        return false;
    const bool charKey = (vk >= WinKey::A && vk <= WinKey::Z) || (vk >= WinKey::Digit0 && vk <= WinKey::Digit0 + 9) ||
                         vk == WinKey::Space;
    return charKey || ch != static_cast<int32_t>(vk);
}

void PostCharTyped(PlatformApp& app, uint32_t ch, uint32_t mods)
{
    app.PostGUIWithParms(MessageType::CharTyped, static_cast<float>(ch), 1.0f, 0, mods);
}

void HandleKeyDown(const PlatformEvent& event, PlatformApp& app)
{
    const uint32_t vk = event.virtualKey;
    const uint32_t mods = event.mods;
    const bool ctrl = (mods & ModifierCtrl) != 0;
    const bool alt = (mods & ModifierAlt) != 0;
    const bool shift = (mods & ModifierShift) != 0;

    if (vk == WinKey::Return && alt)
    {
        DebugLog("Toggle fullscreen from WM_KEYDOWN?, this should never happen");
        return;
    }
    if (ctrl && vk == WinKey::C)
        app.PostGUI(MessageType::CopyRequest, 0, 0);
    if (ctrl && vk == WinKey::V)
    {
        std::string text = ReadClipboardText();
        if (!text.empty())
            app.PostGUIText(MessageType::PasteText, text);
    }

    const uint32_t key = TranslateVirtualKey(vk);
    if (!event.repeat)
    {
        // With the modifier bits: a chord is known by its press, whichever key of it is let go first.
        app.PostGUIWithParms(MessageType::RawKey, static_cast<float>(key), 1.0f, 0, mods);
        if (key != vk && IsArrowKey(vk))
            return;
        int32_t ch = TranslateKeyToChar(static_cast<int32_t>(vk), shift, ctrl, alt, event.capsLock);
        if (ch == 0 || TypesNoCharacter(vk) || TypedByLayout(vk, ch, ctrl, alt))
            return;
        if (ch == static_cast<int32_t>(WinKey::Escape))
            ch = static_cast<int32_t>(VirtualKey::Back);
        if (ch != static_cast<int32_t>(vk) || vk == WinKey::Return || vk == WinKey::Backspace)
            PostCharTyped(app, static_cast<uint32_t>(ch), mods);
        else if (IsFunctionKey(static_cast<uint32_t>(ch)))
            PostCharTyped(app, TranslateVirtualKey(static_cast<uint32_t>(ch)), mods);
        else if (ch <= static_cast<int32_t>(WinKey::Z))
            PostCharTyped(app, static_cast<uint32_t>(ch), mods);
        return;
    }

    // Auto-repeat: characters only.
    if (key != vk && IsArrowKey(vk))
        return;
    if (TypesNoCharacter(vk) || IsFunctionKey(vk))
        return;
    int32_t ch = TranslateKeyToChar(static_cast<int32_t>(vk), shift, ctrl, alt, event.capsLock);
    // As on the first press, a key above Z without a character of its own (Windows, Apps, Num Lock) types
    // nothing; its code would read as "[", "]" or worse.
    if (ch == 0 || (ch == static_cast<int32_t>(vk) && vk > WinKey::Z) || TypedByLayout(vk, ch, ctrl, alt))
        return;
    PostCharTyped(app, static_cast<uint32_t>(ch), mods);
}

// Next code point of UTF-8 text at i (advanced past it); 0xFFFD for a malformed sequence.
uint32_t NextCodePoint(const std::string& text, size_t& i)
{
    const uint8_t lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80)
        return lead;
    int32_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4)
        return 0xFFFD;
    uint32_t cp = lead & (0x3F >> extra);
    for (int32_t n = 0; n < extra; ++n)
    {
        if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
    }
    return cp;
}

void HandleTextInput(const PlatformEvent& event, PlatformApp& app)
{
    const bool ctrl = (event.mods & ModifierCtrl) != 0;
    const bool alt = (event.mods & ModifierAlt) != 0;
    // Left Alt without Ctrl makes hot keys and system keys, which type nothing; with Ctrl alone the key
    // event has posted the character already.
    if (alt && !ctrl)
        return;
    if (ctrl && !alt && !event.altGr)
        return;
    size_t i = 0;
    while (i < event.text.size())
    {
        uint32_t ch = NextCodePoint(event.text, i);
        if (ch < 32 || ch == 127 || ch > kLastFontChar)
            continue;
        PostCharTyped(app, ch, event.mods);
    }
}
}  // namespace

uint32_t TranslateVirtualKey(uint32_t virtualKey)
{
    switch (virtualKey)
    {
    case WinKey::Shift:
        return VirtualKey::Shift;
    case WinKey::Control:
        return VirtualKey::Control;
    case WinKey::Escape:
        return VirtualKey::Back;
    case WinKey::Left:
        return VirtualKey::Left;
    case WinKey::Up:
        return VirtualKey::Up;
    case WinKey::Right:
        return VirtualKey::Right;
    case WinKey::Down:
        return VirtualKey::Down;
    default:
        break;
    }
    if (virtualKey >= WinKey::F1 && virtualKey <= WinKey::F12)
        return virtualKey - WinKey::F1 + VirtualKey::F1;
    return virtualKey;
}

int32_t TranslateKeyToChar(int32_t virtualKey, bool shift, bool ctrl, bool alt, bool capsLock)
{
    if (virtualKey < 1 || virtualKey > static_cast<int32_t>(WinKey::Last))
        return 0;
    const int32_t vk = virtualKey;
    const bool letter = vk >= static_cast<int32_t>(WinKey::A) && vk <= static_cast<int32_t>(WinKey::Z);
    if (ctrl)
    {
        // Ctrl+Alt is AltGr on Windows; a US layout has nothing there.
        if (alt)
            return vk;
        if (letter)
            return vk - 64;  // Ctrl+A is 1
        switch (static_cast<uint32_t>(vk))
        {
        case WinKey::LeftBracket:
            return 27;
        case WinKey::Backslash:
            return 28;
        case WinKey::RightBracket:
            return 29;
        case WinKey::Return:
            return 10;
        case WinKey::Backspace:
            return 127;
        default:
            return vk;
        }
    }
    if (letter)
        return (shift != capsLock) ? vk : vk + 32;
    static const char kUnshifted[] = "0123456789;=,-./`[\\]'";
    static const char kShifted[] = ")!@#$%^&*(:+<_>?~{|}\"";
    const uint32_t key = static_cast<uint32_t>(vk);
    int32_t index = -1;
    if (key >= WinKey::Digit0 && key <= WinKey::Digit0 + 9)
        index = static_cast<int32_t>(key - WinKey::Digit0);
    else if (key >= WinKey::Semicolon && key <= WinKey::Backquote)
        index = 10 + static_cast<int32_t>(key - WinKey::Semicolon);
    else if (key >= WinKey::LeftBracket && key <= WinKey::Quote)
        index = 17 + static_cast<int32_t>(key - WinKey::LeftBracket);
    if (index >= 0)
        return static_cast<unsigned char>(shift ? kShifted[index] : kUnshifted[index]);
    if (key >= WinKey::Numpad0 && key <= WinKey::Numpad0 + 9)
        return '0' + static_cast<int32_t>(key - WinKey::Numpad0);
    switch (key)
    {
    case WinKey::Multiply:
        return '*';
    case WinKey::Add:
        return '+';
    case WinKey::Subtract:
        return '-';
    case WinKey::Decimal:
        return '.';
    case WinKey::Divide:
        return '/';
    default:
        return vk;  // Space, Enter, Backspace, Tab and Escape are their own characters
    }
}

void HandleWindowEvent(const PlatformEvent& event)
{
    PlatformState& state = GetPlatformState();
    PlatformApp& app = GetPlatformApp();
    switch (event.kind)
    {
    case PlatformEventKind::SizeChanged:
    {
        int32_t width = static_cast<int32_t>(event.x);
        int32_t height = static_cast<int32_t>(event.y);
        if (width == state.windowWidth && height == state.windowHeight)
            return;
        // Only the latest size of a drag matters.
        app.DropPlatformRequests(PlatformRequestType::SwitchVideoMode);
        app.RequestVideoMode(width, height, false, 0.0f);
        return;
    }
    case PlatformEventKind::Close:
        state.quitRequested = true;
        return;
    case PlatformEventKind::Minimized:
        DebugLog("App minimized.");
        state.windowMinimized = true;
        return;
    case PlatformEventKind::Restored:
        DebugLog("App maximized");
        state.windowMinimized = false;
        return;
    case PlatformEventKind::MouseLeave:
        DebugLog("Mouse leaving window");
        return;
    case PlatformEventKind::KeyDown:
        if ((event.mods & ModifierAlt) && !(event.mods & ModifierCtrl) && !event.altGr)
        {
            // Hot keys: left Alt without Ctrl; AltGr+Q types "@" on many layouts.
            if (event.virtualKey == WinKey::Q)
                state.quitKeyTapped = true;
            if (event.virtualKey == WinKey::Return)
                state.fullscreenKeyTapped = true;
        }
        // Windows sends F10 and Alt combinations as system keys, which this procedure leaves alone.
        if (!state.glWindowReady || event.sysKey)
            return;
        HandleKeyDown(event, app);
        return;
    case PlatformEventKind::KeyUp:
        if (event.sysKey)
            return;
        app.PostGUIWithParms(MessageType::RawKey, static_cast<float>(TranslateVirtualKey(event.virtualKey)), 0.0f, 0,
                             event.mods);
        return;
    case PlatformEventKind::MouseMove:
    {
        if (!state.glWindowReady)
            return;
        float x = event.x;
        float y = event.y;
        ConvertWindowToScreen(x, y);
        if (state.leftButtonHeld)
            app.PostGUIWithParms(MessageType::TouchMove, x, y, 0, event.mods);
        if (state.rightButtonHeld)
            app.PostGUIWithParms(MessageType::TouchMove, x, y, 1, event.mods);
        app.PostGUIWithParms(MessageType::PointerMove, x, y, 0, event.mods);
        return;
    }
    case PlatformEventKind::ButtonDown:
    case PlatformEventKind::ButtonUp:
    {
        if (!state.glWindowReady || (event.button != 0 && event.button != 1))
            return;
        int32_t x = static_cast<int32_t>(event.x);
        int32_t y = static_cast<int32_t>(event.y);
        ConvertWindowToScreenInt(x, y);
        const uint32_t finger = static_cast<uint32_t>(event.button);
        bool& held = event.button == 0 ? state.leftButtonHeld : state.rightButtonHeld;
        if (event.kind == PlatformEventKind::ButtonDown)
        {
            held = true;
            app.PostGUIWithParms(MessageType::TouchStart, static_cast<float>(x), static_cast<float>(y), finger,
                                 event.mods);
        }
        else
        {
            app.PostGUIWithParms(MessageType::TouchEnd, static_cast<float>(x), static_cast<float>(y), finger,
                                 event.mods);
            held = false;
        }
        return;
    }
    case PlatformEventKind::TextInput:
        if (!state.glWindowReady)
            return;
        HandleTextInput(event, app);
        return;
    case PlatformEventKind::Wheel:
        app.PostGUIWithParms(MessageType::MouseWheel, static_cast<float>(event.wheelDelta), 0.0f, 0, event.mods);
        return;
    default:
        return;
    }
}
