// levelcheck [ASSETS_DIR] — checks every layout of every map catalogue under
// ASSETS_DIR/levels and prints, per level, the narrowest clearance for the largest car.
// Exit status 1 when any layout breaks a rule.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "freedrive/FreeLayoutCheck.h"
#include "freedrive/FreeLayouts.h"
#include "parking/FinishMarker.h"
#include "parking/LayoutCheck.h"
#include "parking/LevelCatalogue.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetDirectory.h"
#include "vehicle/CarTemplate.h"

using namespace kb;

// Works in three stages that share one failure count. It first loads the car templates to build
// the limits, then runs each map's layouts against them, and last checks the free-drive layouts. A
// car template that fails to load in the first stage ends the run at once, since the later checks
// would rest on incomplete limits. Problems found after that are printed and counted, so one run
// reports them together.
int main(int argc, char** argv)
{
    Log::SetLevel(Log::Level::Warning);
    // Has to come before the levels path is built from AssetDirectory::Path() below.
    if (argc > 1)
        AssetDirectory::SetPath(argv[1]);
    const std::filesystem::path levels = AssetDirectory::Path() / "levels";

    LayoutCheckLimits limits;
    // Zero lets the first car replace these under max, and the huge chaseHeight does the same
    // under min, so the results come from the templates alone.
    limits.carLength = 0.0f;
    limits.carWidth = 0.0f;
    limits.chaseDistance = 0.0f;
    limits.chaseHeight = 1e9f;
    for (int i = 0; i < 32; ++i)
    {
        char id[8];
        std::snprintf(id, sizeof id, "car%02d", i);
        auto car = RaveltPhysics::LoadCarTemplate(id);
        if (!car)
        {
            std::printf("levelcheck: %s\n", car.error().c_str());
            return 1;
        }
        // Each extreme is taken on its own, so the "largest car" may match no real one: 4.8 x 1.8
        // and 4.2 x 1.9 give 4.8 x 1.9. The camera likewise pairs the longest distance with the
        // lowest height.
        limits.carLength = std::max(limits.carLength, car.value().body.length);
        limits.carWidth = std::max(limits.carWidth, car.value().body.width);
        limits.chaseDistance = std::max(limits.chaseDistance, car.value().viewDistance);
        limits.chaseHeight = std::min(limits.chaseHeight, car.value().viewHeight);
    }
    std::printf("largest car %.2f x %.2f m; bays %.2f x %.2f m (%.2f m to spare at each end, %.2f m at each side); "
                "every start pose and place keeps %.2f m from obstacles; the chase camera needs %.2f m behind the "
                "start, rising to %.2f m\n",
                limits.carLength, limits.carWidth, FinishMarker::BAY_LENGTH, FinishMarker::BAY_WIDTH,
                (FinishMarker::BAY_LENGTH - limits.carLength) * 0.5f, (FinishMarker::BAY_WIDTH - limits.carWidth) * 0.5f,
                limits.margin, limits.chaseDistance, limits.chaseHeight);
    int failures = 0;
    // These are totals over both sides: 0.5 m means 0.25 m at each end, and 0.6 m means 0.3 m at
    // each side.
    if (FinishMarker::BAY_LENGTH - limits.carLength < 0.5f || FinishMarker::BAY_WIDTH - limits.carWidth < 0.6f)
    {
        std::printf("levelcheck: bays are too small for the largest car\n");
        ++failures;
    }

    std::vector<std::filesystem::path> maps;
    if (std::filesystem::is_directory(levels))
        for (const auto& entry : std::filesystem::directory_iterator(levels))
            if (std::filesystem::exists(entry.path() / "catalogue.json"))
                maps.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the report the same between runs.
    std::sort(maps.begin(), maps.end());
    for (const auto& map : maps)
    {
        auto catalogue = LevelCatalogue::LoadFolder(map, 1);
        if (!catalogue)
        {
            std::printf("levelcheck: %s\n", catalogue.error().c_str());
            ++failures;
            continue;
        }
        // The parked cars belong to one map, so both fields are set afresh for each catalogue,
        // while the other limits carry over.
        limits.parkedCarTemplates = int(catalogue.value().parkedCarIds.size());
        limits.parkedCarSizes.clear();
        for (const std::string& id : catalogue.value().parkedCarIds)
        {
            auto car = RaveltPhysics::LoadCarTemplate(id);
            // A template that fails to load still adds an entry, with the largest car's size, so
            // sizes stay at the same index as their ids.
            limits.parkedCarSizes.push_back(car ? Vector2(car.value().body.width, car.value().body.length)
                                                : Vector2(limits.carWidth, limits.carLength));
        }
        const auto& layouts = catalogue.value().layouts;
        for (std::size_t i = 0; i < layouts.size(); ++i)
        {
            LayoutCheckReport report = CheckLayout(layouts[i], limits);
            // A clearance above 1e8 is printed as 99.00, which keeps the column narrow.
            std::printf("%s entry %2zu: %d place(s), narrowest clearance %5.2f m (%s)\n", map.filename().c_str(), i,
                        report.bayCount, report.narrowestClearance > 1e8f ? 99.0f : report.narrowestClearance,
                        report.narrowestWhere.empty() ? "no obstacles" : report.narrowestWhere.c_str());
            for (const std::string& error : report.errors)
            {
                std::printf("  error: %s\n", error.c_str());
                ++failures;
            }
        }
    }
    if (maps.empty())
        std::printf("levelcheck: no map catalogues under %s\n", levels.c_str());

    // The free-drive map's challenge markers, blast layouts, courses and stunt tracks.
    if (Result<FreeLayouts> free = FreeLayoutFile::Load(); !free)
    {
        std::printf("levelcheck: %s\n", free.error().c_str());
        ++failures;
    }
    else
    {
        const FreeLayouts& f = free.value();
        std::printf("free: %zu markers, %zu blast layouts, %zu checkpoint courses, %zu stunt tracks\n", f.markers.size(),
                    f.blast.size(), f.checkpoints.size(), f.stunts.size());
        for (const std::string& error : FreeLayoutCheck::Check(f))
        {
            std::printf("  error: %s\n", error.c_str());
            ++failures;
        }
    }
    // The count is not returned itself: an exit status commonly keeps only its low 8 bits, so 256
    // failures would read as success.
    return failures == 0 ? 0 : 1;
}
