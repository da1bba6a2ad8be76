#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace kb {

/// Points of a rectangle, as anchors of the parent or as a pivot: fractions from its bottom-left.
struct UiAnchor
{
    static constexpr Vector2 BOTTOM_LEFT{0.0f, 0.0f};
    static constexpr Vector2 BOTTOM_CENTER{0.5f, 0.0f};
    static constexpr Vector2 BOTTOM_RIGHT{1.0f, 0.0f};
    static constexpr Vector2 MIDDLE_LEFT{0.0f, 0.5f};
    static constexpr Vector2 CENTER{0.5f, 0.5f};
    static constexpr Vector2 MIDDLE_RIGHT{1.0f, 0.5f};
    static constexpr Vector2 TOP_LEFT{0.0f, 1.0f};
    static constexpr Vector2 TOP_CENTER{0.5f, 1.0f};
    static constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};
};

/// Where a node's rectangle sits in its parent: the RectTransform's anchors, pivot, anchored
/// position and size, made the way a layout is described.
struct UiPlace
{
    Vector2 anchorMin{0.5f};  ///< 0..1 of the parent rectangle
    Vector2 anchorMax{0.5f};  ///< 0..1 of the parent rectangle
    Vector2 pivot{0.5f};      ///< 0..1 of its own size
    Vector2 position{0.0f};   ///< pivot offset from the anchors, units
    Vector2 size{100.0f};     ///< size beyond the anchor span (the size, for point anchors), units

    /// Anchored at one point of the parent, placed by its own pivot.
    static UiPlace At(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size);
    /// Anchored and pivoted at the same point: a corner or edge placement, `position` away from it.
    static UiPlace At(Vector2 anchor, Vector2 position, Vector2 size);
    /// Anchored and pivoted at the parent's centre.
    static UiPlace Centered(Vector2 position, Vector2 size);
    /// Anchors spanning a part of the parent; `size` is added to the span.
    static UiPlace Span(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size);
    /// Over the whole parent, inset on every side (units).
    static UiPlace Stretch(float inset = 0.0f);
    /// Over the whole parent with one inset per side (units).
    static UiPlace Stretch(float left, float bottom, float right, float top);

    void ApplyTo(RectTransform& rect) const;
};

/// How a label looks. The defaults are the game's usual label: bold, white, centred.
struct UiTextStyle
{
    int fontSize = 28;                                ///< interface units
    Color color = Colors::white;                      ///< tint and opacity, 0..1
    FontStyle font = FontStyle::Bold;                 ///< DejaVu Sans or Sans Bold
    TextAnchor alignment = TextAnchor::MiddleCenter;  ///< where the text sits in its rectangle
    bool wrap = true;                                 ///< break lines at the rectangle's width
    bool bestFit = false;                             ///< shrink to fit, within [minSize, maxSize]
    int minSize = 10;                                 ///< best fit's smallest size, units
    int maxSize = 40;                                 ///< best fit's largest size, units

    /// The game's caption: bold, shrunk to fit its rectangle, never above `fontSize`.
    static UiTextStyle Caption(int fontSize, Color color = Colors::white)
    {
        return {.fontSize = fontSize, .color = color, .bestFit = true, .maxSize = fontSize};
    }
};

/// Builds a UI tree in the order its calls read. A builder stands for one object: Node makes a
/// child and returns the child's builder; every other call adds to or sets up the object itself
/// and returns the same builder, so a node's picture, behaviour and children chain in one
/// statement, and Children nests the code as the tree nests. Each call acts at once: objects
/// and components are created in call order, which is their sibling order and the order their
/// components run in (docs/FrameOrder.md). A builder is a small handle: keep it by value.
///
/// The builder knows only the engine's widgets; game components (a localized label, a panel's
/// motion) are added with With<T>.
class UiBuilder
{
public:
    /// Builds on an existing object (a canvas or a template's root), which needs no RectTransform.
    explicit UiBuilder(GameObject& object) : m_object(&object) {}

    GameObject& object() const { return *m_object; }

    /// A new last child named `name`, with a RectTransform placed by `place`.
    UiBuilder Node(std::string name, const UiPlace& place) const;

    /// Runs `build(*this)`, typically making this node's children.
    template <class Build>
    UiBuilder& Children(Build&& build)
    {
        std::forward<Build>(build)(*this);
        return *this;
    }

