#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/UILocalization.h"

namespace kb {

/// A label made of several texts: `Key` is a pattern such as "{0} / {1}" (not a table key),
/// and {0}, {1}, ... are replaced by the texts of `Keys` in the current language.
class UILocalizationKeys : public UILocalization
{
public:
    /// Table keys of the texts put in place of {0}, {1}, ...
    std::vector<std::string> Keys;

    void Localize() override;

    /// `pattern` with {n} replaced by args[n] ("{{" and "}}" give braces). A placeholder with
    /// no argument stays as written (and logs a warning); ",width" and ":format" parts of a
    /// placeholder are ignored.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
};

}  // namespace kb
