#include "vehicle/CarTemplate.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/storage/AssetDirectory.h"
#include "vehicle/CarEffects.h"
#include "vehicle/RaveltAudio.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

using nlohmann::json;

/// Reads fields of one JSON object and remembers the first problem, with the field's path.
class FieldReader
{
public:
    FieldReader(const json& object, std::string path, std::string& error, const std::string& file)
        : m_object(object), m_path(std::move(path)), m_error(error), m_file(file)
    {
    }

    bool failed() const { return !m_error.empty(); }

    void Fail(const std::string& field, const std::string& problem)
    {
        if (m_error.empty())
            m_error = m_file + ": field '" + Path(field) + "' " + problem;
    }

    std::string Path(const std::string& field) const { return m_path.empty() ? field : m_path + "." + field; }

    const json* Find(const std::string& field, bool required)
    {
        if (!m_object.is_object())
        {
            Fail(field, "cannot be read: its parent is not an object");
            return nullptr;
        }
        auto it = m_object.find(field);
        if (it == m_object.end())
        {
            if (required)
                Fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }

    void Number(const std::string& field, float& out, bool required, float min = -1e30f, float max = 1e30f)
    {
        const json* v = Find(field, required);
        if (v == nullptr)
            return;
        if (!v->is_number())
        {
            Fail(field, "must be a number");
            return;
        }
        const float value = v->get<float>();
        if (!std::isfinite(value) || value < min || value > max)
        {
            std::ostringstream range;
            range << "is " << value << ", must be in [" << min << ", " << max << "]";
            Fail(field, range.str());
            return;
        }
        out = value;
    }

    void Integer(const std::string& field, int& out, bool required, int min, int max)
    {
        const json* v = Find(field, required);
        if (v == nullptr)
            return;
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max)
        {
            Fail(field, "must be a whole number in [" + std::to_string(min) + ", " + std::to_string(max) + "]");
            return;
        }
        out = v->get<int>();
    }

    void Bool(const std::string& field, bool& out, bool required)
    {
        const json* v = Find(field, required);
        if (v == nullptr)
            return;
        if (!v->is_boolean())
        {
            Fail(field, "must be true or false");
            return;
        }
        out = v->get<bool>();
    }

    void Text(const std::string& field, std::string& out, bool required)
    {
        const json* v = Find(field, required);
        if (v == nullptr)
            return;
        if (!v->is_string())
        {
            Fail(field, "must be a text");
            return;
        }
        out = v->get<std::string>();
    }

    void Vec3(const std::string& field, Vector3& out, bool required, float min = -100.0f, float max = 100.0f)
    {
        const json* v = Find(field, required);
        if (v == nullptr)
            return;
        if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number())
        {
            Fail(field, "must be an array of three numbers");
            return;
        }
        Vector3 value((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(value[i]) || value[i] < min || value[i] > max)
            {
                Fail(field, "has a value outside [" + std::to_string(min) + ", " + std::to_string(max) + "]");
                return;
            }
        out = value;
    }

    /// "#rrggbb" into linear 0..1 components.
    void Color(const std::string& field, Vector3& out, bool required)
    {
        const json* v = Find(field, required);
        if (v == nullptr)
            return;
        unsigned r = 0, g = 0, b = 0;
        if (!v->is_string() || v->get<std::string>().size() != 7 ||
            std::sscanf(v->get<std::string>().c_str(), "#%2x%2x%2x", &r, &g, &b) != 3)
        {
            Fail(field, "must be a colour \"#rrggbb\"");
            return;
        }
        out = Vector3(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
    }

private:
    const json& m_object;
    std::string m_path;
    std::string& m_error;
    const std::string& m_file;
};

void ReadLamps(FieldReader& parent, const json& object, const std::string& field, std::vector<CarTemplate::Lamp>& out,
               std::string& error, const std::string& file)
{
    const json* list = parent.Find(field, true);
    if (list == nullptr)
        return;
    if (!list->is_array() || list->empty())
    {
        parent.Fail(field, "must be a non-empty array of lamps");
        return;
    }
    (void)object;
    for (std::size_t i = 0; i < list->size() && error.empty(); ++i)
    {
        CarTemplate::Lamp lamp;
        FieldReader r((*list)[i], parent.Path(field) + "[" + std::to_string(i) + "]", error, file);
        r.Vec3("position", lamp.position, true, -10.0f, 10.0f);
        r.Vec3("size", lamp.size, false, 0.001f, 3.0f);
        out.push_back(lamp);
    }
}

// --- Controller tuning fields, by name -------------------------------------------------------------

struct TuningField
{
    const char* name;
    enum class Type { Float, Bool, BrakeMode, CenterOfMassMode, UpdateRate, PositionMode } type;
    float RaveltController::* floatField;
    bool RaveltController::* boolField;
    float min;
    float max;
};

constexpr float BIG = 1e9f;

#define KB_FLOAT(field, lo, hi) {#field, TuningField::Type::Float, &RaveltController::field, nullptr, lo, hi}
#define KB_BOOL(field) {#field, TuningField::Type::Bool, nullptr, &RaveltController::field, 0.0f, 0.0f}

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

template <class E>
bool ReadEnum(const json& v, std::initializer_list<const char*> names, E& out)
{
    if (!v.is_string())
        return false;
    int i = 0;
    for (const char* n : names)
    {
        if (v.get<std::string>() == n)
        {
            out = E(i);
            return true;
        }
        ++i;
    }
    return false;
}

}  // namespace

