// The recipes of the game's sounds (the clip list, seeds and tuning live in
// assets/sounds/soundset.json). Each clip is built from oscillators, filtered noise and
// envelopes with its own seed. Loops are made seamless in one of two ways: tonal parts use
// frequencies that fit a whole number of cycles into the loop (and events whose tails wrap
// round it), noise parts are cross-faded from their tail into their head.

#include "SoundSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>

#include "Synth.h"
#include "platform/core/JsonFieldReader.h"

namespace kb::soundgen {
namespace {

constexpr float LOOP_PEAK = 0.80f;
constexpr float ONESHOT_PEAK = 0.89f;   // about -1 dBFS
constexpr float MUSIC_PEAK = 0.80f;

float Env(float t, float decay) { return t < 0.0f ? 0.0f : std::exp(-t / decay); }

/// Adds a sine that fits the loop exactly: the frequency is rounded to whole cycles per loop.
void AddLoopSine(Samples& s, float hz, float amplitude, float phase = 0.0f)
{
    const float loopSeconds = float(s.size()) / float(RATE);
    const float cycles = std::round(hz * loopSeconds);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += amplitude * std::sin(TWO_PI * cycles * float(i) / float(s.size()) + phase);
}

/// The frequency nearest `hz` that fits a whole number of cycles (at least one) into the loop.
float LoopHz(float hz, float loopSeconds)
{
    return std::max(1.0f, std::round(hz * loopSeconds)) / loopSeconds;
}

/// One combustion pulse: a few damped resonances and a breath of noise. `stretch` > 1 slows it
/// (an engine turning slower), as pitching the recorded loop down would.
float EnginePulse(float t, float stretch, float noise)
{
    t /= stretch;
    if (t < 0.0f)
        return 0.0f;
    return 1.00f * Env(t, 0.0045f) * std::sin(TWO_PI * 170.0f * t) +
           0.90f * Env(t, 0.0035f) * std::sin(TWO_PI * 410.0f * t + 0.7f) +
           0.60f * Env(t, 0.0025f) * std::sin(TWO_PI * 930.0f * t + 1.9f) +
           0.30f * Env(t, 0.0015f) * std::sin(TWO_PI * 1650.0f * t + 0.4f) +
           0.30f * Env(t, 0.0012f) * noise;
}

GeneratedClip Mono(std::string name, bool isLoop, Samples s)
{
    GeneratedClip c;
    c.name = std::move(name);
    c.isLoop = isLoop;
    if (isLoop)
    {
        RemoveDcLoop(s, 1);
        Normalise(s, LOOP_PEAK);
    }
    else
    {
        RemoveDcOneShot(s);
        FadeEdges(s, 0.001f, 0.005f);
        Normalise(s, ONESHOT_PEAK);
    }
    c.samples = std::move(s);
    return c;
}

// Engine note at pitch 1: 120 firings a second (a four-cylinder near 3,600 rpm). The game
// plays it from pitch 0.25 (idle rumble, 30 Hz firing) to 1.5 (180 Hz). Each cylinder has its
// own strength, so the half and quarter orders give the uneven beat of a real engine.
GeneratedClip EngineLoop(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 1.0f);
    const int n = Frames(seconds);
    Samples s(std::size_t(n), 0.0f);
    const float cylinder[4] = {1.0f, 0.86f, 0.95f, 0.80f};
    // Whole firings per loop (and a multiple of the four cylinders), so the beat repeats.
    const float firingHz = r.Get("firingHz", 120.0f);
    const int firings = std::max(4, 4 * int(std::lround(firingHz * seconds / 4.0f)));
    const int pulseFrames = Frames(0.03f);
    for (int k = 0; k < firings; ++k)
    {
        const float gain = cylinder[k % 4] * (1.0f + 0.10f * rng.Bipolar());
        const long start = long(k) * n / firings;
        for (int i = 0; i < pulseFrames; ++i)
            AddWrapped(s, start + i, gain * EnginePulse(float(i) / float(RATE), 1.0f, rng.Bipolar()));
    }
    const float orderHz = float(firings) / seconds;
    AddLoopSine(s, 0.5f * orderHz, 0.10f);
    AddLoopSine(s, orderHz, 0.14f, 0.5f);
    AddLoopSine(s, 2.0f * orderHz, 0.08f, 1.1f);
    AddLoopSine(s, 0.25f * orderHz, 0.05f, 0.3f);
    // Soften the top so pitch 1.5 does not turn harsh; run twice round the loop so the
    // filter's state at the seam is the steady one.
    Biquad lp = Biquad::LowPass(r.Get("lowpassHz", 3500.0f), 0.7f);
    Samples twice(s);
    twice.insert(twice.end(), s.begin(), s.end());
    Filter(twice, lp);
    std::copy(twice.begin() + n, twice.end(), s.begin());
    return Mono(r.name, true, std::move(s));
}

Samples CrossfadedNoise(Rng& rng, float seconds, float fadeSeconds, const std::function<void(Samples&)>& shape)
{
    const int n = Frames(seconds);
    Samples x = Noise(rng, n + Frames(fadeSeconds));
    shape(x);
    return LoopCrossfade(x, n);
}

GeneratedClip TurboWhistle(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 1.0f);
    Samples s = CrossfadedNoise(rng, seconds, 0.25f, [](Samples& x) {
        Filter(x, Biquad::BandPass(3200.0f, 1.5f));
        for (float& v : x)
            v *= 0.35f;
    });
    const int n = int(s.size());
    const float whistleHz = LoopHz(r.Get("whistleHz", 2400.0f), seconds);
    const float wobbleHz = LoopHz(3.0f, seconds);
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(RATE);
        float am = 0.85f + 0.15f * std::sin(TWO_PI * wobbleHz * t);
        s[std::size_t(i)] +=
            am * (0.55f * std::sin(TWO_PI * whistleHz * t) + 0.10f * std::sin(TWO_PI * 2.0f * whistleHz * t));
    }
    return Mono(r.name, true, std::move(s));
}

