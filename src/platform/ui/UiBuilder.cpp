/*
 * Carries out the builder's chained calls by creating objects and components on the spot, and
 * turns placements into RectTransform values. Pictures go through AddImage and buttons through
 * AddButton, while calls that change an existing component find it with Require, which reports a
 * missing one through ReportMissing. Order therefore matters within a chain: a picture or label
 * has to be added before the calls that adjust it.
 */
#include "platform/ui/UiBuilder.h"

#include "platform/core/Assert.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"

namespace kb {

// Both anchors are the same point, so the span is zero and size is the full size.
UiPlace UiPlace::At(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size)
{
    return UiPlace{anchor, anchor, pivot, position, size};
}

// The anchor doubles as the pivot: TOP_RIGHT with position (-10, -10) puts the node's top right
// corner 10 units inside the parent's.
UiPlace UiPlace::At(Vector2 anchor, Vector2 position, Vector2 size)
{
    return At(anchor, anchor, position, size);
}

UiPlace UiPlace::Centered(Vector2 position, Vector2 size)
{
    return At(UiAnchor::CENTER, position, size);
}

UiPlace UiPlace::Span(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size)
{
    return UiPlace{anchorMin, anchorMax, pivot, position, size};
}

UiPlace UiPlace::Stretch(float inset)
{
    return Stretch(inset, inset, inset, inset);
}

// Insets of 10 left and 30 right give position -10 and size -40: in a parent 800 wide the node is
// 760 wide and runs from 10 to 770.
UiPlace UiPlace::Stretch(float left, float bottom, float right, float top)
{
    // The same numbers RectTransform::Stretch writes: the span of the whole parent, shrunk by
    // the insets, its centre shifted by half their difference.
    return UiPlace{Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2((left - right) * 0.5f, (bottom - top) * 0.5f),
                   Vector2(-(left + right), -(bottom + top))};
}

void UiPlace::ApplyTo(RectTransform& rect) const
{
    rect.Place(anchorMin, anchorMax, pivot, position, size);
}

// This builder still stands for the parent, so calling Node on it again makes a sibling, while
// chaining on the result goes one level deeper.
UiBuilder UiBuilder::Node(std::string name, const UiPlace& place) const
{
    GameObject& child = GameObject::Create(std::move(name), &m_object->transform());
    place.ApplyTo(child.AddComponent<RectTransform>());
    return UiBuilder(child);
}

// Returns the new component so that callers can set the sprite and flags on it directly.
kb::Image& UiBuilder::AddImage(Color color)
{
    kb::Image& image = m_object->AddComponent<kb::Image>();
    image.color = color;
    return image;
}

UiBuilder& UiBuilder::Plate(Color color)
{
    AddImage(color);
    return *this;
}

UiBuilder& UiBuilder::Plate(std::string_view spriteName, Color color)
{
    AddImage(color).sprite = SpriteAtlas::Shared().Get(spriteName);
    return *this;
}

UiBuilder& UiBuilder::Plate(const Sprite& sprite, Color color)
{
    AddImage(color).sprite = sprite;
    return *this;
}

UiBuilder& UiBuilder::Icon(std::string_view iconName, Color tint)
{
    kb::Image& image = AddImage(tint);
    image.sprite = SpriteAtlas::Shared().Get(iconName);
    image.preserveAspect = true;
    // Set at the time of the call, so a RaycastTarget(true) later in the chain wins.
    image.raycastTarget = false;
    return *this;
}

UiBuilder& UiBuilder::IconOrColor(std::string_view iconName, Color fallback)
{
    if (SpriteAtlas::Shared().Contains(iconName))
        return Icon(iconName, Colors::white);
    // The fallback ignores pointers as the icon does, so input behaves the same with or without
    // the sprite.
    AddImage(fallback).raycastTarget = false;
    return *this;
}

UiBuilder& UiBuilder::RaycastTarget(bool catchesPointer)
{
    if (Graphic* graphic = Require<Graphic>("RaycastTarget"))
        graphic->raycastTarget = catchesPointer;
    return *this;
}

// Needs an image added earlier in the chain. The amount is stored as given, with no clamping here.
UiBuilder& UiBuilder::Filled(kb::Image::FillMethod method, kb::Image::FillOrigin origin, float amount, bool clockwise)
{
    if (kb::Image* image = Require<kb::Image>("Filled"))
    {
        image->type = kb::Image::Type::Filled;
        image->fillMethod = method;
        image->fillOrigin = origin;
        image->fillClockwise = clockwise;
        image->fillAmount = amount;
    }
    return *this;
}

// Copies the style field by field, so a field added to UiTextStyle needs a line here. The style
// has no line spacing; the label keeps Text's default of 1.
UiBuilder& UiBuilder::Label(std::string text, const UiTextStyle& style)
{
    Text& label = m_object->AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.font = style.font;
    label.alignment = style.alignment;
    label.wrap = style.wrap;
    label.bestFit = style.bestFit;
    label.minSize = style.minSize;
    label.maxSize = style.maxSize;
    return *this;
}

kb::Button& UiBuilder::AddButton()
{
    kb::Button& button = m_object->AddComponent<kb::Button>();
    // Looked up once, now: a picture added after the button does not become its target.
    button.targetGraphic = m_object->GetComponent<Graphic>();
    return button;
}

UiBuilder& UiBuilder::Button()
{
    AddButton();
    return *this;
}

UiBuilder& UiBuilder::Button(Color pressedColor)
{
    AddButton().pressedColor = pressedColor;
    return *this;
}

UiBuilder& UiBuilder::Scale(Vector3 scale)
{
    m_object->transform().SetLocalScale(scale);
    return *this;
}

UiBuilder& UiBuilder::Rotation(float degrees)
{
    m_object->transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, degrees));
    return *this;
}

UiBuilder& UiBuilder::Inactive()
{
    m_object->SetActive(false);
    return *this;
}

// Replaces the position given to Node, while anchors, pivot and size stay as placed.
UiBuilder& UiBuilder::Offstage(Vector2 hiddenPosition)
{
    if (RectTransform* rect = Require<RectTransform>("Offstage"))
        rect->anchoredPosition = hiddenPosition;
    return Inactive();
}

// The file and line passed on are those of this function, so the call and object name in the
// message are what lead to the faulty chain.
void UiBuilder::ReportMissing(const char* call) const
{
    const std::string message = std::string("UiBuilder::") + call + " on '" + m_object->name +
                                "': the object has no component of the type this call needs (add it first)";
    AssertFailed("component != nullptr", message.c_str(), __FILE__, __LINE__);
}

}  // namespace kb
