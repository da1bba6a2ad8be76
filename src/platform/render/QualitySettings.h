#pragma once

#include <string_view>

namespace kb {

/// Renderer quality levels. Levels 0..5 exist; the game's settings use 3 (low), 4 (mid) and
/// 5 (high). Lower numbers are cheaper still (a lower render scale). Switching takes effect
/// from the next frame.
///
///   level  name      shadows             smoothing                              render scale
///   0      Fastest   off                 off                                    0.5
///   1      Fast      off                 off                                    0.55
///   2      Simple    off                 off                                    0.6
///   3      Low       off                 off                                    0.7
///   4      Mid       off                 off                                    1
///   5      High      soft, 1024 map      4x MSAA on a GPU, edge filter on a     1
///                                        software rasteriser
/// (Measured on a software rasteriser, where multisampling and the shadow map cost most;
/// bench/render prints the figures. There four samples cost about a whole mid frame, so the
/// wish for samples is met by the one-pass edge filter instead, see AntiAliasing.h. A GPU
/// takes the nearest count its driver offers, see SampleCount.h.)
class QualitySettings
{
public:
    static constexpr int LOW = 3;
    static constexpr int MID = 4;
    static constexpr int HIGH = 5;
    static constexpr int LEVEL_COUNT = 6;

    struct Level
    {
        std::string_view name;
        bool shadows = false;
        int shadowMapSize = 0;   ///< pixels per side
        int msaaSamples = 0;     ///< samples a pixel wished for; 0 = off (the edge filter on software)
        float renderScale = 1.0f;
        bool softShadows = false;
    };

    /// Clamped to 0..5.
    static void SetQualityLevel(int level);
    /// The current level's settings replaced by these until the next SetQualityLevel
    /// (benchmarks measure one setting apart).
    static void Tune(const Level& settings);
    static int GetQualityLevel();
    static const Level& current();
    static const Level& levelAt(int level);
    /// "low", "mid", "high" (case-insensitive) or a level name; -1 when unknown.
    static int LevelFromName(std::string_view name);
};

}  // namespace kb