GeneratedClip TransmissionWhine(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 1.0f);
    Samples s = CrossfadedNoise(rng, seconds, 0.25f, [](Samples& x) {
        Filter(x, Biquad::BandPass(1400.0f, 2.0f));
        for (float& v : x)
            v *= 0.08f;
    });
    const int n = int(s.size());
    const float whineHz = LoopHz(r.Get("whineHz", 700.0f), seconds);
    const float wobbleHz = LoopHz(7.0f, seconds);
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(RATE);
        // Gear-mesh tone with a slight wobble, both whole cycles per loop.
        float phase = TWO_PI * whineHz * t + 0.6f * std::sin(TWO_PI * wobbleHz * t);
        s[std::size_t(i)] += 0.50f * std::sin(phase) + 0.22f * std::sin(2.0f * phase + 0.4f) +
                             0.08f * std::sin(3.0f * phase + 1.3f);
    }
    return Mono(r.name, true, std::move(s));
}

GeneratedClip TireSkid(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 2.0f);
    Samples s = CrossfadedNoise(rng, seconds, 0.3f, [](Samples& x) {
        Filter(x, Biquad::BandPass(2600.0f, 1.2f));
        for (float& v : x)
            v *= 0.30f;
    });
    const int n = int(s.size());
    // A rubber squeal whose pitch wanders; every modulation rate fits the 2 s loop, and so does
    // the integral of the frequency, so the phase lines up at the seam.
    const float f0 = LoopHz(r.Get("squealHz", 1100.0f), seconds);
    const float mods[3][2] = {{LoopHz(0.5f, seconds), 40.0f}, {LoopHz(1.5f, seconds), 25.0f},
                              {LoopHz(3.0f, seconds), 12.0f}};  // Hz, depth Hz
    const float roughHz = LoopHz(31.0f, seconds);
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(RATE);
        float phase = TWO_PI * f0 * t;
        for (const auto& m : mods)
            phase += (m[1] / m[0]) * (1.0f - std::cos(TWO_PI * m[0] * t));
        float rough = 0.75f + 0.25f * std::sin(TWO_PI * roughHz * t);
        s[std::size_t(i)] += rough * (0.50f * std::sin(phase) + 0.18f * std::sin(2.0f * phase) +
                                      0.07f * std::sin(3.0f * phase));
    }
    return Mono(r.name, true, std::move(s));
}

GeneratedClip ScrapeHard(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 1.5f);
    Samples grain = CrossfadedNoise(rng, seconds, 0.3f, [](Samples& x) {
        Filter(x, Biquad::LowPass(12.0f, 0.7f));
    });
    Normalise(grain, 1.0f);
    Samples s = CrossfadedNoise(rng, seconds, 0.3f, [](Samples& x) {
        Samples metal(x.size(), 0.0f);
        const float modes[4][2] = {{1250.0f, 1.0f}, {2330.0f, 0.8f}, {3710.0f, 0.6f}, {5120.0f, 0.4f}};
        for (const auto& m : modes)
        {
            Samples band(x);
            Filter(band, Biquad::BandPass(m[0], 30.0f));
            for (std::size_t i = 0; i < x.size(); ++i)
                metal[i] += m[1] * band[i] * 4.0f;
        }
        Samples hiss(x);
        Filter(hiss, Biquad::HighPass(1500.0f, 0.7f));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = metal[i] + 0.35f * hiss[i];
    });
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= 0.6f + 0.4f * std::fabs(grain[i]);
    return Mono(r.name, true, std::move(s));
}

