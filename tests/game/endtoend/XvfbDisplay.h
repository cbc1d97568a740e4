#pragma once

// An X display of a test's own: Xvfb on the first free display number, its framebuffer kept in a file the test
// reads pixels from (XWD layout), and xdotool driving the pointer and keyboard on it through XTEST, as a real
// device would (never with --window, whose synthetic events programs may ignore).

#include <sys/types.h>

#include <string>
#include <vector>

struct ScreenRgb
{
    int r = -1, g = -1, b = -1;
};

// Each channel within 6.
bool NearRgb(const ScreenRgb& a, const ScreenRgb& b);

// Waits for a child to end: its exit status (128 + signal when killed), or -1 while it still runs after limitMs.
int WaitForChild(pid_t pid, int limitMs);
// SIGTERM, then SIGKILL when it has not ended within 5 s (scaled by the tests' time setting).
void StopChild(pid_t pid);

class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts Xvfb with one screen of width x height x 24 and its framebuffer under folder; false when it did
    // not report a display within 30 s.
    bool Start(const std::string& folder, int width, int height);
    // ":N", or empty before Start succeeded.
    const std::string& Name() const { return m_name; }

    // The pixel as the framebuffer holds it now; all -1 outside the screen or before the first frame.
    ScreenRgb ReadPixel(int x, int y) const;
    // The whole screen as an RGB PNG (creating missing folders).
    bool SaveScreen(const std::string& pngPath) const;

    // Runs xdotool on this display with the arguments and waits for it (20 s at most); true when it succeeded.
    // With output, what it printed is added there.
    bool Xdotool(const std::vector<std::string>& args, std::string* output = nullptr) const;
    // The position and size of the window of that exact title (its client area, as X places it).
    bool WindowGeometry(const std::string& title, int& x, int& y, int& width, int& height) const;
    // Gives the window of that exact title a new size, as a window manager would.
    bool ResizeWindow(const std::string& title, int width, int height) const;
    bool Click(int x, int y) const;
    // "key" with 40 ms between the keys, e.g. {"BackSpace", "Return"} or {"alt+q"}.
    bool Keys(const std::vector<std::string>& keys) const;
    // Types the text, 60 ms a character.
    bool Type(const std::string& text) const;

private:
    std::string m_name;
    std::string m_frameFile;
    int m_width = 0;
    int m_height = 0;
    pid_t m_pid = -1;
};
