#pragma once

namespace kb::RaveltPhysics {
class RaveltStandardInput;
}

namespace kb {

/// The direct driving handlers of the level HUDs (parking and free drive): buttons bound to
/// them write the car's input record at once, without a ramp. A HUD holds one of these, sets
/// `vehicleInput` when it starts and forwards its bindable handlers. While a control panel is
/// active it rewrites all five fields every frame, so these writes last until its next frame.
class HudDriveControls
{
public:
    RaveltPhysics::RaveltStandardInput* vehicleInput = nullptr;  ///< the car's input record; may be null
    int gear = 0;  ///< the HUD's own gear: 0 = D, 1 = R, 2 = P; 0 when the HUD starts

    /// D: gas = 1; R: gasBack = 1; P: nothing.
    void Gas();
    /// gas = gasBack = 0.
    void GasOff();
    /// brake = 1 and the car's brake lamp on.
    void Brake();
    /// brake = 0 and the brake lamp off.
    void BrakeOff();
    void Handbrake();
    void HandbrakeOff();
    void Gear_P() { gear = 2; }
    void Gear_R() { gear = 1; }
    void Gear_D() { gear = 0; }
    /// Hold flags of the arrow wheel graphic (ArrowControl).
    void ArrowRight();
    void ArrowRightOff();
    void ArrowLeft();
    void ArrowLeftOff();
    /// Centres the wheel graphic and zeroes gas, gasBack, handbrake and brake; steer is kept.
    void ResetCarInput();
};

}  // namespace kb