GeneratedClip ScrapeSoft(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 1.5f);
    Samples grain = CrossfadedNoise(rng, seconds, 0.3f, [](Samples& x) { Filter(x, Biquad::LowPass(8.0f, 0.7f)); });
    Normalise(grain, 1.0f);
    Samples s = CrossfadedNoise(rng, seconds, 0.3f, [](Samples& x) {
        Filter(x, Biquad::BandPass(260.0f, 0.9f));
        Filter(x, Biquad::LowPass(700.0f, 0.7f));
    });
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= 0.5f + 0.5f * std::fabs(grain[i]);
    return Mono(r.name, true, std::move(s));
}

GeneratedClip Wind(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 4.0f);
    const float gustA = LoopHz(0.5f, seconds), gustB = LoopHz(1.25f, seconds);
    Samples s = CrossfadedNoise(rng, seconds, 0.5f, [](Samples& x) {
        Filter(x, Biquad::BandPass(420.0f, 0.6f));
        Filter(x, Biquad::LowPass(1600.0f, 0.7f));
    });
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / float(RATE);
        // Gusts at about 0.5 and 1.25 Hz, both whole cycles per loop.
        s[i] *= 0.65f + 0.22f * std::sin(TWO_PI * gustA * t) + 0.13f * std::sin(TWO_PI * gustB * t + 1.0f);
    }
    return Mono(r.name, true, std::move(s));
}

GeneratedClip Scratch(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const int n = Frames(r.Get("seconds", 0.35f));
    Samples s = Noise(rng, n);
    Filter(s, Biquad::HighPass(2200.0f, 0.8f));
    Filter(s, Biquad::BandPass(4200.0f, 1.5f));
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(RATE);
        float stutter = 0.6f + 0.4f * std::sin(TWO_PI * 38.0f * t);
        float env = (1.0f - std::exp(-t / 0.004f)) * std::exp(-t / 0.09f);
        s[std::size_t(i)] *= env * stutter;
    }
    return Mono(r.name, false, std::move(s));
}

/// Low thump with a falling pitch (a body hitting something).
void AddThump(Samples& s, float startHz, float endHz, float decay, float amplitude, float at = 0.0f)
{
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / float(RATE) - at;
        if (t < 0.0f)
            continue;
        float hz = endHz + (startHz - endHz) * std::exp(-t / 0.04f);
        phase += TWO_PI * hz / float(RATE);
        s[i] += amplitude * Env(t, decay) * std::sin(phase);
    }
}

/// A noise burst through a filter, decaying.
void AddBurst(Samples& s, Rng& rng, Biquad filter, float decay, float amplitude, float at = 0.0f)
{
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / float(RATE) - at;
        float v = filter.Process(t < 0.0f ? 0.0f : rng.Bipolar());
        s[i] += amplitude * Env(t, decay) * v;
    }
}

/// Ringing partials (metal, bells): {Hz, amplitude, decay s}.
void AddModes(Samples& s, Rng& rng, const std::vector<std::array<float, 3>>& modes, float at = 0.0f)
{
    for (const auto& m : modes)
    {
        float phase0 = TWO_PI * rng.Uniform();
        for (std::size_t i = 0; i < s.size(); ++i)
        {
            float t = float(i) / float(RATE) - at;
            if (t < 0.0f)
                continue;
            s[i] += m[1] * Env(t, m[2]) * std::sin(TWO_PI * m[0] * t + phase0);
        }
    }
}

GeneratedClip ImpactHard(const ClipRecipe& r)
{
    Rng rng(r.seed);
    Samples s(std::size_t(Frames(r.Get("seconds", 0.7f))), 0.0f);
    AddThump(s, 95.0f, 45.0f, 0.11f, 1.0f);
    AddModes(s, rng, {{{420.0f, 0.30f, 0.22f}}, {{1130.0f, 0.22f, 0.16f}}, {{2290.0f, 0.14f, 0.10f}}, {{3170.0f, 0.10f, 0.07f}}});
    AddBurst(s, rng, Biquad::LowPass(4500.0f, 0.7f), 0.025f, 0.8f);
    return Mono(r.name, false, std::move(s));
}

