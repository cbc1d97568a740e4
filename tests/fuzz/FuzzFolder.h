#pragma once

// A private working folder for a fuzz target whose code writes or reads files in the working folder.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string& FuzzFolder()
{
    static std::string folder;
    return folder;
}

// Makes a folder under /tmp, removed at exit, and makes it the working folder; returns its path.
inline const std::string& EnterFuzzFolder()
{
    char folder[] = "/tmp/vantor-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        abort();
    FuzzFolder() = folder;
    atexit([] { std::filesystem::remove_all(FuzzFolder()); });
    return FuzzFolder();
}
