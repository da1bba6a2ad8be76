#pragma once

#include <string>
#include <string_view>

#include "services/TextSink.h"
#include "services/TextType.h"

namespace kb {

class GameObject;
class Text;

/// One text widget a label drives: a user-interface text, a 3D text mesh or a rich-text
/// component, whichever is set (textType says which).
class TextObject
{
public:
    TextObject() = default;
    /// Wraps a user-interface text.
    explicit TextObject(kb::Text& target);
    /// Wraps a 3D text mesh or rich-text widget, as the kind it reports.
    explicit TextObject(TextSink& target);

    /// The first text widget on `object`: a user-interface text, else a 3D text mesh, else a
    /// rich-text component. An empty TextObject (TextType::None) when it has none.
    static TextObject Find(const GameObject& object);

    TextType textType = TextType::None;
    kb::Text* UiText = nullptr;          ///< set when textType is UiText
    TextSink* MeshText = nullptr;        ///< set when textType is MeshText
    TextSink* RichTextTarget = nullptr;  ///< set when textType is RichText

    /// True when a widget is set.
    bool HasTarget() const;
    /// The text the widget shows (empty without a widget).
    std::string Text() const;
    /// Gives the widget a new text (nothing without a widget).
    void SetText(std::string_view text);

private:
    TextSink* Sink() const;
};

}  // namespace kb