GeneratedClip ImpactSoft(const ClipRecipe& r)
{
    Rng rng(r.seed);
    Samples s(std::size_t(Frames(r.Get("seconds", 0.5f))), 0.0f);
    AddThump(s, 75.0f, 40.0f, 0.10f, 1.0f);
    AddModes(s, rng, {{{240.0f, 0.20f, 0.08f}}});
    AddBurst(s, rng, Biquad::LowPass(900.0f, 0.7f), 0.06f, 0.7f);
    return Mono(r.name, false, std::move(s));
}

GeneratedClip WheelBump(const ClipRecipe& r)
{
    Rng rng(r.seed);
    Samples s(std::size_t(Frames(r.Get("seconds", 0.3f))), 0.0f);
    AddThump(s, 80.0f, 55.0f, 0.06f, 1.0f);
    AddModes(s, rng, {{{180.0f, 0.25f, 0.05f}}, {{610.0f, 0.10f, 0.03f}}});
    AddBurst(s, rng, Biquad::LowPass(2500.0f, 0.7f), 0.008f, 0.5f);
    return Mono(r.name, false, std::move(s));
}

GeneratedClip ButtonClick(const ClipRecipe& r)
{
    Rng rng(r.seed);
    Samples s(std::size_t(Frames(r.Get("seconds", 0.08f))), 0.0f);
    AddModes(s, rng, {{{1800.0f, 1.0f, 0.008f}}, {{3600.0f, 0.4f, 0.004f}}, {{900.0f, 0.3f, 0.012f}}});
    AddBurst(s, rng, Biquad::HighPass(3000.0f, 0.7f), 0.0012f, 0.5f);
    return Mono(r.name, false, std::move(s));
}

/// A bell-like note: a fundamental with a few inharmonic partials.
void AddBell(Samples& s, Rng& rng, float hz, float at, float amplitude, float decay)
{
    AddModes(s, rng,
             {{{hz, amplitude, decay}}, {{hz * 2.0f, amplitude * 0.35f, decay * 0.6f}},
              {{hz * 2.76f, amplitude * 0.18f, decay * 0.4f}}, {{hz * 5.40f, amplitude * 0.06f, decay * 0.25f}}},
             at);
}

GeneratedClip Purchase(const ClipRecipe& r)
{
    Rng rng(r.seed);
    Samples s(std::size_t(Frames(r.Get("seconds", 0.9f))), 0.0f);
    const float notes[4] = {84.0f, 88.0f, 91.0f, 96.0f};  // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k)
        AddBell(s, rng, MidiHz(notes[k]), 0.075f * float(k), 0.5f, 0.30f);
    AddBurst(s, rng, Biquad::BandPass(6000.0f, 1.0f), 0.03f, 0.25f);
    return Mono(r.name, false, std::move(s));
}

GeneratedClip GeneralEffect(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const int n = Frames(r.Get("seconds", 0.6f));
    Samples s(std::size_t(n), 0.0f);
    // A whoosh: noise through a band-pass that sweeps up and back, swelling and fading. A
    // state-variable filter keeps its state while its centre moves, so the sweep is smooth.
    float low = 0.0f, band = 0.0f;
    const float damping = 0.5f;
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(n);
        float centre = 300.0f + 2700.0f * std::sin(PI * t);
        float f = 2.0f * std::sin(PI * centre / float(RATE));
        float high = rng.Bipolar() - low - damping * band;
        band += f * high;
        low += f * band;
        s[std::size_t(i)] = std::sin(PI * t) * std::sin(PI * t) * band;
    }
    AddBell(s, rng, MidiHz(88.0f), 0.22f, 0.06f, 0.2f);
    return Mono(r.name, false, std::move(s));
}

GeneratedClip Coin(const ClipRecipe& r)
{
    Rng rng(r.seed);
    Samples s(std::size_t(Frames(r.Get("seconds", 0.5f))), 0.0f);
    // Two quick tones a fourth apart, the second ringing on.
    const float first = MidiHz(83.0f), second = MidiHz(88.0f);  // B5, E6
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / float(RATE);
        float a = t < 0.07f ? 1.0f : 0.0f;
        float tone = a * (std::sin(TWO_PI * first * t) + 0.25f * std::sin(3.0f * TWO_PI * first * t));
        float t2 = t - 0.07f;
        if (t2 >= 0.0f)
            tone += Env(t2, 0.14f) * (std::sin(TWO_PI * second * t2) + 0.25f * std::sin(3.0f * TWO_PI * second * t2));
        s[i] = 0.6f * tone;
    }
    Filter(s, Biquad::LowPass(7000.0f, 0.7f));
    return Mono(r.name, false, std::move(s));
}

