#include "vantor/platform/WindowProc.h"

#include <string>

#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
bool IsArrowKey(uint32_t vk) { return vk >= 37 && vk <= 40; }

bool IsFunctionKey(uint32_t vk) { return vk >= 112 && vk <= 135; }

// Navigation keys give no character; posting their key code as one made Delete type "." and Insert "-".
bool TypesNoCharacter(uint32_t vk) { return vk == 12 || (vk >= 33 && vk <= 36) || vk == 45 || vk == 46; }

void PostCharTyped(PlatformApp& app, int32_t ch, uint32_t mods)
{
    app.PostGUIWithParms(GuiCharTyped, static_cast<float>(ch), 1.0f, 0, mods);
}

void HandleKeyDown(const PlatformEvent& event, PlatformApp& app)
{
    const uint32_t vk = event.virtualKey;
    const uint32_t mods = event.mods;
    const bool ctrl = (mods & ModifierCtrl) != 0;
    const bool alt = (mods & ModifierAlt) != 0;
    const bool shift = (mods & ModifierShift) != 0;

    if (vk == 13 && alt)
    {
        DebugLog("Toggle fullscreen from WM_KEYDOWN?, this should never happen");
        return;
    }
    if (ctrl && vk == 67)
        app.PostGUI(GuiCopyRequest, 0, 0);
    if (ctrl && vk == 86)
    {
        std::string text = ReadClipboardText();
        if (!text.empty())
            app.PostGUIText(GuiPasteText, text);
    }

    const uint32_t key = TranslateVirtualKey(vk);
    if (!event.repeat)
    {
        app.PostGUI(GuiRawKey, static_cast<float>(key), 1.0f);
        if (key != vk && IsArrowKey(vk))
            return;
        int32_t ch = TranslateKeyToChar(static_cast<int32_t>(vk), shift, ctrl, alt, event.capsLock);
        if (ch == 0 || TypesNoCharacter(vk))
            return;
        if (ch == 27)
            ch = 500000;
        if (ch != static_cast<int32_t>(vk) || vk == 13 || vk == 8)
            PostCharTyped(app, ch, mods);
        else if (IsFunctionKey(static_cast<uint32_t>(ch)))
            PostCharTyped(app, static_cast<int32_t>(TranslateVirtualKey(static_cast<uint32_t>(ch))), mods);
        else if (ch <= 90)
            PostCharTyped(app, ch, mods);
        return;
    }

    // Auto-repeat: characters only.
    if (key != vk && IsArrowKey(vk))
        return;
    if (TypesNoCharacter(vk) || IsFunctionKey(vk))
        return;
    int32_t ch = TranslateKeyToChar(static_cast<int32_t>(vk), shift, ctrl, alt, event.capsLock);
    // As on the first press, a key above 90 without a character of its own (Windows, Apps, Num Lock) types
    // nothing; its code would read as "[", "]" or worse.
    if (ch == 0 || (ch == static_cast<int32_t>(vk) && vk > 90))
        return;
    PostCharTyped(app, ch, mods);
}
}  // namespace

uint32_t TranslateVirtualKey(uint32_t virtualKey)
{
    switch (virtualKey)
    {
    case 16:
        return 500011;
    case 17:
        return 500013;
    case 27:
        return 500000;
    case 37:
        return 500006;
    case 38:
        return 500004;
    case 39:
        return 500007;
    case 40:
        return 500005;
    default:
        break;
    }
    if (virtualKey >= 112 && virtualKey <= 123)
        return virtualKey + 499907;
    return virtualKey;
}

