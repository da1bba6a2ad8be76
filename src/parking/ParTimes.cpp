/*
 * Turns a map's optional JSON file of par times into a lookup that answers for any level number.
 * Load finds and reads the file, Parse bounds and validates its text, and ParFor answers from the
 * stored entries or from a rule based on parking places. Load turns a read or parse failure into
 * an empty table, so its callers have no error to handle, while Parse hands the error back.
 */
#include "parking/ParTimes.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "data/ParkingMaps.h"
#include "platform/core/JsonBounds.h"
#include "platform/core/JsonFieldReader.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {

std::filesystem::path ParTimes::PathOf(const ParkingMap& map)
{
    return AssetDirectory::Path() / "levels" / map.catalogueFolder / FILE_NAME;
}

Result<ParTimes> ParTimes::Parse(std::string_view text, std::string_view file)
{
    // Runs before the reader sees the text, so input outside the bounds is turned away unparsed,
    // with the file name in front of the error.
    if (Status bounded = CheckJsonBounds(text, JsonBounds{64 * 1024, 4}); !bounded)
        return Result<ParTimes>::Fail(std::string(file) + ": " + bounded.error());
    return JsonFieldReader::ReadText<ParTimes>(text, file, [](const JsonFieldReader& root, ParTimes& out) {
        const JsonFieldReader levels = root.Field("levels");
        if (!levels.Object())
            return;
        for (const std::string& name : levels.FieldNames())
        {
            int level = 0;
            // from_chars stops at the first non-digit and still reports success, so the end
            // pointer has to be compared too: "3a" fails there, "0" and "-2" fail on level < 1,
            // and an empty or overflowing name fails through the error code.
            const auto [end, problem] = std::from_chars(name.data(), name.data() + name.size(), level);
            if (problem != std::errc() || end != name.data() + name.size() || level < 1)
            {
                levels.FailField(name, "is not a level number");
                return;
            }
            float seconds = 0.0f;
            if (!levels.Field(name).Number(seconds, 1.0f, 3600.0f))
                return;
            out.m_seconds[level] = seconds;
        }
    });
}

ParTimes ParTimes::Load(const ParkingMap& map)
{
    const std::filesystem::path path = PathOf(map);
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be queried counts as absent.
    if (!std::filesystem::exists(path, ec))
    {
        Log::Info("records", path.string() + " is absent; par times follow the default rule");
        return {};
    }
    Result<std::string> text = AtomicFile::Read(path);
    // A read error is passed on as a failed parse, so both kinds of failure share the one warning
    // below.
    Result<ParTimes> parsed = text ? Parse(text.value(), path.string()) : Result<ParTimes>::Fail(text.error());
    if (!parsed)
    {
        Log::Warning("records", parsed.error() + "; par times follow the default rule");
        return {};
    }
    return std::move(parsed).value();
}

float ParTimes::ParFor(int level, int places) const
{
    auto it = m_seconds.find(level);
    if (it != m_seconds.end())
        return it->second;
    // A level without an entry and with 2 places gets 60 s; 0 places counts as 1 and gets 30 s, so
    // the par never drops to zero.
    return DEFAULT_SECONDS_PER_PLACE * float(std::max(places, 1));
}

}  // namespace kb