GeneratedClip Punch(const ClipRecipe& r)
{
    Rng rng(r.seed);
    Samples s(std::size_t(Frames(r.Get("seconds", 0.35f))), 0.0f);
    AddThump(s, 130.0f, 50.0f, 0.07f, 1.0f);
    AddBurst(s, rng, Biquad::LowPass(2000.0f, 0.7f), 0.035f, 0.7f);
    AddBurst(s, rng, Biquad::HighPass(3500.0f, 0.7f), 0.003f, 0.5f);
    return Mono(r.name, false, std::move(s));
}

// One blink period of the indicator relay: tick at 0, tock at 0.4 s; silent ends, so the loop
// is seamless and the rhythm is 75 blinks a minute.
GeneratedClip IndicatorTick(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float period = r.Get("seconds", 0.8f);
    const float tock = 0.5f * period + 0.002f;
    Samples s(std::size_t(Frames(period)), 0.0f);
    AddModes(s, rng, {{{2100.0f, 0.6f, 0.003f}}, {{820.0f, 0.5f, 0.014f}}}, 0.002f);
    AddBurst(s, rng, Biquad::HighPass(2500.0f, 0.7f), 0.0015f, 0.4f, 0.002f);
    AddModes(s, rng, {{{1700.0f, 0.5f, 0.003f}}, {{640.0f, 0.45f, 0.016f}}}, tock);
    AddBurst(s, rng, Biquad::HighPass(2000.0f, 0.7f), 0.0015f, 0.3f, tock);
    FadeEdges(s, 0.001f, 0.01f);
    return Mono(r.name, true, std::move(s));
}

// The starter cranks for 0.9 s, the engine catches, flares and settles to the idle the engine
// loop plays at pitch 0.25 (30 firings a second), fading out by 2 s when that loop comes in.
GeneratedClip EngineStart(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float seconds = r.Get("seconds", 2.0f);
    const int n = Frames(seconds);
    Samples s(std::size_t(n), 0.0f);
    // Starter motor: a buzzing whine, loudest on each compression stroke.
    float starterPhase = 0.0f;
    for (int i = 0; i < Frames(0.95f); ++i)
    {
        float t = float(i) / float(RATE);
        float hz = 190.0f + 30.0f * (1.0f - std::exp(-t / 0.2f));
        starterPhase += TWO_PI * hz / float(RATE);
        float compression = 0.55f + 0.45f * std::sin(TWO_PI * 8.5f * t);
        float buzz = std::sin(starterPhase) + 0.45f * std::sin(2.0f * starterPhase) + 0.25f * std::sin(3.0f * starterPhase);
        float env = std::min(1.0f, t / 0.02f) * (t > 0.85f ? std::max(0.0f, (0.95f - t) / 0.1f) : 1.0f);
        s[std::size_t(i)] += 0.22f * env * compression * buzz;
    }
    // Firing: the rate rises to a flare of 60 Hz and settles at 30 Hz.
    float t = 0.85f;
    const float cylinder[4] = {1.0f, 0.86f, 0.95f, 0.80f};
    int k = 0;
    while (t < seconds)
    {
        float since = t - 0.85f;
        float rate = 30.0f + 30.0f * (since / 0.2f) * std::exp(1.0f - since / 0.2f);
        float level = std::min(1.0f, since / 0.05f) * (t > seconds - 0.4f ? std::max(0.0f, (seconds - t) / 0.4f) : 1.0f);
        float gain = level * cylinder[k % 4] * (1.0f + 0.1f * rng.Bipolar());
        const float stretch = 120.0f / rate;
        const int start = Frames(t);
        const int len = Frames(0.03f * stretch);
        for (int i = 0; i < len && start + i < n; ++i)
            s[std::size_t(start + i)] += 0.9f * gain * EnginePulse(float(i) / float(RATE), stretch, rng.Bipolar());
        t += 1.0f / rate;
        ++k;
    }
    Filter(s, Biquad::LowPass(2800.0f, 0.7f));
    return Mono(r.name, false, std::move(s));
}

// --- Menu music -------------------------------------------------------------------------
// 16 bars at 100 bpm (38.4 s) of C - Am - F - G: a pad and bass from the start, plucked
// arpeggios and a soft beat from bar 5, a melody in bars 9-16 that ends on the dominant and
// leads back to bar 1. Note tails wrap round the loop, so the repeat is seamless.

struct Stereo
{
    Samples left, right;
    void Add(long frame, float v, float pan)  // pan -1 left .. 1 right, equal power
    {
        float a = 0.25f * PI * (pan + 1.0f);
        AddWrapped(left, frame, v * std::cos(a));
        AddWrapped(right, frame, v * std::sin(a));
    }
};

/// Gain that closes a note's last 20 ms, so a note cut off at its end never clicks.
float TailFade(int i, int len)
{
    const int fade = Frames(0.02f);
    return std::min(1.0f, float(len - 1 - i) / float(fade));
}

