#pragma once

// An X display of a test's own: Xvfb on the first free display number, its framebuffer kept in a file the test
// reads pixels from (XWD layout), and xdotool driving the pointer and keyboard on it through XTEST, as a real
// device would (never with --window, whose synthetic events programs may ignore).

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/endtoend/ChildProcess.h"

struct ScreenRgb
{
    int r = -1, g = -1, b = -1;
};

// Each channel within 6.
bool NearRgb(const ScreenRgb& a, const ScreenRgb& b);

class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts Xvfb with one screen of width x height x 24 and its framebuffer under folder; false when it did
    // not report a display within the test time limit.
    bool Start(const std::string& folder, int width, int height);
    // Ends the display (as a display server that dies does); the destructor also does.
    void Stop();
    // ":N", or empty before Start succeeded.
    const std::string& Name() const { return m_name; }

    // Called every few milliseconds while this display waits for xdotool or reads the whole screen. A test's
    // servers keep answering the program meanwhile: its connection times out in real time, and on a busy machine
    // these waits are long.
    void WhileWaiting(std::function<void()> idle) { m_idle = std::move(idle); }

    // The pixel as the framebuffer holds it now; all -1 outside the screen or before the first frame.
    ScreenRgb ReadPixel(int x, int y) const;
    // The pixels of the area, row by row, in one read of the framebuffer; empty when any of it lies outside the
    // screen or before the first frame.
    std::vector<ScreenRgb> ReadArea(int x, int y, int width, int height) const;
    // The whole screen as an RGB PNG (creating missing folders).
    bool SaveScreen(const std::string& pngPath) const;

    // Runs xdotool on this display with the arguments and waits for it (within the test time limit); true when it
    // succeeded. With output, what it printed is added there.
    bool Xdotool(const std::vector<std::string>& args, std::string* output = nullptr) const;
    // The position and size of the window of that exact title (its client area, as X places it).
    bool WindowGeometry(const std::string& title, int& x, int& y, int& width, int& height) const;
    // Gives the window of that exact title a new size, as a window manager would.
    bool ResizeWindow(const std::string& title, int width, int height) const;
    // The same for a shown top-level window whose UTF-8 title (_NET_WM_NAME) is exactly title, as SDL names its
    // windows and message boxes (xdotool's search does not match a message box's).
    bool TitledWindowGeometry(const std::string& title, int& x, int& y, int& width, int& height) const;
    // True while a top-level window of that title exists, shown or not.
    bool HasTitledWindow(const std::string& title) const;
    // The id ("0x...") of a GL visual of this display without double buffering, as a busy display may hand a program
    // one; empty when it offers none.
    std::string SingleBufferedGLVisual() const;
    bool Click(int x, int y) const;
    // "key" with 40 ms between the keys, e.g. {"BackSpace", "Return"} or {"alt+q"}.
    bool Keys(const std::vector<std::string>& keys) const;
    // Types the text, 60 ms a character.
    bool Type(const std::string& text) const;

private:
    // Looks for the window; geometry (x, y, width, height) is filled for a shown one.
    bool FindTitledWindow(const std::string& title, bool shownOnly, int* geometry) const;

    std::string m_name;
    std::string m_frameFile;
    int m_width = 0;
    int m_height = 0;
    pid_t m_pid = -1;
    std::function<void()> m_idle;
};
