/*
 * Settles how the picture is smoothed: a forced choice is parsed from text, then weighed with the
 * wished sample count and the driver's limits to give multisampling, an edge filter or nothing.
 */
#include "platform/render/AntiAliasing.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/render/SampleCount.h"

namespace kb {

std::optional<ForcedAntiAliasing> ParseForcedAntiAliasing(std::string_view text)
{
    if (text.empty())
        return ForcedAntiAliasing::None;
    if (text == "multisample")
        return ForcedAntiAliasing::Multisample;
    if (text == "edges")
        return ForcedAntiAliasing::EdgeFilter;
    if (text == "off")
        return ForcedAntiAliasing::Off;
    // Unknown text differs from empty text, so a caller can tell a typo from no choice; matching
    // is exact, and "Off" is unknown.
    return std::nullopt;
}

AntiAliasingPath ChooseAntiAliasing(int wishedSamples, const AntiAliasingDriver& driver, ForcedAntiAliasing forced)
{
    AntiAliasingPath path;
    if (wishedSamples <= 1 || forced == ForcedAntiAliasing::Off)
        return path;
    const int samples = ChooseSampleCount(wishedSamples, driver.offeredSamples);
    // Forcing multisampling also overrides a CPU driver, but the next test can still fall back on
    // the edge filter.
    const bool isSoftware = forced == ForcedAntiAliasing::None ? driver.isSoftwareRasteriser
                                                               : forced == ForcedAntiAliasing::EdgeFilter;
    if (isSoftware || samples == 0 || driver.refusesMultisampling)
    {
        path.filtersEdges = true;
        return path;
    }
    path.samples = samples;
    path.resolvesOntoWindow = !driver.refusesWindowResolve;
    return path;
}

bool IsSoftwareRasteriser(std::string_view rendererName)
{
    std::string lower(rendererName);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Mesa's CPU rasterisers name themselves so; other CPU drivers say "software".
    for (std::string_view word : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

}  // namespace kb
