// Synthesises the short sounds the game needs as 16-bit PCM WAV files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/ByteIO.h"
#include "tools/common/ToolArgs.h"
#include "tools/common/WavWriter.h"
#include "tools/soundtool/AvatarSounds.h"
#include "tools/soundtool/DialogSounds.h"
#include "tools/soundtool/ItemSounds.h"
#include "tools/soundtool/HudSounds.h"

namespace
{
constexpr int32_t kSampleRate = 22050;

const double kPi = 3.14159265358979323846;

// A soft click: a decaying 1.8 kHz tone with a short noise onset, about 45 ms long.
std::vector<int16_t> SynthesiseClick()
{
    const int count = kSampleRate * 45 / 1000;
    std::vector<int16_t> samples(count);
    uint32_t noise = 12345;  // fixed seed: the output is the same on every build
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / kSampleRate;
        noise = noise * 1664525u + 1013904223u;
        const double white = (double(noise >> 8) / double(1 << 24)) * 2.0 - 1.0;
        const double tone = std::sin(2.0 * kPi * 1800.0 * t) * std::exp(-t * 110.0);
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
        const double pluck = std::sin(2.0 * kPi * f * t) * std::exp(-noteT * 5.0) * std::min(1.0, noteT * 200.0);
        double pad = 0.0;
        for (int interval : {0, 4, 7})
        {
            const int third = (interval == 4 && (padRoots[bar] == 9)) ? 3 : interval;  // minor over A
            const double pf = c4 / 2.0 * std::pow(2.0, (padRoots[bar] + third) / 12.0);
            pad += std::sin(2.0 * kPi * pf * t) + 0.3 * std::sin(2.0 * kPi * pf * 2.0 * t);
        }
        const double envelope = std::min(1.0, t / 1.0) * std::min(1.0, (length - t) / 2.0);
        const double value = (0.35 * pluck + 0.08 * pad) * envelope;
        samples[i] = static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, value)) * 32000.0));
    }
    return samples;
}

// A fixed-seed white noise source, so every build writes the same bytes.
struct Noise
{
    uint32_t state = 12345;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (double(state >> 8) / double(1 << 24)) * 2.0 - 1.0;
    }
};

// ms of samples from value(t, i) in -1..1, with a 2 ms fade in and out against clicks.
std::vector<int16_t> Render(int ms, const std::function<double(double, int)>& value)
{
    const int count = kSampleRate * ms / 1000;
    const int edge = kSampleRate * 2 / 1000;
    std::vector<int16_t> samples(count);
    for (int i = 0; i < count; ++i)
    {
        const double fade = std::min(1.0, std::min(double(i) / edge, double(count - 1 - i) / edge));
        const double v = std::max(-1.0, std::min(1.0, value(double(i) / kSampleRate, i) * fade));
        samples[i] = static_cast<int16_t>(std::lround(v * 30000.0));
    }
    return samples;
}

// A rising two-note chime (E6 then A6), each note a bell-like decaying sine with its octave.
std::vector<int16_t> SynthesiseCollect()
{
    return Render(320, [](double t, int) {
        auto note = [](double f, double start, double t) {
            if (t < start)
                return 0.0;
            const double u = t - start;
            return (std::sin(2 * kPi * f * u) + 0.3 * std::sin(4 * kPi * f * u)) * std::exp(-u * 12.0);
        };
        return 0.45 * note(1318.5, 0.0, t) + 0.45 * note(1760.0, 0.09, t);
    });
}

// A soft high sparkle: quick shimmering high partials under a gentle swell and fade.
std::vector<int16_t> SynthesiseSpawn()
{
    return Render(260, [](double t, int) {
        const double envelope = std::min(1.0, t / 0.03) * std::exp(-t * 9.0);
        const double shimmer = 0.5 + 0.5 * std::sin(2 * kPi * 30.0 * t);
        return 0.3 * envelope * shimmer *
               (std::sin(2 * kPi * 3200.0 * t) + 0.6 * std::sin(2 * kPi * 4800.0 * t) +
                0.4 * std::sin(2 * kPi * 6100.0 * t));
    });
}

// A short low thud: a sine falling from 140 to 60 Hz with a quick decay.
std::vector<int16_t> SynthesiseThud()
{
    return Render(150, [](double t, int) {
        const double f = 60.0 + 80.0 * std::exp(-t * 30.0);
        return 0.9 * std::sin(2 * kPi * f * t) * std::exp(-t * 28.0);
    });
}

