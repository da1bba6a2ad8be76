#pragma once

#include <array>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace kb {

class AudioClip;
class AudioSource;
class Rigidbody;
class Image;
class UiBuilder;

namespace RaveltPhysics {
class RaveltController;
}

/// Front and rear parking sensors: after the car has moved, SWEEPS_PER_END short sphere sweeps
/// side by side from a bumper face (each end every other frame) measure the gap to whatever is ahead and behind (triggers
/// and the car itself are never seen). Three bars per end light green, amber or red once an
/// obstacle is within RANGE, and a beep in the direction of travel (the gear) repeats faster
/// as the gap shrinks and holds a steady tone under CONTINUOUS_BELOW. Switched off in the
/// settings, the component is disabled and costs nothing.
class ParkingSensors : public Component
{
public:
    /// How close the nearest obstacle at one end is.
    enum class Zone { Clear = 0, Green = 1, Amber = 2, Red = 3 };

    static constexpr float RANGE = 1.5f;              ///< m, readings beyond are Clear
    static constexpr float AMBER_BELOW = 0.9f;        ///< m
    static constexpr float RED_BELOW = 0.5f;          ///< m
    static constexpr float CONTINUOUS_BELOW = 0.3f;   ///< m, the beep becomes a steady tone
    static constexpr float SLOWEST_BEEP = 0.7f;       ///< s between beeps at RANGE
    static constexpr float FASTEST_BEEP = 0.12f;      ///< s between beeps at CONTINUOUS_BELOW
    static constexpr int SWEEPS_PER_END = 3;          ///< spheres across the car's width
    static constexpr float NO_READING = std::numeric_limits<float>::infinity();

    /// The zone of a gap in metres (NO_READING and anything beyond RANGE: Clear).
    static Zone ZoneFor(float gap);
    /// Seconds between beeps for a gap: 0 = continuous tone, NO_READING = silent.
    static float BeepInterval(float gap);
    /// Whether the sensors are switched on in the stored settings (on by default).
    static bool IsSwitchedOn();

    /// Builds the HUD bars under `canvas` ("parkingSensors") with this component on them.
    static ParkingSensors& Build(UiBuilder canvas);

    RaveltPhysics::RaveltController* car = nullptr;  ///< the car measured; found at start
    int layerMask = Physics::DEFAULT_RAYCAST_LAYERS;  ///< layers the sensors see

    float frontGap = NO_READING;  ///< m from the front bumper to the nearest obstacle within RANGE
    float rearGap = NO_READING;   ///< m from the rear bumper
    bool isToneOn = false;        ///< the steady tone plays
    bool isDisplayShown = false;  ///< bars and outline drawn: something is within range
    int beepCount = 0;            ///< beeps played since start (the state report shows it)

    /// Measures both ends now.
    void Measure();
    /// Measures one end, the other one than last time: the frame's update, after the car moved,
    /// so each end is read every other frame (a car parking at 2 m/s moves 7 cm between reads)
    /// at half the cost.
    void MeasureNextEnd();
    /// The gap the beep follows: the rear in reverse, none in park, the front otherwise.
    float GapInTravelDirection() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    float SweepEnd(bool front) const;
    void ShowBars(const std::array<Image*, 3>& bars, float gap, bool isShown);
    void UpdateBeep(float dt);

    std::array<Image*, 3> m_frontBars{};
    std::array<Image*, 3> m_rearBars{};
    Image* m_outline = nullptr;
    AudioSource* m_beepSource = nullptr;
    AudioSource* m_toneSource = nullptr;
    AudioClip* m_beepClip = nullptr;
    float m_sinceBeep = 0.0f;
    bool m_isFrontNext = true;
    float m_halfLength = 0.0f;   ///< m, car origin to bumper face
    float m_halfWidth = 0.0f;    ///< m
    float m_sweepHeight = 0.0f;  ///< m above the car's origin
    float m_bodyCentreZ = 0.0f;  ///< m, the body box's centre along the car
    /// The car's own body, left out of the sweeps: each starts inside it, and testing a shape
    /// a sweep starts in is the costliest case of the physics' sweep test.
    const Rigidbody* m_carBody = nullptr;
};

}  // namespace kb
