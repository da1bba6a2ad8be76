/*
 * Each physics step turns the stored commands into the controller's inputs: DecidePedals picks
 * throttle and brake, while steer and handbrake pass through unchanged. Commands keep their value
 * between steps, so a held pedal needs no refresh, but Start zeroes whatever was written before it
 * ran.
 */
#include "vehicle/RaveltStandardInput.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {
constexpr float PEDAL_THRESHOLD = 0.1f;
constexpr float ROLLING_BACK_SPEED = -0.1f;  // m/s
}  // namespace

RaveltStandardInput::Pedals RaveltStandardInput::DecidePedals(bool continuous, float gas, float gasBack, float brake,
                                                              float carSpeed, bool controlHeld)
{
    if (!continuous)
    {
        // Control turns gasBack from brake into reverse throttle and drops gas: gasBack 0.6 gives
        // throttle -0.6, without Control brake 0.6. The brake command is not read in this mode.
        if (controlHeld)
            return {-gasBack, 0.0f};
        return {gas, gasBack};
    }
    // Tested first, so reverse wins over gas and brake at whatever speed.
    if (gasBack > PEDAL_THRESHOLD)
        return {-gasBack, 0.0f};
    // The forward pedal first brakes a car still rolling backwards, then drives it.
    if (gas > PEDAL_THRESHOLD && carSpeed < ROLLING_BACK_SPEED)
        return {0.0f, gas};
    if (gas > PEDAL_THRESHOLD)
        return {gas, 0.0f};
    return {0.0f, brake};
}

void RaveltStandardInput::OnEnable()
{
    if (target == nullptr)
        target = GetComponent<RaveltController>();
}

void RaveltStandardInput::Start()
{
    gas = 0.0f;
    gasBack = 0.0f;
    steer = 0.0f;
    handbrake = 0.0f;
    brake = 0.0f;
}

void RaveltStandardInput::FixedUpdate()
{
    if (target == nullptr)
        return;
    const bool controlHeld =
        !continuousForwardAndReverse && (Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl));
    const Pedals pedals =
        DecidePedals(continuousForwardAndReverse, gas, gasBack, brake, target->speed(), controlHeld);
    target->steerInput = steer;
    target->throttleInput = pedals.throttleInput;
    target->brakeInput = pedals.brakeInput;
    target->handbrakeInput = handbrake;
}

}  // namespace kb::RaveltPhysics