Status ApplyControllerTuning(RaveltController& controller, const json& tuning, const std::string& sourceFile)
{
    if (!tuning.is_object())
        return Status::Fail(sourceFile + ": field 'controller' must be an object");
    for (auto it = tuning.begin(); it != tuning.end(); ++it)
    {
        const std::string& key = it.key();
        const json& v = it.value();
        const TuningField* field = nullptr;
        for (const TuningField& f : TUNING_FIELDS)
            if (key == f.name)
                field = &f;
        const std::string where = sourceFile + ": field 'controller." + key + "' ";
        if (field == nullptr)
            return Status::Fail(where + "is not a tuning field of the car");
        bool ok = true;
        switch (field->type)
        {
        case TuningField::Type::Float:
            ok = v.is_number() && std::isfinite(v.get<float>()) && v.get<float>() >= field->min &&
                 v.get<float>() <= field->max;
            if (ok)
                controller.*(field->floatField) = v.get<float>();
            else
                return Status::Fail(where + "must be a number in [" + std::to_string(field->min) + ", " +
                                    std::to_string(field->max) + "]");
            break;
        case TuningField::Type::Bool:
            if (!v.is_boolean())
                return Status::Fail(where + "must be true or false");
            controller.*(field->boolField) = v.get<bool>();
            break;
        case TuningField::Type::BrakeMode:
            ok = ReadEnum(v, {"Slip", "Ratio"}, key == "brakeMode" ? controller.brakeMode : controller.handbrakeMode);
            if (!ok)
                return Status::Fail(where + "must be \"Slip\" or \"Ratio\"");
            break;
        case TuningField::Type::CenterOfMassMode:
            // Templates have no centre-of-mass node, so only Parametric can be authored.
            ok = ReadEnum(v, {"Transform", "Parametric"}, controller.centerOfMassMode) &&
                 controller.centerOfMassMode == RaveltController::CenterOfMassMode::Parametric;
            if (!ok)
                return Status::Fail(where + "must be \"Parametric\"");
            break;
        case TuningField::Type::UpdateRate:
            if (!ReadEnum(v, {"OnUpdate", "OnFixedUpdate", "Disabled"}, controller.wheelUpdateRate))
                return Status::Fail(where + "must be \"OnUpdate\", \"OnFixedUpdate\" or \"Disabled\"");
            break;
        case TuningField::Type::PositionMode:
            if (!ReadEnum(v, {"Accurate", "Fast"}, controller.wheelPositionMode))
                return Status::Fail(where + "must be \"Accurate\" or \"Fast\"");
            break;
        }
    }
    return Status::Ok();
}

