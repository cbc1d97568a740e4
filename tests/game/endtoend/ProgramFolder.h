#pragma once

// A program folder for a test run of the game: the shipped data folders of the build linked in, so the
// program finds its art, sounds and fonts while its save file, log and cache stay the test's own. The real
// program can be copied in and started there as a child process.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "source/App.h"
#include "tests/support/FileText.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

extern "C" const char* __lsan_default_suppressions();

// The build's pictures, sounds and game art, linked into dir.
inline ::testing::AssertionResult LinkProgramFolders(const std::string& dir)
{
    for (const char* folder : {"interface", "audio", "game"})
        if (symlink((std::string(VANTOR_BIN_DIR) + "/" + folder).c_str(), (dir + folder).c_str()) != 0)
            return ::testing::AssertionFailure() << "cannot link " << folder << " into " << dir;
    return ::testing::AssertionSuccess();
}

// The game's data linked into dir, then the app started as the program starts it on a window of this size whose
// GL context is current: the desktop platform, the window's size, then the fonts and settings.
inline ::testing::AssertionResult StartOnWindow(App& app, const std::string& dir, int32_t width, int32_t height)
{
    ::testing::AssertionResult linked = LinkProgramFolders(dir);
    if (!linked)
        return linked;
    if (!app.BeforeVideoInit())
        return ::testing::AssertionFailure() << "the platform set-up before the window failed";
    ResetOrtho2DState();
    SetScreenSizeAndOrientation(width, height, 3);
    EnterOrtho2D();
    if (!app.Initialize())
        return ::testing::AssertionFailure() << "the app did not start (the game's fonts)";
    return ::testing::AssertionSuccess();
}

// A copy of the program ("cobbin") beside the linked data: /proc/self/exe names the copy, so its folder is the
// program directory. The program is built with the sanitizers too, so it gets the tests' list of
// system-library leaks as "lsan.supp".
inline void CopyProgramInto(const std::string& dir)
{
    std::ifstream in(VANTOR_PROGRAM, std::ios::binary);
    std::ofstream out(dir + "cobbin", std::ios::binary);
    out << in.rdbuf();
    out.close();
    chmod((dir + "cobbin").c_str(), 0755);
    WriteFileText(dir + "lsan.supp", __lsan_default_suppressions());
    LinkProgramFolders(dir);
}

// Environment variables for a program run, set after the usual ones; an empty value removes the variable.
using ProgramEnvironment = std::vector<std::pair<std::string, std::string>>;

struct ProgramRunOptions
{
    std::string display;  // the X display; empty: the test run's
    ProgramEnvironment environment;
    std::string stderrPath;    // where its standard error goes; empty: the test's
    bool asOtherUser = false;  // when the test runs as root: as user "nobody", for whom a folder can be read-only
};

// Starts the copy in dir with args, with no sound device, no message boxes, the default log level and its key file
// in the folder, then the options. Returns the child's pid.
inline pid_t StartProgramIn(const std::string& dir, const std::vector<std::string>& args,
                            const ProgramRunOptions& options)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // A test run that is killed takes the child with it.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(125);
        if (chdir("/") != 0)
            _exit(126);
        if (!options.display.empty())
            setenv("DISPLAY", options.display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LSAN_OPTIONS", ("suppressions=" + dir + "lsan.supp").c_str(), 1);
        // Mesa's software driver is unloaded before the leak check, so what it keeps (once the title screen has
        // drawn) would show as an unknown module; loaded from the start it stays mapped and its suppression
        // applies.
        const char* mesaDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
        if (access(mesaDriver, R_OK) == 0)
            setenv("LD_PRELOAD", mesaDriver, 1);
        setenv("VANTOR_NO_MESSAGE_BOX", "1", 1);
        unsetenv("VANTOR_LOG_LEVEL");  // the default level, whatever the test run has
        setenv("XDG_CONFIG_HOME", (dir + "config").c_str(), 1);
        for (const auto& variable : options.environment)
        {
            if (variable.second.empty())
                unsetenv(variable.first.c_str());
            else
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
        if (!options.stderrPath.empty())
        {
            const int err = open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || dup2(err, STDERR_FILENO) < 0)
                _exit(124);
            close(err);
        }
        const uid_t nobody = 65534;
        if (options.asOtherUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(123);
        std::vector<char*> argv;
        const std::string program = dir + "cobbin";
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

inline pid_t StartProgramIn(const std::string& dir, const std::vector<std::string>& args,
                            const std::string& display = std::string())
{
    ProgramRunOptions options;
    options.display = display;
    return StartProgramIn(dir, args, options);
}
