#pragma once

#include <filesystem>
#include <string_view>

namespace kb {

class AudioClip;

/// The game's clips by name ("engine_loop", "button_click", ...), loaded on first request from
/// the sound folder the build generates (tools/soundgen) and kept for the rest of the run.
/// The folder is, first match wins: $KB_SOUNDS_DIR; "sounds" next to the game binary;
/// "sounds" in the installed data folder (AssetDirectory); "sounds" in the working folder;
/// the build folder's "sounds" (compiled in). A clip longer than LONGEST_HELD_SECONDS (the
/// music) is not read into memory: it is streamed from its file while it plays. A clip loaded
/// while an audio device runs is given to the device at once and keeps no samples of its own.
class SoundLibrary
{
public:
    /// Seconds; longer clips are streamed.
    static constexpr float LONGEST_HELD_SECONDS = 10.0f;

    /// The named clip, or null (one warning naming the file) when it is missing or damaged;
    /// a missing clip silences only the sound that uses it.
    static AudioClip* Get(std::string_view name);
    /// The folder clips are read from (empty when none of the places exists).
    static std::filesystem::path Directory();
    /// Reads clips from `folder` from now on (tests); an empty path goes back to the search.
    /// Clips already loaded stay as they are.
    static void SetDirectory(std::filesystem::path folder);
};

}  // namespace kb
