/*
 * Support for file tests, plus a helper that turns a string into bytes.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
