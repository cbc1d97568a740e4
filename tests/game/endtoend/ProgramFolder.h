#pragma once

// A program folder for a test run of the game: the shipped data folders of the build linked in, so the
// program finds its art, sounds and fonts while its save file, log and cache stay the test's own.

#include <unistd.h>

#include <string>

inline void LinkProgramFolders(const std::string& dir)
{
    for (const char* folder : {"interface", "audio", "game"})
        symlink((std::string(VANTOR_BIN_DIR) + "/" + folder).c_str(), (dir + folder).c_str());
}
