#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "SoakPlan.h"

namespace kb::test {
class HeadlessGame;
}

namespace kb::monkey {

/// What a soak is asked to do.
struct MonkeyOptions
{
    std::uint64_t seed = 1;
    double gameSeconds = 60.0;     ///< simulated time of the whole run (frames x frame step)
    double sceneSeconds = 30.0;    ///< time in each scene of the list before the next is loaded
    double memorySampleSeconds = 60.0;  ///< game time between two memory samples
    std::vector<SoakScene> scenes;
};

/// One memory sample.
struct MemorySample
{
    double gameSeconds = 0.0;
    double rssMb = 0.0;      ///< resident now
    double peakRssMb = 0.0;  ///< highest resident so far
};

/// What a soak found.
struct MonkeyReport
{
    long long actions = 0;
    long long frames = 0;
    long long missedControls = 0;  ///< actions on a control that was gone by the time it ran
    int sceneLoads = 0;
    int scenesLeftByTaps = 0;   ///< scene changes the actions caused (a Menu or Restart button)
    double fastestCar = 0.0;    ///< highest car speed seen, m/s: the pedals reached a car
    std::vector<std::string> problems;  ///< NaN car states and the like; empty when clean
    std::vector<MemorySample> memory;
};

/// Random taps, presses, drags and keys on the named on-screen controls of the scene in front
/// of it, for a seed and a length of game time, visiting the scenes of the list in turn (and
/// following wherever its taps lead). Checks after every action that the car's state holds no
/// NaN or infinity, and samples the process's resident memory.
class MonkeyRun
{
public:
    MonkeyRun(test::HeadlessGame& game, MonkeyOptions options);

    MonkeyReport Run();

private:
    /// Names of the controls a finger could reach now: active objects with a pointer handler
    /// on the canvas.
    std::vector<std::string> Controls() const;
    void LoadScene(const SoakScene& scene);
    void OneAction(const std::vector<std::string>& controls);
    void Step(int frames);
    void CheckCarState();
    void SampleMemory();

    test::HeadlessGame& m_game;
    MonkeyOptions m_options;
    std::mt19937_64 m_random;
    MonkeyReport m_report;
    double m_gameSeconds = 0.0;
    double m_nextMemorySample = 0.0;
    const void* m_scene = nullptr;  // the scene the last frame ran, to tell changes apart
    float m_frameDt = 1.0f / 60.0f;
};

}  // namespace kb::monkey
