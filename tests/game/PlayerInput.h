#pragma once

// A player's mouse and keyboard on the fake backend: events queued as the window system delivers them, handed
// to the window procedure as the main loop does, then frames run. Controls are clicked at the middle of where
// they are drawn, never through their handlers.

#include <chrono>
#include <functional>
#include <string>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include "tests/support/FakeBackend.h"
#include "tests/support/TestTime.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/MathTypes.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/WindowProc.h"

class PlayerInput
{
public:
    // frame runs one frame of the program (the main loop's iteration, or the app's update on a hand clock).
    PlayerInput(FakeBackend& backend, std::function<void()> frame) : m_backend(&backend), m_frame(std::move(frame)) {}
    // Without a fake backend (a test on the real one): each event goes to the window procedure at once, as the
    // main loop hands over what it polled.
    explicit PlayerInput(std::function<void()> frame) : m_frame(std::move(frame)) {}

    // Where the entity is drawn on the screen.
    static Rect DrawnRect(Entity* entity) { return GetEntityDrawnRect(entity); }
    static Vector2 Middle(Entity* entity)
    {
        const Rect r = DrawnRect(entity);
        return Vector2(0.5f * (r.left + r.right), 0.5f * (r.top + r.bottom));
    }

    // The pointer moves onto the control's middle, the left button goes down and comes up there, and frames run
    // until a click has been handled. Fails, clicking nothing, when the control is missing or its middle lies
    // outside the window.
    ::testing::AssertionResult Click(Entity* control, const std::string& what)
    {
        if (!control)
            return ::testing::AssertionFailure() << "no " << what << " to click";
        const Vector2 at = Middle(control);
        if (!InsideWindow(at))
            return Outside(what, at);
        ClickAt(at);
        return ::testing::AssertionSuccess();
    }
    // A click that must reach the control: after the release, frames run until the control's own
    // "OnButtonSelected" has been called (by its button, never here), at most kPressFrames of them.
    ::testing::AssertionResult Press(Entity* control, const std::string& what)
    {
        if (!control)
            return ::testing::AssertionFailure() << "no " << what << " to press";
        bool selected = false;
        const boost::signals2::scoped_connection watch =
            control->GetFunction("OnButtonSelected")->Connect([&selected](VariantList*) { selected = true; });
        const Vector2 at = Middle(control);
        if (!InsideWindow(at))
            return Outside(what, at);
        Queue(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
        Queue(FakeBackend::Mouse(PlatformEventKind::ButtonDown, at.x, at.y));
        Frames(1);
        Queue(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
        Queue(FakeBackend::Mouse(PlatformEventKind::ButtonUp, at.x, at.y));
        for (int i = 0; i < kPressFrames && !selected; i++)
            Frames(1);
        if (!selected)
        {
            TouchSlot* finger = BaseAppInstance()->GetTouchSlot(0);
            Entity* taker = finger->IsHandled() ? finger->GetHandler() : nullptr;
            return ::testing::AssertionFailure() << "the click at the middle of " << what << " (" << at.x << ", "
                                                 << at.y << ") did not reach it"
                                                 << (taker ? "; " + taker->GetName() + " took the finger" : "");
        }
        return ::testing::AssertionSuccess();
    }

    // Frames until the control is drawn where it comes to rest: its middle inside the window, and its place the
    // same as in the frame before (a slide-in has ended). Bounded in frames and in real time.
    ::testing::AssertionResult UntilAtRest(Entity* control, const std::string& what)
    {
        if (!control)
            return ::testing::AssertionFailure() << "no " << what << " to wait for";
        const auto deadline = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::milliseconds(30000));
        Rect before = DrawnRect(control);
        for (int i = 0; i < kRestFrames && std::chrono::steady_clock::now() < deadline; i++)
        {
            Frames(1);
            const Rect now = DrawnRect(control);
            if (now == before && InsideWindow(Middle(control)))
                return ::testing::AssertionSuccess();
            before = now;
        }
        return ::testing::AssertionFailure() << what << " did not come to rest in the window, at ("
                                             << Middle(control).x << ", " << Middle(control).y << ")";
    }

    // A click at the middle of the control once it has come to rest where it is drawn (the title's buttons slide
    // in one by one).
    ::testing::AssertionResult PressAtRest(Entity* control, const std::string& what)
    {
        const ::testing::AssertionResult atRest = UntilAtRest(control, what);
        return atRest ? Press(control, what) : atRest;
    }

    void ClickAt(const Vector2& at)
    {
        Queue(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
        Queue(FakeBackend::Mouse(PlatformEventKind::ButtonDown, at.x, at.y));
        Frames(1);
        Queue(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
        Queue(FakeBackend::Mouse(PlatformEventKind::ButtonUp, at.x, at.y));
        // The release, then the click's "OnButtonSelected" a moment later.
        Frames(kSettleFrames);
    }

    // The left button goes down on the control's middle, the pointer moves by `by` in `steps` frames, and the
    // button comes up there.
    ::testing::AssertionResult Drag(Entity* control, const std::string& what, const Vector2& by, int steps = 5)
    {
        if (!control)
            return ::testing::AssertionFailure() << "no " << what << " to drag";
        const Vector2 from = Middle(control);
        if (!InsideWindow(from))
            return Outside(what, from);
        DragAt(from, by, steps);
        return ::testing::AssertionSuccess();
    }
    void DragAt(const Vector2& from, const Vector2& by, int steps = 5)
    {
        Queue(FakeBackend::Mouse(PlatformEventKind::MouseMove, from.x, from.y));
        Queue(FakeBackend::Mouse(PlatformEventKind::ButtonDown, from.x, from.y));
        Frames(1);
        for (int i = 1; i <= steps; i++)
        {
            const Vector2 at = from + by * (static_cast<float>(i) / static_cast<float>(steps));
            Queue(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
            Frames(1);
        }
        const Vector2 to = from + by;
        Queue(FakeBackend::Mouse(PlatformEventKind::ButtonUp, to.x, to.y));
        Frames(kSettleFrames);
    }

    // A key pressed and released (Windows virtual-key code), frames run after each.
    void Key(uint32_t virtualKey, uint32_t mods = 0)
    {
        KeyDown(virtualKey, mods);
        KeyUp(virtualKey, mods);
    }
    // repeat: the keyboard's auto-repeat of a key held down.
    void KeyDown(uint32_t virtualKey, uint32_t mods = 0, bool repeat = false)
    {
        Queue(FakeBackend::Key(PlatformEventKind::KeyDown, virtualKey, mods, repeat));
        Frames(kSettleFrames);
    }
    void KeyUp(uint32_t virtualKey, uint32_t mods = 0)
    {
        Queue(FakeBackend::Key(PlatformEventKind::KeyUp, virtualKey, mods));
        Frames(kSettleFrames);
    }
    void Escape() { Key(WinKey::Escape); }
    // Text as the keyboard layout types it (the text events of the window system).
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            PlatformEvent typed;
            typed.kind = PlatformEventKind::TextInput;
            typed.text = std::string(1, c);
            Queue(typed);
            Frames(1);
        }
        Frames(kSettleFrames);
    }
    // The window's client area takes a new size, as a window manager or the player's drag makes it.
    void Resize(int32_t width, int32_t height)
    {
        Queue(FakeBackend::Simple(PlatformEventKind::SizeChanged, static_cast<float>(width), static_cast<float>(height)));
        Frames(kSettleFrames);
    }

    // Runs frames, each after the waiting events went to the window procedure.
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
        {
            if (m_backend)
                PumpWindowEvents();
            m_frame();
        }
    }

private:
    static constexpr int kSettleFrames = 3;
    static constexpr int kPressFrames = 20;
    static constexpr int kRestFrames = 1000;

    static bool InsideWindow(const Vector2& at)
    {
        return at.x >= 0 && at.y >= 0 && at.x < GetScreenWidthF() && at.y < GetScreenHeightF();
    }
    static ::testing::AssertionResult Outside(const std::string& what, const Vector2& at)
    {
        return ::testing::AssertionFailure() << what << " lies outside the " << GetScreenWidth() << " x "
                                             << GetScreenHeight() << " window, at (" << at.x << ", " << at.y << ")";
    }

    void Queue(const PlatformEvent& event)
    {
        if (m_backend)
            m_backend->events.push_back(event);
        else
            HandleWindowEvent(event);
    }

    FakeBackend* m_backend = nullptr;
    std::function<void()> m_frame;
};
