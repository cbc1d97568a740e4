#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A text's bytes as a byte vector, for building test inputs.
inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
