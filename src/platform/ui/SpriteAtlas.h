#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Result.h"
#include "platform/ui/Sprite.h"

namespace kb {

/// The game's icons, rasterised from assets/ui/*.svg at build time into one texture
/// (tools/iconatlas), looked up by file name without extension ("pedal_gas", "flag_tr").
class SpriteAtlas
{
public:
    /// What a load keeps of the picture: all of it for a screen, or only its size where
    /// nothing draws the icons (headless runs), whose sprites then share a white pixel.
    enum class Pixels { Decoded, SizeOnly };
    /// Reads <folder>/icons.json and icons.png. The error names the file and the field.
    static Result<SpriteAtlas> Load(const std::string& folder, Pixels pixels = Pixels::Decoded);
    /// The game's atlas (KB_UI_ATLAS_DIR environment variable, else "ui" in the installed data
    /// folder of AssetDirectory, else the build folder), loaded on first use; an empty atlas
    /// (one warning) when it cannot be read, so widgets draw as plain colours.
    static const SpriteAtlas& Shared();
    /// Starts reading the shared atlas on a worker thread, so decoding its big picture
    /// overlaps the window and shader set-up at start; Shared() then waits for it. Calling it
    /// again, or after Shared(), does nothing.
    static void PreloadShared(Pixels pixels = Pixels::Decoded);

    /// The icon, or an empty sprite (one warning per missing name) when there is none.
    Sprite Get(std::string_view name) const;
    bool Contains(std::string_view name) const;
    std::size_t size() const { return m_sprites.size(); }
    const TexturePtr& texture() const { return m_texture; }

private:
    TexturePtr m_texture;
    std::unordered_map<std::string, Sprite> m_sprites;
};

}  // namespace kb