constexpr int BARS = 16;

void PadNote(Stereo& out, float note, float at, float seconds, float amplitude)
{
    const float hz = MidiHz(note);
    const long start = long(Frames(at));
    const int len = Frames(seconds + 0.8f);
    for (int i = 0; i < len; ++i)
    {
        float t = float(i) / float(RATE);
        float env = std::min(1.0f, t / 0.35f) * (t > seconds ? std::exp(-(t - seconds) / 0.25f) : 1.0f);
        float a = std::sin(TWO_PI * hz * 0.998f * t) + 0.2f * std::sin(TWO_PI * hz * 2.0f * t);
        float b = std::sin(TWO_PI * hz * 1.002f * t + 1.0f) + 0.2f * std::sin(TWO_PI * hz * 2.0f * t + 0.5f);
        env *= TailFade(i, len);
        out.Add(start + i, amplitude * env * a, -0.5f);
        out.Add(start + i, amplitude * env * b, 0.5f);
    }
}

void PluckNote(Stereo& out, float note, float at, float amplitude, float pan, float decay)
{
    const float hz = MidiHz(note);
    const long start = long(Frames(at));
    const int len = Frames(decay * 6.0f);
    for (int i = 0; i < len; ++i)
    {
        float t = float(i) / float(RATE);
        float env = std::min(1.0f, t / 0.004f) * std::exp(-t / decay);
        float bright = std::exp(-t / (decay * 0.3f));
        float v = std::sin(TWO_PI * hz * t) + 0.5f * bright * std::sin(TWO_PI * 2.0f * hz * t) +
                  0.2f * bright * std::sin(TWO_PI * 3.0f * hz * t);
        out.Add(start + i, amplitude * env * TailFade(i, len) * v, pan);
    }
}

void LeadNote(Stereo& out, float note, float at, float seconds, float amplitude)
{
    const float hz = MidiHz(note);
    const long start = long(Frames(at));
    const int len = Frames(seconds + 0.4f);
    float phase = 0.0f;
    for (int i = 0; i < len; ++i)
    {
        float t = float(i) / float(RATE);
        float vibrato = t > 0.2f ? 0.004f * std::sin(TWO_PI * 5.0f * t) : 0.0f;
        phase += TWO_PI * hz * (1.0f + vibrato) / float(RATE);
        float env = std::min(1.0f, t / 0.02f) * (t > seconds * 0.9f ? std::exp(-(t - seconds * 0.9f) / 0.12f) : 1.0f);
        float v = std::sin(phase) + 0.11f * std::sin(3.0f * phase) + 0.04f * std::sin(5.0f * phase);
        out.Add(start + i, amplitude * env * TailFade(i, len) * v, 0.0f);
    }
}

void Kick(Stereo& out, float at, float amplitude)
{
    const long start = long(Frames(at));
    float phase = 0.0f;
    const int len = Frames(0.6f);
    for (int i = 0; i < len; ++i)
    {
        float t = float(i) / float(RATE);
        phase += TWO_PI * (50.0f + 60.0f * std::exp(-t / 0.03f)) / float(RATE);
        out.Add(start + i, amplitude * std::exp(-t / 0.12f) * TailFade(i, len) * std::sin(phase), 0.0f);
    }
}

void Hat(Stereo& out, Rng& rng, float at, float amplitude, float pan)
{
    const long start = long(Frames(at));
    Biquad hp = Biquad::HighPass(7000.0f, 0.7f);
    const int len = Frames(0.12f);
    for (int i = 0; i < len; ++i)
    {
        float t = float(i) / float(RATE);
        out.Add(start + i, amplitude * std::exp(-t / 0.018f) * TailFade(i, len) * hp.Process(rng.Bipolar()), pan);
    }
}

