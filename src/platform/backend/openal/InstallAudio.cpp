/*
 * Gives an engine its one AudioSystem: if one is already there it comes back unchanged, whatever
 * `headless` says, and otherwise the new system takes ownership of the backend picked here.
 */
#include "platform/backend/openal/InstallAudio.h"

#include "platform/audio/AudioSystem.h"
#include "platform/backend/openal/OpenALBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {

AudioSystem& InstallAudio(Engine& engine, bool headless)
{
    if (AudioSystem* existing = engine.GetSystem<AudioSystem>())
        return *existing;
    if (headless)
    {
        Log::Info("audio", "headless: no audio device opened; sounds keep their playing state silently");
        return engine.AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>());
    }
    std::string error;
    // OpenDevice fills `error` on each path that returns null, so the warning below has a reason
    // to print.
    if (auto device = OpenALBackend::OpenDevice(AudioSystem::VOICE_COUNT, error))
    {
        Log::Info("audio", "playing sound on '" + device->deviceName() + "'");
        return engine.AddSystem<AudioSystem>(std::move(device));
    }
    Log::Warning("audio", error + "; the game runs silent (sounds keep their playing state)");
    return engine.AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>());
}

}  // namespace kb
