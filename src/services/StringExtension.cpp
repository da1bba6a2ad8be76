/*
 * One left-to-right pass turns written-out line breaks into real ones.
 */
#include "services/StringExtension.h"

namespace kb {

std::string StringExtension::ParceNewLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A lone backslash at the end has no partner and is copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out.push_back('\n');
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace kb
