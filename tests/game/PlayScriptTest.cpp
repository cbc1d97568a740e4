// scripts/play's own arguments: --help explains instead of building and starting the game.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace
{
struct ScriptRun
{
    std::string output;  // stdout and stderr together
    int status = -1;
};

ScriptRun RunPlayScript(const std::string& arguments)
{
    ScriptRun run;
    const std::string command = std::string(VANTOR_SOURCE_DIR) + "/scripts/play " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char block[4096];
    size_t got = 0;
    while ((got = fread(block, 1, sizeof(block), pipe)) > 0)
        run.output.append(block, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
}  // namespace

TEST(PlayScript, HelpListsTheGamesOptionsAndStartsNothing)
{
    for (const char* flag : {"--help", "-h", "nosound --help"})
    {
        SCOPED_TRACE(flag);
        const ScriptRun run = RunPlayScript(flag);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output.rfind("Usage: scripts/play [OPTION...]", 0), 0u) << run.output;
        // Every option the game's command line reads, as a player types it.
        for (const char* option : {"service=HOST[:PORT]", "server=ADDRESS", "nosound", "die=N", "setpos=X,Y",
                                   "sethash=N", "talktest", "automated", "VANTOR_LOG_LEVEL=debug"})
            EXPECT_NE(run.output.find(std::string("\n  ") + option + " "), std::string::npos) << option;
        // Nothing was set up, built or started.
        EXPECT_EQ(run.output.find("Installing"), std::string::npos);
        EXPECT_EQ(run.output.find("ninja"), std::string::npos);
        EXPECT_EQ(run.output.find("No display"), std::string::npos);
    }
}
