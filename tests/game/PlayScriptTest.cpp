// scripts/play: --help explains instead of building and starting the game; one play at a time in a folder; however
// a play ends, what it started ends with it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/endtoend/ChildProcess.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTime.h"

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

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

bool CopyFile(const std::string& from, const std::string& to, mode_t mode)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    out.close();
    return in.good() && out.good() && chmod(to.c_str(), mode) == 0;
}

// The processes (not yet ended) whose parent is this one.
std::vector<pid_t> LiveChildren()
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (dirent* entry = readdir(proc))
    {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its closing parenthesis.
        const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() &&
            state != 'Z')
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// How a player ends a play.
enum class Ending
{
    Terminated,  // SIGTERM to the script (kill, a service manager)
    CtrlC,       // SIGINT to the terminal's foreground process group
    AltQ         // the game closed by its key, on the play's virtual display
};

// Runs xdotool with the arguments on the display; true when it succeeded within the time limit.
bool Xdotool(const std::string& display, const std::vector<std::string>& args)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        ExecXdotool(display, args);
    }
    return pid > 0 && WaitForChild(pid, TestTimeLimit(std::chrono::seconds(30))) == 0;
}

// A copy of the repository's play command in a folder of its own, with the game already built: the build step
// (scripts/setup) has nothing to do there, and bin/ holds the test build's game and local server. This process
// adopts whatever a play leaves behind (a child subreaper), so a program the play did not stop is seen here.
class PlayFolder : public ::testing::TestWithParam<Ending>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.Path().empty());
        ASSERT_FALSE(m_temporary.Path().empty());
        root = m_root.Dir();
        bin = root + "bin/";
        ASSERT_EQ(mkdir((root + "scripts").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        ASSERT_TRUE(CopyFile(std::string(VANTOR_SOURCE_DIR) + "/scripts/play", root + "scripts/play", 0755));
        ASSERT_TRUE(WriteFileText(root + "scripts/setup", "#!/bin/sh\n# Built already.\nexit 0\n"));
        ASSERT_EQ(chmod((root + "scripts/setup").c_str(), 0755), 0);
        CopyProgramInto(bin);
        ASSERT_TRUE(CopyFile(std::string(VANTOR_BIN_DIR) + "/localserver", bin + "localserver", 0755));
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }

    void TearDown() override
    {
        for (pid_t pid : m_started)
            StopChild(pid);
        // Whatever a failed case left running is this test's to end.
        for (pid_t pid : LiveChildren())
            kill(pid, SIGKILL);
        const auto until = std::chrono::steady_clock::now() + TestTimeLimit(std::chrono::seconds(10));
        while ((waitpid(-1, nullptr, WNOHANG) > 0 || !LiveChildren().empty()) && std::chrono::steady_clock::now() < until)
            usleep(20 * 1000);
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // Starts scripts/play in its own process group (as a terminal starts a command), without a display, its output
    // in the named file.
    pid_t StartPlay(const std::string& outputName)
    {
        const std::string output = m_temporary.Dir() + outputName;
        const std::string script = root + "scripts/play";
        const std::string temporary = m_temporary.Path();
        const std::string config = root + "config";
        const pid_t pid = fork();
        if (pid == 0)
        {
            setpgid(0, 0);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0)
                _exit(124);
            close(out);
            unsetenv("DISPLAY");
            setenv("TMPDIR", temporary.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            // The programs are the sanitized test build's; their leak reports are the program tests' business.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            unsetenv("VANTOR_LOG_LEVEL");
            execl("/bin/bash", "bash", script.c_str(), "nosound", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0)
        {
            setpgid(pid, pid);
            m_started.push_back(pid);
        }
        return pid;
    }

    // Waits for the play's end: its exit status, or -1 when it still runs after the limit.
    int WaitForPlay(pid_t pid, std::chrono::seconds limit)
    {
        const int status = WaitForChild(pid, TestTimeLimit(limit));
        if (status != -1)
            m_started.erase(std::remove(m_started.begin(), m_started.end(), pid), m_started.end());
        return status;
    }

    std::string Output(const std::string& name) { return ReadFileText(m_temporary.Dir() + name); }

    // What plays made in the temporary folder ("quillmoor-screen.*", "quillmoor-play.*").
    std::vector<std::string> TemporaryEntries()
    {
        std::vector<std::string> names;
        DIR* dir = opendir(m_temporary.Path().c_str());
        while (dirent* entry = dir ? readdir(dir) : nullptr)
        {
            const std::string name = entry->d_name;
            if (name.rfind("quillmoor-", 0) == 0)
                names.push_back(name);
        }
        if (dir)
            closedir(dir);
        return names;
    }

    std::string root;
    std::string bin;

private:
    TempDir m_root;
    TempDir m_temporary;
    std::vector<pid_t> m_started;
};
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

// A second play in the folder of a running one says which one runs and starts nothing; the first plays on with its
// files. Ended by the player, the first stops the game, its local server and its virtual display, and removes the
// display's folder and its port file.
TEST_P(PlayFolder, ASecondPlayIsRefusedAndTheFirstEndsWithAllItStarted)
{
    const pid_t first = StartPlay("first.txt");
    ASSERT_GT(first, 0);
    // The game is up once its window's GL set-up is logged.
    const int early = WaitForChild(first, TestTimeLimit(std::chrono::minutes(2)), [&] {
        return ReadFileText(bin + "log.txt").find("GL depth buffer: ") != std::string::npos;
    });
    ASSERT_EQ(early, -1) << "the first play ended early:\n" << Output("first.txt");
    ASSERT_NE(ReadFileText(bin + "log.txt").find("GL depth buffer: "), std::string::npos) << Output("first.txt");
    ASSERT_NE(Output("first.txt").find("No display: the game runs on the virtual display :"), std::string::npos)
        << Output("first.txt");
    const std::string ports = ReadFileText(bin + "localserver.port");
    ASSERT_FALSE(ports.empty());

    const pid_t second = StartPlay("second.txt");
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForPlay(second, std::chrono::seconds(30)), 1) << Output("second.txt");
    EXPECT_EQ(Output("second.txt"), "scripts/play: another play is running in this folder (pid " +
                                        std::to_string(first) + "); end it first (Alt+Q in its game, Ctrl+C in its "
                                        "terminal, or kill " + std::to_string(first) + ").\n");
    // The first play's files are as it left them: one server, the same ports, one virtual display.
    EXPECT_EQ(ReadFileText(bin + "localserver.port"), ports);
    EXPECT_EQ(CountOf(ReadFileText(bin + "localserver.log"), "listening: "), 1u) << ReadFileText(bin + "localserver.log");
    EXPECT_EQ(TemporaryEntries().size(), 1u);

    if (GetParam() == Ending::Terminated)
        ASSERT_EQ(kill(first, SIGTERM), 0);
    else if (GetParam() == Ending::CtrlC)
        ASSERT_EQ(kill(-first, SIGINT), 0);
    else
    {
        const std::string said = "virtual display ";
        const std::string text = Output("first.txt");
        const size_t at = text.find(said);
        ASSERT_NE(at, std::string::npos);
        const std::string display = text.substr(at + said.size(), text.find(' ', at + said.size()) - at - said.size());
        ASSERT_TRUE(Xdotool(display, {"key", "alt+q"})) << display;
    }
    const int status = WaitForPlay(first, std::chrono::minutes(1));
    EXPECT_NE(status, -1) << "the play did not end:\n" << Output("first.txt");
    // The game closed as its close box closes it: it saved its settings.
    EXPECT_TRUE(FileExists(bin + "save.dat")) << Output("first.txt");
    EXPECT_EQ(LiveChildren(), std::vector<pid_t>()) << "left running by the play";
    EXPECT_EQ(TemporaryEntries(), std::vector<std::string>());
    EXPECT_FALSE(FileExists(bin + "localserver.port"));
}

INSTANTIATE_TEST_SUITE_P(PlayScript, PlayFolder, ::testing::Values(Ending::Terminated, Ending::CtrlC, Ending::AltQ),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             switch (info.param)
                             {
                             case Ending::Terminated:
                                 return std::string("EndedBySigterm");
                             case Ending::CtrlC:
                                 return std::string("EndedByCtrlC");
                             case Ending::AltQ:
                                 break;
                             }
                             return std::string("EndedByTheGameClosing");
                         });
