/*
 * Records a run as a list of frame-stamped events plus the car's last position and yaw, and
 * compares two such records. Each Observe first raises the frame count, then notes what changed
 * against the values remembered from the call before, so events are numbered from frame 1.
 * Difference is called on the original run's trace with the replay as argument; its wording
 * depends on that order.
 */
#include "RunTrace.h"

#include <cmath>
#include <cstdio>

#include "freedrive/GameManagerFree.h"
#include "parking/GameManagers.h"
#include "platform/core/Transform.h"
#include "tutorial/TutorialGame.h"

namespace kb::solve {

void RunTrace::Note(const std::string& what)
{
    m_events.push_back("frame " + std::to_string(m_frames) + ": " + what);
}

void RunTrace::Observe(const ParkingLevelManager& manager, const Transform& car)
{
    ++m_frames;
    if (manager.currentFinishIndex != m_place)
    {
        // The index has already moved on, so the remembered one names the place: going from 0 to 1
        // notes "place 1 taken".
        Note("place " + std::to_string(m_place + 1) + " taken");
        m_place = manager.currentFinishIndex;
    }
    // Noted on the change only: contact lasting 20 frames makes one event, and a new hit after it
    // ends makes another.
    if (manager.isCarHit && !m_isHit)
        Note("the car hit something");
    m_isHit = manager.isCarHit;
    if (!manager.updateControl && m_isLive)
        Note("the level ended");
    m_isLive = manager.updateControl;
    const TutorialGame* tutorial = TutorialGame::instance();
    const int step = tutorial != nullptr ? tutorial->tutorialIndex : 0;
    if (step != m_tutorialStep)
        Note("tutorial step " + std::to_string(step));
    m_tutorialStep = step;
    m_position = car.position();
    m_yaw = car.eulerAngles().y;
}

void RunTrace::Observe(const GameManagerFree& manager, const Transform& car)
{
    ++m_frames;
    if (manager.isChallengeLive() != m_isChallengeLive)
        Note(manager.isChallengeLive() ? "a challenge started: " + manager.layoutName : "the challenge ended");
    m_isChallengeLive = manager.isChallengeLive();
    if (manager.CurrentCount() != m_count)
        Note("count " + std::to_string(manager.CurrentCount()));
    m_count = manager.CurrentCount();
    if (manager.lastResult != m_result)
        Note("result " + manager.lastResult);
    m_result = manager.lastResult;
    m_position = car.position();
    m_yaw = car.eulerAngles().y;
}

std::string RunTrace::Difference(const RunTrace& replay) const
{
    // Runs to the end of the longer list, so an event that one side lacks is reported against
    // "nothing".
    for (std::size_t i = 0; i < m_events.size() || i < replay.m_events.size(); ++i)
    {
        const std::string expected = i < m_events.size() ? m_events[i] : "nothing";
        const std::string seen = i < replay.m_events.size() ? replay.m_events[i] : "nothing";
        if (expected != seen)
            return "the run saw \"" + expected + "\", the replay \"" + seen + "\"";
    }
    if (m_frames != replay.m_frames)
        return "the run took " + std::to_string(m_frames) + " frames, the replay " + std::to_string(replay.m_frames);
    const Vector3 d = replay.m_position - m_position;
    // The remainder takes the short way round the circle: yaws of 359.995 and 0.003 differ by
    // 0.008 degrees, not 359.992.
    const float yawDifference = std::fabs(std::remainder(replay.m_yaw - m_yaw, 360.0f));
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 0.001f || yawDifference > 0.01f)
    {
        char text[160];
        std::snprintf(text, sizeof text, "the car ended %.4f m and %.3f degrees away from where the run left it",
                      double(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)), double(yawDifference));
        return text;
    }
    return {};
}

}  // namespace kb::solve
