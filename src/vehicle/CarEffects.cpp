/*
 * Adds a car's sound and tire effects and applies the template's "audio" settings to RaveltAudio.
 * The settings are driven by tables that tie a JSON field name to a member and its accepted range;
 * ApplyAudioTuning picks the table for each group, and ReadGroup walks the fields in it. Problems
 * collect in the JSON reader, and reading stops at the first one. Add tries the settings on a
 * spare object before touching the real one, then creates the looping sources and hands over the
 * clips.
 */
#include "vehicle/CarEffects.h"

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonFieldReader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltAudio.h"
#include "vehicle/RaveltTireEffects.h"

namespace kb::RaveltPhysics {
namespace {

using nlohmann::json;

// One numeric setting of the group type G. The pointer to member lets a single reader serve every
// group, so a new number needs only a table row, with a name that matches the JSON key exactly.
template <class G>
struct FloatField
{
    const char* name;
    float G::* member;
    float min;
    float max;
};

// Upper limits shared by the tables below. Changing one moves the accepted range of every row that
// uses it, across several groups.
constexpr float RPM = 50000.0f;
constexpr float PITCH = 3.0f;
constexpr float RATE = 1000.0f;
constexpr float SPEED = 1000.0f;
constexpr float FORCE = 1e7f;

// maxRpm alone has a lower limit above zero, so a file cannot set it to 0. The whole-number field
// "gears" is not in this table; the Engine overload of ReadOther takes it.
const FloatField<RaveltAudio::Engine> ENGINE_FIELDS[] = {
    {"idleRpm", &RaveltAudio::Engine::idleRpm, 0.0f, RPM},
    {"idlePitch", &RaveltAudio::Engine::idlePitch, 0.0f, PITCH},
    {"idleVolume", &RaveltAudio::Engine::idleVolume, 0.0f, 1.0f},
    {"maxRpm", &RaveltAudio::Engine::maxRpm, 10.0f, RPM},
    {"maxPitch", &RaveltAudio::Engine::maxPitch, 0.0f, PITCH},
    {"maxVolume", &RaveltAudio::Engine::maxVolume, 0.0f, 1.0f},
    {"throttleRpmBoost", &RaveltAudio::Engine::throttleRpmBoost, 0.0f, RPM},
    {"throttleVolumeBoost", &RaveltAudio::Engine::throttleVolumeBoost, 0.0f, 1.0f},
    {"wheelsToEngineRatio", &RaveltAudio::Engine::wheelsToEngineRatio, 0.0f, 1000.0f},
    {"gearDownRpm", &RaveltAudio::Engine::gearDownRpm, 0.0f, RPM},
    {"gearUpRpm", &RaveltAudio::Engine::gearUpRpm, 0.0f, RPM},
    {"gearUpRpmRate", &RaveltAudio::Engine::gearUpRpmRate, 0.0f, RATE},
    {"gearDownRpmRate", &RaveltAudio::Engine::gearDownRpmRate, 0.0f, RATE},
    {"volumeChangeRateUp", &RaveltAudio::Engine::volumeChangeRateUp, 0.0f, RATE},
    {"volumeChangeRateDown", &RaveltAudio::Engine::volumeChangeRateDown, 0.0f, RATE},
};

// The on/off field "turboRequiresThrottle" is read by the EngineExtras overload of ReadOther,
// since this table holds floats only.
const FloatField<RaveltAudio::EngineExtras> EXTRAS_FIELDS[] = {
    {"turboMinRpm", &RaveltAudio::EngineExtras::turboMinRpm, 0.0f, RPM},
    {"turboMaxRpm", &RaveltAudio::EngineExtras::turboMaxRpm, 0.0f, RPM},
    {"turboMinPitch", &RaveltAudio::EngineExtras::turboMinPitch, 0.0f, PITCH},
    {"turboMaxPitch", &RaveltAudio::EngineExtras::turboMaxPitch, 0.0f, PITCH},
    {"turboMaxVolume", &RaveltAudio::EngineExtras::turboMaxVolume, 0.0f, 1.0f},
    {"transmissionMaxRatio", &RaveltAudio::EngineExtras::transmissionMaxRatio, 0.0f, 100.0f},
    {"transmissionMinPitch", &RaveltAudio::EngineExtras::transmissionMinPitch, 0.0f, PITCH},
    {"transmissionMaxPitch", &RaveltAudio::EngineExtras::transmissionMaxPitch, 0.0f, PITCH},
    {"transmissionMinVolume", &RaveltAudio::EngineExtras::transmissionMinVolume, 0.0f, 1.0f},
    {"transmissionMaxVolume", &RaveltAudio::EngineExtras::transmissionMaxVolume, 0.0f, 1.0f},
};

const FloatField<RaveltAudio::Wheels> WHEELS_FIELDS[] = {
    {"skidMinSlip", &RaveltAudio::Wheels::skidMinSlip, 0.0f, SPEED},
    {"skidMaxSlip", &RaveltAudio::Wheels::skidMaxSlip, 0.0f, SPEED},
    {"skidMinPitch", &RaveltAudio::Wheels::skidMinPitch, 0.0f, PITCH},
    {"skidMaxPitch", &RaveltAudio::Wheels::skidMaxPitch, 0.0f, PITCH},
    {"skidMaxVolume", &RaveltAudio::Wheels::skidMaxVolume, 0.0f, 1.0f},
    {"bumpMinForceDelta", &RaveltAudio::Wheels::bumpMinForceDelta, 0.0f, FORCE},
    {"bumpMaxForceDelta", &RaveltAudio::Wheels::bumpMaxForceDelta, 0.0f, FORCE},
    {"bumpMinVolume", &RaveltAudio::Wheels::bumpMinVolume, 0.0f, 1.0f},
    {"bumpMaxVolume", &RaveltAudio::Wheels::bumpMaxVolume, 0.0f, 1.0f},
};

const FloatField<RaveltAudio::Impacts> IMPACTS_FIELDS[] = {
    {"minSpeed", &RaveltAudio::Impacts::minSpeed, 0.0f, SPEED},
    {"maxSpeed", &RaveltAudio::Impacts::maxSpeed, 0.0f, SPEED},
    {"minPitch", &RaveltAudio::Impacts::minPitch, 0.0f, PITCH},
    {"maxPitch", &RaveltAudio::Impacts::maxPitch, 0.0f, PITCH},
    {"randomPitch", &RaveltAudio::Impacts::randomPitch, 0.0f, PITCH},
    {"minVolume", &RaveltAudio::Impacts::minVolume, 0.0f, 1.0f},
    {"maxVolume", &RaveltAudio::Impacts::maxVolume, 0.0f, 1.0f},
    {"randomVolume", &RaveltAudio::Impacts::randomVolume, 0.0f, 1.0f},
};

const FloatField<RaveltAudio::Drags> DRAGS_FIELDS[] = {
    {"minSpeed", &RaveltAudio::Drags::minSpeed, 0.0f, SPEED},
    {"maxSpeed", &RaveltAudio::Drags::maxSpeed, 0.0f, SPEED},
    {"minPitch", &RaveltAudio::Drags::minPitch, 0.0f, PITCH},
    {"maxPitch", &RaveltAudio::Drags::maxPitch, 0.0f, PITCH},
    {"minVolume", &RaveltAudio::Drags::minVolume, 0.0f, 1.0f},
    {"maxVolume", &RaveltAudio::Drags::maxVolume, 0.0f, 1.0f},
    {"scratchRandomThreshold", &RaveltAudio::Drags::scratchRandomThreshold, 0.0f, 1.0f},
    {"scratchMinSpeed", &RaveltAudio::Drags::scratchMinSpeed, 0.0f, SPEED},
    {"scratchMinInterval", &RaveltAudio::Drags::scratchMinInterval, 0.0f, 60.0f},
    {"scratchMinPitch", &RaveltAudio::Drags::scratchMinPitch, 0.0f, PITCH},
    {"scratchMaxPitch", &RaveltAudio::Drags::scratchMaxPitch, 0.0f, PITCH},
    {"scratchMinVolume", &RaveltAudio::Drags::scratchMinVolume, 0.0f, 1.0f},
    {"scratchMaxVolume", &RaveltAudio::Drags::scratchMaxVolume, 0.0f, 1.0f},
};

const FloatField<RaveltAudio::Wind> WIND_FIELDS[] = {
    {"minSpeed", &RaveltAudio::Wind::minSpeed, 0.0f, SPEED},
    {"maxSpeed", &RaveltAudio::Wind::maxSpeed, 0.0f, SPEED},
    {"minPitch", &RaveltAudio::Wind::minPitch, 0.0f, PITCH},
    {"maxPitch", &RaveltAudio::Wind::maxPitch, 0.0f, PITCH},
    {"maxVolume", &RaveltAudio::Wind::maxVolume, 0.0f, 1.0f},
};

// Settings that sit directly in the "audio" object instead of in a group. ApplyAudioTuning tries
// them after the group names, so a new plain field must not share a name with a group.
const FloatField<RaveltAudio> PLAIN_FIELDS[] = {
    {"skidRatioChangeRate", &RaveltAudio::skidRatioChangeRate, 0.0f, RATE},
    {"dragCutoutSpeed", &RaveltAudio::dragCutoutSpeed, 0.0f, SPEED},
    {"turboRatioChangeRate", &RaveltAudio::turboRatioChangeRate, 0.0f, RATE},
    {"wheelsRpmChangeRateLimit", &RaveltAudio::wheelsRpmChangeRateLimit, 0.0f, 1e6f},
};

/// Reads `value`, the field `key`, when `key` is one of `fields`; false when it is none.
template <class G, std::size_t N>
bool ReadFloat(G& target, const FloatField<G> (&fields)[N], const std::string& key, const JsonFieldReader& value)
{
    // A matching key returns true whatever becomes of its value. A rejected number is reported
    // through the reader, and the caller must not report the same field again as unknown.
    for (const FloatField<G>& f : fields)
        if (key == f.name)
        {
            value.Number(target.*(f.member), f.min, f.max);
            return true;
        }
    return false;
}

/// The few group fields that are not plain numbers; false when `key` is none of them.
bool ReadOther(RaveltAudio::Engine& engine, const std::string& key, const JsonFieldReader& value)
{
    if (key != "gears")
        return false;
    value.Int(engine.gears, 1, 20);
    return true;
}

bool ReadOther(RaveltAudio::EngineExtras& extras, const std::string& key, const JsonFieldReader& value)
{
    if (key != "turboRequiresThrottle")
        return false;
    value.Bool(extras.turboRequiresThrottle);
    return true;
}

// The fallback for groups that hold only floats; the two plain overloads above win for Engine and
// EngineExtras. A new overload has to stand above ReadGroup, because lookup there does not find
// one declared later and would settle for this fallback, which makes the field count as unknown.
template <class G>
bool ReadOther(G&, const std::string&, const JsonFieldReader&)
{
    return false;
}

// Reads one group object into target, writing each field as it goes. Fields read before a problem
// stay written, so after a failure the target may be partly changed; Add relies on its spare
// object for this reason.
template <class G, std::size_t N>
void ReadGroup(G& target, const FloatField<G> (&fields)[N], const JsonFieldReader& group)
{
    if (!group.Object())
        return;
    for (const std::string& key : group.FieldNames())
    {
        const JsonFieldReader value = group.Field(key);
        // The float table is tried first, and ReadOther only when no row matches. The key is
        // unknown only if both decline it.
        if (!ReadFloat(target, fields, key, value) && !ReadOther(target, key, value))
            group.FailField(key, "is not a sound setting of the car");
        if (!group.ok())
            return;
    }
}

/// A looping 3D source on a child of `audio` at a car-local point.
AudioSource* LoopSource(GameObject& audio, const char* name, const Vector3& localPosition, const char* clipName)
{
    // The returned pointer refers to a component of the new child, so it is usable only while that
    // child exists.
    GameObject& object = audio.scene().CreateObject(name, &audio.transform());
    object.transform().SetLocalPosition(localPosition);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = SoundLibrary::Get(clipName);
    source.loop = true;
    source.spatialBlend = 1.0f;
    // Full volume out to the chase camera's distance.
    source.minDistance = 8.0f;
    source.maxDistance = 200.0f;
    // Starts silent: a loop is not heard until its volume is raised.
    source.volume = 0.0f;
    return &source;
}

}  // namespace

// Wraps the JSON in a reader rooted at "audio", so the paths in messages start there, and returns
// what that reader collected.
Status CarEffects::ApplyAudioTuning(RaveltAudio& target, const json& audio, const std::string& file)
{
    const JsonFieldReader reader(audio, file, "audio");
    ApplyAudioTuning(target, reader);
    return reader.status();
}

// Keys that are missing leave the target's present values alone. The two shift points are
// therefore compared only after all groups are read, as a file may set just one of them and have
// it clash with the default of the other. Equal values fail too: 3000 for both leaves no span
// between them.
void CarEffects::ApplyAudioTuning(RaveltAudio& target, const JsonFieldReader& audio)
{
    if (!audio.Object())
        return;
    for (const std::string& key : audio.FieldNames())
    {
        const JsonFieldReader group = audio.Field(key);
        bool hasTurbo = true;  // only checked here; Add reads it
        if (key == "engine")
            ReadGroup(target.engine, ENGINE_FIELDS, group);
        else if (key == "engineExtras")
            ReadGroup(target.engineExtras, EXTRAS_FIELDS, group);
        else if (key == "wheels")
            ReadGroup(target.wheels, WHEELS_FIELDS, group);
        else if (key == "impacts")
            ReadGroup(target.impacts, IMPACTS_FIELDS, group);
        else if (key == "drags")
            ReadGroup(target.drags, DRAGS_FIELDS, group);
        else if (key == "wind")
            ReadGroup(target.wind, WIND_FIELDS, group);
        else if (key == "turbo")
            group.Bool(hasTurbo);
        else if (!ReadFloat(target, PLAIN_FIELDS, key, group))
            audio.FailField(key, "is not a sound setting of the car");
        // Leaving here also skips the shift point check, which would otherwise judge a half-read
        // engine group.
        if (!audio.ok())
            return;
    }
    // The gear computation needs a positive span between the two shift points.
    if (target.engine.gearUpRpm <= target.engine.gearDownRpm)
        audio.FailField("engine.gearUpRpm", "must be greater than " + audio.path() + ".engine.gearDownRpm");
}

void CarEffects::Add(GameObject& root, const CarTemplate& car)
{
    RaveltAudio& audio = root.AddComponent<RaveltAudio>();
    // Tried on a spare first, so a bad object leaves every default in place, not half of them.
    RaveltAudio probe;
    // Both objects start from the same defaults and get the same input, so once the spare has
    // accepted the settings the second result holds no news and is dropped.
    if (Status tuned = ApplyAudioTuning(probe, *car.audio, car.sourceFile); !tuned)
        Log::Warning("vehicle", tuned.error() + "; the car's sound keeps its default settings");
    else
        (void)ApplyAudioTuning(audio, *car.audio, car.sourceFile);
    // Read apart from the tuning, which only checks this field and stores it nowhere. It starts as
    // true, so a car that does not mention "turbo" gets the whistle, and it is read even when the
    // tuning above was rejected.
    bool hasTurbo = true;
    (void)JsonFieldReader(*car.audio, car.sourceFile, "audio").OptionalField("turbo").Bool(hasTurbo);

    const CarTemplate::Body& body = car.body;
    // Measured from the car's middle: for a length of 4 the engine sounds sit 1.4 ahead, which is
    // 0.6 behind the nose. With a clearance of 0.2 the low sounds sit at 0.35 above the ground.
    const float front = body.length * 0.35f;
    const float low = body.clearance + 0.15f;
    GameObject& sounds = root.scene().CreateObject("Audio", &root.transform());
    // The sources are set one by one on the groups that are already tuned. Assigning a whole group
    // here would undo the tuning.
    audio.engine.audioSource = LoopSource(sounds, "Engine", Vector3(0.0f, body.beltHeight * 0.6f, front), "engine_loop");
    // Without a turbo neither the child object nor its source is made, and turboAudioSource keeps
    // the value it had.
    if (hasTurbo)
        audio.engineExtras.turboAudioSource =
            LoopSource(sounds, "Turbo", Vector3(0.0f, body.beltHeight * 0.6f, front), "turbo_whistle");
    audio.engineExtras.transmissionAudioSource =
        LoopSource(sounds, "Transmission", Vector3(0.0f, low, 0.0f), "transmission_whine");
    audio.wheels.skidAudioSource = LoopSource(sounds, "Skid", Vector3(0.0f, 0.1f, 0.0f), "tire_skid");
    audio.drags.hardDragAudioSource = LoopSource(sounds, "HardDrag", Vector3(0.0f, low, 0.0f), "scrape_hard_loop");
    audio.drags.softDragAudioSource = LoopSource(sounds, "SoftDrag", Vector3(0.0f, low, 0.0f), "scrape_soft_loop");
    audio.wind.windAudioSource = LoopSource(sounds, "Wind", Vector3(0.0f, body.height, 0.0f), "wind_loop");
    // The one-shot sounds get only a clip here, with no looping source or child object of their
    // own.
    audio.wheels.bumpAudioClip = SoundLibrary::Get("wheel_bump");
    audio.impacts.hardImpactAudioClip = SoundLibrary::Get("impact_hard");
    audio.impacts.softImpactAudioClip = SoundLibrary::Get("impact_soft");
    audio.drags.scratchAudioClip = SoundLibrary::Get("scratch");

    RaveltTireEffects& effects = root.AddComponent<RaveltTireEffects>();
    effects.tireWidth = car.suspension.width;
}

}  // namespace kb::RaveltPhysics
