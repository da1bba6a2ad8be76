#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kb {
class GameManagerFree;
class ParkingLevelManager;
class Transform;
}  // namespace kb

namespace kb::solve {

/// What a run of a level did, frame by frame, as far as the level can tell: the frames in which
/// a place was taken, the car was hit, a tutorial step opened and the level ended, and where
/// the car stood last. Two
/// runs that pressed the same controls in the same frames leave the same trace.
class RunTrace
{
public:
    /// Called once a frame after the frame ran.
    void Observe(const ParkingLevelManager& manager, const Transform& car);
    /// The same in free drive: a challenge started, each checkpoint or barrel counted, its end.
    void Observe(const GameManagerFree& manager, const Transform& car);
    /// An event of the caller's own (a course's step), in the frame it is seen in.
    void Note(const std::string& what);

    const std::vector<std::string>& events() const { return m_events; }
    int frames() const { return m_frames; }
    Vector3 carPosition() const { return m_position; }
    float carYaw() const { return m_yaw; }

    /// Empty when `replay` did as this trace did (same events in the same frames, the car in
    /// the same place to a millimetre); otherwise the first difference.
    std::string Difference(const RunTrace& replay) const;

private:
    std::vector<std::string> m_events;
    int m_frames = 0;
    int m_place = 0;
    bool m_isHit = false;
    bool m_isLive = true;
    int m_tutorialStep = 0;
    bool m_isChallengeLive = false;
    int m_count = 0;
    std::string m_result = "none";
    Vector3 m_position{0.0f};
    float m_yaw = 0.0f;
};

}  // namespace kb::solve
