#pragma once

#include <string>
#include <string_view>

namespace kb {

/// Text helpers for table texts.
class StringExtension
{
public:
    /// Every backslash followed by "n" becomes a line break; an empty text stays empty.
    static std::string ParceNewLine(std::string_view text);
};

}  // namespace kb
