/*
 * Renders the item sounds straight into 16-bit samples, each value passing through ToSample, which
 * clips it to -1..1 and scales it to ±30000.
 */
#include "tools/soundtool/ItemSounds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;

int16_t ToSample(double v) { return static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, v)) * 30000.0)); }
}  // namespace

std::vector<int16_t> SynthesiseBell(int32_t sampleRate)
{
    // At 22050 Hz, 0.9 s is 19845 samples.
    const int count = sampleRate * 900 / 1000;
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / sampleRate;
        const double attack = std::min(1.0, t * 500.0);
        // The partials sit at 880, 2428.8 and 4752 Hz, and each higher one decays faster, so the
        // strike dulls as it rings.
        const double v = 0.5 * std::sin(2 * kPi * 880.0 * t) * std::exp(-t * 4.0) +
                         0.25 * std::sin(2 * kPi * 880.0 * 2.76 * t) * std::exp(-t * 7.0) +
                         0.12 * std::sin(2 * kPi * 880.0 * 5.4 * t) * std::exp(-t * 12.0);
        // Reaches exactly 0 on the last sample, where count - 1 - i is 0.
        const double release = std::min(1.0, double(count - 1 - i) / (sampleRate * 0.01));
        samples[static_cast<size_t>(i)] = ToSample(v * attack * release);
    }
    return samples;
}

std::vector<int16_t> SynthesiseLampLoop(int32_t sampleRate)
{
    // Exactly one second of samples, so every frequency used (110, 220, 330 and 4 Hz) completes
    // whole cycles; a non-integer frequency would put a click at the loop point.
    std::vector<int16_t> samples(static_cast<size_t>(sampleRate));
    for (int i = 0; i < sampleRate; ++i)
    {
        const double t = double(i) / sampleRate;
        const double shimmer = 0.8 + 0.2 * std::sin(2 * kPi * 4.0 * t);
        const double v = 0.3 * std::sin(2 * kPi * 110.0 * t) + 0.15 * std::sin(2 * kPi * 220.0 * t) +
                         0.08 * std::sin(2 * kPi * 330.0 * t);
        samples[static_cast<size_t>(i)] = ToSample(v * shimmer);
    }
    return samples;
}
