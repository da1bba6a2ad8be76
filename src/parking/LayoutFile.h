#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "parking/LevelProps.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kb {

/// One object of a level layout file (assets/levels/<map>/<file>.json):
///
///     { "objects": [
///         { "type": "start", "pos": [0, 0, -18], "rot": [0, 0, 0] },
///         { "type": "bay", "pos": [0, 0, 12] },
///         { "type": "parkedCar", "car": 3, "pos": [3.1, 0, 12], "rot": [0, 180, 0] },
///         { "type": "prop", "prop": "wall", "pos": [0, 0, 20], "size": [16, 2.2, 0.3] },
///         { "type": "arrow", "pos": [0, 0, 0] },
///         { "type": "groundArrow", "pos": [0, 0, -6] },
///         { "type": "gate", "pos": [0, 0, -4], "width": 4.5 },
///         { "type": "group", "name": "row", "pos": [8, 0, 0], "children": [ ... ] } ] }
///
/// Every object may have "name", "active" (default true), "pos" and "rot" (Euler degrees,
/// default zero). "start" is the car's start pose, "bay" a parking place (places count in
/// sibling order), "parkedCar" a parked car ("car": template index; or a "name" used as the
/// marker's name as it stands), "arrow" a guidance arrow of the current place, "prop" one of
/// the LevelProps kinds with an optional "size" and "variant".
struct LayoutNode
{
    enum class Type { Start, Bay, ParkedCar, Prop, Arrow, GroundArrow, Gate, Group };

    Type type = Type::Group;
    std::string name;
    bool active = true;
    Vector3 position{0.0f};
    Vector3 rotation{0.0f};  ///< Euler degrees
    LevelProps::Kind prop = LevelProps::Kind::Wall;
    Vector3 size{0.0f};      ///< props that take a size
    int variant = 0;
    float gateWidth = 4.5f;
    std::vector<LayoutNode> children;
};

struct Layout
{
    std::string sourceFile;
    std::vector<LayoutNode> objects;
};

class LayoutFile
{
public:
    /// Reads and checks a layout file; errors name the file and the field
    /// ("level03.json: objects[4].pos: expected three numbers").
    static Result<Layout> Load(const std::filesystem::path& file);
    static Result<Layout> Parse(const std::string& text, const std::string& sourceName);
    /// The template index a parked car's marker name selects: its decimal value, 0 if it is
    /// not a number, -1 for a negative number or one outside the int range (no template).
    static int ParkedCarTemplateIndex(const std::string& name);
};

}  // namespace kb
