#pragma once

#include <string>
#include <string_view>

#include "services/TextType.h"

namespace kb {

/// A text widget a label can fill: anything that shows a text and can be given a new one.
/// Components implement it next to Component (the label finds it on its object).
class TextSink
{
public:
    virtual ~TextSink() = default;
    /// Which kind of text widget this is (decides the label's pick order).
    virtual TextType textSinkType() const = 0;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

}  // namespace kb
