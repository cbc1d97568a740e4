/*
 * Reads an Xvfb screen's frame from the XWD file that Xvfb keeps under -fbdir, and drives the
 * display with xdotool and Xlib. Start forks Xvfb and learns its display name, which every later
 * call uses. Each pixel read reopens the frame file, so it sees what Xvfb has drawn up to that
 * moment. Clicks and keys each run an xdotool process against that display and wait for it,
 * calling the idle callback while they wait.
 */
#include "tests/game/endtoend/XvfbDisplay.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/TestTime.h"
#include "tools/common/ImageFile.h"
#include "tools/common/RasterImage.h"

namespace
{
// Reads four bytes as one number, most significant first: bytes 00 00 00 20 give 32; a read past
// the end gives 0.
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// Where the pixels start in an XWD file and how its rows and bytes lie; false for anything but 32 bits a pixel.
struct FrameLayout
{
    size_t pixelsAt = 0;
    size_t bytesPerLine = 0;
    bool msbFirst = false;
};

// Reads the fixed 100-byte header; a shorter file fails here. The pixels follow the header and its
// colour map, which takes twelve bytes for each entry.
bool ReadLayout(std::ifstream& in, FrameLayout& layout)
{
    std::string header(100, '\0');
    if (!in.read(&header[0], std::streamsize(header.size())))
        return false;
    if (BigEndian32(header, 44) != 32)
        return false;
    layout.pixelsAt = size_t(BigEndian32(header, 0)) + size_t(BigEndian32(header, 76)) * 12;
    layout.bytesPerLine = BigEndian32(header, 48);
    layout.msbFirst = BigEndian32(header, 28) != 0;
    return true;
}

// Each pixel takes four bytes. When most significant first, bytes 1 to 3 hold red, green and blue;
// otherwise the order is reversed, so bytes 2, 1 and 0 hold them, and bytes 80 5C 78 00 read as
// (120, 92, 128).
ScreenRgb PixelAt(const char* p, bool msbFirst)
{
    const auto byte = [&](int i) { return int(uint8_t(p[i])); };
    return msbFirst ? ScreenRgb{byte(1), byte(2), byte(3)} : ScreenRgb{byte(2), byte(1), byte(0)};
}
}  // namespace

