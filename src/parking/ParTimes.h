#pragma once

#include <filesystem>
#include <map>
#include <string_view>

#include "platform/core/Result.h"

namespace kb {

struct ParkingMap;

/// Par times of a map's levels: `assets/levels/<folder>/par_times.json`, `{"levels": {"3": 24.5}}`
/// (level number -> seconds of live play to park), made by `scripts/par-times` from the
/// recorded routes with a margin. A level the file lacks, or a map without the file, gets the
/// default rule: DEFAULT_SECONDS_PER_PLACE for each parking place of the level.
class ParTimes
{
public:
    static constexpr const char* FILE_NAME = "par_times.json";
    static constexpr float DEFAULT_SECONDS_PER_PLACE = 30.0f;  ///< s

    /// The map's par times; a missing file gives the default rule for every level (logged
    /// once at info level), a damaged one is reported naming the file and field and falls back
    /// to the default rule as well.
    static ParTimes Load(const ParkingMap& map);
    static Result<ParTimes> Parse(std::string_view text, std::string_view file);
    static std::filesystem::path PathOf(const ParkingMap& map);

    /// Seconds of par for `level`, which has `places` parking places (at least one counts).
    float ParFor(int level, int places) const;
    bool hasAuthored(int level) const { return m_seconds.count(level) != 0; }

private:
    std::map<int, float> m_seconds;
};

}  // namespace kb
