// The program on a display that hands it a GL context without double buffering, as a busy display sometimes does:
// it refuses the context, says why in its log and on the terminal, shows its box only once that is safe, and ends
// with a non-zero status. The program is built with the sanitizers like the tests, so a crash or a leak report
// also shows as a wrong status or in what it printed.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/game/endtoend/ChildProcess.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/game/endtoend/XvfbDisplay.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTime.h"

namespace
{
enum class Box
{
    SwitchedOff,      // VANTOR_NO_MESSAGE_BOX, as scripts/play sets it on a virtual display
    ClosedByPlayer,   // the player reads it and presses Enter
    DisplayEndsUnder  // the display server goes away while it waits (a test run's display stopped, say)
};

struct BoxCase
{
    const char* name;
    Box box;
};

const BoxCase kBoxCases[] = {
    {"BoxesSwitchedOff", Box::SwitchedOff},
    {"BoxClosedByThePlayer", Box::ClosedByPlayer},
    {"DisplayEndsUnderTheBox", Box::DisplayEndsUnder},
};

class GLSetUpFailure : public ::testing::TestWithParam<BoxCase>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Dir();
        CopyProgramInto(m_dir);
        ASSERT_TRUE(m_display.Start(m_dir + "screen", 1280, 1024));
        m_visual = m_display.SingleBufferedGLVisual();
        ASSERT_FALSE(m_visual.empty()) << "the display offers no single-buffered GL visual";
    }

    // Waits for the box; then the player puts the pointer on it and presses Enter, or the display ends.
    ::testing::AssertionResult MeetTheBox(pid_t pid, Box box)
    {
        int x = 0, y = 0, width = 0, height = 0;
        const auto shown = [&] { return m_display.TitledWindowGeometry("ERROR", x, y, width, height); };
        if (WaitForChild(pid, TestTimeLimit(std::chrono::minutes(2)), shown) != -1 || !shown())
            return ::testing::AssertionFailure() << "no box titled ERROR came up while the program ran";
        // SDL shows it from a copy of the process made by fork: only once the window system is shut down, with
        // the program's window and the GL driver's threads, is that copy a sound one.
        if (m_display.HasTitledWindow("Quillmoor"))
            return ::testing::AssertionFailure() << "the box came up while the program's window was still there";
        if (box == Box::DisplayEndsUnder)
        {
            m_display.Stop();
            return ::testing::AssertionSuccess();
        }
        if (!m_display.Xdotool({"mousemove", std::to_string(x + width / 2), std::to_string(y + height / 2)}) ||
            !m_display.Keys({"Return"}))
            return ::testing::AssertionFailure() << "xdotool failed";
        return ::testing::AssertionSuccess();
    }

    TempDir m_temp;
    std::string m_dir;
    XvfbDisplay m_display;
    std::string m_visual;
};
}  // namespace

TEST_P(GLSetUpFailure, RefusedContextEndsTheProgramWithItsErrorLine)
{
    const BoxCase& c = GetParam();
    const std::string errors = m_dir + "stderr.txt";
    ProgramRunOptions options;
    options.display = m_display.Name();
    options.environment = {{"SDL_VIDEO_X11_VISUALID", m_visual},
                           {"VANTOR_NO_MESSAGE_BOX", c.box == Box::SwitchedOff ? "1" : ""}};
    options.stderrPath = errors;
    const pid_t pid = StartProgramIn(m_dir, {}, options);
    ASSERT_GT(pid, 0);
    if (c.box != Box::SwitchedOff)
        EXPECT_TRUE(MeetTheBox(pid, c.box));
    const int status = WaitForChild(pid, TestTimeLimit(std::chrono::minutes(2)));
    if (status == -1)
        StopChild(pid);

    EXPECT_EQ(status, 1);
    const std::string log = ReadFileText(m_dir + "log.txt");
    EXPECT_NE(log.find("GL context has double buffer 0, depth "), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: Can't Find A Suitable PixelFormat.\r\n"), std::string::npos) << log;
    const std::string terminal = ReadFileText(errors);
    const std::string line = "ERROR: Can't Find A Suitable PixelFormat.\n";
    const size_t first = terminal.find(line);
    EXPECT_NE(first, std::string::npos) << terminal;
    EXPECT_EQ(terminal.find(line, first + 1), std::string::npos) << "said twice:\n" << terminal;
    EXPECT_EQ(terminal.find("Sanitizer"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("runtime error"), std::string::npos) << terminal;
}

INSTANTIATE_TEST_SUITE_P(Table, GLSetUpFailure, ::testing::ValuesIn(kBoxCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });
