/*
 * Loads the sensitivities and the dead zone at start, then rewrites the car's steering value in
 * place on each update. The component disables itself when the loaded values would change nothing.
 * Its state section is registered in Awake, before that decision, so the settings are reported
 * either way.
 */
#include "controls/SteeringComfort.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "controls/ControlButtons.h"
#include "controls/LeftHandedLayout.h"
#include "controls/ResponsivePedals.h"
#include "data/SettingsKeys.h"
#include "platform/core/Math.h"
#include "platform/core/StateReport.h"
#include "platform/storage/StoredSettings.h"
#include "vehicle/RaveltStandardInput.h"

namespace kb {
namespace {
// A NaN compares false with both limits and could pass through a clamp, so non-finite stored
// values are replaced before clamping.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }
}  // namespace

void SteeringComfort::ReadSettings()
{
    using K = SettingsKeys;
    wheelSensitivity = Mathf::Clamp(Finite(StoredSettings::GetFloat(K::WHEEL_SENSITIVITY, K::SENSITIVITY_DEFAULT), 1.0f),
                                    MIN_SENSITIVITY, MAX_SENSITIVITY);
    tiltSensitivity = Mathf::Clamp(Finite(StoredSettings::GetFloat(K::TILT_SENSITIVITY, K::SENSITIVITY_DEFAULT), 1.0f),
                                   MIN_SENSITIVITY, MAX_SENSITIVITY);
    tiltDeadZone = Mathf::Clamp(Finite(StoredSettings::GetFloat(K::TILT_DEAD_ZONE, K::TILT_DEAD_ZONE_DEFAULT), 0.0f),
                                0.0f, MAX_DEAD_ZONE);
}

float SteeringComfort::Apply(int scheme, float steer) const
{
    if (scheme == ControlButtons::SCHEME_STEERING)
        return steer * wheelSensitivity;
    if (scheme != ControlButtons::SCHEME_TILT)
        return steer;
    // With a dead zone of 0.2 and sensitivity 1.5, a steer of -0.6 leaves 0.4 beyond the zone,
    // rescales to 0.5, gets its sign back and ends at -0.75. MAX_DEAD_ZONE keeps the divisor at
    // 0.7 or more.
    const float beyond = std::fmax(0.0f, std::fabs(steer) - tiltDeadZone);
    // Rescaled so a full 1 g tilt still reaches full travel past the dead zone.
    return std::copysign(beyond / (1.0f - tiltDeadZone), steer) * tiltSensitivity;
}

void SteeringComfort::Awake()
{
    // The driving comfort settings in one section, whichever of their components are active.
    StateReport::AddSection(this, "comfort", [this](nlohmann::json& out) {
        out["wheelSensitivity"] = wheelSensitivity;
        out["tiltSensitivity"] = tiltSensitivity;
        out["tiltDeadZone"] = tiltDeadZone;
        out["steeringAdjusted"] = enabled();
        // Read from the store at report time, so it can differ from what the pedals component took
        // at its own start.
        out["responsivePedals"] = ResponsivePedals::IsSwitchedOn();
        const LeftHandedLayout* layout = GetComponent<LeftHandedLayout>();
        out["leftHanded"] = layout != nullptr && layout->isApplied;
    });
}

// The section's callback captures this object, so it must not outlive it.
void SteeringComfort::OnDestroy() { StateReport::RemoveSections(this); }

void SteeringComfort::Start()
{
    if (panel == nullptr)
        panel = GetComponent<ControlButtons>();
    ReadSettings();
    // The defaults change nothing: no work per frame then.
    SetEnabled(wheelSensitivity != 1.0f || tiltSensitivity != 1.0f || tiltDeadZone != 0.0f);
}

void SteeringComfort::Update()
{
    if (panel == nullptr || panel->vehicleInput == nullptr)
        return;
    // Reads and writes the same field, so it needs a fresh value from the panel each time; a
    // second pass would scale the steering again.
    panel->vehicleInput->steer = Apply(panel->scheme(), panel->vehicleInput->steer);
}

}  // namespace kb
