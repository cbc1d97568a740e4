// Synthesises the short sounds the game needs as 16-bit PCM WAV files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/ByteIO.h"
#include "tools/common/ToolArgs.h"
#include "tools/common/WavWriter.h"

namespace
{
constexpr int32_t kSampleRate = 22050;

// A soft click: a decaying 1.8 kHz tone with a short noise onset, about 45 ms long.
std::vector<int16_t> SynthesiseClick()
{
    const double pi = 3.14159265358979323846;
    const int count = kSampleRate * 45 / 1000;
    std::vector<int16_t> samples(count);
    uint32_t noise = 12345;  // fixed seed: the output is the same on every build
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / kSampleRate;
        noise = noise * 1664525u + 1013904223u;
        const double white = (double(noise >> 8) / double(1 << 24)) * 2.0 - 1.0;
        const double tone = std::sin(2.0 * pi * 1800.0 * t) * std::exp(-t * 110.0);
        const double onset = white * std::exp(-t * 900.0);
        const double attack = std::min(1.0, i / 22.0);
        const double value = (0.55 * tone + 0.35 * onset) * attack;
        samples[i] = static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, value)) * 32000.0));
    }
    return samples;
}

// The menu music: 8 bars (about 20 s) of a pentatonic arpeggio in eighth notes over a soft two-chord pad,
// fading in over the first second and out over the last two, so its loop point is not heard.
std::vector<int16_t> SynthesiseSuspended()
{
    const double pi = 3.14159265358979323846;
    const double beat = 60.0 / 96.0;  // 96 beats a minute, 4 a bar
    const int bars = 8;
    const double length = bars * 4 * beat;
    const int count = static_cast<int>(length * kSampleRate);
    // C major pentatonic over two octaves, as semitones above C4.
    const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    // One arpeggio figure per bar: indexes into the scale, eight eighth notes.
    const int figures[4][8] = {
        {0, 2, 4, 5, 7, 5, 4, 2}, {1, 3, 5, 6, 8, 6, 5, 3}, {2, 4, 6, 7, 9, 7, 6, 4}, {0, 3, 4, 6, 7, 6, 4, 3}};
    // The pad's chord roots per bar (semitones above C3): C, A minor, F, G and again.
    const int padRoots[8] = {0, 9, 5, 7, 0, 9, 5, 7};
    const double c4 = 261.6256;
    std::vector<int16_t> samples(count);
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / kSampleRate;
        const int eighth = static_cast<int>(t / (beat / 2));
        const int bar = std::min(bars - 1, eighth / 8);
        const double noteT = t - eighth * (beat / 2);
        const int note = scale[figures[bar % 4][eighth % 8]];
        const double f = c4 * std::pow(2.0, note / 12.0);
        const double pluck = std::sin(2.0 * pi * f * t) * std::exp(-noteT * 5.0) * std::min(1.0, noteT * 200.0);
        double pad = 0.0;
        for (int interval : {0, 4, 7})
        {
            const int third = (interval == 4 && (padRoots[bar] == 9)) ? 3 : interval;  // minor over A
            const double pf = c4 / 2.0 * std::pow(2.0, (padRoots[bar] + third) / 12.0);
            pad += std::sin(2.0 * pi * pf * t) + 0.3 * std::sin(2.0 * pi * pf * 2.0 * t);
        }
        const double envelope = std::min(1.0, t / 1.0) * std::min(1.0, (length - t) / 2.0);
        const double value = (0.35 * pluck + 0.08 * pad) * envelope;
        samples[i] = static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, value)) * 32000.0));
    }
    return samples;
}
}  // namespace

int main(int argc, char** argv)
{
    ToolArgs args(argc, argv, {});
    const std::string mode = args.Positionals().empty() ? std::string() : args.Positionals()[0];
    if (!args.Ok() || args.Positionals().size() != 2 || (mode != "click" && mode != "suspended"))
    {
        std::fprintf(stderr, "usage: soundtool click|suspended output.wav\n");
        return 2;
    }
    const std::vector<int16_t> samples = mode == "click" ? SynthesiseClick() : SynthesiseSuspended();
    std::string error;
    if (!WriteFileBytes(args.Positionals()[1], BuildWav16(samples, kSampleRate, 1), &error))
    {
        std::fprintf(stderr, "soundtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