GeneratedClip MenuMusic(const ClipRecipe& r)
{
    Rng rng(r.seed);
    const float beatSeconds = 60.0f / r.Get("bpm", 100.0f);
    const float barSeconds = 4.0f * beatSeconds;
    const int n = Frames(barSeconds * float(BARS));
    Stereo out{Samples(std::size_t(n), 0.0f), Samples(std::size_t(n), 0.0f)};

    // Chords as MIDI notes: C, Am, F, G (root position pads around middle C).
    const float chords[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    const float bass[4] = {48, 45, 41, 43};
    // Arpeggio order over the chord tones, an octave up.
    const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    // Melody, bars 9-16: {bar offset in beats, MIDI note, length in beats}.
    const float melody[][3] = {
        {0, 76, 1}, {1, 79, 1}, {2, 84, 2},              // bar 9  C
        {4, 83, 1}, {5, 81, 1}, {6, 76, 2},              // bar 10 Am
        {8, 77, 1}, {9, 81, 1}, {10, 84, 1}, {11, 81, 1}, // bar 11 F
        {12, 79, 3}, {15, 74, 1},                        // bar 12 G
        {16, 76, 1}, {17, 79, 1}, {18, 88, 1}, {19, 86, 1}, // bar 13 C
        {20, 84, 2}, {22, 81, 2},                        // bar 14 Am
        {24, 81, 1}, {25, 84, 1}, {26, 77, 1}, {27, 81, 1}, // bar 15 F
        {28, 79, 4},                                     // bar 16 G
    };

    for (int bar = 0; bar < BARS; ++bar)
    {
        const int c = bar % 4;
        const float at = barSeconds * float(bar);
        for (float note : chords[c])
            PadNote(out, note, at, barSeconds, 0.05f);
        PluckNote(out, bass[c], at, 0.30f, 0.0f, 0.45f);
        PluckNote(out, bass[c], at + 2.0f * beatSeconds, 0.26f, 0.0f, 0.40f);
        PluckNote(out, bass[c] + 7.0f, at + 3.5f * beatSeconds, 0.16f, 0.0f, 0.25f);
        if (bar >= 4)
        {
            for (int e = 0; e < 8; ++e)
                PluckNote(out, chords[c][arp[e]] + 12.0f, at + 0.5f * beatSeconds * float(e), e % 2 == 0 ? 0.10f : 0.07f,
                          e % 2 == 0 ? -0.45f : 0.45f, 0.35f);
            Kick(out, at, 0.35f);
            Kick(out, at + 2.0f * beatSeconds, 0.30f);
            for (int b = 0; b < 4; ++b)
                Hat(out, rng, at + (float(b) + 0.5f) * beatSeconds, 0.05f, 0.3f);
        }
    }
    for (const auto& m : melody)
        LeadNote(out, m[1], barSeconds * 8.0f + beatSeconds * m[0], beatSeconds * m[2], 0.16f);

    GeneratedClip clip;
    clip.name = r.name;
    clip.channels = 2;
    clip.isLoop = true;
    clip.samples.resize(std::size_t(n) * 2);
    for (int i = 0; i < n; ++i)
    {
        clip.samples[std::size_t(2 * i)] = out.left[std::size_t(i)];
        clip.samples[std::size_t(2 * i + 1)] = out.right[std::size_t(i)];
    }
    RemoveDcLoop(clip.samples, 2);
    Normalise(clip.samples, MUSIC_PEAK);
    return clip;
}

// The parking sensors' beep: a short pure tone with soft edges so a fast train of them never
// clicks. As a loop ("loop" 1) it is the steady tone under the closest gap, whole cycles only.
GeneratedClip SensorTone(const ClipRecipe& r)
{
    const float seconds = r.Get("seconds", 0.07f);
    const bool isLoop = r.Get("loop", 0.0f) > 0.5f;
    Samples s(std::size_t(Frames(seconds)), 0.0f);
    const float hz = isLoop ? LoopHz(r.Get("toneHz", 2300.0f), seconds) : r.Get("toneHz", 2300.0f);
    if (isLoop)
    {
        AddLoopSine(s, hz, 1.0f);
        return Mono(r.name, true, std::move(s));
    }
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::sin(TWO_PI * hz * float(i) / float(RATE));
    FadeEdges(s, 0.006f, 0.012f);
    return Mono(r.name, false, std::move(s));
}

// A car horn: two reed notes a major third apart, rich in odd harmonics, with a quick swell and
// a short release. "hornHz" is the lower note; small cars sound higher, large ones lower.
GeneratedClip Horn(const ClipRecipe& r)
{
    const float seconds = r.Get("seconds", 0.6f);
    const float low = r.Get("hornHz", 420.0f);
    // The lower note leads, so the horn's pitch is the one its size gives.
    const float notes[2] = {low, low * 1.25f};
    const float weights[2] = {1.0f, 0.7f};
    Samples s(std::size_t(Frames(seconds)), 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const float t = float(i) / float(RATE);
        const float swell = std::min(1.0f, t / 0.025f);
        float v = 0.0f;
        for (int n = 0; n < 2; ++n)
            for (int harmonic = 1; harmonic <= 7; harmonic += 2)
                v += weights[n] * std::sin(TWO_PI * notes[n] * float(harmonic) * t) / float(harmonic);
        s[i] = swell * v;
    }
    FadeEdges(s, 0.002f, 0.06f);
    return Mono(r.name, false, std::move(s));
}

using RecipeFunction = GeneratedClip (*)(const ClipRecipe&);
struct RecipeEntry
{
    const char* name;
    RecipeFunction make;
};
const RecipeEntry RECIPES[] = {
    {"engine_loop", EngineLoop},     {"turbo_whistle", TurboWhistle}, {"transmission_whine", TransmissionWhine},
    {"tire_skid", TireSkid},         {"scrape_hard", ScrapeHard},     {"scrape_soft", ScrapeSoft},
    {"scratch", Scratch},            {"impact_hard", ImpactHard},     {"impact_soft", ImpactSoft},
    {"wheel_bump", WheelBump},       {"wind", Wind},                  {"button_click", ButtonClick},
    {"purchase", Purchase},          {"general_effect", GeneralEffect}, {"coin", Coin},
    {"punch", Punch},                {"indicator_tick", IndicatorTick}, {"engine_start", EngineStart},
    {"menu_music", MenuMusic},       {"sensor_tone", SensorTone},     {"horn", Horn},
};

const RecipeEntry* FindRecipe(const std::string& name)
{
    for (const RecipeEntry& e : RECIPES)
        if (name == e.name)
            return &e;
    return nullptr;
}

bool IsPlainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

}  // namespace

