#pragma once

#include <string>
#include <string_view>

#include "services/TextSink.h"
#include "services/TextType.h"

namespace kb {

class GameObject;

/// One text widget a label drives: a user-interface text, a 3D text mesh or a rich-text
/// component, whichever is set (textType says which).
class TextObject
{
public:
    TextObject() = default;
    /// Wraps `target` as the widget of its own kind.
    explicit TextObject(TextSink& target);

    /// The first text widget on `object`: a user-interface text, else a 3D text mesh, else a
    /// rich-text component. An empty TextObject (TextType::None) when it has none.
    static TextObject Find(const GameObject& object);

    TextType textType = TextType::None;
    TextSink* UiText = nullptr;          ///< set when textType is UiText
    TextSink* MeshText = nullptr;        ///< set when textType is MeshText
    TextSink* RichTextTarget = nullptr;  ///< set when textType is RichText

    /// True when a widget is set.
    bool HasTarget() const { return Target() != nullptr; }
    /// The text the widget shows (empty without a widget).
    std::string Text() const;
    /// Gives the widget a new text (nothing without a widget).
    void SetText(std::string_view text);

private:
    TextSink* Target() const;
};

}  // namespace kb
