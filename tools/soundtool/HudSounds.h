#pragma once

#include <cstdint>
#include <vector>

// The gem counter's ting: two bright partials (2.6 and 3.9 kHz) with a fast decay, 70 ms, at the sample rate.
std::vector<int16_t> SynthesiseGemPickup(int32_t sampleRate);
