/*
 * Reads an icon index and its picture into a map of named sprites that share one texture, and
 * keeps one shared atlas for the process. Load fails on an unusable index or picture but merely
 * skips single sprites with a bad rectangle. PreloadShared starts the shared load once on a worker
 * thread; Shared waits for it, reports a failure and prepares the texture on the caller's thread.
 * Get looks names up and falls back to an empty sprite.
 */
#include "platform/ui/SpriteAtlas.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "platform/core/Log.h"
#include "platform/render/RenderDevice.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {

Result<SpriteAtlas> SpriteAtlas::Load(const std::string& folder, Pixels pixels)
{
    const std::string jsonPath = folder + "/icons.json";
    std::ifstream in(jsonPath);
    if (!in)
        return Result<SpriteAtlas>::Fail(jsonPath + ": cannot open the icon index");
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    if (index.is_discarded() || !index.is_object())
        return Result<SpriteAtlas>::Fail(jsonPath + ": not a JSON object");
    if (!index.contains("sprites") || !index["sprites"].is_object())
        return Result<SpriteAtlas>::Fail(jsonPath + ": field 'sprites' is missing or not an object");
    float scale = 1.0f;
    if (auto it = index.find("scale"); it != index.end())
    {
        if (!it->is_number())
            return Result<SpriteAtlas>::Fail(jsonPath + ": field 'scale' is " + it->type_name() + ", expected a number");
        scale = it->get<float>();
    }
    // Written as a negation so that not-a-number is refused too; the scale divides every sprite
    // size below.
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return Result<SpriteAtlas>::Fail(jsonPath + ": field 'scale' must be above 0");

    const std::string picturePath = folder + "/icons.png";
    SpriteAtlas atlas;
    float w = 0.0f, h = 0.0f;
    if (pixels == Pixels::SizeOnly)
    {
        int pw = 0, ph = 0, channels = 0;
        // Reads the dimensions without decoding the pixels. The real size is still needed, as the
        // rectangle checks and uv below depend on it even though the texture is a solid one.
        if (stbi_info(picturePath.c_str(), &pw, &ph, &channels) == 0 || pw <= 0 || ph <= 0)
            return Result<SpriteAtlas>::Fail(picturePath + ": cannot read the picture's size");
        atlas.m_texture = Texture::Solid(255, 255, 255);
        w = float(pw);
        h = float(ph);
    }
    else
    {
        auto texture = Texture::LoadPng(picturePath, Texture::Filter::Mipmapped);
        if (!texture)
            return Result<SpriteAtlas>::Fail(texture.error());
        atlas.m_texture = std::move(texture).value();
        // The atlas is the biggest picture the game has; the renderer's copy is all it needs.
        atlas.m_texture->KeepPixelsOnlyUntilUploaded();
        w = float(atlas.m_texture->width());
        h = float(atlas.m_texture->height());
    }
    for (const auto& [name, entry] : index["sprites"].items())
    {
        // Refuses a missing key and a fractional number alike, leaving `out` untouched.
        auto field = [&](const char* key, int& out) {
            if (!entry.contains(key) || !entry[key].is_number_integer())
                return false;
            out = entry[key].get<int>();
            return true;
        };
        int x = 0, y = 0, sw = 0, sh = 0;
        if (!field("x", x) || !field("y", y) || !field("w", sw) || !field("h", sh) || sw <= 0 || sh <= 0 ||
            x < 0 || y < 0 || float(x + sw) > w || float(y + sh) > h)
        {
            Log::Warning("ui", jsonPath + ": sprite '" + name + "' has a bad rectangle; skipped");
            continue;
        }
        Sprite s;
        s.texture = atlas.m_texture;
        // The index counts y from the top and uv from the bottom: in a picture 100 high, y 10 and
        // height 20 give (100 - 30) / 100 = 0.7.
        s.uv = Rect{float(x) / w, (h - float(y + sh)) / h, float(sw) / w, float(sh) / h};
        // Back to authored pixels: 128 wide in the picture at scale 2 is a size of 64.
        s.size = Vector2(float(sw), float(sh)) / scale;
        s.name = name;
        atlas.m_sprites.emplace(name, std::move(s));
    }
    return Result<SpriteAtlas>::Ok(std::move(atlas));
}

namespace {

std::string SharedAtlasFolder()
{
    // A variable that is set but empty counts as unset, and the search moves on to the installed
    // folder, then to the one fixed at build time.
    const char* env = std::getenv("KB_UI_ATLAS_DIR");
    const std::filesystem::path installed = AssetDirectory::InstalledDataFolder();
    return env != nullptr && env[0] != '\0' ? env
           : !installed.empty()             ? (installed / "ui").string()
                                            : KB_UI_ATLAS_DIR;
}

Result<SpriteAtlas> LoadSharedAtlas(const std::string& folder, SpriteAtlas::Pixels pixels)
{
    return SpriteAtlas::Load(folder, pixels);
}

std::once_flag g_sharedStarted;
std::future<Result<SpriteAtlas>> g_sharedLoading;

}  // namespace

void SpriteAtlas::PreloadShared(Pixels pixels)
{
    // The folder is chosen here and the warning given in Shared(), on the caller's thread:
    // the worker neither reads the environment nor writes to the log.
    std::call_once(g_sharedStarted,
                   [pixels] { g_sharedLoading = std::async(std::launch::async, LoadSharedAtlas, SharedAtlasFolder(), pixels); });
}

const SpriteAtlas& SpriteAtlas::Shared()
{
    static const SpriteAtlas shared = [] {
        // Does nothing if a preload is already under way; otherwise the load starts here with
        // decoded pixels.
        PreloadShared();
        // A future gives its result only once; the static's initialiser runs a single time, which
        // keeps to that.
        Result<SpriteAtlas> loaded = g_sharedLoading.get();
        if (!loaded)
        {
            Log::Warning("ui", loaded.error() + "; drawing widgets without icons");
            return SpriteAtlas{};
        }
        // Sent to the GPU at once: the decoded picture is freed before the scene that asked
        // for it loads its own, instead of lasting into the first frame with all of that.
        if (RenderDevice* device = RenderDevice::Current(); device != nullptr && loaded.value().texture() != nullptr)
            device->Prepare(*loaded.value().texture());
        return std::move(loaded).value();
    }();
    return shared;
}

bool SpriteAtlas::Contains(std::string_view name) const { return m_sprites.find(std::string(name)) != m_sprites.end(); }

Sprite SpriteAtlas::Get(std::string_view name) const
{
    auto it = m_sprites.find(std::string(name));
    if (it != m_sprites.end())
        return it->second;
    static std::set<std::string, std::less<>> warned;
    // An empty atlas stays quiet, as Shared has already reported its failed load. Inserting
    // succeeds only the first time, which limits each name to one warning across all atlases.
    if (!m_sprites.empty() && warned.insert(std::string(name)).second)
        Log::Warning("ui", "no icon named '" + std::string(name) + "' in the atlas");
    return Sprite{};
}

}  // namespace kb
