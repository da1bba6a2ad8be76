#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Scene;
class Rigidbody;

namespace RaveltPhysics {
class RaveltController;
class RaveltStandardInput;
}  // namespace RaveltPhysics

/// Where things are on the test track (metres, world space), for tests and scripts.
namespace TestTrack {
inline const Vector3 START{0.0f, 0.1f, 0.0f};          ///< car start on the long straight, facing +z
inline constexpr float STRAIGHT_LENGTH = 2400.0f;       ///< m of flat asphalt ahead of the start
inline constexpr float SLOPE_GRADE = 0.10f;             ///< rise per metre of the slope
inline const Vector3 SLOPE_FOOT{-40.0f, 0.0f, 20.0f};   ///< lower end of the slope, rising along +z
inline constexpr float SLOPE_LENGTH = 60.0f;            ///< m along the slope
inline const Vector3 WALL_CENTRE{30.0f, 1.5f, 60.0f};   ///< concrete wall across the lane x = 30, face at z = 59.5
inline const Vector3 SOFT_WALL_CENTRE{50.0f, 1.0f, 60.0f};  ///< hay-bale wall, face at z = 59
inline const Vector3 PLATFORM_START{-80.0f, 0.15f, 20.0f};  ///< moving platform centre at t = 0
inline constexpr float PLATFORM_TRAVEL = 12.0f;         ///< m each way along +z
inline constexpr float PLATFORM_SPEED = 1.5f;           ///< m/s
inline const Vector3 LOW_GRIP_CENTRE{80.0f, 0.0f, 100.0f};  ///< wet patch (grip 0.5), 40 x 80 m
inline const Vector3 KERB_START{12.0f, 0.0f, 10.0f};    ///< kerb line along +z
inline constexpr float GRAVEL_X0 = 130.0f;              ///< gravel strip x 130..150, z -100..400 (brown dust, no marks)
inline constexpr float GRAVEL_X1 = 150.0f;              ///< grass verge x 150..160 beyond it (soft)
inline constexpr float VERGE_X1 = 160.0f;
inline const char* const DEFAULT_CAR = "car17";        ///< the stock-tuned car
}  // namespace TestTrack

/// Drives the car's input record from held keys until the control panel exists:
/// W gas, S reverse pedal, Space brake, A/D steer -1/+1, H handbrake.
class TestTrackKeyDriver : public Component
{
public:
    RaveltPhysics::RaveltStandardInput* input = nullptr;  ///< record written each frame
    bool enabledKeys = true;  ///< false: leave the record to the caller (tests)

protected:
    void Update() override;
};

/// Moves a kinematic body back and forth along +z (the moving platform).
class PlatformMover : public Component
{
public:
    Vector3 origin{0.0f};
    float travel = 12.0f;  ///< m each way
    float speed = 1.5f;    ///< m/s

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    Rigidbody* m_body = nullptr;
    float m_time = 0.0f;
};

/// Keeps the camera behind and above the car at the car's view distances.
class TestTrackFollowCamera : public Component
{
public:
    RaveltPhysics::RaveltController* target = nullptr;

protected:
    void LateUpdate() override;
};

/// Reports the car it sits on as the state snapshot's "car" section while it exists.
class TestTrackCarReport : public Component
{
protected:
    void Awake() override;
    void OnDestroy() override;
};

/// "TestTrack": flat asphalt, a 10 % slope, kerbs, a concrete and a soft wall, a moving
/// platform, a low-grip patch, a gravel strip and a grass verge, with the stock car at the
/// start driven from the keyboard. Asphalt and concrete take skid marks and smoke.
void BuildTestTrackScene(Scene& scene);
/// The same track with the named car template at the start.
void BuildTestTrackSceneWithCar(Scene& scene, const std::string& carId);

}  // namespace kb
