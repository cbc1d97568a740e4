#pragma once

// The server dialogs' and the options menu's sounds, each well under 0.4 s.

#include <cstdint>
#include <vector>

std::vector<int16_t> SynthesiseDialogOpen(int32_t sampleRate);
std::vector<int16_t> SynthesiseDialogClose(int32_t sampleRate);
std::vector<int16_t> SynthesiseDialogCancel(int32_t sampleRate);
std::vector<int16_t> SynthesiseSoundOn(int32_t sampleRate);
std::vector<int16_t> SynthesiseSoundOff(int32_t sampleRate);
