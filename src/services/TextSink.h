#pragma once

#include <string>
#include <string_view>

#include "services/TextType.h"

namespace kb {

/// A text widget other than the user-interface Text that a label can fill: a 3D text mesh or a
/// rich-text component. Components implement it next to Component (the label finds it on its
/// object by the kind it reports).
class TextSink
{
public:
    virtual ~TextSink() = default;
    /// MeshText or RichText (decides the label's pick order).
    virtual TextType textSinkType() const = 0;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

}  // namespace kb
