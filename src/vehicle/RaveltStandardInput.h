#pragma once

#include "platform/core/Component.h"

namespace kb::RaveltPhysics {

class RaveltController;

/// The car's input record: the control panel and level scripts write the five commands, and
/// every physics step they become the controller's four inputs (driving, reversing, braking).
class RaveltStandardInput : public Component
{
public:
    RaveltController* target = nullptr;       ///< car driven; the controller on this object by default
    bool continuousForwardAndReverse = true;  ///< one pedal drives the selected way and brakes when rolling the other way
    float gas = 0.0f;        ///< forward pedal, 0..1
    float gasBack = 0.0f;    ///< reverse pedal, 0..1
    float steer = 0.0f;      ///< -1 left .. +1 right
    float handbrake = 0.0f;  ///< 0..1
    float brake = 0.0f;      ///< brake pedal, 0..1

    /// The controller's throttle and brake for the given commands.
    struct Pedals
    {
        float throttleInput = 0.0f;
        float brakeInput = 0.0f;
    };
    /// Decides between driving, reversing and braking. `controlHeld`: either Control key is
    /// down (only read without continuousForwardAndReverse).
    static Pedals DecidePedals(bool continuous, float gas, float gasBack, float brake, float carSpeed,
                               bool controlHeld);

protected:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace kb::RaveltPhysics
