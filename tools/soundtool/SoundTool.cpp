// Synthesises the short sounds the game needs as 16-bit PCM WAV files.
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
}  // namespace

int main(int argc, char** argv)
{
    ToolArgs args(argc, argv, {});
    if (!args.Ok() || args.Positionals().size() != 2 || args.Positionals()[0] != "click")
    {
        std::fprintf(stderr, "usage: soundtool click output.wav\n");
        return 2;
    }
    std::string error;
    if (!WriteFileBytes(args.Positionals()[1], BuildWav16(SynthesiseClick(), kSampleRate, 1), &error))
    {
        std::fprintf(stderr, "soundtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
