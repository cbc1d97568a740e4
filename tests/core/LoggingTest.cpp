/*
 * Tests Console, which keeps the newest lines and signals each one added, along with the logging
 * functions and the program-directory lookup. The logging functions send each line to the debugger
 * output, the app's console and a log file in the program directory. Console also remembers the
 * whole text behind each line added, so CutAgain can re-cut every remembered text with a new
 * cutter. LoggingFixture points the program directory at a temporary directory and installs hooks
 * that tell the logger whether the app is alive and which console to use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "vantor/core/Console.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/ProgramPaths.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{

TEST(Console, KeepsTheNewestHundredLines)
{
    Console console;
    int signals = 0;
    SignalReceiver receiver;
    receiver.Connect(console.LineAddedSignal(), [&]() { ++signals; });
    for (int i = 1; i <= 100; ++i)
        console.AddLine("line " + std::to_string(i));
    EXPECT_EQ(console.GetLineCount(), 100u);
    signals = 0;
    console.AddLine("line 101");
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(console.GetLineCount(), 100u);
    EXPECT_EQ(console.GetLine(0), "line 2");
    EXPECT_EQ(console.GetLine(99), "line 101");
    EXPECT_EQ(console.GetLine(100), "");
}

TEST(Console, ClearThenAddLeavesOneLine)
{
    Console console;
    int signals = 0;
    console.LineAddedSignal().Connect([&]() { ++signals; });
    console.AddLine("a");
    console.AddLine("b");
    signals = 0;
    // Clear empties the console without signalling.
    console.Clear();
    EXPECT_EQ(signals, 0);
    console.AddLine("c");
    EXPECT_EQ(console.GetLineCount(), 1u);
    EXPECT_EQ(console.GetLine(0), "c");
    EXPECT_EQ(signals, 1);
}

TEST(Console, ListenerReadsTheNewLine)
{
    Console console;
    std::string seen;
    // The line is already stored when the signal fires, so a listener can read it as the last
    // line.
    console.LineAddedSignal().Connect([&]() { seen = console.GetLine(console.GetLineCount() - 1); });
    console.AddLine("hello");
    EXPECT_EQ(seen, "hello");
}

// Cuts a text at each "/" (a stand-in for wrapping at some width).
std::deque<std::string> CutAtSlashes(const std::string& text)
{
    // A piece is pushed at each slash, so "a//b" gives an empty middle line, but a trailing empty
    // piece is not, so "a/" gives only "a" and "" gives nothing.
    std::deque<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find('/'); at != std::string::npos; at = text.find('/', start))
    {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> Lines(const Console& console)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < console.GetLineCount(); i++)
        lines.push_back(console.GetLine(i));
    return lines;
}

TEST(Console, CutLinesAreCutAgainFromTheirTexts)
{
    Console console;
    int signals = 0;
    console.LineAddedSignal().Connect([&]() { ++signals; });
    // AddCutLines adds each given line and signals once per line. An empty list still adds one
    // empty line, which makes four signals here.
    console.AddCutLines("one two three", {"one", "two three"});
    console.AddLine("a/b");
    console.AddCutLines("", {});
    EXPECT_EQ(signals, 4) << "one a line";
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"one", "two three", "a/b", ""}));

    signals = 0;
    // CutAgain replaces the lines of every remembered text, including texts added by AddLine, and
    // sends no signal.
    console.CutAgain([](const std::string& text) {
        return text == "one two three" ? std::deque<std::string>{"one two", "three"} : CutAtSlashes(text);
    });
    EXPECT_EQ(signals, 0);
    // A text cut into nothing keeps its one line.
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"one two", "three", "a", "b", ""}));
}

TEST(Console, CuttingAgainKeepsTheNewestLinesAndForgetsTextsAllOfWhoseLinesWentBefore)
{
    Console console;
    console.SetMaxLines(3);
    console.AddLine("old/text");
    console.AddCutLines("x/y/z/w", {"x/y", "z/w"});
    console.AddLine("last");
    // "old/text" has gone with its line; "x/y/z/w" keeps both its lines.
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"x/y", "z/w", "last"}));
    // Re-cutting at slashes gives x, y, z, w and last, five lines, and only the newest three are
    // kept.
    console.CutAgain(&CutAtSlashes);
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"z", "w", "last"}));
    // Cut wider again, the text whose first lines were dropped comes back whole.
    console.CutAgain([](const std::string& text) { return std::deque<std::string>{text}; });
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"x/y/z/w", "last"}));

    console.Clear();
    // Re-cutting an empty console adds nothing, and lines added afterwards are remembered afresh.
    console.CutAgain(&CutAtSlashes);
    EXPECT_EQ(console.GetLineCount(), 0u);
    console.AddLine("p/q");
    console.CutAgain(&CutAtSlashes);
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"p", "q"}));
}

// A temporary program directory and a live or dead app, with output captured.
class LoggingFixture : public ::testing::Test
{
protected:
    // SetLogAppHooks is given static member functions, so the state they report lives in s_alive
    // and s_console. The path check stops a test from running without its own directory.
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path();
        SetProgramDirectoryOverride(m_dir);
        s_alive = true;
        s_console = &m_console;
        SetLogAppHooks(&IsAlive, &AppConsole);
    }
    void TearDown() override
    {
        // The hooks point at this fixture's console, so they are removed before the console is
        // destroyed. An empty override brings back the executable's own directory.
        SetLogAppHooks(nullptr, nullptr);
        SetProgramDirectoryOverride("");
    }

    std::string LogPath() const { return m_dir + "/log.txt"; }
    bool LogExists() const { return access(LogPath().c_str(), F_OK) == 0; }
    std::string ReadLog() const { return ReadFileText(LogPath()); }

    static bool IsAlive() { return s_alive; }
    static Console* AppConsole() { return s_console; }

    static bool s_alive;
    static Console* s_console;
    TempDir m_temp;
    std::string m_dir;
    Console m_console;
    LogCapture m_log;
};

bool LoggingFixture::s_alive = false;
Console* LoggingFixture::s_console = nullptr;

TEST_F(LoggingFixture, LineGoesToDebuggerConsoleAndFile)
{
    // The debugger gets each line ending in "\n", the console gets it with no ending, and the log
    // file gets it ending in "\r\n".
    DebugLog("value %d", 5);
    DebugLog("second");
    EXPECT_EQ(m_log.Output(), "value 5\nsecond\n");
    EXPECT_EQ(m_console.GetLineCount(), 2u);
    EXPECT_EQ(m_console.GetLine(0), "value 5");
    EXPECT_EQ(ReadLog(), "value 5\r\nsecond\r\n");
}

TEST_F(LoggingFixture, AppNotAliveReachesOnlyTheDebugger)
{
    s_alive = false;
    DebugLog("early");
    EXPECT_EQ(m_log.Output(), "early\n");
    EXPECT_EQ(m_console.GetLineCount(), 0u);
    EXPECT_FALSE(LogExists());
    SetLogAppHooks(nullptr, nullptr);
    DebugLog("no hooks");
    EXPECT_FALSE(LogExists());
}

TEST_F(LoggingFixture, LongTextIsCutAt10236Characters)
{
    const std::string text(20000, 'q');
    DebugLog("%s", text.c_str());
    // Both the console and the file get only the first 10236 characters of the 20000-character
    // text.
    EXPECT_EQ(m_console.GetLine(0), std::string(10236, 'q'));
    EXPECT_EQ(ReadLog(), std::string(10236, 'q') + "\r\n");
}

TEST_F(LoggingFixture, EmptyTextReachesConsoleButNotTheFile)
{
    DebugLog("%s", "");
    EXPECT_EQ(m_console.GetLineCount(), 1u);
    EXPECT_EQ(m_console.GetLine(0), "");
    EXPECT_FALSE(LogExists());
}

TEST_F(LoggingFixture, ReportErrorPrefixesAndSetsTheFlag)
{
    // The error flag is expected to be clear when the test starts and to be set by the report.
    EXPECT_FALSE(GetErrorOccurred());
    ReportError("x%d", 5);
    EXPECT_EQ(m_console.GetLine(0), "ERROR: x5");
    EXPECT_EQ(ReadLog(), "ERROR: x5\r\n");
    EXPECT_TRUE(GetErrorOccurred());
}

TEST_F(LoggingFixture, ReportErrorCutsAt4095Characters)
{
    const std::string text(5000, 'e');
    ReportError("%s", text.c_str());
    // The 4095-character limit applies to the formatted message, and the "ERROR: " prefix is added
    // on top of it.
    EXPECT_EQ(m_console.GetLine(0), "ERROR: " + std::string(4095, 'e'));
}

TEST_F(LoggingFixture, DeletedLogIsCreatedAnew)
{
    DebugLog("one");
    // Removing the file between writes loses only the earlier line, because the next write creates
    // the file again.
    std::remove(LogPath().c_str());
    DebugLog("two");
    EXPECT_EQ(ReadLog(), "two\r\n");
}

TEST_F(LoggingFixture, UnwritableLogSaysOnceWhereTheLinesGo)
{
    // A directory in the file's place cannot be opened for appending, not even by root.
    ASSERT_EQ(mkdir(LogPath().c_str(), 0700), 0);
    DebugLog("kept");
    DebugLog("also kept");
    EXPECT_EQ(m_console.GetLine(0), "kept");
    const std::string note = "Cannot write " + m_dir + "/log.txt (Is a directory): the log goes to this output only\n";
    // The note follows only the first failing line; the second failure adds no note.
    EXPECT_EQ(m_log.Output(), "kept\n" + note + "also kept\n");

    // Once the file can be written again, a later failure is told again.
    rmdir(LogPath().c_str());
    DebugLog("written");
    EXPECT_EQ(ReadLog(), "written\r\n");
    std::remove(LogPath().c_str());
    ASSERT_EQ(mkdir(LogPath().c_str(), 0700), 0);
    m_log.Clear();
    DebugLog("lost again");
    EXPECT_EQ(m_log.Output(), "lost again\n" + note);
    rmdir(LogPath().c_str());
}

TEST_F(LoggingFixture, DetailLinesOnlyAtTheDebugLevel)
{
    const bool before = IsDebugLogLevel();
    // Below the debug level, detail lines reach neither the debugger, the console nor the file.
    // The previous level is restored at the end so that other tests see it unchanged.
    SetDebugLogLevel(false);
    DebugLogDetail("long list %d", 1);
    EXPECT_EQ(m_log.Output(), "");
    EXPECT_EQ(m_console.GetLineCount(), 0u);
    EXPECT_FALSE(LogExists());

    SetDebugLogLevel(true);
    DebugLogDetail("long list %d", 2);
    EXPECT_EQ(m_log.Output(), "long list 2\n");
    EXPECT_EQ(ReadLog(), "long list 2\r\n");
    SetDebugLogLevel(before);
}

TEST_F(LoggingFixture, AppendTextToFileAppendsRawBytes)
{
    // Appending empty text reports success without creating the file. Names are relative to the
    // program directory, bytes including NUL are written as given, and a missing directory makes
    // the call fail.
    EXPECT_TRUE(AppendTextToFile("", "other.txt"));
    EXPECT_NE(access((m_dir + "/other.txt").c_str(), F_OK), 0);
    EXPECT_TRUE(AppendTextToFile(std::string("a\0b", 3), "other.txt"));
    EXPECT_TRUE(AppendTextToFile("c", "other.txt"));
    std::string content = ReadFileText(m_dir + "/other.txt");
    EXPECT_EQ(content, std::string("a\0bc", 4));
    std::remove((m_dir + "/other.txt").c_str());
    EXPECT_FALSE(AppendTextToFile("x", "missing-dir/file.txt"));
}

TEST(ProgramPaths, DirectoryOfTheExecutableEndsWithSlash)
{
    // The real directory ends in "/" and holds the test_core executable. An override gets a "/"
    // appended, and an empty override brings the real directory back.
    const std::string dir = GetProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(access((dir + "test_core").c_str(), X_OK), 0) << dir;
    SetProgramDirectoryOverride("/tmp/somewhere");
    EXPECT_EQ(GetProgramDirectory(), "/tmp/somewhere/");
    SetProgramDirectoryOverride("");
    EXPECT_EQ(GetProgramDirectory(), dir);
}

}  // namespace
