// The recipes of the game's sounds. Each clip is built from oscillators, filtered noise and
// envelopes with its own seed. Loops are made seamless in one of two ways: tonal parts use
// frequencies that fit a whole number of cycles into the loop (and events whose tails wrap
// round it), noise parts are cross-faded from their tail into their head.

#include "SoundSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Synth.h"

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
GeneratedClip EngineLoop()
{
    Rng rng(101);
    const int n = Frames(1.0f);
    Samples s(std::size_t(n), 0.0f);
    const float cylinder[4] = {1.0f, 0.86f, 0.95f, 0.80f};
    const int firings = 120;
    const int pulseFrames = Frames(0.03f);
    for (int k = 0; k < firings; ++k)
    {
        const float gain = cylinder[k % 4] * (1.0f + 0.10f * rng.Bipolar());
        const long start = long(k) * n / firings;
        for (int i = 0; i < pulseFrames; ++i)
            AddWrapped(s, start + i, gain * EnginePulse(float(i) / float(RATE), 1.0f, rng.Bipolar()));
    }
    AddLoopSine(s, 60.0f, 0.10f);
    AddLoopSine(s, 120.0f, 0.14f, 0.5f);
    AddLoopSine(s, 240.0f, 0.08f, 1.1f);
    AddLoopSine(s, 30.0f, 0.05f, 0.3f);
    // Soften the top so pitch 1.5 does not turn harsh; run twice round the loop so the
    // filter's state at the seam is the steady one.
    Biquad lp = Biquad::LowPass(3500.0f, 0.7f);
    Samples twice(s);
    twice.insert(twice.end(), s.begin(), s.end());
    Filter(twice, lp);
    std::copy(twice.begin() + n, twice.end(), s.begin());
    return Mono("engine_loop", true, std::move(s));
}

Samples CrossfadedNoise(Rng& rng, float seconds, float fadeSeconds, const std::function<void(Samples&)>& shape)
{
    const int n = Frames(seconds);
    Samples x = Noise(rng, n + Frames(fadeSeconds));
    shape(x);
    return LoopCrossfade(x, n);
}

GeneratedClip TurboWhistle()
{
    Rng rng(102);
    Samples s = CrossfadedNoise(rng, 1.0f, 0.25f, [](Samples& x) {
        Filter(x, Biquad::BandPass(3200.0f, 1.5f));
        for (float& v : x)
            v *= 0.35f;
    });
    const int n = int(s.size());
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(RATE);
        float am = 0.85f + 0.15f * std::sin(TWO_PI * 3.0f * t);
        s[std::size_t(i)] += am * (0.55f * std::sin(TWO_PI * 2400.0f * t) + 0.10f * std::sin(TWO_PI * 4800.0f * t));
    }
    return Mono("turbo_whistle", true, std::move(s));
}

GeneratedClip TransmissionWhine()
{
    Rng rng(103);
    Samples s = CrossfadedNoise(rng, 1.0f, 0.25f, [](Samples& x) {
        Filter(x, Biquad::BandPass(1400.0f, 2.0f));
        for (float& v : x)
            v *= 0.08f;
    });
    const int n = int(s.size());
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(RATE);
        // Gear-mesh tone with a slight wobble; 7 Hz and 700 Hz both fit the 1 s loop.
        float phase = TWO_PI * 700.0f * t + 0.6f * std::sin(TWO_PI * 7.0f * t);
        s[std::size_t(i)] += 0.50f * std::sin(phase) + 0.22f * std::sin(2.0f * phase + 0.4f) +
                             0.08f * std::sin(3.0f * phase + 1.3f);
    }
    return Mono("transmission_whine", true, std::move(s));
}

GeneratedClip TireSkid()
{
    Rng rng(104);
    const float seconds = 2.0f;
    Samples s = CrossfadedNoise(rng, seconds, 0.3f, [](Samples& x) {
        Filter(x, Biquad::BandPass(2600.0f, 1.2f));
        for (float& v : x)
            v *= 0.30f;
    });
    const int n = int(s.size());
    // A rubber squeal whose pitch wanders; every modulation rate fits the 2 s loop, and so does
    // the integral of the frequency, so the phase lines up at the seam.
    const float f0 = 1100.0f;
    const float mods[3][2] = {{0.5f, 40.0f}, {1.5f, 25.0f}, {3.0f, 12.0f}};  // Hz, depth Hz
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) / float(RATE);
        float phase = TWO_PI * f0 * t;
        for (const auto& m : mods)
            phase += (m[1] / m[0]) * (1.0f - std::cos(TWO_PI * m[0] * t));
        float rough = 0.75f + 0.25f * std::sin(TWO_PI * 31.0f * t);
        s[std::size_t(i)] += rough * (0.50f * std::sin(phase) + 0.18f * std::sin(2.0f * phase) +
                                      0.07f * std::sin(3.0f * phase));
    }
    return Mono("tire_skid", true, std::move(s));
}

