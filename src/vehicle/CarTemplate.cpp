/*
 * Turns a car's JSON into a CarTemplate and writes authored controller settings into a
 * RaveltController. ParseCarTemplate and LoadCarTemplate both run ReadTemplate, which walks the
 * document section by section; failures collect in the JsonFieldReader, and the result is judged
 * once at the end. The "controller" and "audio" objects are tried on throwaway objects and stored
 * as JSON, to be applied when a car is built. ApplyControllerTuning and the trial run share
 * ApplyTuning and its table, so both accept the same keys and ranges.
 */
#include "vehicle/CarTemplate.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFieldReader.h"
#include "platform/storage/AssetDirectory.h"
#include "vehicle/CarEffects.h"
#include "vehicle/RaveltAudio.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

using nlohmann::json;

/// "#rrggbb" into linear 0..1 components.
bool ReadColor(const JsonFieldReader& field, Vector3& out)
{
    std::string text;
    if (!field.Text(text))
        return false;
    unsigned r = 0, g = 0, b = 0;
    // The length test is needed beside sscanf, which would also find three numbers in "#fffff" or
    // "#ffffff00".
    if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) != 3)
        return field.Fail("is \"" + text + "\", expected a colour \"#rrggbb\"");
    // Each byte is only scaled, so "#ff8000" becomes (1, 0.502, 0). On a failure above, `out`
    // keeps its old value.
    out = Vector3(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
    return true;
}

// Appends one lamp per list element in file order. An empty list is an error, and a lamp without
// "size" keeps the default size of CarTemplate::Lamp.
void ReadLamps(const JsonFieldReader& list, std::vector<CarTemplate::Lamp>& out)
{
    list.NonEmptyList();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        CarTemplate::Lamp lamp;
        const JsonFieldReader element = list.Element(i);
        element.Field("position").Vector(lamp.position, -10.0f, 10.0f);
        element.OptionalField("size").Vector(lamp.size, 0.001f, 3.0f);
        out.push_back(lamp);
    }
}

// --- Controller tuning fields, by name -------------------------------------------------------------

struct TuningField
{
    // The JSON key, matched letter for letter. For rows made by the macros it is the member's own
    // name, so renaming that controller member also changes the file format.
    const char* name;
    // Picks the case in ApplyTuning. Only Float and Bool rows go through a member pointer; the
    // other types name their controller member in the case itself.
    enum class Type { Float, Bool, BrakeMode, CenterOfMassMode, UpdateRate, PositionMode } type;
    // Set in Float rows and null in the others, so it may be followed only after checking `type`.
    float RaveltController::* floatField;
    bool RaveltController::* boolField;
    // Limits handed to the reader for Float rows; the other rows hold zeros that are not read.
    float min;
    float max;
};

// Bound for fields without a tighter limit of their own; they still pass through the same range
// check.
constexpr float BIG = 1e9f;

// One argument gives both key and member, so the two cannot drift apart: KB_FLOAT(antiRoll, 0.0f,
// 1.0f) becomes {"antiRoll", Float, &RaveltController::antiRoll, nullptr, 0, 1}.
#define KB_FLOAT(field, lo, hi) {#field, TuningField::Type::Float, &RaveltController::field, nullptr, lo, hi}
#define KB_BOOL(field) {#field, TuningField::Type::Bool, nullptr, &RaveltController::field, 0.0f, 0.0f}