// Allows up to 6 in each channel, so (120, 92, 80) and (125, 88, 80) count as near, but (127, 92,
// 80) does not.
bool NearRgb(const ScreenRgb& a, const ScreenRgb& b)
{
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

XvfbDisplay::~XvfbDisplay() { Stop(); }

void XvfbDisplay::Stop()
{
    StopChild(m_pid);
    m_pid = -1;
}

bool XvfbDisplay::Start(const std::string& folder, int width, int height)
{
    mkdir(folder.c_str(), 0755);
    m_width = width;
    m_height = height;
    // Xvfb writes screen 0's frame to this file inside the -fbdir folder.
    m_frameFile = folder + "/Xvfb_screen0";
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_pid = fork();
    if (m_pid == 0)
    {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -displayfd makes Xvfb write its display number to the pipe's write end once it is ready.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-fbdir", folder.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its copy of the write end, so a read returns 0 once Xvfb exits and closes
    // the pipe.
    close(fds[1]);
    // Xvfb writes the number of the display it took once it is ready.
    std::string number;
    char c = 0;
    // The read is non-blocking, so the time limit is checked while Xvfb starts; an empty read
    // waits 10 ms before the next try.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const auto until = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < until)
    {
        const ssize_t got = read(fds[0], &c, 1);
        if (got == 1 && c == '\n')
            break;
        if (got == 1)
            number += c;
        else if (got == 0)
            break;
        else
            usleep(10 * 1000);
    }
    close(fds[0]);
    if (!number.empty())
        m_name = ":" + number;
    // Start fails when no number arrived before the newline, end of pipe or time limit.
    return !m_name.empty();
}

ScreenRgb XvfbDisplay::ReadPixel(int x, int y) const
{
    // Points outside the screen, or a missing or short frame file, read as a default ScreenRgb.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return ScreenRgb();
    std::ifstream in(m_frameFile, std::ios::binary);
    FrameLayout layout;
    if (!ReadLayout(in, layout))
        return ScreenRgb();
    char pixel[4];
    // For example, x 10 and y 2 with 4096 bytes a line lie 8232 bytes past pixelsAt.
    const size_t at = layout.pixelsAt + size_t(y) * layout.bytesPerLine + size_t(x) * 4;
    if (!in.seekg(std::streamoff(at)) || !in.read(pixel, 4))
        return ScreenRgb();
    return PixelAt(pixel, layout.msbFirst);
}

std::vector<ScreenRgb> XvfbDisplay::ReadArea(int x, int y, int width, int height) const
{
    std::vector<ScreenRgb> pixels;
    // The whole area must lie on the screen, or the result is empty.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_width || y + height > m_height)
        return pixels;
    std::ifstream in(m_frameFile, std::ios::binary);
    FrameLayout layout;
    if (!ReadLayout(in, layout) || !in.seekg(std::streamoff(layout.pixelsAt + size_t(y) * layout.bytesPerLine)))
        return pixels;
    // Whole lines are read from row y down, and only columns x to x + width are converted.
    std::string rows(layout.bytesPerLine * size_t(height), '\0');
    if (!in.read(&rows[0], std::streamsize(rows.size())))
        return pixels;
    for (int row = 0; row < height; row++)
        for (int column = x; column < x + width; column++)
            pixels.push_back(PixelAt(&rows[size_t(row) * layout.bytesPerLine + size_t(column) * 4], layout.msbFirst));
    return pixels;
}

bool XvfbDisplay::SaveScreen(const std::string& pngPath) const
{
    std::ifstream in(m_frameFile, std::ios::binary);
    FrameLayout layout;
    if (!ReadLayout(in, layout) || !in.seekg(std::streamoff(layout.pixelsAt)))
        return false;
    std::string rows(layout.bytesPerLine * size_t(m_height), '\0');
    if (!in.read(&rows[0], std::streamsize(rows.size())))
        return false;
    RasterImage image(m_width, m_height, 3);
    for (int y = 0; y < m_height; y++)
    {
        // Converting a full frame takes a while, so the idle callback runs every 64 rows, which is
        // 12 times for 768 rows.
        if (m_idle && y % 64 == 0)
            m_idle();
        for (int x = 0; x < m_width; x++)
        {
            const ScreenRgb p = PixelAt(&rows[size_t(y) * layout.bytesPerLine + size_t(x) * 4], layout.msbFirst);
            uint8_t* out = image.At(x, y);
            out[0] = uint8_t(p.r);
            out[1] = uint8_t(p.g);
            out[2] = uint8_t(p.b);
        }
    }
    std::string error;
    return SavePngFile(pngPath, image, &error);
}

bool XvfbDisplay::Xdotool(const std::vector<std::string>& args, std::string* output) const
{
    int fds[2] = {-1, -1};
    // A pipe is made only when the output is wanted; otherwise the child keeps the test's standard
    // output.
    if (output && pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (output)
        {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
        }
        // The child runs xdotool on this display's name.
        ExecXdotool(m_name, args);
    }
    const auto idle = [this] {
        if (m_idle)
            m_idle();
        return false;
    };
    if (output)
    {
        // Its few lines are read to the end before it is waited for.
        close(fds[1]);
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(fds[0], buffer, sizeof(buffer))) > 0)
            output->append(buffer, size_t(got));
        close(fds[0]);
    }
    // Succeeds only when WaitForChild reports 0 within the time limit; the idle lambda lets the
    // caller's callback run while it waits.
    return WaitForChild(pid, TestTimeLimit(std::chrono::seconds(60)), idle) == 0;
}

bool XvfbDisplay::WindowGeometry(const std::string& title, int& x, int& y, int& width, int& height) const
{
    std::string shell;
    // The title is anchored with ^ and $ so that the search matches only a window with exactly
    // that name.
    if (!Xdotool({"search", "--name", "^" + title + "$", "getwindowgeometry", "--shell"}, &shell))
        return false;
    // Lines of KEY=VALUE.
    const auto value = [&shell](const std::string& key) {
        // Adding a newline in front lets the first line match like the others; "WIDTH=800" gives
        // 800, and a missing key gives -1, which makes the result false.
        const size_t at = ("\n" + shell).find("\n" + key + "=");
        return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + key.size() + 1);
    };
    x = value("X");
    y = value("Y");
    width = value("WIDTH");
    height = value("HEIGHT");
    return width > 0 && height > 0;
}