    /// A plain rectangle of `color`.
    UiBuilder& Plate(Color color);
    /// The atlas sprite `spriteName` stretched over the rectangle, tinted `color` (a plain
    /// rectangle of `color` when the atlas lacks it).
    UiBuilder& Plate(std::string_view spriteName, Color color);
    /// `sprite` (a render texture's picture, say) stretched over the rectangle, tinted `color`.
    UiBuilder& Plate(const Sprite& sprite, Color color = Colors::white);
    /// The atlas icon `iconName`, kept in its aspect and centred, tinted `tint`. An icon lets
    /// pointers through to what is under it unless told otherwise (RaycastTarget).
    UiBuilder& Icon(std::string_view iconName, Color tint = Colors::white);
    /// The atlas icon `iconName` in white as Icon makes it; a plain rectangle of `fallback` when
    /// the atlas has no such icon, so the control still shows where it is.
    UiBuilder& IconOrColor(std::string_view iconName, Color fallback);
    /// Whether the object's picture or label takes pointers (plates do unless told; icons and
    /// labels do not).
    UiBuilder& RaycastTarget(bool catchesPointer);
    /// Shows `amount` (0..1) of the object's picture, filled by `method` from `origin`.
    UiBuilder& Filled(kb::Image::FillMethod method, kb::Image::FillOrigin origin, float amount, bool clockwise = true);

    /// A label showing `text` (UTF-8).
    UiBuilder& Label(std::string text, const UiTextStyle& style = {});

    /// A button over the object's picture, which it tints when pressed or not interactable.
    UiBuilder& Button();
    /// The same, tinted `pressedColor` while held.
    UiBuilder& Button(Color pressedColor);
    /// Clicks of the object's button call `handler.*Handler()`. For a handler in this same tree:
    /// the subscription is never removed, so the handler must live as long as the button.
    template <auto Handler, class T>
    UiBuilder& OnClick(T& handler)
    {
        if (kb::Button* button = Require<kb::Button>("OnClick"))
            button->onClick.template Add<Handler>(&handler);
        return *this;
    }
    /// Clicks of the object's button call `listener.*Handler()` through a subscription the
    /// listener keeps until it is destroyed: for a handler outside the tree (a scene manager, a
    /// long-lived service) that may go before the button or after it.
    template <auto Handler, class T>
    UiBuilder& ListenClick(T& listener)
    {
        static_assert(std::is_base_of_v<Component, T>, "ListenClick needs a component as listener");
        if (kb::Button* button = Require<kb::Button>("ListenClick"))
            listener.template Listen<Handler>(button->onClick);
        return *this;
    }

    /// Adds a T (a game component, a canvas, a control).
    template <class T>
    UiBuilder& With()
    {
        m_object->AddComponent<T>();
        return *this;
    }
    /// Adds a T and runs `configure(T&)` on it.
    template <class T, class Setup>
    UiBuilder& With(Setup&& configure)
    {
        std::forward<Setup>(configure)(m_object->AddComponent<T>());
        return *this;
    }
    /// Runs `configure(T&)` on the object's T, which is already there.
    template <class T, class Setup>
    UiBuilder& Configure(Setup&& configure)
    {
        if (T* component = Require<T>("Configure"))
            std::forward<Setup>(configure)(*component);
        return *this;
    }
    /// Stores the object (T = GameObject) or its T in `out`, for the scripts that drive it.
    template <class T>
    UiBuilder& Keep(T*& out)
    {
        if constexpr (std::is_same_v<T, GameObject>)
            out = m_object;
        else
            out = Require<T>("Keep");
        return *this;
    }

    /// Local scale of the rectangle (a part that pops in from (0, 0, 1), say).
    UiBuilder& Scale(Vector3 scale);
    /// Turned by `degrees` about the screen's forward axis (positive: counter-clockwise).
    UiBuilder& Rotation(float degrees);

    /// Authored hidden: deactivated; whatever shows it activates it.
    UiBuilder& Inactive();
    /// A panel that slides in: it waits, deactivated, at the anchored position `hiddenPosition`;
    /// the slide that shows it activates it and moves it into place.
    UiBuilder& Offstage(Vector2 hiddenPosition);

private:
    /// The object's T; null, after a failed check naming the call and the object, when it has none.
    template <class T>
    T* Require(const char* call) const
    {
        T* component = m_object->GetComponent<T>();
        if (component == nullptr)
            ReportMissing(call);
        return component;
    }
    void ReportMissing(const char* call) const;
    kb::Image& AddImage(Color color);
    kb::Button& AddButton();

    GameObject* m_object;
};

}  // namespace kb