// The full set of keys a "controller" object may use; a controller member without a row here
// cannot be authored. A new enum setting needs a row, a Type value and a case in ApplyTuning.
const TuningField TUNING_FIELDS[] = {
    {"centerOfMassMode", TuningField::Type::CenterOfMassMode, nullptr, nullptr, 0, 0},
    KB_FLOAT(centerOfMassPosition, -BIG, BIG),
    KB_FLOAT(centerOfMassHeightOffset, -10.0f, 10.0f),
    KB_FLOAT(maxSpeedForward, 0.0f, 200.0f),
    KB_FLOAT(maxSpeedReverse, 0.0f, 200.0f),
    KB_FLOAT(tireFriction, 0.0f, 10.0f),
    KB_FLOAT(rollingResistance, 0.0f, 1.0f),
    KB_FLOAT(antiRoll, 0.0f, 1.0f),
    KB_FLOAT(maxSteerAngle, 0.0f, 89.0f),
    KB_FLOAT(aeroDrag, 0.0f, BIG),
    KB_FLOAT(aeroDownforce, -BIG, BIG),
    KB_FLOAT(driveBalance, -BIG, BIG),
    KB_FLOAT(brakeBalance, -BIG, BIG),
    KB_FLOAT(tireFrictionBalance, -BIG, BIG),
    KB_FLOAT(aeroBalance, -BIG, BIG),
    KB_FLOAT(handlingBias, -BIG, BIG),
    KB_FLOAT(maxDriveForce, 0.0f, BIG),
    KB_FLOAT(forceCurveShape, 0.0f, 1.0f),
    KB_FLOAT(maxDriveSlip, 0.0f, BIG),
    KB_FLOAT(driveForceToMaxSlip, 1.0f, BIG),
    KB_FLOAT(maxBrakeForce, 0.0f, BIG),
    KB_FLOAT(brakeForceToMaxSlip, 1.0f, BIG),
    {"brakeMode", TuningField::Type::BrakeMode, nullptr, nullptr, 0, 0},
    KB_FLOAT(maxBrakeSlip, 0.0f, BIG),
    KB_FLOAT(maxBrakeRatio, 0.0f, BIG),
    {"handbrakeMode", TuningField::Type::BrakeMode, nullptr, nullptr, 0, 0},
    KB_FLOAT(maxHandbrakeSlip, 0.0f, BIG),
    KB_FLOAT(maxHandbrakeRatio, 0.0f, BIG),
    KB_BOOL(tractionControl),
    KB_FLOAT(tractionControlRatio, 0.0f, 1.0f),
    KB_BOOL(brakeAssist),
    KB_FLOAT(brakeAssistRatio, 0.0f, 1.0f),
    KB_BOOL(steeringLimit),
    KB_FLOAT(steeringLimitRatio, 0.0f, BIG),
    KB_BOOL(steeringAssist),
    KB_FLOAT(steeringAssistRatio, -BIG, BIG),
    {"wheelUpdateRate", TuningField::Type::UpdateRate, nullptr, nullptr, 0, 0},
    {"wheelPositionMode", TuningField::Type::PositionMode, nullptr, nullptr, 0, 0},
    KB_FLOAT(sleepVelocity, 0.0f, BIG),
    KB_FLOAT(defaultGroundGrip, 0.0f, BIG),
    KB_FLOAT(defaultGroundDrag, 0.0f, BIG),
    KB_BOOL(disallowRuntimeChanges),
    KB_BOOL(disableSteerAngleCorrection),
    KB_FLOAT(impactThreeshold, 0.0f, BIG),
    KB_FLOAT(impactInterval, 0.0f, BIG),
    KB_FLOAT(impactIntervalRandom, 0.0f, 1.0f),
    KB_FLOAT(impactMinSpeed, 0.0f, BIG),
};

#undef KB_FLOAT
#undef KB_BOOL

/// Writes the tuning fields the object of `tuning` names into the controller, in the object's
/// order, and stops at the first bad one (the fields before it stay written).
void ApplyTuning(RaveltController& controller, const JsonFieldReader& tuning)
{
    if (!tuning.Object())
        return;
    for (const std::string& key : tuning.FieldNames())
    {
        const TuningField* field = nullptr;
        for (const TuningField& f : TUNING_FIELDS)
            if (key == f.name)
                field = &f;
        if (field == nullptr)
        {
            // An unknown key is an error, so a misspelt setting is reported instead of leaving the
            // default in force unnoticed.
            tuning.FailField(key, "is not a tuning field of the car");
            return;
        }
        const JsonFieldReader value = tuning.Field(key);
        switch (field->type)
        {
        // The member pointer selects the float to write at run time, which lets one case serve all
        // the Float rows.
        case TuningField::Type::Float: value.Number(controller.*(field->floatField), field->min, field->max); break;
        case TuningField::Type::Bool: value.Bool(controller.*(field->boolField)); break;
        case TuningField::Type::BrakeMode:
            // Both brake mode rows share this type, so the key decides which of the two members is
            // written.
            value.Choice(key == "brakeMode" ? controller.brakeMode : controller.handbrakeMode, {"Slip", "Ratio"});
            break;
        case TuningField::Type::CenterOfMassMode:
        {
            // Templates have no centre-of-mass node, so only Parametric can be authored.
            int parametric = 0;
            // The choice lands in a local, and the controller's mode changes only when the name
            // was accepted.
            if (value.Choice(parametric, {"Parametric"}))
                controller.centerOfMassMode = RaveltController::CenterOfMassMode::Parametric;
            break;
        }
        case TuningField::Type::UpdateRate:
            value.Choice(controller.wheelUpdateRate, {"OnUpdate", "OnFixedUpdate", "Disabled"});
            break;
        case TuningField::Type::PositionMode: value.Choice(controller.wheelPositionMode, {"Accurate", "Fast"}); break;
        }
        // A failure in `value` shows up in `tuning`, which is why asking the parent here is
        // enough.
        if (!tuning.ok())
            return;
    }
}

