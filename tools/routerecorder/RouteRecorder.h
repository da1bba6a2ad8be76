#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "RoutePlan.h"
#include "platform/core/Math.h"

namespace kb {
class ControlButtons;
class ParkingLevelManager;
namespace RaveltPhysics {
class RaveltController;
}
namespace test {
class HeadlessGame;
}
}  // namespace kb

namespace kb::routes {

/// A rectangle on the ground (x, z) by its four corners.
struct Footprint
{
    Vector2 corner[4];
};

/// Drives the car of a booted parking level (the level `manager` runs) along a plan by pressing the on-screen controls,
/// and writes every press as an input script line. The car is steered by pure pursuit on its
/// rear axle (forward and in reverse) and its speed held with the ramped pedals; it watches the
/// smallest gap the car keeps to any obstacle.
class RouteRecorder
{
public:
    RouteRecorder(test::HeadlessGame& game, ParkingLevelManager& manager);

    /// Drives all legs; false (with the reason printed) when a leg cannot be finished.
    bool Drive(const std::vector<Leg>& legs);

    /// The input script so far: "<seconds> press|release <control>" and gear selector drags.
    std::string Script() const { return m_script.str(); }
    float narrowestGap() const { return m_narrowest; }  ///< metres, -1 after an overlap
    const std::string& narrowestTo() const { return m_narrowestTo; }

private:
    enum Control { GAS, BRAKE, LEFT, RIGHT };

    double Now() const;
    void Hold(Control control, bool isHeld);
    void Write(const std::string& action);
    /// Steps a frame and watches the gap to every obstacle; false once the car is hit.
    bool StepFrame();
    bool Shift(int gear);
    bool Follow(const Leg& leg);
    bool Stop();
    /// Selects P and waits for the place to be taken; false when the selector did not get there.
    bool ShiftToP(bool& isTaken);
    bool Park();
    bool SelectPAndSeeItRefused();

    test::HeadlessGame& m_game;
    ParkingLevelManager* m_manager = nullptr;
    RaveltPhysics::RaveltController* m_car = nullptr;
    ControlButtons* m_panel = nullptr;
    float m_rearAxle = 0.0f;  // z of the rear wheels in the car's frame
    float m_wheelBase = 0.0f;
    Vector2 m_half{0.0f};     // half width, half length
    std::vector<Footprint> m_obstacles;
    std::vector<std::string> m_obstacleNames;
    bool m_held[4] = {};
    std::ostringstream m_script;
    float m_narrowest = 1e9f;
    std::string m_narrowestTo;
};

}  // namespace kb::routes
