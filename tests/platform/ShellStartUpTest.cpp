/*
 * Tests program start-up: splitting the command line, the order of backend and app calls in a
 * successful StartUp, and a table of start-up failures run through RunProgram. Each failure case
 * arranges one fault on the fake backend or the fake app before RunProgram runs. Each case then
 * checks for one message box and its log line, that no frame ran, and the release calls made in
 * shut-down, in order. The release lists show that shut-down frees only what start-up had created
 * before the fault.
 */
#include <gtest/gtest.h>

#include "vantor/platform/MainLoop.h"
#include "tests/platform/PlatformTestFixture.h"
#include "tests/support/LogCapture.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
using Strings = std::vector<std::string>;

TEST(CommandLineSplit, SingleSpacesWithEmptyPieces)
{
    // Empty input gives no pieces. Each single space is a separator, so "a  b" has an empty piece
    // between its two spaces, and '=' is an ordinary character.
    EXPECT_EQ(SplitCommandLine(""), Strings());
    EXPECT_EQ(SplitCommandLine("a  b"), (Strings{"a", "", "b"}));
    EXPECT_EQ(SplitCommandLine("x=1 y"), (Strings{"x=1", "y"}));
}

class StartUpTest : public PlatformTest
{};

TEST_F(StartUpTest, SucceedsInOrderAndOpensTheGameWindow)
{
    // Each command-line piece becomes one AddCommandLineArg call, in order. These calls come after
    // the log file is deleted and before BeforeVideoInit.
    ASSERT_TRUE(StartUp("die=2 server=x"));
    EXPECT_FALSE(ShellFailed());
    // Log keeps only the listed call names, with their arguments, in the order they were made.
    EXPECT_EQ(Log({"TuneHeap", "InitVideo", "SetWorkingDirectory", "DeleteFile", "AddCommandLineArg", "BeforeVideoInit",
                   "InitNetworking", "CreateAppWindow", "CreateGLContext", "SetDefaultGLState", "SetWindowPosition",
                   "ShowAppWindow", "ApplyScreenSize", "Initialize"}),
              (Strings{"TuneHeap", "InitVideo", "SetWorkingDirectory " + GetProgramDirectory(), "DeleteFile log.txt",
                       "AddCommandLineArg die=2", "AddCommandLineArg server=x", "BeforeVideoInit", "InitNetworking",
                       "CreateAppWindow Quillmoor 1024x768", "CreateGLContext", "SetDefaultGLState",
                       "SetWindowPosition 448,156", "ShowAppWindow", "ApplyScreenSize 1024x768 1", "Initialize"}));
    EXPECT_TRUE(backend.messageBoxes.empty());
    // "iPhone Landscape" was selected first; the app then reset platform and size.
    EXPECT_EQ(GetActivePlatformId(), 0);
    EXPECT_EQ(GetScreenWidth(), 1024);
    EXPECT_EQ(GetScreenHeight(), 768);
    EXPECT_EQ(GetVideoModeTable().size(), 35u);
}

struct FailureCase
{
    const char* name;
    // Sets the single fault for the case on the fake backend or the fake app.
    void (*arrange)(FakeBackend&, FakePlatformApp&);
    const char* text;
    const char* caption;
    MessageBoxIcon icon;
    // True only for faults that occur once Initialize has been reached.
    bool initializeRan;
    std::vector<std::string> shutdown;  // what shut-down releases, in order
};

