#pragma once

#include <filesystem>
#include <vector>

#include "data/CarVideoInfo.h"
#include "platform/core/Result.h"

namespace kb {

/// Videos needed per car, in catalogue order (data asset "catalogue/CarVideoData.json").
struct CarVideoData
{
    static constexpr const char* ASSET = "catalogue/CarVideoData.json";
    static constexpr int MAX_VIDEOS = 100;

    std::vector<CarVideoInfo> carInfos;

    /// Reads and validates the asset: keys are unique, never one of the fixed settings keys,
    /// and counts are 1..MAX_VIDEOS.
    static Result<CarVideoData> Load(const std::filesystem::path& file);
    /// Keys "carVideos_<i>" with 10 videos each.
    static CarVideoData Fallback(int count);
};

}  // namespace kb
