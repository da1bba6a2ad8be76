#include "services/TextObject.h"

#include "platform/core/GameObject.h"

namespace kb {

TextObject::TextObject(TextSink& target) : textType(target.textSinkType())
{
    switch (textType)
    {
    case TextType::UiText: UiText = &target; break;
    case TextType::MeshText: MeshText = &target; break;
    case TextType::RichText: RichTextTarget = &target; break;
    case TextType::None: break;
    }
}

TextObject TextObject::Find(const GameObject& object)
{
    for (TextType wanted : {TextType::UiText, TextType::MeshText, TextType::RichText})
        for (const auto& component : object.components())
            if (auto* sink = dynamic_cast<TextSink*>(component.get());
                sink != nullptr && !component->isDestroyed() && sink->textSinkType() == wanted)
                return TextObject(*sink);
    return {};
}

TextSink* TextObject::Target() const
{
    switch (textType)
    {
    case TextType::UiText: return UiText;
    case TextType::MeshText: return MeshText;
    case TextType::RichText: return RichTextTarget;
    case TextType::None: break;
    }
    return nullptr;
}

std::string TextObject::Text() const
{
    TextSink* target = Target();
    return target != nullptr ? target->GetText() : std::string();
}

void TextObject::SetText(std::string_view text)
{
    if (TextSink* target = Target())
        target->SetText(text);
}

}  // namespace kb
