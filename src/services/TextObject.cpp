/*
 * Gives labels one way to read and write text, whatever widget they sit on. Find() picks the
 * widget and a constructor records its kind and pointer; the text methods then choose the pointer
 * by textType. The pointers do not own the widget, so it must outlive its use here.
 */
#include "services/TextObject.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace kb {

TextObject::TextObject(kb::Text& target) : textType(TextType::UiText), UiText(&target) {}

TextObject::TextObject(TextSink& target) : textType(target.textSinkType())
{
    switch (textType)
    {
    case TextType::MeshText: MeshText = &target; break;
    case TextType::RichText: RichTextTarget = &target; break;
    case TextType::UiText:
    // A sink reporting either of these kinds is not kept, so HasTarget() is false and SetText()
    // does nothing.
    case TextType::None: textType = TextType::None; break;  // user-interface texts are Text
    }
}

TextObject TextObject::Find(const GameObject& object)
{
    if (kb::Text* text = object.GetComponent<kb::Text>())
        return TextObject(*text);
    // The kind is the outer loop, so a mesh text wins even when a rich text comes earlier among
    // the components. Destroyed components may still be listed and are passed over.
    for (TextType wanted : {TextType::MeshText, TextType::RichText})
        for (const auto& component : object.components())
            if (auto* sink = dynamic_cast<TextSink*>(component.get());
                sink != nullptr && !component->isDestroyed() && sink->textSinkType() == wanted)
                return TextObject(*sink);
    return {};
}

TextSink* TextObject::Sink() const
{
    // UiText yields null because its widget is not a TextSink; callers handle that kind first.
    switch (textType)
    {
    case TextType::MeshText: return MeshText;
    case TextType::RichText: return RichTextTarget;
    case TextType::UiText:
    case TextType::None: break;
    }
    return nullptr;
}

bool TextObject::HasTarget() const
{
    return textType == TextType::UiText ? UiText != nullptr : Sink() != nullptr;
}

std::string TextObject::Text() const
{
    if (textType == TextType::UiText)
        return UiText != nullptr ? UiText->text : std::string();
    TextSink* sink = Sink();
    return sink != nullptr ? sink->GetText() : std::string();
}

void TextObject::SetText(std::string_view text)
{
    if (textType == TextType::UiText)
    {
        if (UiText != nullptr)
            UiText->text = std::string(text);
        return;
    }
    if (TextSink* sink = Sink())
        sink->SetText(text);
}

}  // namespace kb
