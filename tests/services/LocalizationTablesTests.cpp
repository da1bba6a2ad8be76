// The text tables shipped in assets/Localization: complete, without duplicates or empty texts,
// and covering every key the code and the data assets use.
//
// Keys are found in the sources (src/) as string literals in GetTextByKey("k"), TextKey("k"),
// LabelKey("k"), `Key = "k"` and `Keys = {"a", "b"}`, and in the JSON data assets as the string values of
// members named "key", "textKey" or "...Key" (arrays for "...Keys").

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "services/CSVReader.h"
#include "services/LocalizationService.h"

namespace kb {
namespace {

// Each name is also a table's file name without ".csv". English is listed too, so its own problems
// are reported like the others'.
const char* const LANGUAGES[] = {"English", "Turkish", "Spanish", "German", "Italian", "French"};

// The keys the game's code asks for by name.
const char* const CODE_KEYS[] = {"arrow",     "steering",  "tilt",       "low",       "mid",
                                 "high",      "helloDriver", "toEarnMoney", "carSteer", "gasPedal",
                                 "brakePedal", "rearGear", "finishPark", "congratsTutorial"};

// A variable that is set but empty counts as unset. The fallbacks are relative, so they depend on
// the folder the tests are run from.
std::filesystem::path RepoPath(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0' ? std::filesystem::path(value) : std::filesystem::path(fallback);
}

// Binary mode keeps the bytes as they are, carriage returns included. A file that can't be opened
// gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Problems are gathered as messages instead of asserted on the spot, so one run lists everything
// wrong with a table.
struct TableFile
{
    bool exists = false;
    std::vector<std::string> problems;
    std::map<std::string, std::string> texts;  // key -> text
};

TableFile ReadTable(const std::filesystem::path& file)
{
    TableFile table;
    if (!std::filesystem::exists(file))
        return table;
    table.exists = true;
    const std::string name = file.filename().string();
    const CSVReader::Grid grid = CSVReader::SplitCsvGrid(ReadFile(file));
    std::set<std::string> seen;
    // The grid is indexed by column first: column 0 holds the keys and the later ones the texts.
    // The loop relies on each column having as many lines as column 0.
    const std::size_t lines = grid.empty() ? 0 : grid[0].size();
    for (std::size_t line = 1; line < lines; ++line)
    {
        const std::string where = name + " line " + std::to_string(line + 1);
        const CSVReader::Cell& key = grid[0][line];
        std::vector<std::string> texts;
        // A cell may be absent or present but empty, and both count as no text.
        for (std::size_t column = 1; column < grid.size(); ++column)
            if (grid[column][line] && !grid[column][line]->empty())
                texts.push_back(*grid[column][line]);
        // In a grid of 10 lines, a line without a key passes only at index 9, and only if it has
        // no text either.
        if (!key || key->empty())
        {
            // Only the empty line after the last line break may have no key.
            if (line + 1 != lines || !texts.empty())
                table.problems.push_back(where + ": no key");
            continue;
        }
        if (texts.empty())
            table.problems.push_back(where + ": key '" + *key + "' has no text");
        if (texts.size() > 1)
            table.problems.push_back(where + ": key '" + *key + "' has more than one text column");
        // The key is marked as seen even when its line has no text, so a later repeat is still
        // reported. A repeat never replaces the first text.
        if (!seen.insert(*key).second)
            table.problems.push_back(where + ": key '" + *key + "' appears twice");
        else if (!texts.empty())
            table.texts.emplace(*key, texts.front());
        // A cell holding just spaces, tabs or a carriage return is not empty, so it got through
        // the checks above and is caught here.
        if (!texts.empty() && texts.front().find_first_not_of(" \t\r") == std::string::npos)
            table.problems.push_back(where + ": key '" + *key + "' has a blank text");
    }
    return table;
}

TEST(LocalizationTables, EveryTableHasEveryEnglishKeyOnceWithAText)
{
    const std::filesystem::path folder = RepoPath("KB_ASSETS_DIR", "assets") / "Localization";
    const TableFile english = ReadTable(folder / "English.csv");
    ASSERT_TRUE(english.exists) << folder / "English.csv";
    ASSERT_FALSE(english.texts.empty());
    for (const char* language : LANGUAGES)
    {
        SCOPED_TRACE(language);
        const TableFile table = ReadTable(folder / (std::string(language) + ".csv"));
        // A missing table ends the whole test, so the languages after it are not checked in that
        // run.
        ASSERT_TRUE(table.exists) << language << ".csv is missing";
        for (const std::string& problem : table.problems)
            ADD_FAILURE() << problem;
        // This loop finds keys the language lacks and the next one finds keys it has in excess, so
        // together they demand equal key sets.
        for (const auto& [key, text] : english.texts)
            EXPECT_EQ(table.texts.count(key), 1u) << language << ".csv lacks the key '" << key << "'";
        for (const auto& [key, text] : table.texts)
            EXPECT_EQ(english.texts.count(key), 1u) << language << ".csv has the key '" << key << "' that English lacks";

        // The game's own reader agrees and reports nothing.
        int errors = 0;
        // The lambda holds a reference to errors, so the sink must be removed before that variable
        // goes out of scope. An early return between the two calls would leave it dangling.
        int sink = Log::AddSink([&errors](Log::Level level, std::string_view, std::string_view) {
            errors += level >= Log::Level::Error ? 1 : 0;
        });
        const LocalizationService::Library parsed =
            LocalizationService::ParseLocalizeFile(ReadFile(folder / (std::string(language) + ".csv")));
        Log::RemoveSink(sink);
        EXPECT_EQ(errors, 0);
        // Catches entries the game's reader drops or adds without logging an error.
        EXPECT_EQ(parsed.size(), table.texts.size());
    }
    for (const char* key : CODE_KEYS)
        EXPECT_EQ(english.texts.count(key), 1u) << "English.csv lacks the key '" << key << "' the code asks for";
}

// Walks the document depth first. Since emplace leaves an existing entry alone, a key keeps the
// first place it was found.
void CollectJsonKeys(const nlohmann::json& node, const std::string& where, std::map<std::string, std::string>& used)
{
    if (node.is_array())
    {
        for (std::size_t i = 0; i < node.size(); ++i)
            CollectJsonKeys(node[i], where, used);
        return;
    }
    if (!node.is_object())
        return;
    for (const auto& [name, value] : node.items())
    {
        // The length test asks for something before the suffix: "titleKey" counts, a bare "Key"
        // does not. Case matters too, so "monkey" is no match.
        const bool isKey = name == "key" || name == "textKey" || (name.size() > 3 && name.ends_with("Key"));
        const bool isKeys = name.size() > 4 && name.ends_with("Keys");
        if (isKey && value.is_string())
            used.emplace(value.get<std::string>(), where + " (" + name + ")");
        if (isKeys && value.is_array())
            for (const auto& entry : value)
                if (entry.is_string())
                    used.emplace(entry.get<std::string>(), where + " (" + name + ")");
        // Values are walked whether or not their name matched, so keys in nested objects are found
        // as well; a plain string returns at once.
        CollectJsonKeys(value, where, used);
    }
}

TEST(LocalizationTables, EveryKeyUsedInCodeAndDataIsInEnglish)
{
    const std::filesystem::path source = RepoPath("KB_SOURCE_DIR", ".");
    const std::filesystem::path assets = RepoPath("KB_ASSETS_DIR", "assets");
    const TableFile english = ReadTable(assets / "Localization" / "English.csv");
    ASSERT_TRUE(english.exists);

    std::map<std::string, std::string> used;  // key -> first place it is used
    // Group 1 holds the literal of a call, group 2 the one assigned to Key. The word boundary
    // before Key keeps out names that merely end in it, such as textKey = "a".
    const std::regex single(R"re((?:GetTextByKey|TextKey|LabelKey)\(\s*"([^"]*)"|\bKey\s*=\s*"([^"]*)")re");
    // Takes all text up to the first closing brace, across line breaks; the literal pattern then
    // picks the strings out of it.
    const std::regex list(R"re(\bKeys\s*=\s*\{([^}]*)\})re");
    const std::regex literal(R"re("([^"]*)")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "src"))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        // Held in a variable because the regex iterators point into the string and would dangle on
        // a temporary; inner below is kept for the same reason.
        const std::string text = ReadFile(entry.path());
        const std::string where = std::filesystem::relative(entry.path(), source).string();
        for (std::sregex_iterator it(text.begin(), text.end(), single), end; it != end; ++it)
        {
            const std::string key = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            // Empty keys show "[EMPTY]" on purpose; "{0} / {1}" patterns are not keys.
            if (!key.empty() && key.find('{') == std::string::npos)
                used.emplace(key, where);
        }
        for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it)
        {
            const std::string inner = (*it)[1].str();
            for (std::sregex_iterator lit(inner.begin(), inner.end(), literal); lit != std::sregex_iterator(); ++lit)
                if (!(*lit)[1].str().empty())
                    used.emplace((*lit)[1].str(), where);
        }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        // The last argument turns exceptions off, so a file that isn't valid JSON comes back as
        // discarded and is passed over instead of ending the scan.
        nlohmann::json document = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
        if (!document.is_discarded())
            CollectJsonKeys(document, std::filesystem::relative(entry.path(), source).string(), used);
    }
    // Checks one direction only: a table key that nothing uses is no failure here.
    for (const auto& [key, where] : used)
        EXPECT_EQ(english.texts.count(key), 1u) << where << " uses the key '" << key << "' that English.csv lacks";
}

}  // namespace
}  // namespace kb
