/*
 * Turns HUD button presses and releases into full-on or zero values in the car's input record, and
 * into flags for the arrow graphic. Each press has a matching release handler that must be called
 * to end it.
 */
#include "controls/HudDriveControls.h"

#include "controls/ArrowControl.h"
#include "controls/Steering.h"
#include "platform/core/GameObject.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltVisual.h"

namespace kb {
namespace {
void SetBrakeLamp(bool lit)
{
    // The lamp is optional: with no visual or no stop object nothing happens.
    if (RaveltPhysics::RaveltVisual* visual = RaveltPhysics::RaveltVisual::instance())
        if (visual->stopObject != nullptr)
            visual->stopObject->SetActive(lit);
}
}  // namespace

void HudDriveControls::Gas()
{
    if (vehicleInput == nullptr)
        return;
    // The gear is read only at the press; changing it while the pedal is held does not move the
    // value to the other field.
    if (gear == 0)
        vehicleInput->gas = 1.0f;
    else if (gear == 1)
        vehicleInput->gasBack = 1.0f;
}

void HudDriveControls::GasOff()
{
    if (vehicleInput == nullptr)
        return;
    // Clears both fields, so a gear change during the press leaves neither one stuck.
    vehicleInput->gas = 0.0f;
    vehicleInput->gasBack = 0.0f;
}

void HudDriveControls::Brake()
{
    if (vehicleInput != nullptr)
        vehicleInput->brake = 1.0f;
    SetBrakeLamp(true);
}

void HudDriveControls::BrakeOff()
{
    if (vehicleInput != nullptr)
        vehicleInput->brake = 0.0f;
    SetBrakeLamp(false);
}

void HudDriveControls::Handbrake()
{
    if (vehicleInput != nullptr)
        vehicleInput->handbrake = 1.0f;
}

void HudDriveControls::HandbrakeOff()
{
    if (vehicleInput != nullptr)
        vehicleInput->handbrake = 0.0f;
}

void HudDriveControls::ArrowRight() { ArrowControl::right() = true; }

void HudDriveControls::ArrowRightOff()
{
    ArrowControl::right() = false;
    ArrowControl::right2() = true;
}

void HudDriveControls::ArrowLeft() { ArrowControl::left() = true; }

void HudDriveControls::ArrowLeftOff()
{
    ArrowControl::left() = false;
    ArrowControl::left2() = true;
}

void HudDriveControls::ResetCarInput()
{
    // Comes before the null check, so the wheel is centred even without an input record.
    Steering::wheelAngle() = 0.0f;
    if (vehicleInput == nullptr)
        return;
    vehicleInput->gas = 0.0f;
    vehicleInput->gasBack = 0.0f;
    vehicleInput->handbrake = 0.0f;
    vehicleInput->brake = 0.0f;
}

}  // namespace kb
