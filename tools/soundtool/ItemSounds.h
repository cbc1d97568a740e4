#pragma once

#include <cstdint>
#include <vector>

// The sounds of the local server's momentary and toggling items, 16-bit mono at the given rate.

// A bright bell strike: 880 Hz with inharmonic partials, ringing out over 0.9 s.
std::vector<int16_t> SynthesiseBell(int32_t sampleRate);
// A seamless 1 s hum for looping: 110 Hz with its second and third harmonics and a 4 Hz shimmer, whole cycles
// only, so the end meets the start.
std::vector<int16_t> SynthesiseLampLoop(int32_t sampleRate);
