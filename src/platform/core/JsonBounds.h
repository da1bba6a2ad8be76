#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/Result.h"

namespace kb {

/// What a reader accepts of a JSON text, checked before parsing it. The game's own files are
/// far inside these; a text past them is not one of ours, and nesting without a bound would
/// exhaust the stack of the recursive writers (a settings file nested 50,000 deep did).
struct JsonBounds
{
    std::size_t maxBytes = std::size_t(4) << 20;  ///< bytes of the whole text
    int maxDepth = 64;                            ///< arrays and objects inside one another; a flat object is 1
};

/// Ok when `text` keeps within `bounds`; otherwise which bound it passes and where
/// ("nested more than 64 deep at byte 64"). Brackets inside strings do not count. Whether the
/// text is JSON at all is left to the parser.
Status CheckJsonBounds(std::string_view text, const JsonBounds& bounds = {});

}  // namespace kb
