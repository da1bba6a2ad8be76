#pragma once

namespace kb {

/// The five commands the control panel writes into the car's input record in one frame.
struct PanelInputs
{
    float gas = 0.0f;
    float gasBack = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;

    /// The composition of one frame: the gas control goes to `gas` in D (gear 0), to `gasBack`
    /// in R (gear 1) and nowhere in P or any other code; steer is the unclamped sum of the
    /// arrow, wheel and tilt terms; handbrake has no control on the panel.
    static PanelInputs Compose(int gear, float gasControl, float brakeControl, float leftControl, float rightControl,
                               float steeringWheel, float gyro, float handbrake = 0.0f)
    {
        PanelInputs out;
        out.gas = gear == 0 ? gasControl : 0.0f;
        out.gasBack = gear == 1 ? gasControl : 0.0f;
        out.brake = brakeControl;
        out.steer = rightControl - leftControl + steeringWheel + gyro;
        out.handbrake = handbrake;
        return out;
    }
};

}  // namespace kb