bool XvfbDisplay::ResizeWindow(const std::string& title, int width, int height) const
{
    // %1 names the first window the search found.
    return Xdotool(
        {"search", "--name", "^" + title + "$", "windowsize", "%1", std::to_string(width), std::to_string(height)});
}

namespace
{
// A window may go between listing it and asking about it: that error is an answer, not the end of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

bool XvfbDisplay::FindTitledWindow(const std::string& title, bool shownOnly, int* geometry) const
{
    Display* display = XOpenDisplay(m_name.c_str());
    if (!display)
        return false;
    // The error handler is swapped in around the queries and restored after the display is closed.
    const auto previousHandler = XSetErrorHandler(&IgnoreXError);
    const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool found = false;
    // Only the root window's direct children are checked, and the first one whose _NET_WM_NAME is
    // a UTF-8 string equal to the title wins.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count && !found; i++)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* name = nullptr;
            XWindowAttributes attributes;
            // Reads at most 256 long words of the name. With shownOnly, the window must also be
            // viewable.
            found = XGetWindowProperty(display, children[i], nameAtom, 0, 256, False, utf8, &type, &format, &items,
                                       &after, &name) == Success &&
                    name && type == utf8 && std::string(reinterpret_cast<char*>(name), items) == title &&
                    XGetWindowAttributes(display, children[i], &attributes) &&
                    (!shownOnly || attributes.map_state == IsViewable);
            if (found && geometry)
            {
                geometry[0] = attributes.x;
                geometry[1] = attributes.y;
                geometry[2] = attributes.width;
                geometry[3] = attributes.height;
            }
            if (name)
                XFree(name);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    XSetErrorHandler(previousHandler);
    return found;
}

bool XvfbDisplay::TitledWindowGeometry(const std::string& title, int& x, int& y, int& width, int& height) const
{
    // Geometry comes from the window's attributes, in the order x, y, width, height.
    int geometry[4] = {0, 0, 0, 0};
    if (!FindTitledWindow(title, true, geometry))
        return false;
    x = geometry[0];
    y = geometry[1];
    width = geometry[2];
    height = geometry[3];
    return true;
}

// Also counts a window that is not mapped yet.
bool XvfbDisplay::HasTitledWindow(const std::string& title) const { return FindTitledWindow(title, false, nullptr); }

std::string XvfbDisplay::SingleBufferedGLVisual() const
{
    Display* display = XOpenDisplay(m_name.c_str());
    if (!display)
        return std::string();
    // Lists every visual of the default screen and returns the first one usable for GL in RGBA
    // without a second buffer and with at least 16 depth bits, as a hex id such as "0x21"; it
    // returns empty when none qualifies.
    XVisualInfo wanted{};
    wanted.screen = DefaultScreen(display);
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask, &wanted, &count);
    std::string id;
    for (int i = 0; i < count && id.empty(); i++)
    {
        // doubleBuffer starts at 1, so a visual whose query fails is not taken as single-buffered.
        int gl = 0, rgba = 0, doubleBuffer = 1, depth = 0;
        glXGetConfig(display, &visuals[i], GLX_USE_GL, &gl);
        glXGetConfig(display, &visuals[i], GLX_RGBA, &rgba);
        glXGetConfig(display, &visuals[i], GLX_DOUBLEBUFFER, &doubleBuffer);
        glXGetConfig(display, &visuals[i], GLX_DEPTH_SIZE, &depth);
        // Everything the program asks for but the second buffer.
        if (gl && rgba && !doubleBuffer && depth >= 16)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "0x%lx", static_cast<unsigned long>(visuals[i].visualid));
            id = text;
        }
    }
    if (visuals)
        XFree(visuals);
    XCloseDisplay(display);
    return id;
}

bool XvfbDisplay::Click(int x, int y) const
{
    // Runs three separate xdotool processes and stops at the first failure.
    return Xdotool({"mousemove", std::to_string(x), std::to_string(y)}) && Xdotool({"mousedown", "1"}) &&
           Xdotool({"mouseup", "1"});
}

bool XvfbDisplay::Keys(const std::vector<std::string>& keys) const
{
    // xdotool waits 40 ms between keys; Type below waits 60 ms between letters.
    std::vector<std::string> args{"key", "--delay", "40"};
    args.insert(args.end(), keys.begin(), keys.end());
    return Xdotool(args);
}

bool XvfbDisplay::Type(const std::string& text) const { return Xdotool({"type", "--delay", "60", text}); }
