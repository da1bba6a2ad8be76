#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/core/Result.h"

namespace kb {

/// The player's best times and stars per parking level, kept in a file of their own in the data
/// folder ("records.json"; never in the save record). Read once per engine run; each new best
/// is written at once with an atomic replace. A damaged file is moved aside
/// ("records.json.damaged-<time>") with one log line, and the records start empty; an
/// unreadable one is left as it is and not written over.
class LevelRecords
{
public:
    static constexpr const char* FILE_NAME = "records.json";

    /// One level's record.
    struct Record
    {
        float bestSeconds = 0.0f;  ///< fastest park, seconds of live play; 0 = none yet
        int stars = 0;             ///< most stars earned, 0..3
    };

    /// Stars for a park of `seconds` against `parSeconds`: 3 for a clean run within par, 2
    /// within twice par (or a run that was not clean within par), 1 otherwise.
    static int StarsFor(float seconds, float parSeconds, bool isClean);

    /// The key of a level in the file ("Industrial/3").
    static std::string KeyOf(const std::string& mapName, int level);

    /// This run's records (read from the data folder the first time).
    static LevelRecords& Shared();

    Record Get(const std::string& mapName, int level) const;
    /// Keeps a finished park: the best time and the most stars. Returns the record as kept.
    Record Submit(const std::string& mapName, int level, float seconds, int stars);

    /// Reads `path`; a damaged file is moved aside.
    void LoadFrom(const std::filesystem::path& path);
    /// The file's text for the records held.
    std::string Format() const;
    /// Parses a records text; fails naming the file and field.
    static Result<std::map<std::string, Record>> Parse(std::string_view text, std::string_view file);

    const std::filesystem::path& path() const { return m_path; }
    std::size_t size() const { return m_records.size(); }

private:
    void Persist();

    std::map<std::string, Record> m_records;
    std::filesystem::path m_path;
    bool m_isLoaded = false;
    bool m_isFileUnreadable = false;
};

}  // namespace kb
