// Runs the real program (under the test run's X display) in a private copy of the program directory.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vantor/core/VariantDB.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTime.h"
#include "tests/game/endtoend/ChildProcess.h"
#include "tests/game/endtoend/ProgramFolder.h"


namespace
{
class ProgramRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Dir();
        CopyProgramInto(m_dir);
    }

    // Starts the program in the private directory; its own folder is its working directory.
    pid_t Start(const std::vector<std::string>& args) { return StartProgramIn(m_dir, args); }

    static void Stop(pid_t pid)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    // Exit status, or -1 when it did not end by itself within the limit (then it is killed).
    int Run(const std::vector<std::string>& args)
    {
        const pid_t pid = Start(args);
        const int status = WaitForChild(pid, TestTimeLimit(std::chrono::minutes(2)));
        if (status == -1)
            Stop(pid);
        return status;
    }

    TempDir m_temp;
    std::string m_dir;
};
}  // namespace

TEST_F(ProgramRun, DieClosesNormallySavesAndTheNextRunReadsTheSaveBack)
{
    ASSERT_EQ(Run({"die=2"}), 0);
    const std::string log = ReadFileText(m_dir + "log.txt");
    EXPECT_NE(log.find("Save path is " + m_dir + "\r\n"), std::string::npos);
    // The GL extension list (kilobytes on one line) only at the debug level; its count always.
    EXPECT_NE(log.find("GL Extensions: "), std::string::npos);
    EXPECT_EQ(log.find("GL_ARB_"), std::string::npos);
    // Each line ends once: no line holds a lone carriage return.
    for (const char* name : {"Version", "Vendor", "Renderer"})
        EXPECT_NE(log.find(std::string("\r\nGL ") + name + " = "), std::string::npos) << name;
    EXPECT_EQ(log.find("\n\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Exiting the app\r\n"), std::string::npos);
    struct stat st
    {};
    EXPECT_EQ(stat((m_dir + "cache").c_str(), &st), 0);

    {
        VariantDB saved;
        ASSERT_TRUE(saved.Load(m_dir + "save.dat", nullptr, false));
        ASSERT_NE(saved.FindVariable("music_vol"), nullptr);
        EXPECT_FLOAT_EQ(saved.FindVariable("music_vol")->GetFloat(), 1.0f);
        EXPECT_EQ(saved.FindVariable("soundDisabled")->GetKind(), Variant::Kind::Uint32);
        saved.GetOrCreateVariable("music_vol")->Assign(0.5f);
        saved.GetOrCreateVariable("lastworld")->Assign(std::string("ORCHARD"));
        ASSERT_TRUE(saved.Save(m_dir + "save.dat", false));
    }

    ASSERT_EQ(Run({"die=1"}), 0);
    VariantDB again;
    ASSERT_TRUE(again.Load(m_dir + "save.dat", nullptr, false));
    ASSERT_NE(again.FindVariable("lastworld"), nullptr);
    EXPECT_EQ(again.FindVariable("lastworld")->GetString(), "ORCHARD");
    EXPECT_FLOAT_EQ(again.FindVariable("music_vol")->GetFloat(), 0.5f);
    // log.txt is made anew by every run.
    EXPECT_EQ(ReadFileText(m_dir + "log.txt").find("Exiting the app"),
              ReadFileText(m_dir + "log.txt").rfind("Exiting the app"));
}

TEST_F(ProgramRun, FailedStartUpExitsNonZeroAndKeepsTheSaveFile)
{
    unlink((m_dir + "interface").c_str());  // no fonts
    const std::string original = std::string("\x01\0\0\0", 4) + " not really a save file";
    std::ofstream(m_dir + "save.dat", std::ios::binary) << original;

    EXPECT_NE(Run({"die=1"}), 0);
    EXPECT_EQ(ReadFileText(m_dir + "save.dat"), original);
}

TEST_F(ProgramRun, LongDieDelaysKeepTheProgramRunning)
{
    // The largest delays a die time can ask for; neither may wrap around to "now".
    for (const char* arg : {"die=4294967", "die=99999999"})
    {
        SCOPED_TRACE(arg);
        unlink((m_dir + "log.txt").c_str());
        const pid_t pid = Start({arg});
        // Up once start-up has logged the save path, just before the command line is read (a loaded machine
        // may take a while); then 5 s more.
        const auto started = [this] {
            return ReadFileText(m_dir + "log.txt").find("Save path is") != std::string::npos;
        };
        EXPECT_EQ(WaitForChild(pid, TestTimeLimit(std::chrono::minutes(2)), started), -1);
        EXPECT_TRUE(started());
        EXPECT_EQ(WaitForChild(pid, TestTimeLimit(std::chrono::seconds(5))), -1);
        Stop(pid);
        EXPECT_EQ(ReadFileText(m_dir + "log.txt").find("Exiting the app"), std::string::npos);
    }

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run({"die=2"}), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
}