GeneratedClip ScrapeHard()
{
    Rng rng(105);
    Samples grain = CrossfadedNoise(rng, 1.5f, 0.3f, [](Samples& x) {
        Filter(x, Biquad::LowPass(12.0f, 0.7f));
    });
    Normalise(grain, 1.0f);
    Samples s = CrossfadedNoise(rng, 1.5f, 0.3f, [](Samples& x) {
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
    return Mono("scrape_hard_loop", true, std::move(s));
}

GeneratedClip ScrapeSoft()
{
    Rng rng(106);
    Samples grain = CrossfadedNoise(rng, 1.5f, 0.3f, [](Samples& x) { Filter(x, Biquad::LowPass(8.0f, 0.7f)); });
    Normalise(grain, 1.0f);
    Samples s = CrossfadedNoise(rng, 1.5f, 0.3f, [](Samples& x) {
        Filter(x, Biquad::BandPass(260.0f, 0.9f));
        Filter(x, Biquad::LowPass(700.0f, 0.7f));
    });
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= 0.5f + 0.5f * std::fabs(grain[i]);
    return Mono("scrape_soft_loop", true, std::move(s));
}

GeneratedClip Wind()
{
    Rng rng(107);
    const float seconds = 4.0f;
    Samples s = CrossfadedNoise(rng, seconds, 0.5f, [](Samples& x) {
        Filter(x, Biquad::BandPass(420.0f, 0.6f));
        Filter(x, Biquad::LowPass(1600.0f, 0.7f));
    });
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / float(RATE);
        // Gusts at 0.5 and 1.25 Hz: both repeat exactly over the 4 s loop.
        s[i] *= 0.65f + 0.22f * std::sin(TWO_PI * 0.5f * t) + 0.13f * std::sin(TWO_PI * 1.25f * t + 1.0f);
    }
    return Mono("wind_loop", true, std::move(s));
}

GeneratedClip Scratch()
{
    Rng rng(108);
    const int n = Frames(0.35f);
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
    return Mono("scratch", false, std::move(s));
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

GeneratedClip ImpactHard()
{
    Rng rng(109);
    Samples s(std::size_t(Frames(0.7f)), 0.0f);
    AddThump(s, 95.0f, 45.0f, 0.11f, 1.0f);
    AddModes(s, rng, {{{420.0f, 0.30f, 0.22f}}, {{1130.0f, 0.22f, 0.16f}}, {{2290.0f, 0.14f, 0.10f}}, {{3170.0f, 0.10f, 0.07f}}});
    AddBurst(s, rng, Biquad::LowPass(4500.0f, 0.7f), 0.025f, 0.8f);
    return Mono("impact_hard", false, std::move(s));
}

GeneratedClip ImpactSoft()
{
    Rng rng(110);
    Samples s(std::size_t(Frames(0.5f)), 0.0f);
    AddThump(s, 75.0f, 40.0f, 0.10f, 1.0f);
    AddModes(s, rng, {{{240.0f, 0.20f, 0.08f}}});
    AddBurst(s, rng, Biquad::LowPass(900.0f, 0.7f), 0.06f, 0.7f);
    return Mono("impact_soft", false, std::move(s));
}

GeneratedClip WheelBump()
{
    Rng rng(111);
    Samples s(std::size_t(Frames(0.3f)), 0.0f);
    AddThump(s, 80.0f, 55.0f, 0.06f, 1.0f);
    AddModes(s, rng, {{{180.0f, 0.25f, 0.05f}}, {{610.0f, 0.10f, 0.03f}}});
    AddBurst(s, rng, Biquad::LowPass(2500.0f, 0.7f), 0.008f, 0.5f);
    return Mono("wheel_bump", false, std::move(s));
}

GeneratedClip ButtonClick()
{
    Rng rng(112);
    Samples s(std::size_t(Frames(0.08f)), 0.0f);
    AddModes(s, rng, {{{1800.0f, 1.0f, 0.008f}}, {{3600.0f, 0.4f, 0.004f}}, {{900.0f, 0.3f, 0.012f}}});
    AddBurst(s, rng, Biquad::HighPass(3000.0f, 0.7f), 0.0012f, 0.5f);
    return Mono("button_click", false, std::move(s));
}

/// A bell-like note: a fundamental with a few inharmonic partials.
void AddBell(Samples& s, Rng& rng, float hz, float at, float amplitude, float decay)
{
    AddModes(s, rng,
             {{{hz, amplitude, decay}}, {{hz * 2.0f, amplitude * 0.35f, decay * 0.6f}},
              {{hz * 2.76f, amplitude * 0.18f, decay * 0.4f}}, {{hz * 5.40f, amplitude * 0.06f, decay * 0.25f}}},
             at);
}

GeneratedClip Purchase()
{
    Rng rng(113);
    Samples s(std::size_t(Frames(0.9f)), 0.0f);
    const float notes[4] = {84.0f, 88.0f, 91.0f, 96.0f};  // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k)
        AddBell(s, rng, MidiHz(notes[k]), 0.075f * float(k), 0.5f, 0.30f);
    AddBurst(s, rng, Biquad::BandPass(6000.0f, 1.0f), 0.03f, 0.25f);
    return Mono("purchase", false, std::move(s));
}

GeneratedClip GeneralEffect()
{
    Rng rng(114);
    const int n = Frames(0.6f);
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
    return Mono("general_effect", false, std::move(s));
}

GeneratedClip Coin()
{
    Rng rng(115);
    Samples s(std::size_t(Frames(0.5f)), 0.0f);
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
    return Mono("coin", false, std::move(s));
}

GeneratedClip Punch()
{
    Rng rng(116);
    Samples s(std::size_t(Frames(0.35f)), 0.0f);
    AddThump(s, 130.0f, 50.0f, 0.07f, 1.0f);
    AddBurst(s, rng, Biquad::LowPass(2000.0f, 0.7f), 0.035f, 0.7f);
    AddBurst(s, rng, Biquad::HighPass(3500.0f, 0.7f), 0.003f, 0.5f);
    return Mono("punch", false, std::move(s));
}

// One blink period of the indicator relay: tick at 0, tock at 0.4 s; silent ends, so the loop
// is seamless and the rhythm is 75 blinks a minute.
GeneratedClip IndicatorTick()
{
    Rng rng(117);
    Samples s(std::size_t(Frames(0.8f)), 0.0f);
    AddModes(s, rng, {{{2100.0f, 0.6f, 0.003f}}, {{820.0f, 0.5f, 0.014f}}}, 0.002f);
    AddBurst(s, rng, Biquad::HighPass(2500.0f, 0.7f), 0.0015f, 0.4f, 0.002f);
    AddModes(s, rng, {{{1700.0f, 0.5f, 0.003f}}, {{640.0f, 0.45f, 0.016f}}}, 0.402f);
    AddBurst(s, rng, Biquad::HighPass(2000.0f, 0.7f), 0.0015f, 0.3f, 0.402f);
    FadeEdges(s, 0.001f, 0.01f);
    return Mono("indicator_tick", true, std::move(s));
}

// The starter cranks for 0.9 s, the engine catches, flares and settles to the idle the engine
// loop plays at pitch 0.25 (30 firings a second), fading out by 2 s when that loop comes in.
GeneratedClip EngineStart()
{
    Rng rng(118);
    const int n = Frames(2.0f);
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
    while (t < 2.0f)
    {
        float since = t - 0.85f;
        float rate = 30.0f + 30.0f * (since / 0.2f) * std::exp(1.0f - since / 0.2f);
        float level = std::min(1.0f, since / 0.05f) * (t > 1.6f ? std::max(0.0f, (2.0f - t) / 0.4f) : 1.0f);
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
    return Mono("engine_start", false, std::move(s));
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

constexpr float BPM = 100.0f;
constexpr float BEAT = 60.0f / BPM;
constexpr float BAR = 4.0f * BEAT;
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

GeneratedClip MenuMusic()
{
    Rng rng(119);
    const int n = Frames(BAR * float(BARS));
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
        const float at = BAR * float(bar);
        for (float note : chords[c])
            PadNote(out, note, at, BAR, 0.05f);
        PluckNote(out, bass[c], at, 0.30f, 0.0f, 0.45f);
        PluckNote(out, bass[c], at + 2.0f * BEAT, 0.26f, 0.0f, 0.40f);
        PluckNote(out, bass[c] + 7.0f, at + 3.5f * BEAT, 0.16f, 0.0f, 0.25f);
        if (bar >= 4)
        {
            for (int e = 0; e < 8; ++e)
                PluckNote(out, chords[c][arp[e]] + 12.0f, at + 0.5f * BEAT * float(e), e % 2 == 0 ? 0.10f : 0.07f,
                          e % 2 == 0 ? -0.45f : 0.45f, 0.35f);
            Kick(out, at, 0.35f);
            Kick(out, at + 2.0f * BEAT, 0.30f);
            for (int b = 0; b < 4; ++b)
                Hat(out, rng, at + (float(b) + 0.5f) * BEAT, 0.05f, 0.3f);
        }
    }
    for (const auto& m : melody)
        LeadNote(out, m[1], BAR * 8.0f + BEAT * m[0], BEAT * m[2], 0.16f);

    GeneratedClip clip;
    clip.name = "menu_music";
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

using Recipe = GeneratedClip (*)();
const Recipe RECIPES[] = {
    EngineLoop, TurboWhistle, TransmissionWhine, TireSkid, ScrapeHard, ScrapeSoft, Scratch,
    ImpactHard, ImpactSoft, WheelBump, Wind, ButtonClick, Purchase, GeneralEffect,
    Coin, Punch, IndicatorTick, EngineStart, MenuMusic,
};

}  // namespace

std::vector<GeneratedClip> SynthesiseSoundSet()
{
    std::vector<GeneratedClip> clips;
    for (Recipe r : RECIPES)
        clips.push_back(r());
    return clips;
}

std::vector<std::string> SoundSetNames()
{
    return {"engine_loop", "turbo_whistle", "transmission_whine", "tire_skid", "scrape_hard_loop",
            "scrape_soft_loop", "scratch", "impact_hard", "impact_soft", "wheel_bump", "wind_loop",
            "button_click", "purchase", "general_effect", "coin", "punch", "indicator_tick",
            "engine_start", "menu_music"};
}

}  // namespace kb::soundgen
