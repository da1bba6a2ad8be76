#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kb {

/// A position with a heading about the vertical axis.
struct FreePose
{
    Vector3 position{0.0f};
    float yaw = 0.0f;  ///< degrees
};

/// A box of a stunt track or a volume: centre, full size and turn (degrees: yaw about the
/// vertical, pitch about the box's own x, which tilts a ramp up towards +z).
struct FreeBox
{
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
};

/// The kinds of challenge, by their number in the data and the state report.
enum class ChallengeKind
{
    Blast = 0,
    Checkpoints = 1,
    Stunt = 2,
};
inline constexpr int CHALLENGE_KIND_COUNT = 3;

/// A challenge area template: its kind and the text keys of its offer.
struct FreeAreaTemplate
{
    int kind = 0;
    std::string title;
    std::string description;
};

/// A blast layout or a checkpoint course: the car's start and the spots in order.
struct FreeSpotLayout
{
    std::string name;
    FreePose car;
    std::vector<FreePose> spots;
};

/// A stunt track: the car's start, the ramps and platforms, the finish zone and the fall
/// volumes that fail the run.
struct FreeStuntTrack
{
    std::string name;
    FreePose car;
    std::vector<FreeBox> pieces;
    FreeBox finish;
    std::vector<FreeBox> falls;
};

/// Everything the free-drive run reads from its data file.
struct FreeLayouts
{
    std::vector<Vector3> markers;           ///< challenge area spots
    std::vector<FreeAreaTemplate> areas;    ///< challenge area templates
    std::vector<FreeSpotLayout> blast;
    std::vector<FreeSpotLayout> checkpoints;
    std::vector<FreeStuntTrack> stunts;
};

/// Reads the free-drive layouts through the field reader; every problem names the file and
/// the field.
class FreeLayoutFile
{
public:
    /// The default file: assets/free/challenges.json.
    static Result<FreeLayouts> Load();
    static Result<FreeLayouts> Load(const std::string& path);
    static Result<FreeLayouts> Parse(std::string_view text, std::string_view file);
};

}  // namespace kb
