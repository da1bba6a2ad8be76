#pragma once

#include <string>
#include <string_view>

namespace kb {

/// The device's language as a language name ("German", "Russian"): read from the LANG
/// environment variable, then LANGUAGE (the first usable of its colon-separated entries); "C" and
/// "POSIX" mean none. No language at all gives "English"; a language code the game has no name
/// for gives "Unknown".
class DeviceLanguage
{
public:
    static std::string Name();
    /// Language name of one locale text such as "de_DE.UTF-8", "pt-BR" or "tr"; empty for
    /// none ("", "C", "C.UTF-8", "POSIX").
    static std::string NameOfLocale(std::string_view locale);
};

}  // namespace kb
