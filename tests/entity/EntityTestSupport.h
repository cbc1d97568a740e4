/*
 * Support for entity tests, plus a check of whether a path exists.
 */
#pragma once

#include <filesystem>
#include <string>

#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

inline bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
