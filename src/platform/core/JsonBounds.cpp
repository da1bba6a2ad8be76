/*
 * Walks a JSON text once, without recursion, to refuse it by size or bracket depth before a
 * recursive parser sees it.
 */
#include "platform/core/JsonBounds.h"

#include <string>

namespace kb {

Status CheckJsonBounds(std::string_view text, const JsonBounds& bounds)
{
    // Size is tested first, so an oversized text costs no scan.
    if (text.size() > bounds.maxBytes)
        return Status::Fail(std::to_string(text.size()) + " bytes, more than the " + std::to_string(bounds.maxBytes) +
                            " accepted");
    int depth = 0;
    bool isInString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (isInString)
        {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                isInString = false;
            continue;
        }
        switch (c)
        {
        case '"': isInString = true; break;
        case '[':
        case '{':
            // Counted on opening, so with a limit of 64 a run of 64 brackets passes and the 65th,
            // at byte 64, fails at once.
            if (++depth > bounds.maxDepth)
                return Status::Fail("nested more than " + std::to_string(bounds.maxDepth) + " deep at byte " +
                                    std::to_string(i));
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return Status::Ok();
}

}  // namespace kb