// A crackling noise burst: noise gated by random crackle pulses, decaying over 0.3 s.
std::vector<int16_t> SynthesiseCrackle()
{
    Noise noise;
    Noise gate;
    gate.state = 777;
    double hold = 0.0;
    return Render(300, [&](double t, int i) {
        if (i % 120 == 0)
            hold = gate.Next() > 0.1 ? 1.0 : 0.25;
        return 0.8 * noise.Next() * hold * std::exp(-t * 9.0);
    });
}

// A bright shatter with a high ring: a sharp noise burst over a ringing 5.2 kHz tone.
std::vector<int16_t> SynthesiseShatter()
{
    Noise noise;
    noise.state = 4242;
    return Render(380, [&](double t, int) {
        const double burst = noise.Next() * std::exp(-t * 35.0);
        const double ring = std::sin(2 * kPi * 5200.0 * t) * std::exp(-t * 7.0);
        return 0.6 * burst + 0.35 * ring;
    });
}

// A soft falling pop: a short sine gliding from 900 down to 300 Hz.
std::vector<int16_t> SynthesisePlant()
{
    return Render(120, [](double t, int) {
        const double phase = 2 * kPi * (300.0 * t + 600.0 * (1 - std::exp(-t * 40.0)) / 40.0);
        return 0.6 * std::sin(phase) * std::exp(-t * 35.0);
    });
}

// A short mid knock: a 420 Hz tone with a noise tick, damped within a tenth of a second.
std::vector<int16_t> SynthesiseKnock()
{
    Noise noise;
    noise.state = 99;
    return Render(100, [&](double t, int) {
        return 0.7 * std::sin(2 * kPi * 420.0 * t) * std::exp(-t * 45.0) + 0.3 * noise.Next() * std::exp(-t * 300.0);
    });
}

struct SoundMode
{
    const char* name;
    std::vector<int16_t> (*synthesise)();
};

const SoundMode kModes[] = {
    {"click", SynthesiseClick},      {"object_collect", SynthesiseCollect}, {"object_spawn2", SynthesiseSpawn},
    {"wood_damage", SynthesiseThud}, {"wood_break", SynthesiseCrackle},     {"punch_glass", SynthesiseShatter},
    {"tree_plant", SynthesisePlant}, {"tile_created", SynthesiseKnock},    {"suspended", SynthesiseSuspended},
    {"jump", [] { return SynthesiseJump(kSampleRate); }},
    {"punch", [] { return SynthesisePunch(kSampleRate); }},
    {"punch_miss", [] { return SynthesisePunchMiss(kSampleRate); }},
    {"burn", [] { return SynthesiseBurn(kSampleRate); }},
    {"male_scream", [] { return SynthesiseScream(kSampleRate); }},
    {"change_clothes", [] { return SynthesiseChangeClothes(kSampleRate); }},
    {"tree_harvest", [] { return SynthesiseTreeHarvest(kSampleRate); }},
    {"cant_place_tile", [] { return SynthesiseCantPlace(kSampleRate); }},
    {"dialog_open", [] { return SynthesiseDialogOpen(kSampleRate); }},
    {"dialog_close", [] { return SynthesiseDialogClose(kSampleRate); }},
    {"dialog_cancel", [] { return SynthesiseDialogCancel(kSampleRate); }},
    {"sound_on", [] { return SynthesiseSoundOn(kSampleRate); }},
    {"sound_off", [] { return SynthesiseSoundOff(kSampleRate); }},
    {"bell", [] { return SynthesiseBell(kSampleRate); }}, {"lamp_loop", [] { return SynthesiseLampLoop(kSampleRate); }},
    {"gem_pickup", [] { return SynthesiseGemPickup(kSampleRate); }},
};
}  // namespace

int main(int argc, char** argv)
{
    ToolArgs args(argc, argv, {});
    const SoundMode* mode = nullptr;
    if (args.Ok() && args.Positionals().size() == 2)
        for (const SoundMode& candidate : kModes)
            if (args.Positionals()[0] == candidate.name)
                mode = &candidate;
    if (!mode)
    {
        std::fprintf(stderr, "usage: soundtool MODE output.wav\nmodes:");
        for (const SoundMode& candidate : kModes)
            std::fprintf(stderr, " %s", candidate.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::string error;
    if (!WriteFileBytes(args.Positionals()[1], BuildWav16(mode->synthesise(), kSampleRate, 1), &error))
    {
        std::fprintf(stderr, "soundtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