// Fills `car` in one pass without testing after each field. On failure the car may be half filled,
// so callers must check top.ok() before using it.
void ReadTemplate(const JsonFieldReader& top, CarTemplate& car)
{
    if (!top.Object())
        return;

    top.Field("id").Text(car.id);
    top.Field("name").Text(car.name);
    top.OptionalField("category").Text(car.category);
    // The ratings may be left out as a whole, which keeps the defaults of 50; when the object is
    // there, its three fields are required.
    const JsonFieldReader ratings = top.OptionalField("ratings");
    ratings.Field("power").Int(car.power, 0, 100);
    ratings.Field("handling").Int(car.handling, 0, 100);
    ratings.Field("braking").Int(car.braking, 0, 100);

    const JsonFieldReader b = top.Field("body");
    CarTemplate::Body& d = car.body;
    b.Field("length").Number(d.length, 1.0f, 12.0f);
    b.Field("width").Number(d.width, 0.5f, 4.0f);
    b.Field("height").Number(d.height, 0.5f, 4.0f);
    b.OptionalField("clearance").Number(d.clearance, 0.02f, 1.0f);
    b.OptionalField("beltHeight").Number(d.beltHeight, 0.2f, 3.0f);
    b.OptionalField("hood").Number(d.hood, 0.0f, 0.8f);
    b.OptionalField("cabin").Number(d.cabin, 0.1f, 1.0f);
    b.OptionalField("trunk").Number(d.trunk, 0.0f, 0.8f);
    b.OptionalField("bevel").Number(d.bevel, 0.0f, 0.5f);
    b.OptionalField("roundRoof").Bool(d.roundRoof);
    b.OptionalField("openBed").Bool(d.openBed);
    ReadColor(b.Field("color"), d.color);
    // Read only when authored, so that the default glass colour stands otherwise.
    if (const JsonFieldReader windowColor = b.OptionalField("windowColor"); windowColor.present())
        ReadColor(windowColor, d.windowColor);
    // The check covers defaults too: authoring only "hood" as 0.4 gives 0.4 + 0.47 + 0.25 = 1.12
    // and fails. The extra 0.001 absorbs float rounding when the shares add up to exactly 1.
    if (b.present() && d.hood + d.cabin + d.trunk > 1.001f)
        b.FailField("cabin", "with hood and trunk must not exceed 1 (shares of the length)");
    // Strict order keeps the belt share computed in CarBodyParamsFor between 0 and 1; the defaults
    // give (0.9 - 0.16) / (1.45 - 0.16) = 0.57.
    if (b.present() && (d.clearance >= d.beltHeight || d.beltHeight >= d.height))
        b.FailField("beltHeight", "must lie between clearance and height");

    const JsonFieldReader rigidbody = top.Field("rigidbody");
    rigidbody.Field("mass").Number(car.mass, 1.0f, 100000.0f);
    rigidbody.OptionalField("drag").Number(car.drag, 0.0f, 100.0f);
    rigidbody.OptionalField("angularDrag").Number(car.angularDrag, 0.0f, 100.0f);
    rigidbody.OptionalField("interpolate").Bool(car.interpolate);

    // One suspension serves the whole car; the wheel entries below carry no spring or radius of
    // their own.
    const JsonFieldReader s = top.Field("suspension");
    CarTemplate::Suspension& susp = car.suspension;
    s.Field("radius").Number(susp.radius, 0.05f, 2.0f);
    s.OptionalField("width").Number(susp.width, 0.02f, 1.0f);
    s.OptionalField("mass").Number(susp.mass, 0.1f, 1000.0f);
    s.Field("distance").Number(susp.distance, 0.01f, 2.0f);
    s.Field("spring").Number(susp.spring, 0.0f, 1e7f);
    s.Field("damper").Number(susp.damper, 0.0f, 1e6f);
    s.OptionalField("targetPosition").Number(susp.targetPosition, 0.0f, 1.0f);

    const JsonFieldReader wheels = top.Field("wheels");
    wheels.NonEmptyList();
    for (std::size_t i = 0; i < wheels.size(); ++i)
    {
        // The defaults matter here: a wheel that gives only a name and a position brakes, but
        // neither steers, drives nor takes the handbrake.
        CarTemplate::WheelDesc w;
        const JsonFieldReader r = wheels.Element(i);
        r.Field("name").Text(w.name);
        r.Field("position").Vector(w.position, -10.0f, 10.0f);
        r.OptionalField("steer").Bool(w.steer);
        r.OptionalField("drive").Bool(w.drive);
        r.OptionalField("brake").Bool(w.brake);
        r.OptionalField("handbrake").Bool(w.handbrake);
        car.wheels.push_back(w);
    }

    // The authored settings are kept whole for the car build; they are tried on spares here,
    // so a template that loads has settings that apply.
    if (const JsonFieldReader tuning = top.OptionalField("controller"); tuning.present())
    {
        // A deep copy, so the template does not depend on the parsed document staying alive.
        car.tuning = std::make_shared<const json>(*tuning.value());
        RaveltController probe;
        ApplyTuning(probe, tuning);
    }
    if (const JsonFieldReader audio = top.OptionalField("audio"); audio.present())
    {
        car.audio = std::make_shared<const json>(*audio.value());
        RaveltAudio probe;
        CarEffects::ApplyAudioTuning(probe, audio);
    }

    const JsonFieldReader view = top.Field("view");
    view.Field("viewDistance").Number(car.viewDistance, 0.5f, 100.0f);
    view.Field("viewHeight").Number(car.viewHeight, 0.0f, 50.0f);
    view.Field("mirror").Vector(car.mirrorMount, -10.0f, 10.0f);

    // The three groups are required and may not be empty. The first stop lamp also sets the body's
    // lamp height in CarBodyParamsFor.
    const JsonFieldReader lamps = top.Field("lamps");
    ReadLamps(lamps.Field("stop"), car.stopLamps);
    ReadLamps(lamps.Field("signalLeft"), car.signalLeft);
    ReadLamps(lamps.Field("signalRight"), car.signalRight);
}

}  // namespace