Result<CarTemplate> ParseCarTemplate(const json& document, const std::string& sourceFile)
{
    CarTemplate car;
    car.sourceFile = sourceFile;
    std::string error;
    if (!document.is_object())
        return Result<CarTemplate>::Fail(sourceFile + ": the file must hold one JSON object");

    FieldReader top(document, "", error, sourceFile);
    top.Text("id", car.id, true);
    top.Text("name", car.name, true);
    top.Text("category", car.category, false);
    if (const json* ratings = top.Find("ratings", false))
    {
        FieldReader r(*ratings, "ratings", error, sourceFile);
        r.Integer("power", car.power, true, 0, 100);
        r.Integer("handling", car.handling, true, 0, 100);
        r.Integer("braking", car.braking, true, 0, 100);
    }

    if (const json* body = top.Find("body", true))
    {
        FieldReader b(*body, "body", error, sourceFile);
        CarTemplate::Body& d = car.body;
        b.Number("length", d.length, true, 1.0f, 12.0f);
        b.Number("width", d.width, true, 0.5f, 4.0f);
        b.Number("height", d.height, true, 0.5f, 4.0f);
        b.Number("clearance", d.clearance, false, 0.02f, 1.0f);
        b.Number("beltHeight", d.beltHeight, false, 0.2f, 3.0f);
        b.Number("hood", d.hood, false, 0.0f, 0.8f);
        b.Number("cabin", d.cabin, false, 0.1f, 1.0f);
        b.Number("trunk", d.trunk, false, 0.0f, 0.8f);
        b.Number("bevel", d.bevel, false, 0.0f, 0.5f);
        b.Bool("roundRoof", d.roundRoof, false);
        b.Bool("openBed", d.openBed, false);
        b.Color("color", d.color, true);
        b.Color("windowColor", d.windowColor, false);
        if (!b.failed() && d.hood + d.cabin + d.trunk > 1.001f)
            b.Fail("cabin", "with hood and trunk must not exceed 1 (shares of the length)");
        if (!b.failed() && (d.clearance >= d.beltHeight || d.beltHeight >= d.height))
            b.Fail("beltHeight", "must lie between clearance and height");
    }

    if (const json* rb = top.Find("rigidbody", true))
    {
        FieldReader r(*rb, "rigidbody", error, sourceFile);
        r.Number("mass", car.mass, true, 1.0f, 100000.0f);
        r.Number("drag", car.drag, false, 0.0f, 100.0f);
        r.Number("angularDrag", car.angularDrag, false, 0.0f, 100.0f);
        r.Bool("interpolate", car.interpolate, false);
    }

    if (const json* susp = top.Find("suspension", true))
    {
        FieldReader s(*susp, "suspension", error, sourceFile);
        CarTemplate::Suspension& d = car.suspension;
        s.Number("radius", d.radius, true, 0.05f, 2.0f);
        s.Number("width", d.width, false, 0.02f, 1.0f);
        s.Number("mass", d.mass, false, 0.1f, 1000.0f);
        s.Number("distance", d.distance, true, 0.01f, 2.0f);
        s.Number("spring", d.spring, true, 0.0f, 1e7f);
        s.Number("damper", d.damper, true, 0.0f, 1e6f);
        s.Number("targetPosition", d.targetPosition, false, 0.0f, 1.0f);
    }

    if (const json* list = top.Find("wheels", true))
    {
        if (!list->is_array() || list->empty())
            top.Fail("wheels", "must be a non-empty array (a car needs wheels)");
        else
            for (std::size_t i = 0; i < list->size() && error.empty(); ++i)
            {
                CarTemplate::WheelSpec w;
                FieldReader r((*list)[i], "wheels[" + std::to_string(i) + "]", error, sourceFile);
                r.Text("name", w.name, true);
                r.Vec3("position", w.position, true, -10.0f, 10.0f);
                r.Bool("steer", w.steer, false);
                r.Bool("drive", w.drive, false);
                r.Bool("brake", w.brake, false);
                r.Bool("handbrake", w.handbrake, false);
                car.wheels.push_back(w);
            }
    }

    if (const json* tuning = top.Find("controller", false))
    {
        if (error.empty())
        {
            RaveltController probe;
            Status s = ApplyControllerTuning(probe, *tuning, sourceFile);
            if (!s)
                error = s.error();
            car.tuning = *tuning;
        }
    }

    if (const json* audio = top.Find("audio", false))
    {
        if (error.empty())
        {
            RaveltAudio probe;
            Status s = CarEffects::ApplyAudioTuning(probe, *audio, sourceFile);
            if (!s)
                error = s.error();
            car.audio = *audio;
        }
    }

    if (const json* view = top.Find("view", true))
    {
        FieldReader v(*view, "view", error, sourceFile);
        v.Number("viewDistance", car.viewDistance, true, 0.5f, 100.0f);
        v.Number("viewHeight", car.viewHeight, true, 0.0f, 50.0f);
        v.Vec3("mirror", car.mirrorMount, true, -10.0f, 10.0f);
    }

    if (const json* lamps = top.Find("lamps", true))
    {
        FieldReader l(*lamps, "lamps", error, sourceFile);
        ReadLamps(l, *lamps, "stop", car.stopLamps, error, sourceFile);
        ReadLamps(l, *lamps, "signalLeft", car.signalLeft, error, sourceFile);
        ReadLamps(l, *lamps, "signalRight", car.signalRight, error, sourceFile);
    }

    if (!error.empty())
        return Result<CarTemplate>::Fail(error);
    return Result<CarTemplate>::Ok(std::move(car));
}

std::string CarTemplateId(int catalogueIndex)
{
    char id[16];
    std::snprintf(id, sizeof id, "car%02d", catalogueIndex);
    return id;
}

Result<CarTemplate> LoadCarTemplate(const std::string& id)
{
    const std::filesystem::path path = AssetDirectory::Path() / "cars" / (id + ".json");
    const std::string file = path.string();
    std::ifstream in(path);
    if (!in)
        return Result<CarTemplate>::Fail(file + ": cannot be opened");
    json document = json::parse(in, nullptr, false);
    if (document.is_discarded())
        return Result<CarTemplate>::Fail(file + ": is not valid JSON");
    Result<CarTemplate> car = ParseCarTemplate(document, file);
    if (car.ok() && car.value().id != id)
        return Result<CarTemplate>::Fail(file + ": field 'id' is \"" + car.value().id + "\", expected \"" + id + "\"");
    return car;
}

}  // namespace kb::RaveltPhysics
