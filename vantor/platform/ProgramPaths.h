#pragma once

#include <string>

// Directory of the running executable, ending in "/" (from /proc/self/exe); "./" when it cannot be read.
std::string GetProgramDirectory();

// Tests point the program directory elsewhere; an empty text removes the override.
// A directory without a trailing "/" gets one.
void SetProgramDirectoryOverride(const std::string& directory);

// The working directory as a full path ending in "/"; "./" when it cannot be read. Files named without a folder
// (the save file) land there: start-up makes it the program directory.
std::string GetWorkingDirectory();

// Whether files can be created in the directory (false for a read-only folder or file system).
bool IsDirectoryWritable(const std::string& directory);
