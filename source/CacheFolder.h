#pragma once

// The game's cache folder: "cache/" under the cache root, where the item data and the downloaded item files
// live. Names pass the platform's file-name adjustment on the way.

#include <string>

// The cache folder followed by the adjusted name.
std::string GetCachePath(const std::string& name);
// The cached copy when present, else the file under the program directory.
std::string GetCachedOrBasePath(const std::string& name);
// The program directory followed by the adjusted name.
std::string GetProgramFilePath(const std::string& name);
