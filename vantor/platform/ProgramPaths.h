#pragma once

#include <string>

// Directory of the running executable, ending in "/" (from /proc/self/exe); "./" when it cannot be read.
std::string GetProgramDirectory();

// Tests point the program directory elsewhere; an empty text removes the override.
// A directory without a trailing "/" gets one.
void SetProgramDirectoryOverride(const std::string& directory);