// On failure the controller is left partly changed, since the fields before the bad one are
// already written; the caller has to look at the status.
Status ApplyControllerTuning(RaveltController& controller, const json& tuning, const std::string& sourceFile)
{
    JsonFieldReader reader(tuning, sourceFile, "controller");
    ApplyTuning(controller, reader);
    return reader.status();
}

// Built on the first call, so a CarTemplate can be created even during static initialisation.
// Templates without settings share this one object, which is const and therefore cannot be changed
// through any of them.
std::shared_ptr<const nlohmann::json> CarTemplate::NoSettings()
{
    static const std::shared_ptr<const json> empty = std::make_shared<const json>(json::object());
    return empty;
}

// The id is taken as written here; only LoadCarTemplate compares it with a file name.
Result<CarTemplate> ParseCarTemplate(const json& document, const std::string& sourceFile)
{
    CarTemplate car;
    car.sourceFile = sourceFile;
    const JsonFieldReader top(document, sourceFile);
    ReadTemplate(top, car);
    if (!top.ok())
        return Result<CarTemplate>::Fail(top.error());
    return Result<CarTemplate>::Ok(std::move(car));
}

std::string CarTemplateId(int catalogueIndex)
{
    // Two digits are a minimum: 7 gives "car07" and 100 gives "car100". The longest int needs 14
    // characters and the terminator, so it fits.
    char id[16];
    std::snprintf(id, sizeof id, "car%02d", catalogueIndex);
    return id;
}

Result<CarTemplate> LoadCarTemplate(const std::string& id)
{
    const std::filesystem::path path = AssetDirectory::Path() / "cars" / (id + ".json");
    const std::string file = path.string();
    Result<CarTemplate> car =
        JsonFieldReader::ReadFile<CarTemplate>(path, [&](const JsonFieldReader& root, CarTemplate& read) {
            read.sourceFile = file;
            ReadTemplate(root, read);
        });
    // The id must repeat the file name: car07.json holding "car08" is refused even when its fields
    // are valid, so a copied file cannot pass under another car's id.
    if (car.ok() && car.value().id != id)
        return Result<CarTemplate>::Fail(file + ": id: is \"" + car.value().id + "\", expected \"" + id + "\"");
    return car;
}

}  // namespace kb::RaveltPhysics
