/*
 * Keeps one table of layer names for the whole program and turns names into layer numbers and bit
 * masks. Lookups scan that table, so a name given through SetLayerName is found by later
 * NameToLayer and GetMask calls.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/core/Log.h"

namespace kb {

namespace {

constexpr int FIRST_USER_LAYER = 8;

std::array<std::string, LayerMask::LAYER_COUNT>& LayerNames()
{
    // Built on first use, so calls made during static initialisation find it ready.
    static std::array<std::string, LayerMask::LAYER_COUNT> names = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    // Unnamed layers hold empty strings, so without this check an empty name would match layer 3.
    if (name.empty())
        return -1;
    const auto& names = LayerNames();
    // When layers share a name, the lowest number wins.
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[std::size_t(i)] == name)
            return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer)
{
    static const std::string none;
    if (layer < 0 || layer >= LAYER_COUNT)
        return none;
    return LayerNames()[std::size_t(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name)
{
    if (layer < FIRST_USER_LAYER || layer >= LAYER_COUNT)
    {
        Log::Warning("physics", "layer " + std::to_string(layer) +
                                    " cannot be renamed (only layers 8..31 take names)");
        return false;
    }
    LayerNames()[std::size_t(layer)] = std::move(name);
    return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    int mask = 0;
    for (std::string_view name : names)
    {
        int layer = NameToLayer(name);
        if (layer < 0)
        {
            Log::Warning("physics", "no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        // "Default" and "Water" together give 1 | 16 = 17.
        mask |= 1 << layer;
    }
    return mask;
}

}  // namespace kb
