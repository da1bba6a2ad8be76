/*
 * Keeps the best time and star count per level in memory and mirrors them to a JSON file. Shared
 * loads the file on first use, Get looks a level up, and Submit merges a result and writes the
 * whole set back through Persist. LoadFrom and Format are the two directions of the same file
 * layout, so a field added to one must be added to the other.
 */
#include "parking/LevelRecords.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/JsonBounds.h"
#include "platform/core/JsonFieldReader.h"
#include "platform/core/Log.h"
#include "platform/core/Session.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveFileStore.h"

namespace kb {
namespace {

constexpr const char* LOG = "records";
// A hundred levels or so of a few numbers each: a file past this is not ours.
constexpr JsonBounds BOUNDS{256 * 1024, 8};

// Session looks its objects up by type, and this type is private to the file, so Shared is the way
// to that instance.
struct SessionRecords
{
    LevelRecords records;
};

}  // namespace

int LevelRecords::StarsFor(float seconds, float parSeconds, bool isClean)
{
    // Written as a negation so that a NaN par also ends here. With no usable par, a run earns one
    // star.
    if (!(parSeconds > 0.0f))
        return 1;
    if (seconds <= parSeconds && isClean)
        return 3;
    // Also catches runs within par that were not clean. With par 40: 38 clean gives 3, 38 not
    // clean gives 2, 80 gives 2 and 81 gives 1.
    if (seconds <= 2.0f * parSeconds)
        return 2;
    return 1;
}

std::string LevelRecords::KeyOf(const std::string& mapName, int level) { return mapName + "/" + std::to_string(level); }

LevelRecords& LevelRecords::Shared()
{
    LevelRecords& records = Session::Get<SessionRecords>().records;
    if (!records.m_isLoaded)
        records.LoadFrom(SaveFileStore::DataDirectory() / FILE_NAME);
    return records;
}

LevelRecords::Record LevelRecords::Get(const std::string& mapName, int level) const
{
    // Uses find so that asking about an unplayed level does not add an empty entry to the file.
    auto it = m_records.find(KeyOf(mapName, level));
    return it == m_records.end() ? Record{} : it->second;
}

// Time and stars improve separately: 35 s with 2 stars followed by 39 s with 3 stars is kept as 35
// s and 3 stars.
LevelRecords::Record LevelRecords::Submit(const std::string& mapName, int level, float seconds, int stars)
{
    Record& record = m_records[KeyOf(mapName, level)];
    if (record.bestSeconds <= 0.0f || seconds < record.bestSeconds)
        record.bestSeconds = seconds;
    record.stars = std::max(record.stars, std::clamp(stars, 0, 3));
    Persist();
    return record;
}

Result<std::map<std::string, LevelRecords::Record>> LevelRecords::Parse(std::string_view text, std::string_view file)
{
    using Records = std::map<std::string, Record>;
    // The size and depth limits are checked before the JSON reader sees the text.
    if (Status bounded = CheckJsonBounds(text, BOUNDS); !bounded)
        return Result<Records>::Fail(std::string(file) + ": " + bounded.error());
    return JsonFieldReader::ReadText<Records>(text, file, [](const JsonFieldReader& root, Records& out) {
        const JsonFieldReader levels = root.Field("levels");
        if (!levels.Object())
            return;
        for (const std::string& key : levels.FieldNames())
        {
            const JsonFieldReader entry = levels.Field(key);
            Record record;
            entry.Field("bestSeconds").Number(record.bestSeconds, 0.0f, 1.0e6f);
            entry.Field("stars").Int(record.stars, 0, 3);
            if (!entry.ok())
                return;
            out[key] = record;
        }
    });
}

void LevelRecords::LoadFrom(const std::filesystem::path& path)
{
    m_path = path;
    m_records.clear();
    // Set before any early return, so a missing or damaged file is not tried again by Shared.
    m_isLoaded = true;
    m_isFileUnreadable = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;
    Result<std::string> text = AtomicFile::Read(path);
    if (!text)
    {
        // Makes Persist do nothing, so contents that could not be read are not replaced by an
        // empty set.
        m_isFileUnreadable = true;
        Log::Warning(LOG, text.error() + "; no records this run, and the file is left as it is");
        return;
    }
    Result<std::map<std::string, Record>> parsed = Parse(text.value(), path.string());
    if (!parsed)
    {
        Result<std::filesystem::path> aside = AtomicFile::MoveAside(path);
        Log::Warning(LOG, parsed.error() + "; " +
                              (aside ? "moved aside as " + aside.value().filename().string() : aside.error()) +
                              "; starting with no records");
        return;
    }
    m_records = std::move(parsed).value();
}

std::string LevelRecords::Format() const
{
    // Starts as an object so that an empty set is written as {} and not null.
    nlohmann::json levels = nlohmann::json::object();
    for (const auto& [key, record] : m_records)
        levels[key] = {{"bestSeconds", record.bestSeconds}, {"stars", record.stars}};
    return nlohmann::json{{"levels", levels}}.dump(2) + "\n";
}

void LevelRecords::Persist()
{
    // The path is empty until LoadFrom has run, so records that were never loaded stay in memory.
    if (m_isFileUnreadable || m_path.empty())
        return;
    if (Status written = AtomicFile::Write(m_path, Format()); !written)
        Log::Warning(LOG, written.error() + "; the record is kept for this run only");
}

}  // namespace kb
