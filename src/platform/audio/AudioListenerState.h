#pragma once

namespace kb {

/// The global listener settings behind AudioListener's static accessors; a new AudioSystem
/// resets them (a new engine run, or a test).
struct AudioListenerState
{
    float volume = 1.0f;
    bool isPaused = false;

    static AudioListenerState& Get();
};

}  // namespace kb
