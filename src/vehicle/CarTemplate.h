#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kb::RaveltPhysics {

class RaveltController;

/// One car as authored in assets/cars/<id>.json: dimensions and looks, mass, wheels and
/// suspension, the controller tuning that differs from the defaults, camera distances, the
/// mirror mount and the lamps. CarBuilder turns it into the car's object tree.
struct CarTemplate
{
    /// Parameters of the parametric car body (metres, car-local, origin on the ground under
    /// the middle of the car, z forward).
    struct Body
    {
        float length = 4.2f;        ///< m, bumper to bumper
        float width = 1.75f;        ///< m
        float height = 1.45f;       ///< m, ground to roof
        float clearance = 0.16f;    ///< m, ground to the underside
        float beltHeight = 0.9f;    ///< m, ground to the window line
        float hood = 0.28f;         ///< share of the length ahead of the windscreen
        float cabin = 0.47f;        ///< share of the length under the roof (incl. screens)
        float trunk = 0.25f;        ///< share of the length behind the rear screen
        float bevel = 0.08f;        ///< m, edge rounding
        bool roundRoof = false;     ///< rounded roof line (the classic small car)
        bool openBed = false;       ///< the part behind the cabin is an open load bed (pickup)
        Vector3 color{0.8f, 0.1f, 0.1f};        ///< body colour, linear 0..1
        Vector3 windowColor{0.12f, 0.16f, 0.2f};  ///< glass colour
    };

    struct WheelDesc
    {
        std::string name;          ///< object name of the wheel collider ("FrontLeft"...)
        Vector3 position{0.0f};    ///< car-local wheel collider node position
        bool steer = false;
        bool drive = false;
        bool brake = true;
        bool handbrake = false;
    };

    struct Suspension
    {
        float radius = 0.3f;              ///< m, wheel radius
        float width = 0.2f;               ///< m, tyre width (looks only)
        float mass = 20.0f;               ///< kg per wheel
        float distance = 0.2f;            ///< m of suspension travel
        float spring = 35000.0f;          ///< N/m
        float damper = 4500.0f;           ///< N·s/m
        float targetPosition = 0.5f;      ///< 0..1
    };

    struct Lamp
    {
        Vector3 position{0.0f};  ///< car-local centre
        Vector3 size{0.2f, 0.08f, 0.03f};  ///< m
    };

    std::string id;          ///< "car07"; the file name without extension
    std::string sourceFile;  ///< path it was read from, for messages
    std::string name;        ///< display name
    std::string category;    ///< "city car", "saloon", ... (informational)
    int power = 50;          ///< suggested catalogue rating 0..100
    int handling = 50;       ///< suggested catalogue rating 0..100
    int braking = 50;        ///< suggested catalogue rating 0..100

    Body body;
    float mass = 1200.0f;            ///< kg
    float drag = 0.0f;               ///< rigid body linear damping, 1/s
    float angularDrag = 0.05f;       ///< rigid body angular damping, 1/s
    bool interpolate = true;         ///< drawn between physics steps
    Suspension suspension;
    std::vector<WheelDesc> wheels;
    /// The authored objects are kept whole and applied when a car is built; by pointer, so
    /// that this header needs only json's declaration. Never null: empty when not authored.
    static std::shared_ptr<const nlohmann::json> NoSettings();
    std::shared_ptr<const nlohmann::json> tuning = NoSettings();  ///< controller fields that differ from the defaults
    std::shared_ptr<const nlohmann::json> audio = NoSettings();   ///< sound settings that differ from the defaults (CarEffects)

    float viewDistance = 10.0f;      ///< m
    float viewHeight = 3.5f;         ///< m
    Vector3 mirrorMount{0.0f, 1.2f, 0.4f};  ///< car-local mount of the rear-view camera
    std::vector<Lamp> stopLamps;
    std::vector<Lamp> signalLeft;
    std::vector<Lamp> signalRight;
};

/// Reads and checks a template. The message of a failure names the file and the field.
Result<CarTemplate> ParseCarTemplate(const nlohmann::json& document, const std::string& sourceFile);
/// Reads assets/cars/<id>.json (see AssetDirectory).
Result<CarTemplate> LoadCarTemplate(const std::string& id);
/// Id of the car at a catalogue position: "car00".."car31".
std::string CarTemplateId(int catalogueIndex);
/// Number of car templates in the catalogue.
inline constexpr int CAR_TEMPLATE_COUNT = 32;

/// Writes the tuning fields named in `tuning` into the controller; a field that is unknown
/// or has the wrong type or an out-of-range value fails with its name.
Status ApplyControllerTuning(RaveltController& controller, const nlohmann::json& tuning, const std::string& sourceFile);

}  // namespace kb::RaveltPhysics
