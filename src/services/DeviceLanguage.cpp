/*
 * Turns the system's locale settings into a language name. Name() passes the LANG text, then each
 * LANGUAGE entry in turn, to NameOfLocale, which cuts the text down to its bare code and looks
 * that up in a fixed table. The first non-empty answer wins.
 */
#include "services/DeviceLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace kb {
namespace {

struct LanguageCode
{
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes of the languages a phone may report, named as the game names languages.
constexpr std::array<LanguageCode, 42> LANGUAGE_CODES{{
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},    {"fi", "Finnish"},    {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},    {"hr", "SerboCroatian"}, {"hu", "Hungarian"}, {"id", "Indonesian"},
    {"is", "Icelandic"}, {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"},  {"nl", "Dutch"},
    {"nn", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},  {"ru", "Russian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"sr", "SerboCroatian"}, {"sv", "Swedish"}, {"th", "Thai"},      {"tr", "Turkish"},
    {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
}};

}  // namespace

std::string DeviceLanguage::NameOfLocale(std::string_view locale)
{
    // "de_DE.UTF-8@euro": the language is what comes before the territory, codeset or modifier.
    const std::size_t end = locale.find_first_of("_-.@");
    // Without a separator `end` is npos, so substr takes the whole text: "tr" stays "tr", while
    // "pt-BR" gives "pt".
    std::string code(locale.substr(0, end));
    // The cast keeps tolower defined for bytes above 127, which may be negative as plain char.
    for (char& c : code)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Empty tells Name() to try the next source, whereas the "Unknown" below counts as an answer
    // and ends its search.
    if (code.empty() || code == "c" || code == "posix")
        return {};
    for (const LanguageCode& entry : LANGUAGE_CODES)
        if (entry.code == code)
            return std::string(entry.name);
    return "Unknown";
}

std::string DeviceLanguage::Name()
{
    if (const char* lang = std::getenv("LANG"))
        if (std::string name = NameOfLocale(lang); !name.empty())
            return name;
    if (const char* list = std::getenv("LANGUAGE"))
    {
        std::string_view entries(list);
        while (!entries.empty())
        {
            const std::size_t colon = entries.find(':');
            if (std::string name = NameOfLocale(entries.substr(0, colon)); !name.empty())
                return name;
            // The last entry has no colon, so the view is emptied to end the loop. Empty entries,
            // as in "C::de", are passed over and "de" is used.
            entries = colon == std::string_view::npos ? std::string_view() : entries.substr(colon + 1);
        }
    }
    return "English";
}

}  // namespace kb
