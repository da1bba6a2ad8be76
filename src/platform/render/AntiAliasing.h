#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kb {

/// How the 3D picture is smoothed, as the device settles it from the quality level's wish and
/// what the driver offers.
struct AntiAliasingPath
{
    int samples = 0;                  ///< multisample count of the 3D picture; 0 = none
    bool resolvesOntoWindow = false;  ///< the multisampled picture resolves straight onto the window
    bool filtersEdges = false;        ///< one full-screen edge filter pass over the single-sample picture
};

/// What the driver offers for smoothing the picture.
struct AntiAliasingDriver
{
    bool isSoftwareRasteriser = false;  ///< pixels shaded on the CPU (IsSoftwareRasteriser)
    std::span<const int> offeredSamples; ///< sample counts offered for the picture's format
    bool refusesMultisampling = false;   ///< the multisampled picture came out incomplete
    bool refusesWindowResolve = false;   ///< resolving onto the window failed once
};

/// A path picked by hand over the driver's (KB_ANTI_ALIASING, benchmarks): multisampling as
/// on a GPU, the edge filter as on a software rasteriser, or no smoothing at all.
enum class ForcedAntiAliasing
{
    None,
    Multisample,
    EdgeFilter,
    Off,
};

/// "multisample", "edges", "off", or "" for None; nothing for any other text.
std::optional<ForcedAntiAliasing> ParseForcedAntiAliasing(std::string_view text);

/// The smoothing a quality level wishing `wishedSamples` (0 or 1 = none) gets. A GPU keeps
/// multisampling, resolved onto the window unless the window refused that. A software
/// rasteriser pays for every sample as a whole extra shade and store, so it gets the edge
/// filter instead, as does a GPU that offers no count or refuses the multisampled picture.
/// `forced` replaces the wish (Off) or the kind of rasteriser (Multisample, EdgeFilter); a
/// level that wishes for nothing stays unsmoothed whatever is forced.
AntiAliasingPath ChooseAntiAliasing(int wishedSamples, const AntiAliasingDriver& driver,
                                    ForcedAntiAliasing forced = ForcedAntiAliasing::None);

/// True when the GL renderer string names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view rendererName);

}  // namespace kb
