#pragma once

#include "menus/GameSettings.h"
#include "menus/SettingsPanel.h"
#include "menus/UiPalette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"
#include "services/UILocalization.h"

namespace kb::PanelParts {

/// A dark rounded card with a gold band along its top, clear of the corners (as the menu's
/// panels have); it takes the taps that land on it.
inline UiBuilder Card(UiBuilder& parent, const char* name, const UiPlace& place, Vector2 size)
{
    return parent.Node(name, place).Plate("panel", UiPalette::CARD).Children([&](UiBuilder& card) {
        card.Node("Edge", UiPlace::Centered({0.0f, size.y * 0.5f - UiPalette::CARD_EDGE_DROP},
                                            {size.x - UiPalette::CARD_EDGE_INSET, 6.0f}))
            .Plate(UiPalette::CARD_EDGE)
            .RaycastTarget(false);
    });
}

/// A card with no see-through, for one laid over another panel whose captions would show.
inline UiBuilder OpaqueCard(UiBuilder& parent, const char* name, const UiPlace& place, Vector2 size)
{
    UiBuilder card = Card(parent, name, place, size);
    card.Configure<Image>([](Image& plate) { plate.color.a = 1.0f; });
    return card;
}

/// A pill button with an icon at its left and a caption: the plate takes the press, the click
/// calls `Handler` of `listener`.
template <auto Handler, class Listener>
void Button(UiBuilder& parent, const char* name, const char* icon, const char* key, const char* fallbackText,
            Vector2 position, Color color, Listener& listener, Vector2 size = Vector2(200.0f, 72.0f))
{
    parent.Node(name, UiPlace::Centered(position, size))
        .Plate("button_pill", color)
        .Button()
        .template ListenClick<Handler>(listener)
        .Children([&](UiBuilder& button) {
            button.Node(icon, UiPlace::Centered({-size.x * 0.5f + 36.0f, 0.0f}, {40.0f, 40.0f}))
                .IconOrColor(icon, Colors::white);
            button.Node("Label", UiPlace::Centered({22.0f, 0.0f}, size - Vector2(80.0f, 16.0f)))
                .Label(fallbackText, UiTextStyle::Caption(26))
                .With<UILocalization>(LabelKey(key));
        });
}

/// The settings panel a run opens from its pause panel: opaque (the pause panel must not show
/// through its rows), the settings rows and a back button named `backName` that calls `Back`.
/// Built hidden; kept in `out`.
template <auto Back, class Listener>
void SettingsCard(UiBuilder& canvas, const char* backName, Listener& listener, GameObject*& out)
{
    const Vector2 size{900.0f, 560.0f};
    GameSettings* settings = nullptr;
    // Separate statements: inside this template a chain after a lambda argument would need
    // `.template` on every call.
    UiBuilder card = OpaqueCard(canvas, "SettingsPanel", UiPlace::Centered(Vec::zero, size), size);
    card.With<GameSettings>().Keep(settings);
    card.Children([&](UiBuilder& panel) {
        panel.Node("Title", UiPlace::Centered({0.0f, 225.0f}, {520.0f, 60.0f}))
            .Label("Settings", UiTextStyle::Caption(40))
            .With<UILocalization>(LabelKey("settings"));
        panel.Node("Content", UiPlace::Centered({0.0f, 0.0f}, {840.0f, 340.0f})).Children([&](UiBuilder& area) {
            SettingsPanel::BuildRows(area, *settings);
        });
        Button<Back>(panel, backName, "close", "back", "Back", {0.0f, -225.0f}, UiPalette::GREY, listener);
    });
    card.Inactive().Keep(out);
}

}  // namespace kb::PanelParts
