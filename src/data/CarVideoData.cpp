#include "data/CarVideoData.h"

#include <set>

#include "data/AssetReader.h"
#include "data/SettingsKeys.h"

namespace kb {

Result<CarVideoData> CarVideoData::Load(const std::filesystem::path& file)
{
    AssetReader reader(file);
    Result<nlohmann::json> json = reader.Load();
    if (!json)
        return Result<CarVideoData>::Fail(json.error());
    const nlohmann::json* infos = nullptr;
    if (!reader.Array(json.value(), "", "carInfos", infos))
        return Result<CarVideoData>::Fail(reader.error());
    if (infos->empty())
        return Result<CarVideoData>::Fail(file.string() + ": carInfos: is empty");
    CarVideoData data;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < infos->size(); ++i)
    {
        const nlohmann::json& entry = (*infos)[i];
        std::string where = AssetReader::Element("carInfos", i);
        CarVideoInfo info;
        bool ok = reader.Text(entry, where, "carName", info.carName) &&
                  reader.Int(entry, where, "carVideoCount", 1, MAX_VIDEOS, info.carVideoCount);
        // The key is a stored-settings key: sharing a name would let watching videos change a
        // setting, or two cars share one counter.
        if (ok && SettingsKeys::IsFixedKey(info.carName))
            ok = reader.Fail(where, "carName", "\"" + info.carName + "\" is a reserved settings key");
        if (ok && !seen.insert(info.carName).second)
            ok = reader.Fail(where, "carName", "\"" + info.carName + "\" appears twice");
        if (!ok)
            return Result<CarVideoData>::Fail(reader.error());
        data.carInfos.push_back(std::move(info));
    }
    return Result<CarVideoData>::Ok(std::move(data));
}

CarVideoData CarVideoData::Fallback(int count)
{
    CarVideoData data;
    for (int i = 0; i < count; ++i)
        data.carInfos.push_back({"carVideos_" + std::to_string(i), 10});
    return data;
}

}  // namespace kb
