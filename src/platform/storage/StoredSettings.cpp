/*
 * Holds the settings as one JSON object in memory, loaded on first access and written back whole
 * after a change. Getters look the key up and fall back to the caller's default when it is absent
 * or unusable; setters change memory first and then write, so a failed write still leaves the new
 * value in effect for this run. Changing the folder or reloading only drops the loaded flag, and
 * the next access does the reading. All of it shares a single static store.
 */
#include "platform/storage/StoredSettings.h"

#include <cmath>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SettingsFileText.h"
#include "platform/storage/UserFolders.h"

namespace kb {

namespace {

constexpr const char* LOG = "settings";

// Loading resets everything here except the folder and the write-failure flag.
struct Store
{
    std::filesystem::path folder;  // empty: the platform folder
    nlohmann::json values = nlohmann::json::object();
    bool isLoaded = false;
    bool isWriteFailing = false;
    /// The file is there but could not be read: it may hold the player's settings, so this run
    /// never writes over it.
    bool isFileUnreadable = false;
    /// Keys whose value of the wrong type was reported this run: a getter called every frame
    /// says it once.
    std::set<std::string, std::less<>> reportedKeys;
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Leaves the values alone: LoadFromDisk has already emptied them, and that is what makes the
// defaults apply.
void MoveAsideDamaged(const std::filesystem::path& path, const std::string& problem)
{
    Result<std::filesystem::path> aside = AtomicFile::MoveAside(path);
    Log::Warning(LOG, path.string() + " is damaged: " + problem + "; " +
                          (aside ? "moved aside as " + aside.value().filename().string() : aside.error()) +
                          "; using default settings");
}

void LoadFromDisk(Store& store)
{
    store.values = nlohmann::json::object();
    // Set before the file is touched, so a missing, damaged or unreadable file is handled once and
    // not again on every getter call.
    store.isLoaded = true;
    store.isFileUnreadable = false;
    store.reportedKeys.clear();
    std::filesystem::path path = StoredSettings::FilePath();
    for (const std::string& name : AtomicFile::RemoveStaleTemporaries(path))
        Log::Info(LOG, "removed " + name + ", left by a write that was cut off");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;
    auto size = std::filesystem::file_size(path, ec);
    // A file of exactly the maximum size is still accepted. Checking here avoids loading a larger
    // one into memory.
    if (!ec && size > SettingsFileText::BOUNDS.maxBytes)
        return MoveAsideDamaged(path, std::to_string(size) + " bytes, more than the " +
                                          std::to_string(SettingsFileText::BOUNDS.maxBytes) + " accepted");
    Result<std::string> text = AtomicFile::Read(path);
    if (!text)
    {
        // The values stay empty, and this flag makes Persist refuse to replace the file with them.
        store.isFileUnreadable = true;
        Log::Warning(LOG, text.error() + "; using default settings, and leaving the file as it is");
        return;
    }
    Result<nlohmann::json> parsed = SettingsFileText::Parse(text.value());
    if (!parsed)
        return MoveAsideDamaged(path, parsed.error());
    store.values = std::move(parsed).value();
}

Store& Loaded()
{
    Store& store = TheStore();
    if (!store.isLoaded)
        LoadFromDisk(store);
    return store;
}

// The pointer leads into the store's own values, so use it before the next set, delete or load. A
// key holding JSON null is found and gives a non-null pointer.
const nlohmann::json* Find(std::string_view key)
{
    const nlohmann::json& values = Loaded().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

/// Says once per key that its value cannot be read as asked, naming the file and the key; the
/// caller falls back to its default.
void ReportUnreadable(std::string_view key, std::string_view problem)
{
    Store& store = Loaded();
    if (store.reportedKeys.find(key) != store.reportedKeys.end())
        return;
    // The key stays listed until the next load, even if its value is changed in between.
    store.reportedKeys.emplace(key);
    Log::Warning(LOG, StoredSettings::FilePath().string() + ": " + std::string(key) + ": " + std::string(problem) +
                          "; using the default");
}

// For the text "5" where an integer is wanted, this gives "is string, expected a whole number".
std::string TypeProblem(const nlohmann::json& value, const char* expected)
{
    return std::string("is ") + value.type_name() + ", expected " + expected;
}

void Persist(Store& store)
{
    // An unreadable file takes the same path as a failed write, so it too warns once and then
    // drops to debug level.
    Status written = store.isFileUnreadable
                         ? Status::Fail(StoredSettings::FilePath().string() + " could not be read, so it is not written over")
                         : AtomicFile::Write(StoredSettings::FilePath(), SettingsFileText::Format(store.values));
    if (written)
    {
        store.isWriteFailing = false;
        return;
    }
    // A slider writes on every step; one warning per run of failures is enough.
    Log::Write(store.isWriteFailing ? Log::Level::Debug : Log::Level::Warning, LOG,
               written.error() + "; settings changes hold until the game closes");
    store.isWriteFailing = true;
}

void Put(std::string_view key, nlohmann::json value)
{
    Store& store = Loaded();
    // Adds the key or replaces its value whatever type it had, so a setter also repairs a value of
    // the wrong type.
    store.values[std::string(key)] = std::move(value);
    Persist(store);
}

}  // namespace

void StoredSettings::SetDirectory(std::filesystem::path folder)
{
    Store& store = TheStore();
    store.folder = std::move(folder);
    // The old folder's values are not written out again; a change whose write failed is lost with
    // them.
    store.isLoaded = false;
}

std::filesystem::path StoredSettings::Directory()
{
    // Uses TheStore, not Loaded, so asking for the path does not itself read the file.
    const Store& store = TheStore();
    return store.folder.empty() ? UserFolders::ConfigFolder() : store.folder;
}

std::filesystem::path StoredSettings::FilePath()
{
    return Directory() / FILE_NAME;
}

bool StoredSettings::HasKey(std::string_view key)
{
    return Find(key) != nullptr;
}

int StoredSettings::GetInt(std::string_view key, int defaultValue)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return defaultValue;
    // A number written with a fraction or exponent counts as floating point, so 3.0 is refused
    // even though its value is whole.
    if (!value->is_number_integer())
    {
        ReportUnreadable(key, value->is_number() ? value->dump() + " is not a whole number"
                                                 : TypeProblem(*value, "a whole number"));
        return defaultValue;
    }
    // The parser stores non-negative integers as unsigned, and these must be compared as such:
    // 18446744073709551615 read as signed would become -1 and pass. The signed branch needs the
    // upper limit too, because a positive value from SetInt is held as signed until the file is
    // read again.
    const bool isInRange = value->is_number_unsigned()
                               ? value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                               : value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                     value->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!isInRange)
    {
        ReportUnreadable(key, value->dump() + " is outside the whole numbers a setting holds");
        return defaultValue;
    }
    return value->is_number_unsigned() ? int(value->get<std::uint64_t>()) : int(value->get<std::int64_t>());
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return defaultValue;
    // Whole numbers are accepted as well, so a hand-edited 2 reads as 2.0.
    if (!value->is_number())
    {
        ReportUnreadable(key, TypeProblem(*value, "a number"));
        return defaultValue;
    }
    // 1e39 is a valid JSON number but no float.
    const float number = value->get<float>();
    if (!std::isfinite(number))
    {
        ReportUnreadable(key, value->dump() + " is beyond float range");
        return defaultValue;
    }
    return number;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return std::string(defaultValue);
    if (!value->is_string())
    {
        ReportUnreadable(key, TypeProblem(*value, "text"));
        return std::string(defaultValue);
    }
    return value->get<std::string>();
}

void StoredSettings::SetInt(std::string_view key, int value)
{
    Put(key, value);
}

void StoredSettings::SetFloat(std::string_view key, float value)
{
    // The library would write such a value as null, which the next GetFloat would report as the
    // wrong type.
    if (!std::isfinite(value))
    {
        Log::Warning(LOG, "refused a non-finite value for \"" + std::string(key) + "\"");
        return;
    }
    // Widening to double is exact, so the stored number narrows back to the same float. The file
    // shows the longer form: 0.1f appears as 0.10000000149011612.
    Put(key, double(value));
}

void StoredSettings::SetString(std::string_view key, std::string_view value)
{
    Put(key, std::string(value));
}

void StoredSettings::DeleteKey(std::string_view key)
{
    Store& store = Loaded();
    auto it = store.values.find(key);
    // Deleting an absent key changes nothing, so the file is not written.
    if (it == store.values.end())
        return;
    store.values.erase(it);
    Persist(store);
}

void StoredSettings::DeleteAll()
{
    Store& store = Loaded();
    // The file is kept and rewritten as an empty object, not removed.
    store.values = nlohmann::json::object();
    Persist(store);
}

void StoredSettings::Reload()
{
    // Nothing is saved first, so a change that never reached the disk is gone after this.
    TheStore().isLoaded = false;
}

}  // namespace kb
