#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A RIFF/WAVE file of 16-bit PCM samples (interleaved when channels > 1).
std::vector<uint8_t> BuildWav16(const std::vector<int16_t>& samples, int32_t sampleRate, int32_t channels);
