/*
 * Holds the current language's name and its key-to-text table. Every switch goes through
 * Localization(name), which sets the session's name, loads the table, stores the name and then
 * notifies listeners. Loading reads a CSV file and parses it into a fresh map, falling back to
 * English if the wanted file cannot be read. Look-ups read whichever table was loaded last.
 */
#include "services/LocalizationService.h"

#include <fstream>
#include <sstream>

#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/storage/StoredSettings.h"
#include "services/CSVReader.h"
#include "services/DeviceLanguage.h"

namespace kb {
namespace {

constexpr const char* LOG = "localization";

// The language name comes from the settings file, which the player can edit: only plain names
// may become part of a resource path, so "../x" can never reach outside the tables' folder.
bool IsPlainName(std::string_view name)
{
    // The length limit and the plain ASCII ranges do not depend on the C locale. Dots, slashes,
    // digits and hyphens are all refused, so "pt-BR" has no table while "SerboCroatian" may have
    // one.
    if (name.empty() || name.size() > 40)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

std::filesystem::path TablePath(std::string_view name)
{
    return AssetDirectory::Path() / (std::string(LocalizationService::LocalizationPath) + std::string(name) + ".csv");
}

/// The language of this engine run.
struct CurrentLanguage
{
    std::string name = LocalizationService::DefaultLocalizationName;
};

}  // namespace

void LocalizationService::Awake()
{
    // An instance that fails to claim the slot must stop here, before it switches the language or
    // raises the change event.
    if (!ClaimSingleInstance(SingleInstanceSlot<LocalizationService>(), *this, true))
        return;
    Localization(GetLocalization());
    LoadCurrentTable();
}

void LocalizationService::OnDestroy()
{
    ReleaseSingleInstance(SingleInstanceSlot<LocalizationService>(), *this);
    SingletonComponent<LocalizationService>::OnDestroy();
}

const std::string& LocalizationService::Localization() { return Session::Get<CurrentLanguage>().name; }

void LocalizationService::Localization(std::string_view name)
{
    // The order matters: LoadCurrentTable reads the name set here, and listeners fetch their texts
    // during Invoke, so the new table must be in place by then.
    Session::Get<CurrentLanguage>().name = std::string(name);
    LoadCurrentTable();
    SetLocalization(name);
    OnChangeLocalization.Invoke();
}

void LocalizationService::LoadCurrentTable()
{
    const std::string& current = Localization();
    // Filled apart from the live table, which is replaced only once loading is settled. If English
    // fails too, this is still empty and clears the old texts.
    Library table;
    if (LoadTable(current, table))
    {
        localizationLibrary = std::move(table);
        return;
    }
    // English is loaded for the texts, while the current name stays the one asked for.
    if (current != DefaultLocalizationName)
        Log::Info(LOG, "no text table for '" + current + "'; using English");
    if (!LoadTable(DefaultLocalizationName, table))
        Log::Error(LOG, "no English text table at " + TablePath(DefaultLocalizationName).string() +
                            "; every text shows its key");
    localizationLibrary = std::move(table);
}

bool LocalizationService::LoadTable(std::string_view name, Library& table)
{
    if (!IsPlainName(name))
    {
        Log::Warning(LOG, "'" + std::string(name) + "' is not a language name; no table read");
        return false;
    }
    const std::filesystem::path file = TablePath(name);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // A file that opens counts as loaded even if it yields no texts, so English does not step in
    // for an empty table.
    std::ostringstream contents;
    contents << in.rdbuf();
    table = ParseLocalizeFile(contents.str());
    return true;
}

LocalizationService::Library LocalizationService::ParseLocalizeFile(std::string_view text)
{
    Library table;
    const CSVReader::Grid grid = CSVReader::SplitCsvGrid(text);
    if (grid.empty())
        return table;
    // The grid is indexed by column, then line. The first column sets the line count, so every
    // other column must have at least as many cells.
    const std::size_t lineCount = grid[0].size();
    for (std::size_t line = 1; line < lineCount; ++line)
    {
        const CSVReader::Cell& key = grid[0][line];
        if (!key || key->empty())
            continue;
        for (std::size_t column = 1; column < grid.size(); ++column)
        {
            const CSVReader::Cell& field = grid[column][line];
            // A key whose text is empty gets no entry, so a later line may still supply it;
            // otherwise GetTextByKey reports it as an error key.
            if (!field || field->empty())
                continue;
            // With lines "play,Play" and "play,Go", "Play" stays and the second is logged. A
            // filled third cell on one line counts as a duplicate too.
            if (table.count(*key) != 0)
                Log::Error(LOG, "Key " + *key + " already exist");
            else
                table.emplace(*key, *field);
        }
    }
    return table;
}

std::string LocalizationService::GetTextByKey(std::string_view key) const
{
    if (key.empty())
        return "[EMPTY]";
    if (auto it = localizationLibrary.find(std::string(key)); it != localizationLibrary.end())
        return it->second;
    return "[ERROR KEY " + std::string(key) + "]";
}

std::string LocalizationService::GetLocalization()
{
    // The device's language is worked out on every call, even when a stored name exists, because
    // it is passed as the default.
    return StoredSettings::GetString(SettingsKeys::LOCALIZATION, DeviceLanguage::Name());
}

void LocalizationService::SetLocalization(std::string_view name)
{
    StoredSettings::SetString(SettingsKeys::LOCALIZATION, name);
}

}  // namespace kb
