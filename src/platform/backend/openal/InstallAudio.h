#pragma once

namespace kb {

class AudioSystem;
class Engine;

/// Adds the AudioSystem to the engine: on OpenAL Soft when an output device opens, else (and
/// always with `headless`) on the null backend, which keeps the same playing state silently.
/// Logs one line saying which. Add it after the input systems, before drawing.
AudioSystem& InstallAudio(Engine& engine, bool headless);

}  // namespace kb