float ClipRecipe::Get(const std::string& key, float defaultValue) const
{
    read.insert(key);
    auto it = params.find(key);
    return it == params.end() ? defaultValue : it->second;
}

std::vector<std::string> RecipeNames()
{
    std::vector<std::string> names;
    for (const RecipeEntry& e : RECIPES)
        names.emplace_back(e.name);
    return names;
}

Result<SoundSetRecipe> LoadSoundSetRecipe(const std::filesystem::path& path)
{
    return JsonFieldReader::ReadFile<SoundSetRecipe>(path, [&](const JsonFieldReader& root, SoundSetRecipe& out) {
        out.sourceFile = path.string();
        const JsonFieldReader clips = root.Field("clips");
        clips.List();
        std::set<std::string> names;
        for (std::size_t i = 0; i < clips.size(); ++i)
        {
            const JsonFieldReader clip = clips.Element(i);
            ClipRecipe r;
            if (clip.Field("name").Text(r.name))
            {
                if (!IsPlainName(r.name))
                    clip.FailField("name", "'" + r.name + "' is not made of a-z, 0-9 and _");
                else if (!names.insert(r.name).second)
                    clip.FailField("name", "'" + r.name + "' appears twice");
            }
            if (clip.Field("recipe").Text(r.recipe) && FindRecipe(r.recipe) == nullptr)
            {
                std::string known;
                for (const RecipeEntry& e : RECIPES)
                    known += (known.empty() ? "" : ", ") + std::string(e.name);
                clip.FailField("recipe", "unknown recipe '" + r.recipe + "' (known: " + known + ")");
            }
            clip.Field("seed").Unsigned(r.seed);
            const JsonFieldReader params = clip.OptionalField("params");
            if (params.Object())
                for (const std::string& key : params.FieldNames())
                {
                    // Every parameter is a length, a rate or a frequency: positive and bounded.
                    const float top = key == "seconds" ? 120.0f : 20000.0f;
                    const JsonFieldReader value = params.Field(key);
                    float v = 0.0f;
                    if (value.Number(v, 0.0f, top) && v <= 0.0f)
                        value.Fail("is 0, expected a number above 0");
                    if (!value.ok())
                        return;
                    r.params[key] = v;
                }
            out.clips.push_back(std::move(r));
        }
    });
}

bool SynthesiseSoundSet(const SoundSetRecipe& recipe, std::vector<GeneratedClip>& out, std::string& error)
{
    out.clear();
    for (std::size_t i = 0; i < recipe.clips.size(); ++i)
    {
        const ClipRecipe& r = recipe.clips[i];
        const RecipeEntry* entry = FindRecipe(r.recipe);
        if (entry == nullptr)
        {
            error = recipe.sourceFile + ": clips[" + std::to_string(i) + "].recipe: unknown recipe '" + r.recipe + "'";
            return false;
        }
        r.read.clear();
        out.push_back(entry->make(r));
        for (const auto& [key, value] : r.params)
            if (r.read.count(key) == 0)
            {
                std::string reads;
                for (const std::string& k : r.read)
                    reads += (reads.empty() ? "" : ", ") + k;
                error = recipe.sourceFile + ": clips[" + std::to_string(i) + "].params." + key + ": recipe '" + r.recipe +
                        "' has no such parameter (it reads: " + reads + ")";
                return false;
            }
    }
    return true;
}

}  // namespace kb::soundgen
