#include <gtest/gtest.h>

#include <string>

#include "source/gui/ConsoleLoggers.h"
#include "tests/game/ConsoleStandIn.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"

TEST(ConsoleLoggers, LinesReachTheConsoleWithTheirColours)
{
    GameAppScope scope;
    LogDisplayStandIn* console = AddConsoleStandIn(scope.app());
    LogCapture log;

    LogToConsole("Logging on %s %d", "now", 3);
    LogWarning("careful %d", 7);
    // A server's console message is text, never a format.
    AddConsoleLogLine("100%s %d%%");
    EXPECT_EQ(console->lines,
              (std::vector<std::string>{"`oLogging on now 3``", "`4WARNING: ```ocareful 7``", "`o100%s %d%%``"}));
    // Only LogToConsole writes the debugger copy.
    EXPECT_EQ(log.Output(), "Logging on now 3\n");

    console->lines.clear();
    // The 5000 characters come out as 4095 before the colour codes wrap them, and the same cut
    // applies to warnings after their prefix.
    LogToConsole("%s", std::string(5000, 'x').c_str());
    ASSERT_EQ(console->lines.size(), 1u);
    EXPECT_EQ(console->lines[0], "`o" + std::string(4095, 'x') + "``");
    LogWarning("%s", std::string(5000, 'y').c_str());
    EXPECT_EQ(console->lines[1], "`4WARNING: ```o" + std::string(4095, 'y') + "``");
}

TEST(ConsoleLoggers, WithoutTheConsoleOnlyTheDebuggerCopyRemains)
{
    GameAppScope scope;
    LogCapture log;
    LogToConsole("before the window %d", 1);
    LogWarning("lost");
    // The console line is lost too, and like LogWarning it writes no debugger copy.
    AddConsoleLogLine("also lost");
    EXPECT_EQ(log.Output(), "before the window 1\n");
}
