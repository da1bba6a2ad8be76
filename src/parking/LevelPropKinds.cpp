// The table of prop kinds a layout names, apart from the builders in LevelProps.cpp: reading
// and checking a layout needs the names and sizes only.
#include <array>

#include "parking/LevelProps.h"

namespace kb {
namespace {

struct KindInfo
{
    const char* name;
    bool takesSize;
    bool isObstacle;
    Vector3 defaultSize;
};

// Sizes in metres: (x across, y up, z along) unless the kind says otherwise.
const std::array<KindInfo, std::size_t(LevelProps::Kind::Count)> KINDS = {{
    {"wall", true, true, {10.0f, 2.2f, 0.3f}},
    {"cone", false, true, {0.4f, 0.7f, 0.4f}},
    {"bollard", false, true, {0.25f, 1.0f, 0.25f}},
    {"barrier", true, true, {2.0f, 0.8f, 0.5f}},
    {"container", false, true, {2.44f, 2.59f, 6.06f}},
    {"fence", true, true, {10.0f, 1.8f, 0.1f}},
    {"kerb", true, false, {0.3f, 0.15f, 10.0f}},
    {"lampPost", false, true, {0.3f, 5.5f, 0.3f}},
    {"crate", false, true, {1.2f, 1.3f, 1.2f}},
    {"building", true, true, {20.0f, 8.0f, 12.0f}},
    {"oilStain", true, false, {1.4f, 0.0f, 1.0f}},
    {"laneArrow", false, false, {1.0f, 0.0f, 3.0f}},
}};

}  // namespace

bool LevelProps::KindFromName(std::string_view name, Kind& kind)
{
    for (std::size_t i = 0; i < KINDS.size(); ++i)
    {
        if (name == KINDS[i].name)
        {
            kind = Kind(i);
            return true;
        }
    }
    return false;
}

std::string_view LevelProps::KindName(Kind kind) { return KINDS[std::size_t(kind)].name; }
bool LevelProps::TakesSize(Kind kind) { return KINDS[std::size_t(kind)].takesSize; }
Vector3 LevelProps::DefaultSize(Kind kind) { return KINDS[std::size_t(kind)].defaultSize; }
bool LevelProps::IsObstacle(Kind kind) { return KINDS[std::size_t(kind)].isObstacle; }

}  // namespace kb
