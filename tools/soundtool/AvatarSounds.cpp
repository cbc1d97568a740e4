#include "tools/soundtool/AvatarSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
const double kPi = 3.14159265358979323846;

// Fixed-seed white noise in -1..1, so every build writes the same file.
struct Noise
{
    uint32_t state;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (double(state >> 8) / double(1 << 24)) * 2.0 - 1.0;
    }
};

// ms of samples from value(t), with 3 ms ramps at both ends so no click is heard.
std::vector<int16_t> Render(int32_t rate, int ms, const std::function<double(double)>& value)
{
    const int count = rate * ms / 1000;
    const int ramp = std::max(1, rate * 3 / 1000);
    std::vector<int16_t> samples(count);
    for (int i = 0; i < count; ++i)
    {
        const double fade = std::min(1.0, std::min(double(i) / ramp, double(count - 1 - i) / ramp));
        const double v = std::clamp(value(double(i) / rate) * fade, -1.0, 1.0);
        samples[i] = static_cast<int16_t>(std::lround(v * 30000.0));
    }
    return samples;
}

// Phase of a tone gliding exponentially from f0 to f1 over length seconds.
double GlidePhase(double f0, double f1, double length, double t)
{
    const double k = std::log(f1 / f0) / length;
    return 2 * kPi * f0 * (std::exp(k * t) - 1) / k;
}
}  // namespace

// A springy rise: a square-ish tone gliding up from 300 to 900 Hz.
std::vector<int16_t> SynthesiseJump(int32_t rate)
{
    return Render(rate, 160, [](double t) {
        const double s = std::sin(GlidePhase(300, 900, 0.16, t));
        return 0.5 * (s > 0 ? 1.0 : -1.0) * 0.4 * std::exp(-t * 8) + 0.3 * s;
    });
}

// A dull hit: low noise over a short 110 Hz body.
std::vector<int16_t> SynthesisePunch(int32_t rate)
{
    Noise noise{31};
    double low = 0;
    return Render(rate, 140, [&](double t) {
        low += 0.2 * (noise.Next() - low);
        return 0.9 * low * std::exp(-t * 40) + 0.6 * std::sin(2 * kPi * 110 * t) * std::exp(-t * 30);
    });
}

// A swish through the air: band-limited noise swelling and fading, no hit.
std::vector<int16_t> SynthesisePunchMiss(int32_t rate)
{
    Noise noise{57};
    double a = 0, b = 0;
    return Render(rate, 180, [&](double t) {
        a += 0.35 * (noise.Next() - a);
        b += 0.35 * (a - b);
        const double swell = std::sin(kPi * t / 0.18);
        return 1.6 * (a - b) * swell * swell;
    });
}

// A sizzle: bright noise with a fast crackle, fading over 0.4 s.
std::vector<int16_t> SynthesiseBurn(int32_t rate)
{
    Noise noise{101};
    Noise crackle{7};
    double previous = 0;
    return Render(rate, 400, [&](double t) {
        const double n = noise.Next();
        const double high = n - previous;
        previous = n;
        const double pop = crackle.Next() > 0.96 ? 1.0 : 0.3;
        return 0.5 * high * pop * std::exp(-t * 5);
    });
}

// A falling wail: a wavering tone sliding from 700 down to 200 Hz over most of a second.
std::vector<int16_t> SynthesiseScream(int32_t rate)
{
    return Render(rate, 800, [](double t) {
        const double vibrato = 0.02 * std::sin(2 * kPi * 7 * t);
        const double phase = GlidePhase(700, 200, 0.8, t) * (1 + vibrato);
        const double envelope = std::min(1.0, t / 0.05) * (1 - t / 0.85);
        return 0.5 * envelope * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase));
    });
}

// A cloth rustle: two soft noise flicks.
std::vector<int16_t> SynthesiseChangeClothes(int32_t rate)
{
    Noise noise{202};
    double smooth = 0;
    return Render(rate, 260, [&](double t) {
        smooth += 0.5 * (noise.Next() - smooth);
        const double flick = std::exp(-std::pow((t - 0.05) / 0.03, 2)) + 0.8 * std::exp(-std::pow((t - 0.17) / 0.035, 2));
        return 0.8 * smooth * flick;
    });
}

// A leafy snap: a woody knock followed by a rustle of high noise.
std::vector<int16_t> SynthesiseTreeHarvest(int32_t rate)
{
    Noise noise{303};
    return Render(rate, 350, [&](double t) {
        const double knock = std::sin(2 * kPi * 260 * t) * std::exp(-t * 50);
        const double rustle = noise.Next() * std::exp(-std::pow((t - 0.15) / 0.08, 2));
        return 0.6 * knock + 0.35 * rustle;
    });
}

// A low double buzz that says no.
std::vector<int16_t> SynthesiseCantPlace(int32_t rate)
{
    return Render(rate, 260, [](double t) {
        const bool on = t < 0.1 || (t > 0.14 && t < 0.24);
        if (!on)
            return 0.0;
        const double s = std::sin(2 * kPi * 150 * t);
        return 0.45 * (s > 0 ? 1.0 : -1.0) + 0.2 * std::sin(2 * kPi * 155 * t);
    });
}
