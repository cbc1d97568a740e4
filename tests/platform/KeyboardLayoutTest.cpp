// Typing follows the keyboard layout: real X key events (xdotool) on a German keymap (setxkbmap), in an X
// display of the test's own, so that the keymap change reaches no other test. The parent test starts a
// private Xvfb that runs this program again with only the child test, which does the typing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"
#include "vantor/platform/VideoModes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTime.h"

namespace fs = std::filesystem;

namespace
{
const char* const kChildVariable = "VANTOR_KEYMAP_CHILD";

bool HaveProgram(const std::string& name) { return std::system(("command -v " + name + " >/dev/null").c_str()) == 0; }

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(KeyboardLayout, GermanKeymapUnderItsOwnDisplay)
{
    for (const char* tool : {"xvfb-run", "xdotool", "setxkbmap"})
        if (!HaveProgram(tool))
            GTEST_SKIP() << tool << " is missing (scripts/setup installs it)";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(kChildVariable) + "=1 xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
                                "' --gtest_filter=KeyboardLayoutChild.* 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    if (output.find("German keymap refused") != std::string::npos)
        std::printf("German keymap refused by this X server: typed through the keymap in place\n");
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(KeyboardLayoutChild, TypesWhatTheGermanLayoutTypes)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs in its own X display, started by KeyboardLayout.GermanKeymapUnderItsOwnDisplay";
    // Some X servers refuse keymap uploads (setxkbmap and xkbcomp succeed, the map stays). Then the same
    // characters are typed through keys of the map in place, and the German key combinations are left to
    // the window procedure's test with the text events a German layout sends.
    const bool german = RunCommand("setxkbmap de") && RunCommand("setxkbmap -query | grep -q '^layout: *de$'");
    std::printf("%s\n", german ? "German keymap loaded"
                               : "German keymap refused by this X server: typing through the keymap in place");

    TempDir programDirectory;
    SetProgramDirectoryOverride(programDirectory.Path());
    ResetPlatformState();
    ResetScreenState();
    SdlBackend sdl;
    InstallPlatformBackend(&sdl);
    ASSERT_TRUE(StartUp(""));
    BaseApp* app = GetLiveBaseApp();
    ASSERT_NE(app, nullptr);
    std::vector<uint32_t> chars;
    app->onInput.Connect([&chars](VariantList* list) {
        if (list->Get(0).GetFloat() == 6.0f)
            chars.push_back(list->Get(2).GetUint32());
    });

    // No window manager: the keyboard goes to the window under the pointer, and to the one given the focus.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(RunIteration());
    ASSERT_TRUE(RunCommand("xdotool mousemove 512 384 && xdotool search --onlyvisible --name . windowfocus --sync"));

    // German: Shift+7 is "/", AltGr+Q "@", the u-umlaut key 252 (the fonts hold one byte per glyph, so it
    // is kept). Ctrl+Alt+Q types nothing and does not quit. The period ends the run: everything before it
    // has been delivered, each character once.
    const char* keys = german ? "xdotool key shift+7 ISO_Level3_Shift+q udiaeresis ctrl+alt+q period"
                              : "xdotool key slash at ctrl+alt+q period";
    const std::vector<uint32_t> expected =
        german ? std::vector<uint32_t>{'/', '@', 252, '.'} : std::vector<uint32_t>{'/', '@', '.'};
    ASSERT_TRUE(RunCommand(keys));
    const auto deadline = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::seconds(60));
    while ((chars.empty() || chars.back() != '.') && std::chrono::steady_clock::now() < deadline)
        ASSERT_TRUE(RunIteration()) << "Ctrl+Alt+Q must not quit";
    // Shift and Ctrl pressed alone post their key codes (16, 17) as characters; only the typed ones count.
    std::vector<uint32_t> typed;
    for (uint32_t ch : chars)
        if (ch >= 32)
            typed.push_back(ch);
    EXPECT_EQ(typed, expected);

    // Left Alt+Q still quits.
    ASSERT_TRUE(RunCommand("xdotool key alt+q"));
    bool running = true;
    const auto quitDeadline = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::seconds(60));
    while (running && std::chrono::steady_clock::now() < quitDeadline)
        running = RunIteration();
    EXPECT_FALSE(running);

    ShutDown();
    InstallPlatformBackend(nullptr);
    sdl.ShutdownVideo();
    ClearVideoModeTable();
    SetProgramDirectoryOverride("");
}
}  // namespace
