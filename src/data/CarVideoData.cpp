#include "data/CarVideoData.h"

#include <set>

#include "data/SettingsKeys.h"
#include "platform/core/JsonFieldReader.h"

namespace kb {

Result<CarVideoData> CarVideoData::Load(const std::filesystem::path& file)
{
    return JsonFieldReader::ReadFile<CarVideoData>(file, [](const JsonFieldReader& root, CarVideoData& data) {
        const JsonFieldReader infos = root.Field("carInfos");
        infos.NonEmptyList();
        // Names met so far; insert leaves the set unchanged and reports false for a repeat.
        std::set<std::string> seen;
        for (std::size_t i = 0; i < infos.size(); ++i)
        {
            const JsonFieldReader entry = infos.Element(i);
            CarVideoInfo info;
            // The first bad field ends the whole read, so the name checks below see only non-empty
            // names.
            if (!entry.Field("carName").NonEmptyText(info.carName) ||
                !entry.Field("carVideoCount").Int(info.carVideoCount, 1, MAX_VIDEOS))
                return;
            // The key is a stored-settings key: sharing a name would let watching videos change a
            // setting, or two cars share one counter.
            if (SettingsKeys::IsFixedKey(info.carName))
                entry.FailField("carName", "\"" + info.carName + "\" is a reserved settings key");
            else if (!seen.insert(info.carName).second)
                entry.FailField("carName", "\"" + info.carName + "\" appears twice");
            data.carInfos.push_back(std::move(info));
        }
    });
}

// The index in each key keeps the keys distinct, so no two cars share a counter: a count of 2
// gives "carVideos_0" and "carVideos_1".
CarVideoData CarVideoData::Fallback(int count)
{
    CarVideoData data;
    for (int i = 0; i < count; ++i)
        data.carInfos.push_back({"carVideos_" + std::to_string(i), 10});
    return data;
}

}  // namespace kb
