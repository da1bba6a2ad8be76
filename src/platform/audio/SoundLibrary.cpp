/*
 * Hands out sound clips by name, reading each from disk at most once. Get looks in a map first; on
 * a miss it asks Directory for the folder, opens the .wav, and stores the outcome, null included,
 * under that name. The map, the folder and the searched flag live in one function-local static
 * that all three public methods share.
 */
#include "platform/audio/SoundLibrary.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetDirectory.h"

#ifndef KB_BUILD_SOUNDS_DIR
#define KB_BUILD_SOUNDS_DIR ""
#endif

namespace kb {
namespace {
namespace fs = std::filesystem;

struct Library
{
    // std::less<> lets find take a string_view without building a std::string. The map owns the
    // clips and erases none here, so pointers from Get outlast later inserts.
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    fs::path chosenDirectory;
    bool hasSearched = false;
};

Library& L()
{
    static Library library;
    return library;
}

bool IsFolder(const fs::path& path)
{
    // With an error code, is_directory returns false on a failed lookup instead of throwing.
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

fs::path Search()
{
    if (const char* env = std::getenv("KB_SOUNDS_DIR"); env != nullptr && *env != '\0')
    {
        if (IsFolder(env))
            return env;
        Log::Warning("audio", std::string("KB_SOUNDS_DIR is '") + env + "', which is not a folder; searching on");
    }
    if (fs::path exe = AssetDirectory::ExecutableFolder(); IsFolder(exe / "sounds"))
        return exe / "sounds";
    if (fs::path installed = AssetDirectory::InstalledDataFolder(); IsFolder(installed / "sounds"))
        return installed / "sounds";
    // Made absolute, so a later change of working folder does not move it.
    if (IsFolder("sounds"))
        return fs::absolute("sounds");
    if (IsFolder(KB_BUILD_SOUNDS_DIR))
        return KB_BUILD_SOUNDS_DIR;
    return {};
}
}  // namespace

fs::path SoundLibrary::Directory()
{
    Library& lib = L();
    if (!lib.hasSearched)
    {
        // Set even when the search finds nothing, so the disk is walked and the warning logged
        // once, not per clip.
        lib.hasSearched = true;
        lib.chosenDirectory = Search();
        if (lib.chosenDirectory.empty())
            Log::Warning("audio", "no sound folder found (set KB_SOUNDS_DIR, or build the game so it makes "
                                  "'sounds' in the build folder); the game runs without sounds");
    }
    return lib.chosenDirectory;
}

void SoundLibrary::SetDirectory(fs::path folder)
{
    Library& lib = L();
    lib.chosenDirectory = std::move(folder);
    // An empty path leaves this false, so the next Directory call searches again.
    lib.hasSearched = !lib.chosenDirectory.empty();
}

AudioClip* SoundLibrary::Get(std::string_view name)
{
    Library& lib = L();
    // A hit may be a stored null: that name failed before and is not retried.
    if (auto it = lib.clips.find(name); it != lib.clips.end())
        return it->second.get();

    std::unique_ptr<AudioClip> clip;
    // A name is a plain file stem: anything that could leave the sound folder is refused.
    const bool isPlainName = !name.empty() && name.find('/') == std::string_view::npos &&
                             name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
    fs::path folder = Directory();
    if (!isPlainName)
    {
        Log::Warning("audio", "sound name '" + std::string(name) + "' is not a plain clip name; no sound");
    }
    else if (!folder.empty())
    {
        fs::path file = folder / (std::string(name) + ".wav");
        // The header first: a long sound (the music) stays in its file and is streamed.
        auto loaded = AudioClip::OpenStreamed(file);
        // A 10.0 s clip is loaded whole, a 10.1 s one stays streamed. If Load fails, its error
        // replaces the opened stream and the clip ends up null.
        if (loaded && loaded.value()->length() <= SoundLibrary::LONGEST_HELD_SECONDS)
            loaded = AudioClip::Load(file);
        if (loaded)
            clip = std::move(loaded).value();
        else
            Log::Warning("audio", loaded.error() + "; that sound stays silent");
        // The device keeps its own copy of a held clip: one copy is enough.
        AudioSystem* audio = AudioSystem::Find();
        if (clip != nullptr && audio != nullptr && audio->backend().HoldClip(*clip))
            clip->LetSamplesGo();
    }
    // Remember failures too, so a missing clip warns once, not every time it is asked for.
    AudioClip* result = clip.get();
    lib.clips.emplace(std::string(name), std::move(clip));
    return result;
}

}  // namespace kb
