#include "tools/soundtool/DialogSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
const double kPi = 3.14159265358979323846;

// durationMs of value(t), with 5 ms fades at both ends so nothing clicks.
std::vector<int16_t> Render(int32_t rate, int durationMs, const std::function<double(double)>& value)
{
    const int count = rate * durationMs / 1000;
    const double fadeSamples = rate * 0.005;
    std::vector<int16_t> samples(count);
    for (int i = 0; i < count; i++)
    {
        const double fade = std::min(1.0, std::min(i / fadeSamples, (count - 1 - i) / fadeSamples));
        const double v = std::max(-1.0, std::min(1.0, value(double(i) / rate) * fade));
        samples[i] = static_cast<int16_t>(std::lround(v * 28000.0));
    }
    return samples;
}

// A soft sine sweeping from f0 to f1 over the whole length, swelling and fading.
std::vector<int16_t> Sweep(int32_t rate, int durationMs, double f0, double f1)
{
    const double length = durationMs / 1000.0;
    return Render(rate, durationMs, [=](double t) {
        const double phase = 2 * kPi * (f0 * t + (f1 - f0) * t * t / (2 * length));
        const double envelope = std::sin(kPi * t / length);
        return 0.5 * envelope * std::sin(phase);
    });
}

// Two short notes, the second starting halfway.
std::vector<int16_t> TwoNotes(int32_t rate, double first, double second)
{
    return Render(rate, 260, [=](double t) {
        const double f = t < 0.13 ? first : second;
        const double u = t < 0.13 ? t : t - 0.13;
        return 0.45 * std::sin(2 * kPi * f * u) * std::exp(-u * 18.0);
    });
}
}  // namespace

std::vector<int16_t> SynthesiseDialogOpen(int32_t rate) { return Sweep(rate, 220, 440.0, 880.0); }

std::vector<int16_t> SynthesiseDialogClose(int32_t rate) { return Sweep(rate, 200, 820.0, 410.0); }

std::vector<int16_t> SynthesiseDialogCancel(int32_t rate)
{
    // A low buzz: a square-ish wave of 110 Hz, rounded by its third harmonic only.
    return Render(rate, 180, [](double t) {
        const double base = std::sin(2 * kPi * 110.0 * t) + std::sin(2 * kPi * 330.0 * t) / 3.0;
        return 0.4 * base * std::exp(-t * 8.0);
    });
}

std::vector<int16_t> SynthesiseSoundOn(int32_t rate) { return TwoNotes(rate, 659.26, 987.77); }

std::vector<int16_t> SynthesiseSoundOff(int32_t rate) { return TwoNotes(rate, 987.77, 659.26); }
