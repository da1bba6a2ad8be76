#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace kb {
class GameObject;
class JsonFieldReader;
}

namespace kb::RaveltPhysics {

class RaveltAudio;
struct CarTemplate;

/// The car's sound and tire effects as the car build adds them:
///
///     <car>            RaveltAudio, RaveltTireEffects (mark width = the tyre width)
///       Audio/Engine, Audio/Turbo, Audio/Transmission, Audio/Skid, Audio/HardDrag,
///       Audio/SoftDrag, Audio/Wind      looping 3D sources with the sound set's clips
///
/// The one-shots (bumps, impacts, scratches) use the sound set's clips too. The template's
/// "audio" object tunes the sound per car; its groups and fields are RaveltAudio's
/// ("engine": {"idleRpm": 800, ...}, "engineExtras", "wheels", "impacts", "drags", "wind",
/// and the plain fields), plus "turbo": false for a car without a turbo whistle.
class CarEffects
{
public:
    /// Adds RaveltAudio with its sources and RaveltTireEffects to a car being built (after
    /// its RaveltController). A bad "audio" object logs its message and keeps the defaults.
    static void Add(GameObject& root, const CarTemplate& car);
    /// Writes the fields named in `audio` into `target`; an unknown field, a wrong type or a
    /// value out of range fails with the file and the field's path.
    static Status ApplyAudioTuning(RaveltAudio& target, const nlohmann::json& audio, const std::string& sourceFile);
    /// The same, reading through `audio`; a problem goes to the reader's document.
    static void ApplyAudioTuning(RaveltAudio& target, const JsonFieldReader& audio);
};

}  // namespace kb::RaveltPhysics
