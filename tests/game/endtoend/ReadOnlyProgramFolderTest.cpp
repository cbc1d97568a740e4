// The program in a program folder it may not write, as a player who unpacked it somewhere read-only meets it: it
// plays all the same, and says once that its log cannot be written, not once for the old log it could not delete
// and again for the first line it could not add.

#include <gtest/gtest.h>
#include <sys/stat.h>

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
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}
}  // namespace

TEST(ReadOnlyProgramFolder, TheUnwritableLogIsToldOnce)
{
    TempDir program;
    TempDir outside;
    ASSERT_FALSE(program.Path().empty());
    ASSERT_FALSE(outside.Path().empty());
    const std::string dir = program.Dir();
    CopyProgramInto(dir);
    // A log of an earlier run, which the program cannot delete here.
    ASSERT_TRUE(WriteFileText(dir + "log.txt", "an earlier run\r\n"));
    ASSERT_EQ(chmod((dir + "log.txt").c_str(), 0444), 0);
    ASSERT_EQ(chmod(program.Path().c_str(), 0555), 0);
    XvfbDisplay display;
    ASSERT_TRUE(display.Start(outside.Dir() + "screen", 1280, 1024));

    ProgramRunOptions options;
    options.display = display.Name();
    options.stderrPath = outside.Dir() + "stderr.txt";
    options.asOtherUser = true;
    const pid_t pid = StartProgramIn(dir, {"die=1"}, options);
    const int status = WaitForChild(pid, TestTimeLimit(std::chrono::minutes(2)));
    if (status == -1)
        StopChild(pid);
    chmod(program.Path().c_str(), 0700);

    EXPECT_EQ(status, 0);
    const std::string terminal = ReadFileText(options.stderrPath);
    EXPECT_EQ(CountOf(terminal, "log.txt is read only\n"), 1u) << terminal;
    EXPECT_EQ(CountOf(terminal, "log.txt"), 1u) << terminal;
    // It played: the lines that did not reach the file are on the terminal.
    EXPECT_NE(terminal.find("Exiting the app\n"), std::string::npos) << terminal;
    EXPECT_EQ(ReadFileText(dir + "log.txt"), "an earlier run\r\n");
}
