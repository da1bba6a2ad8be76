#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Where sounds are heard from: put one on the active camera. The first active-and-enabled
/// listener is used; with none, sounds are heard from the world origin facing +z.
/// The master volume and the pause of all audio are global, as the device has one output.
class AudioListener : public Component
{
public:
    /// Master volume, 0..1: scales everything that plays.
    static float volume();
    static void SetVolume(float volume);
    /// While true every source and one-shot stops advancing and is silent; false resumes
    /// them where they were.
    static bool pause();
    static void SetPause(bool paused);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