int32_t TranslateKeyToChar(int32_t virtualKey, bool shift, bool ctrl, bool alt, bool capsLock)
{
    if (virtualKey < 1 || virtualKey > 254)
        return 0;
    const int32_t vk = virtualKey;
    const bool letter = vk >= 65 && vk <= 90;
    if (ctrl)
    {
        // Ctrl+Alt is AltGr on Windows; a US layout has nothing there.
        if (alt)
            return vk;
        if (letter)
            return vk - 64;
        switch (vk)
        {
        case 219:
            return 27;
        case 220:
            return 28;
        case 221:
            return 29;
        case 13:
            return 10;
        case 8:
            return 127;
        case 32:
            return 32;
        case 27:
            return 27;
        default:
            return vk;
        }
    }
    if (letter)
        return (shift != capsLock) ? vk : vk + 32;
    static const char kUnshifted[] = "0123456789;=,-./`[\\]'";
    static const char kShifted[] = ")!@#$%^&*(:+<_>?~{|}\"";
    int32_t index = -1;
    if (vk >= 48 && vk <= 57)
        index = vk - 48;
    else if (vk >= 186 && vk <= 192)
        index = 10 + (vk - 186);
    else if (vk >= 219 && vk <= 222)
        index = 17 + (vk - 219);
    if (index >= 0)
        return static_cast<unsigned char>(shift ? kShifted[index] : kUnshifted[index]);
    if (vk >= 96 && vk <= 105)
        return '0' + (vk - 96);
    switch (vk)
    {
    case 106:
        return '*';
    case 107:
        return '+';
    case 109:
        return '-';
    case 110:
        return '.';
    case 111:
        return '/';
    case 32:
        return 32;
    case 13:
        return 13;
    case 8:
        return 8;
    case 9:
        return 9;
    case 27:
        return 27;
    default:
        return vk;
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
        app.DropPlatformRequests(RequestSwitchVideoMode);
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
        // Windows sends F10 and Alt combinations as system keys, which this procedure leaves alone.
        if (!state.glWindowReady || event.sysKey)
            return;
        HandleKeyDown(event, app);
        return;
    case PlatformEventKind::KeyUp:
        if (event.sysKey)
            return;
        app.PostGUIWithParms(GuiRawKey, static_cast<float>(TranslateVirtualKey(event.virtualKey)), 0.0f, 0, event.mods);
        return;
    case PlatformEventKind::MouseMove:
    {
        if (!state.glWindowReady)
            return;
        float x = event.x;
        float y = event.y;
        ConvertWindowToScreen(x, y);
        if (state.leftButtonHeld)
            app.PostGUIWithParms(GuiTouchMove, x, y, 0, event.mods);
        if (state.rightButtonHeld)
            app.PostGUIWithParms(GuiTouchMove, x, y, 1, event.mods);
        app.PostGUIWithParms(GuiPointerMove, x, y, 0, event.mods);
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
            app.PostGUIWithParms(GuiTouchStart, static_cast<float>(x), static_cast<float>(y), finger, event.mods);
        }
        else
        {
            app.PostGUIWithParms(GuiTouchEnd, static_cast<float>(x), static_cast<float>(y), finger, event.mods);
            held = false;
        }
        return;
    }
    case PlatformEventKind::Wheel:
        app.PostGUIWithParms(GuiMouseWheel, static_cast<float>(event.wheelDelta), 0.0f, 0, event.mods);
        return;
    default:
        return;
    }
}

void KeepAspectWhileSizing(int32_t edge, ScreenRect& rect, int32_t windowWidth, int32_t windowHeight,
                           int32_t frameWidth, int32_t frameHeight, bool shiftHeld)
{
    if (shiftHeld || windowWidth <= 0 || windowHeight <= 0)
        return;
    // Floating point: integer division would make 4:3 a ratio of 1.
    const float ratio = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    switch (edge)
    {
    case SizingLeft:
    case SizingRight:
    case SizingBottomLeft:
    case SizingBottomRight:
        rect.bottom = static_cast<int32_t>(static_cast<float>(rect.top + frameHeight) +
                                           static_cast<float>(rect.right - rect.left - frameWidth) / ratio);
        break;
    case SizingTop:
    case SizingBottom:
    case SizingTopRight:
        rect.right = static_cast<int32_t>(static_cast<float>(rect.left + frameWidth) +
                                          static_cast<float>(rect.bottom - rect.top - frameHeight) * ratio);
        break;
    case SizingTopLeft:
        rect.left = static_cast<int32_t>(static_cast<float>(rect.right - frameWidth) -
                                         static_cast<float>(rect.bottom - rect.top - frameHeight) * ratio);
        break;
    default:
        break;
    }
}
