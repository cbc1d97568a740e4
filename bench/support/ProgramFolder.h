#pragma once

// A program folder of a benchmark's own: the shipped art, fonts and sounds of the build, the item sheets as a
// logon leaves them in the download cache, and room for the log and save file (so a run never writes into the
// build's program folder). Removed again at the end; in a child of bench/support/ChildProcess.h, which ends without
// running destructors, it fills the folder its parent made, and the parent removes it when the child has ended.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ProgramFolder
{
public:
    // Names a folder a parent made for its child's program folder.
    static constexpr const char* kParentMadeVariable = "VANTOR_BENCH_FOLDER";

    ProgramFolder()
    {
        const char* parentMade = getenv(kParentMadeVariable);
        char pattern[] = "/tmp/vantor_bench.XXXXXX";
        if (parentMade && *parentMade)
            m_path = std::string(parentMade) + "/";
        else if (mkdtemp(pattern))
            m_path = std::string(pattern) + "/", m_owned = true;
        else
            return;
        const std::string bin = VANTOR_BIN_DIR;
        bool linked = true;
        for (const char* folder : {"interface", "audio", "game"})
            linked = linked && symlink((bin + "/" + folder).c_str(), (m_path + folder).c_str()) == 0;
        linked = linked && mkdir((m_path + "cache").c_str(), 0755) == 0 &&
                 symlink((bin + "/../localserver_content/game").c_str(), (m_path + "cache/game").c_str()) == 0;
        if (!linked)
            m_path.clear();
    }
    ~ProgramFolder()
    {
        if (m_path.empty() || !m_owned)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // Ends in "/"; empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_owned = false;  // made here, not by a parent
};
