/*
 * Collects the broken layout rules as sentences instead of stopping at the first, so one call of
 * Check shows all that must be put right. It goes through the markers, the area kinds, the
 * presence of layouts and their spots, and then each stunt track, whose geometry is judged by
 * testing points against yawed boxes with Inside. The layouts are only read, not changed.
 */
#include "freedrive/FreeLayoutCheck.h"

#include <cmath>

#include "freedrive/GameManagerFree.h"

namespace kb {
namespace {

// Leaves height out, so two markers one above the other count as zero metres apart.
float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// Whether `p` lies inside `box` (its turn about the vertical only; tilted volumes are not used).
bool Inside(const FreeBox& box, const Vector3& p)
{
    // Turns the offset into the box's own axes by undoing its yaw. With yaw 90, a point 3 m along
    // +x gets lx 0 and lz 3, so it is inside a box 2 m wide and 8 m long. Points on a face count
    // as inside.
    const float yaw = box.yaw * 3.14159265f / 180.0f;
    const float dx = p.x - box.center.x;
    const float dz = p.z - box.center.z;
    const float lx = dx * std::cos(yaw) - dz * std::sin(yaw);
    const float lz = dx * std::sin(yaw) + dz * std::cos(yaw);
    return std::fabs(lx) <= box.size.x * 0.5f && std::fabs(lz) <= box.size.z * 0.5f &&
           std::fabs(p.y - box.center.y) <= box.size.y * 0.5f;
}

std::string Name(const char* kind, std::size_t i, const std::string& name)
{
    return std::string(kind) + " " + std::to_string(i) + (name.empty() ? "" : " (" + name + ")");
}

}  // namespace

std::vector<std::string> FreeLayoutCheck::Check(const FreeLayouts& layouts)
{
    std::vector<std::string> errors;
    if (int(layouts.markers.size()) < MIN_MARKERS)
        errors.push_back("only " + std::to_string(layouts.markers.size()) + " challenge markers; at least " +
                         std::to_string(MIN_MARKERS) + " are needed");
    for (std::size_t i = 0; i < layouts.markers.size(); ++i)
    {
        if (FlatDistance(layouts.markers[i], GameManagerFree::SPAWN_POSITION) < SPAWN_CLEARANCE)
            errors.push_back("marker " + std::to_string(i) + " is within " + std::to_string(int(SPAWN_CLEARANCE)) +
                             " m of the spawn");
        // Starts at i + 1 so that a pair is reported once and a marker is not compared with
        // itself.
        for (std::size_t j = i + 1; j < layouts.markers.size(); ++j)
            if (FlatDistance(layouts.markers[i], layouts.markers[j]) < MARKER_SPACING)
                errors.push_back("markers " + std::to_string(i) + " and " + std::to_string(j) + " are closer than " +
                                 std::to_string(int(MARKER_SPACING)) + " m");
    }
    bool kinds[CHALLENGE_KIND_COUNT] = {};
    for (std::size_t i = 0; i < layouts.areas.size(); ++i)
    {
        const int kind = layouts.areas[i].kind;
        if (kind < 0 || kind >= CHALLENGE_KIND_COUNT)
            errors.push_back("area template " + std::to_string(i) + " has kind " + std::to_string(kind) + ", outside 0..2");
        else
            kinds[kind] = true;
    }
    const char* const kindNames[] = {"blast", "checkpoint", "stunt"};
    for (int k = 0; k < CHALLENGE_KIND_COUNT; ++k)
        if (!kinds[k])
            errors.push_back(std::string("no area template offers a ") + kindNames[k] + " challenge");
    if (layouts.blast.empty() || layouts.checkpoints.empty() || layouts.stunts.empty())
        errors.push_back("every kind needs at least one layout");

    for (std::size_t i = 0; i < layouts.blast.size(); ++i)
        if (layouts.blast[i].spots.size() < 2)
            errors.push_back(Name("blast layout", i, layouts.blast[i].name) + " has " +
                             std::to_string(layouts.blast[i].spots.size()) +
                             " barrel spot(s): with one barrel allowed to stand, it needs at least two");
    for (std::size_t i = 0; i < layouts.checkpoints.size(); ++i)
        if (layouts.checkpoints[i].spots.empty())
            errors.push_back(Name("checkpoint course", i, layouts.checkpoints[i].name) + " has no spots");

    for (std::size_t i = 0; i < layouts.stunts.size(); ++i)
    {
        const FreeStuntTrack& track = layouts.stunts[i];
        const std::string name = Name("stunt track", i, track.name);
        const FreeBox& zone = track.finish;
        // Reachable: the zone's floor is the top of a piece under the zone's middle.
        const float floor = zone.center.y - zone.size.y * 0.5f;
        // A zone centred at 2 m and 4 m high has its floor at 0, so neither a piece nor a ramp is
        // asked for.
        bool standsOnPiece = floor < 0.5f;  // a zone on the ground is reached by driving
        // Passing the piece's own height makes Inside judge the plan only; the top is then
        // compared with the floor. A level piece centred at 2.5 m and 1 m thick has its top at 3 m
        // and carries a zone centred at 5 m and 4 m high. Tilted pieces are left out because their
        // top has no single height.
        for (const FreeBox& piece : track.pieces)
            if (piece.pitch == 0.0f && Inside(piece, Vector3(zone.center.x, piece.center.y, zone.center.z)) &&
                std::fabs(piece.center.y + piece.size.y * 0.5f - floor) < 0.5f)
                standsOnPiece = true;
        if (!standsOnPiece)
            errors.push_back(name + ": the finish zone does not stand on a track piece");
        bool ramp = floor < 0.5f;
        for (const FreeBox& piece : track.pieces)
            ramp = ramp || piece.pitch != 0.0f;
        if (!ramp)
            errors.push_back(name + ": the finish zone is raised but no ramp leads up");
        for (std::size_t f = 0; f < track.falls.size(); ++f)
        {
            // Tests a point half a metre above the start pose, so a volume that begins just over
            // the ground is found too.
            if (Inside(track.falls[f], track.car.position + Vector3(0.0f, 0.5f, 0.0f)))
                errors.push_back(name + ": fall volume " + std::to_string(f) + " covers the car's start");
            // Either box may hold the other's centre, so a small one inside a large one is found
            // whichever of them is the larger.
            if (Inside(track.falls[f], zone.center) || Inside(zone, track.falls[f].center))
                errors.push_back(name + ": fall volume " + std::to_string(f) + " overlaps the finish zone");
        }
        if (Inside(zone, track.car.position))
            errors.push_back(name + ": the car starts inside the finish zone");
    }
    return errors;
}

}  // namespace kb
