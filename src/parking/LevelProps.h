#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace kb {

class GameObject;

/// The authored pieces a layout is made of. Each builds its colliders (obstacles tagged
/// "engel") and its looks under a fresh object; the looks come from LevelVisuals and are
/// skipped cleanly when nothing draws.
class LevelProps
{
public:
    /// Prop kinds a layout can name; `size` is used by the kinds that take one.
    enum class Kind
    {
        Wall,       ///< concrete wall, size = (length x, height y, thickness z)
        Cone,       ///< traffic cone
        Bollard,    ///< short steel post
        Barrier,    ///< red and white road barrier block, size.x = length
        Container,  ///< shipping container (6.1 x 2.6 x 2.44 m)
        Fence,      ///< wire fence panel run, size.x = length
        Kerb,       ///< low kerb the car may touch, size.x = length
        LampPost,   ///< lamp post with its head
        Crate,      ///< stack of pallets and crates
        Building,   ///< warehouse or shed, size = footprint and height
        OilStain,   ///< dark patch on the ground (looks only)
        LaneArrow,  ///< painted arrow on the ground (looks only)
        Count
    };

    /// Kind of a layout name ("wall", "cone", ...); false if unknown.
    static bool KindFromName(std::string_view name, Kind& kind);
    static std::string_view KindName(Kind kind);
    /// True for kinds that have a size field in layouts.
    static bool TakesSize(Kind kind);
    /// Default size of a kind (metres).
    static Vector3 DefaultSize(Kind kind);
    /// True for kinds the car must not touch.
    static bool IsObstacle(Kind kind);

    /// Builds the prop under `root` (at its pose). `variant` picks a colour.
    static void Build(GameObject& root, Kind kind, const Vector3& size, int variant);
    /// Painted frame of a parking bay (length z, width x) and its number.
    static void BuildPaintedBay(GameObject& root, float width, float length);
    /// A guidance arrow: a floating chevron (tag "multiArrow").
    static void BuildGuidanceArrow(GameObject& root);
    /// A fading ground arrow with its trigger (ArrowAlpha).
    static void BuildGroundArrow(GameObject& root);
    /// A gate: two posts, a boom that lifts (Barrier) and the trigger across the lane.
    static void BuildGate(GameObject& root, float laneWidth);
};

}  // namespace kb
