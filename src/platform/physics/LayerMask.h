#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kb {

/// The 32 physics layers and their names. Layers 0..7 have fixed names ("Default",
/// "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""); the game names the others.
/// A mask has bit (1 << layer) set for each layer it includes.
class LayerMask
{
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr int DEFAULT_LAYER = 0;
    /// The layer ray and sphere queries skip unless their mask names it.
    static constexpr int IGNORE_RAYCAST_LAYER = 2;

    /// Layer of the name, or -1 when no layer has it (empty names never match).
    static int NameToLayer(std::string_view name);
    /// Name of the layer, "" for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    /// Names layer 8..31; false (with a warning) for a fixed layer or out of range.
    static bool SetLayerName(int layer, std::string name);
    /// Mask of the named layers; unknown names are skipped with a warning.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace kb
