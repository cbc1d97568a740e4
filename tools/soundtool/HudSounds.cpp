/*
 * Builds the 70 ms gem ting sample by sample: two sines under an exponential decay, a 30-sample
 * attack and a 10 ms release, clipped to -1..1 and scaled to ±30000.
 */
#include "tools/soundtool/HudSounds.h"

#include <algorithm>
#include <cmath>

std::vector<int16_t> SynthesiseGemPickup(int32_t sampleRate)
{
    const double pi = 3.14159265358979323846;
    // At 22050 Hz this is 22050 * 70 / 1000 = 1543 samples, the integer division dropping the
    // half.
    const int count = sampleRate * 70 / 1000;
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / sampleRate;
        const double attack = std::min(1.0, i / 30.0);
        // Fades to silence at the end so a repeated ting never clicks.
        const double release = std::min(1.0, double(count - i) / (sampleRate * 0.01));
        const double value = (0.5 * std::sin(2 * pi * 2600 * t) + 0.3 * std::sin(2 * pi * 3900 * t)) *
                             std::exp(-t * 45.0) * attack * release;
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, value)) * 30000.0));
    }
    return samples;
}
