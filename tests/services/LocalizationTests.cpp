/*
 * Checks the path of a translated text from a CSV table to a label: splitting lines into fields,
 * building a key-to-text table, choosing a start language, looking up keys and filling the text
 * widget beside a label. The parsing and formatting tests need no engine, while the Localization
 * fixture adds one with temporary settings and tables. The first Instance() call in an engine run
 * creates the service and picks its language, so stored settings, environment and table files must
 * be in place before it. Labels fill in on their first frame and again on each language change.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/storage/ScopedEnv.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "services/CSVReader.h"
#include "services/DeviceLanguage.h"
#include "services/LocalizationService.h"
#include "services/StringExtension.h"
#include "services/TextSink.h"
#include "services/UILocalization.h"
#include "services/UILocalizationKeys.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

/// A 3D text mesh or rich-text widget for the labels to fill.
class FakeText : public Component, public TextSink
{
public:
    explicit FakeText(TextType type) : m_type(type) {}
    // The starting value marks a widget that no label has written to, so a test can tell "skipped"
    // from "filled".
    std::string text = "authored";
    TextType textSinkType() const override { return m_type; }
    std::string GetText() const override { return text; }
    void SetText(std::string_view value) override { text = std::string(value); }

private:
    TextType m_type;
};

/// Collects error lines of the localization category.
struct ErrorLines
{
    std::vector<std::string> lines;
    // The sink captures this, so the object must stay where it was built. It is declared after
    // lines, so the list exists before the first message can arrive.
    int sink = Log::AddSink([this](Log::Level level, std::string_view category, std::string_view message) {
        // The threshold lets warnings through as well as errors.
        if (level >= Log::Level::Warning && category == "localization")
            lines.emplace_back(message);
    });
    // Unregisters before the members are destroyed; otherwise the log would go on calling into a
    // dead object.
    ~ErrorLines() { Log::RemoveSink(sink); }
};

using test::ScopedEnv;

// The grid is indexed by column first, then by line. A column past the end gives an empty vector,
// so callers check the grid's size before they index the result.
std::vector<std::optional<std::string>> Column(const CSVReader::Grid& grid, std::size_t column)
{
    return column < grid.size() ? grid[column] : std::vector<std::optional<std::string>>{};
}

TEST(CSVReader, FieldsFollowTheTableRules)
{
    struct Case
    {
        const char* name;
        const char* line;
        std::vector<std::string> fields;
    };
    // A carriage return acts as a separator that leaves an empty field behind it, while a trailing
    // comma leaves none: "key," gives one field but "key,\r" gives two. Doubled quotes inside a
    // quoted field stay doubled at this level. In k,"ab"" the field ends as ab and the remaining
    // quote becomes a field of its own.
    const Case CASES[] = {
        {"plain fields", "key,text", {"key", "text"}},
        {"quoted comma and doubled quote", "greet,\"Hello, \"\"driver\"\"!\"", {"greet", "Hello, \"\"driver\"\"!"}},
        {"empty key cell", ",orphan", {"", "orphan"}},
        {"empty middle field", "a,,b", {"a", "", "b"}},
        {"trailing comma adds no field", "key,", {"key"}},
        {"trailing carriage return adds one empty field", "key,text\r", {"key", "text", ""}},
        {"carriage return after a comma", "key,\r", {"key", ""}},
        {"quoted text then carriage return", "k,\"a,b\"\r", {"k", "a,b", ""}},
        {"unterminated quote is plain text", "k,\"abc", {"k", "\"abc"}},
        {"empty quotes are plain text", "k,\"\"", {"k", "\"\""}},
        {"quote closes at the last doubled quote", "k,\"ab\"\"", {"k", "ab", "\""}},
        {"text after a closing quote is a new field", "k,\"ab\"cd", {"k", "ab", "cd"}},
        {"empty line", "", {}},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSVReader::SplitCsvLine(c.line), c.fields);
    }
}

TEST(CSVReader, GridIsColumnsOfLinesWithAbsentCells)
{
    const CSVReader::Grid grid = CSVReader::SplitCsvGrid("KEY,English\r\na,\"say \"\"hi\"\"\"\r\nb\r\nc,x,y");
    ASSERT_EQ(grid.size(), 3u);  // the widest line has three fields
    EXPECT_EQ(grid[0].size(), 4u);
    EXPECT_EQ(Column(grid, 1)[1], std::optional<std::string>("say \"hi\""));
    EXPECT_EQ(Column(grid, 1)[2], std::optional<std::string>(""));  // from the carriage return
    EXPECT_EQ(Column(grid, 2)[2], std::nullopt);
    EXPECT_EQ(Column(grid, 2)[3], std::optional<std::string>("y"));
}

TEST(LocalizationTable, ParsingKeepsFirstTextsAndSkipsEmptyKeys)
{
    ErrorLines errors;
    // The header reuses the key "play", so a parser that read it would show the header's text
    // instead of "Play". In the "extra" line the second text counts as a repeat of the same key.
    const LocalizationService::Library table = LocalizationService::ParseLocalizeFile(
        "play,Header line is skipped\r\n"
        "play,Play\r\n"
        ",Orphan text\r\n"
        "quoted,\"Ready, set, \"\"go\"\"\"\r\n"
        "play,Second play\r\n"
        "extra,First,Second column\r\n"
        "blank,\r\n"
        "multi,Line one\\nLine two\r\n"
        "last,No line break at the end");
    struct Case { const char* key; std::optional<std::string> text; };
    // "blank" is absent because its only text is the empty field before the line break. The
    // backslash and n in "multi" stay two characters here, since parsing does not turn them into a
    // line break.
    const Case CASES[] = {
        {"play", "Play"},
        {"quoted", "Ready, set, \"go\""},
        {"extra", "First"},
        {"blank", std::nullopt},
        {"multi", "Line one\\nLine two"},
        {"last", "No line break at the end"},
        {"", std::nullopt},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.key);
        auto it = table.find(c.key);
        EXPECT_EQ(it != table.end() ? std::optional<std::string>(it->second) : std::nullopt, c.text);
    }
    // Five keys remain: play, quoted, extra, multi and last. The empty fields left by carriage
    // returns are dropped without a log line, so only the two real repeats are reported, in file
    // order.
    EXPECT_EQ(table.size(), 5u);
    EXPECT_EQ(errors.lines, (std::vector<std::string>{"Key play already exist", "Key extra already exist"}));
}

TEST(StringExtension, BackslashNBecomesALineBreak)
{
    EXPECT_EQ(StringExtension::ParceNewLine("Line one\\nLine two"), "Line one\nLine two");
    EXPECT_EQ(StringExtension::ParceNewLine("\\n\\n"), "\n\n");
    // Only a backslash directly followed by n is replaced; in \tn a t stands between them, so the
    // text stays as it is.
    EXPECT_EQ(StringExtension::ParceNewLine("C:\\path\\tn"), "C:\\path\\tn");
    EXPECT_EQ(StringExtension::ParceNewLine("ends with \\"), "ends with \\");
    EXPECT_EQ(StringExtension::ParceNewLine(""), "");
}

TEST(DeviceLanguage, LocalesMapToLanguageNames)
{
    struct Case { const char* locale; const char* name; };
    // Region, encoding and modifier are ignored, as is letter case. An unlisted language gives
    // "Unknown", but C, POSIX and an empty locale give an empty name, which tells the caller to
    // look further.
    const Case CASES[] = {
        {"de_DE.UTF-8", "German"}, {"tr_TR", "Turkish"}, {"es", "Spanish"}, {"fr-CA", "French"},
        {"it_IT@euro", "Italian"}, {"EN_us", "English"}, {"ru_RU.UTF-8", "Russian"}, {"pt_BR", "Portuguese"},
        {"xx_YY", "Unknown"}, {"C", ""}, {"C.UTF-8", ""}, {"POSIX", ""}, {"", ""},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(DeviceLanguage::NameOfLocale(c.locale), c.name);
    }

    struct EnvCase { const char* name; const char* lang; const char* language; const char* expected; };
    // LANG is read first, then LANGUAGE as a colon-separated list. With LANG=C.UTF-8 and
    // LANGUAGE=C:tr_TR:en, both C entries name no language, so tr_TR decides and the result is
    // Turkish. English is the last resort.
    const EnvCase ENV_CASES[] = {
        {"LANG wins", "de_DE.UTF-8", "fr", "German"},
        {"C locale falls through to LANGUAGE", "C.UTF-8", "C:tr_TR:en", "Turkish"},
        {"nothing set", nullptr, nullptr, "English"},
        {"only C", "C", "POSIX", "English"},
    };
    for (const EnvCase& c : ENV_CASES)
    {
        SCOPED_TRACE(c.name);
        ScopedEnv lang("LANG", c.lang);
        ScopedEnv language("LANGUAGE", c.language);
        EXPECT_EQ(DeviceLanguage::Name(), c.expected);
    }
}

/// An engine, a temporary settings folder and a temporary resource folder with two tables.
class Localization : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The test's name is part of the folder, so tests of this fixture do not share files;
        // whatever an earlier run left there is removed first.
        m_root = std::filesystem::path(testing::TempDir()) /
                 ("kerbside-loc-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "assets" / "Localization");
        std::filesystem::create_directories(m_root / "config");
        // Both directories are set before a test can create the service, which reads its stored
        // language and its tables from them.
        StoredSettings::SetDirectory(m_root / "config");
        AssetDirectory::SetPath(m_root / "assets");
        // twoLines exists only in the English table, so it becomes an unknown key in German. The
        // file holds a backslash and an n, which a label shows as a line break.
        WriteTable("English", "KEY,English\r\nplay,Play\r\nback,Back\r\ntwoLines,Park here\\nthen stop\r\n");
        WriteTable("German", "KEY,German\r\nplay,Spielen\r\nback,Zurück\r\n");
    }
    void TearDown() override
    {
        engine.reset();  // destroys the service and the labels first
        StoredSettings::SetDirectory({});
        AssetDirectory::SetPath({});
        std::filesystem::remove_all(m_root);
        EngineFixture::TearDown();
    }
    void WriteTable(const std::string& name, const std::string& text)
    {
        // Binary mode keeps each \r\n exactly as written on every platform, so the parser meets
        // the carriage returns. The temporary stream is closed at the end of the statement, so the
        // file is complete on return.
        std::ofstream(m_root / "assets" / "Localization" / (name + ".csv"), std::ios::binary) << text;
    }
    template <class Label = UILocalization>
    std::pair<Label*, Text*> MakeLabel(std::string key)
    {
        GameObject& object = GameObject::Create("Label");
        // The label gets its widget from the same object. Its key may be set after AddComponent
        // because the label does not read it before its first frame. The returned pointers are
        // valid only while the object lives.
        Text& text = object.AddComponent<Text>();
        text.text = "authored";
        Label& label = object.AddComponent<Label>();
        label.Key = std::move(key);
        return {&label, &text};
    }

    /// A new engine run: no service yet, and the language back to English.
    void RestartEngine()
    {
        // The old engine must go first: SetUp assigns a new one, and the assignment alone would
        // build it while the old one still exists. Only the base SetUp runs, so settings and
        // tables survive the restart.
        engine.reset();
        EngineFixture::SetUp();
    }

    std::filesystem::path m_root;
};

TEST_F(Localization, StartsFromTheStoredLanguageThenTheDevice)
{
    struct Case { const char* name; const char* stored; const char* lang; const char* language; const char* play; };
    // LANGUAGE is unset for each case, so LANG alone gives the device language. For example,
    // ru_RU.UTF-8 names Russian, no Russian.csv exists, and "play" therefore reads "Play" from the
    // English table.
    const Case CASES[] = {
        {"stored name wins over the device", "German", "fr_FR.UTF-8", "German", "Spielen"},
        {"device language when nothing is stored", nullptr, "de_AT.UTF-8", "German", "Spielen"},
        {"a device language without a table shows English", nullptr, "ru_RU.UTF-8", "Russian", "Play"},
        {"no device language", nullptr, "C.UTF-8", "English", "Play"},
        {"a name that is no plain name reads no file", "../English", "C", "../English", "Play"},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        ScopedEnv lang("LANG", c.lang);
        ScopedEnv language("LANGUAGE", nullptr);
        // Clears the name the previous case left in the store; without this, the device cases
        // would start from it.
        StoredSettings::DeleteAll();
        if (c.stored)
            StoredSettings::SetString(SettingsKeys::LOCALIZATION, c.stored);
        RestartEngine();
        LocalizationService* service = LocalizationService::Instance();
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->GetTextByKey("play"), c.play);
        // The current and the stored name stay what was asked for, even when English is shown.
        EXPECT_EQ(LocalizationService::Localization(), c.language);
        EXPECT_EQ(StoredSettings::GetString(SettingsKeys::LOCALIZATION), c.language);
    }
}

TEST_F(Localization, LookUpsReportEmptyAndUnknownKeys)
{
    LocalizationService& service = *LocalizationService::Instance();
    // Sets the language explicitly, since the start language would otherwise depend on the
    // environment of the machine running the test.
    service.Localization("English");
    EXPECT_EQ(service.GetTextByKey(""), "[EMPTY]");
    EXPECT_EQ(service.GetTextByKey("nothing"), "[ERROR KEY nothing]");
    EXPECT_EQ(service.GetTextByKey("back"), "Back");
    service.Localization("German");
    EXPECT_EQ(service.GetTextByKey("twoLines"), "[ERROR KEY twoLines]");  // tables are replaced whole
}

TEST_F(Localization, LabelsFillInAndRefreshOnEveryLanguageChange)
{
    // Stored before anything creates the service, so the machine's own locale has no influence on
    // the first texts.
    StoredSettings::SetString(SettingsKeys::LOCALIZATION, "English");
    auto [label, text] = MakeLabel("twoLines");
    auto [keysLabel, keysText] = MakeLabel<UILocalizationKeys>("{0} / {1}");
    // For this kind of label, Key is the pattern and Keys are looked up in order to fill its
    // placeholders: {0} takes the text of "play" and {1} that of "back".
    keysLabel->Keys = {"play", "back"};
    auto [emptyLabel, emptyText] = MakeLabel("");
    EXPECT_EQ(text->text, "authored");  // nothing before the label's first frame
    RunFrames(1);
    EXPECT_EQ(text->text, "Park here\nthen stop");
    EXPECT_EQ(keysText->text, "Play / Back");
    EXPECT_EQ(emptyText->text, "[EMPTY]");

    int changes = 0;
    struct Counter { int* n; void On() { ++*n; } } counter{&changes};
    // The event calls a member function on an object it reaches by pointer, so the counter must
    // outlive the connection.
    EventConnection counting = LocalizationService::OnChangeLocalization.Connect<&Counter::On>(&counter);
    LocalizationService::Instance()->Localization("German");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keysText->text, "Spielen / Zurück");
    EXPECT_EQ(text->text, "[ERROR KEY twoLines]");
    // A language without a table still counts as a change: the event fires, labels refresh with
    // the English texts, and the requested name is stored.
    LocalizationService::Instance()->Localization("Italian");  // no table: English texts
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(keysText->text, "Play / Back");
    EXPECT_EQ(StoredSettings::GetString(SettingsKeys::LOCALIZATION), "Italian");
    counting.Disconnect();

    // A destroyed label is no longer called.
    Destroy(label->gameObject());
    RunFrames(1);
    LocalizationService::Instance()->Localization("German");
    EXPECT_EQ(keysText->text, "Spielen / Zurück");
}

TEST_F(Localization, LabelsPickTheirWidgetAndSkipWhenTheServiceIsGone)
{
    // The rich text is added before the mesh text, yet the mesh text is filled. The choice follows
    // the type of widget, not the order of the components.
    GameObject& object = GameObject::Create("Label");
    FakeText& rich = object.AddComponent<FakeText>(TextType::RichText);
    FakeText& mesh = object.AddComponent<FakeText>(TextType::MeshText);
    UILocalization& label = object.AddComponent<UILocalization>();
    label.Key = "play";
    GameObject& both = GameObject::Create("Both");
    FakeText& otherMesh = both.AddComponent<FakeText>(TextType::MeshText);
    Text& uiText = both.AddComponent<Text>();
    UILocalization& uiLabel = both.AddComponent<UILocalization>();
    uiLabel.Key = "back";
    GameObject& noWidget = GameObject::Create("NoWidget");
    // Nothing is checked on this object; its label only has to get through its first frame without
    // a widget.
    noWidget.AddComponent<UILocalization>().Key = "play";
    RunFrames(1);
    EXPECT_EQ(label.textObject.textType, TextType::MeshText);
    EXPECT_EQ(mesh.text, "Play");
    EXPECT_EQ(rich.text, "authored");
    EXPECT_EQ(uiLabel.textObject.textType, TextType::UiText);  // a user-interface text comes first
    EXPECT_EQ(uiText.text, "Back");
    EXPECT_EQ(otherMesh.text, "authored");

    LocalizationService* service = LocalizationService::Instance();
    Destroy(service->gameObject());
    RunFrames(1);
    EXPECT_FALSE(LocalizationService::IsLive());
    // Once destroyed, the service is not created again by Instance() in this engine run, so
    // callers must handle null.
    EXPECT_EQ(LocalizationService::Instance(), nullptr);
    // A new marker replaces "Play", so any write by Localize() would show.
    mesh.text = "kept";
    label.Localize();
    EXPECT_EQ(mesh.text, "kept");
}

TEST_F(Localization, ASecondServiceDestroysItself)
{
    LocalizationService* first = LocalizationService::Instance();
    GameObject& copy = GameObject::Create("Copy");
    copy.AddComponent<LocalizationService>();
    RunFrames(1);
    EXPECT_EQ(LocalizationService::Instance(), first);
    EXPECT_EQ(FindObjectsOfType<LocalizationService>(true).size(), 1u);
    // The copy's end must not clear the live state that belongs to the first service.
    EXPECT_TRUE(LocalizationService::IsLive());
}

TEST_F(Localization, MissingEnglishTableShowsKeysWithAnError)
{
    ErrorLines errors;
    // Removed before the first Instance() call. Spanish has no table either, so the fallback to
    // English fails too and the table stays empty.
    std::filesystem::remove(m_root / "assets" / "Localization" / "English.csv");
    StoredSettings::SetString(SettingsKeys::LOCALIZATION, "Spanish");
    LocalizationService& service = *LocalizationService::Instance();
    EXPECT_EQ(service.GetTextByKey("play"), "[ERROR KEY play]");
    ASSERT_FALSE(errors.lines.empty());
    EXPECT_NE(errors.lines.back().find("English.csv"), std::string::npos);
}

TEST(UILocalizationKeysFormat, PlaceholdersTakeTheTexts)
{
    struct Case { const char* pattern; std::vector<std::string> args; const char* expected; };
    // Doubled braces give literal ones, so {{0}} becomes {0} and is not filled. A format part such
    // as :n0 is accepted without changing the text. An index past the arguments, a name instead of
    // a number, or a lone brace is left as written.
    const Case CASES[] = {
        {"{0} / {1}", {"Play", "Back"}, "Play / Back"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{0}} {0}", {"x"}, "{0} x"},
        {"{0:n0} coins", {"5"}, "5 coins"},
        {"{2} missing", {"a"}, "{2} missing"},
        {"{x} {", {"a"}, "{x} {"},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(UILocalizationKeys::Format(c.pattern, c.args), c.expected);
    }
}

}  // namespace
}  // namespace kb
