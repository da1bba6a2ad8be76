#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "data/SingletonComponent.h"
#include "platform/core/Event.h"

namespace kb {

/// Marks a string literal as a key of the text tables where it is not passed straight to
/// GetTextByKey or a label's Key (a challenge's title, say), so that the table check of the
/// test suite finds it: `area.title = TextKey("blastTitle");`.
constexpr const char* TextKey(const char* key) { return key; }

/// The text tables of the six languages: loads the table of the current language, answers key
/// look-ups and tells labels to refresh when the language changes. Created on first use
/// (Instance()), survives scene loads. At creation it switches to the language stored under
/// "localization" or, failing that, the device's language.
///
/// A table is the text resource AssetDirectory/Localization/<name>.csv: a header line, then
/// key,text lines (CSVReader). A language without a table uses the English one.
class LocalizationService : public SingletonComponent<LocalizationService>
{
public:
    using Library = std::unordered_map<std::string, std::string>;

    static constexpr const char* DefaultLocalizationName = "English";
    /// Folder of the text tables within the game's resources.
    static constexpr const char* LocalizationPath = "Localization/";

    /// Raised after every language change (labels refresh on it).
    static inline Event<> OnChangeLocalization;

    /// Name of the current language ("English" until a language is set in this engine run).
    static const std::string& Localization();
    /// Switches the language: loads its table (the English one when it has none), stores the
    /// name under "localization" (the requested name, even when English was used), then raises
    /// OnChangeLocalization.
    void Localization(std::string_view name);

    /// The text of `key`: "[EMPTY]" for an empty key; "[ERROR KEY key]" when the table lacks it.
    std::string GetTextByKey(std::string_view key) const;
    /// The stored language name ("localization"), defaulting to the device's language.
    static std::string GetLocalization();
    /// Stores the language name under "localization" (the table is not switched).
    static void SetLocalization(std::string_view name);

    /// The loaded table: key -> text of the current language.
    Library localizationLibrary;

    /// Builds a table from a text table's contents: lines after the header whose key cell is
    /// not empty; the first non-empty text of a key wins, and every further one logs
    /// "Key {0} already exist".
    static Library ParseLocalizeFile(std::string_view text);
    /// Reads the table of `name`; false when there is no such resource (or the name is not a
    /// plain language name).
    static bool LoadTable(std::string_view name, Library& table);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadCurrentTable();
};

}  // namespace kb