// gtest prints the case name in failure messages, rather than the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The release lists grow with how far start-up got. With no window there is neither a window nor a
// GL context to release. Pixel-format and context-creation faults also destroy the window. A
// context that could not be made current, and every later fault, release the context as well.
const FailureCase kFailures[] = {
    {"NoWindow",
     [](FakeBackend& b, FakePlatformApp&) { b.failCreateWindow = true; },
     "Failed to create the device context",
     "Error",
     MessageBoxIcon::Warning,
     false,
     {"Suspend", "Shutdown", "ShutdownNetworking"}},
    {"NoPixelFormat",
     [](FakeBackend& b, FakePlatformApp&) { b.glSetupResult = GLSetupResult::NoPixelFormat; },
     "Can't Find A Suitable PixelFormat.",
     "ERROR",
     MessageBoxIcon::Warning,
     false,
     {"Suspend", "Shutdown", "DestroyAppWindow", "ShutdownNetworking"}},
    {"PixelFormatNotSet",
     [](FakeBackend& b, FakePlatformApp&) { b.glSetupResult = GLSetupResult::PixelFormatNotSet; },
     "Can't Set The PixelFormat.",
     "ERROR",
     MessageBoxIcon::Warning,
     false,
     {"Suspend", "Shutdown", "DestroyAppWindow", "ShutdownNetworking"}},
    {"ContextNotCreated",
     [](FakeBackend& b, FakePlatformApp&) { b.glSetupResult = GLSetupResult::ContextNotCreated; },
     "Can't Create A GL Rendering Context.",
     "ERROR",
     MessageBoxIcon::Warning,
     false,
     {"Suspend", "Shutdown", "DestroyAppWindow", "ShutdownNetworking"}},
    {"ContextNotCurrent",
     [](FakeBackend& b, FakePlatformApp&) { b.glSetupResult = GLSetupResult::ContextNotCurrent; },
     "Can't Activate The GL Rendering Context.",
     "ERROR",
     MessageBoxIcon::Warning,
     false,
     {"Suspend", "Shutdown", "ReleaseGLContext", "DestroyAppWindow", "ShutdownNetworking"}},
    {"InitializeFails",
     [](FakeBackend&, FakePlatformApp& a) { a.initializeResult = false; },
     "Error initializing the game.  Did you unzip everything right?",
     "Unable to load stuff",
     MessageBoxIcon::None,
     true,
     {"Suspend", "Shutdown", "ReleaseGLContext", "DestroyAppWindow", "ShutdownNetworking"}},
    {"ExtensionsMissing",
     [](FakeBackend& b, FakePlatformApp&) { b.failExtensions = true; },
     "Error initializing GL extensions. Update your GL drivers!",
     "Missing GL Extensions",
     MessageBoxIcon::None,
     true,
     {"Suspend", "Shutdown", "ReleaseGLContext", "DestroyAppWindow", "ShutdownNetworking"}},
};

class StartUpFailureTest : public PlatformTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(StartUpFailureTest, ShowsItsBoxStopsAndShutsDownWithNonZeroStatus)
{
    const FailureCase& c = GetParam();
    // The fault is arranged before LogCapture starts and before RunProgram, so only the run itself
    // is captured.
    c.arrange(backend, app);
    LogCapture log;

    // Each failing start-up makes RunProgram return 1, not 0.
    EXPECT_EQ(RunProgram(""), 1);

    // The box may never be seen (no display, boxes switched off): its line is in the log and on the terminal.
    EXPECT_EQ(log.Count(std::string(c.caption) + ": " + c.text + "\n"), 1u);

    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].text, c.text);
    EXPECT_EQ(backend.messageBoxes[0].caption, c.caption);
    EXPECT_EQ(backend.messageBoxes[0].icon, c.icon);
    // Nothing after the failing step runs; no frame is ever run.
    EXPECT_TRUE(Log({"UpdateFrame", "RenderFrame", "SwapBuffers", "PollEvent"}).empty());
    EXPECT_EQ(Log({"Initialize"}).size(), c.initializeRan ? 1u : 0u);
    // The app (alive since BeforeVideoInit) is suspended and shut down, then the GL context and window go.
    EXPECT_EQ(Log({"Suspend", "Shutdown", "ReleaseGLContext", "DestroyAppWindow", "ShutdownNetworking"}), c.shutdown);
}

// The test names come from the case names, which must therefore be valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Table, StartUpFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
