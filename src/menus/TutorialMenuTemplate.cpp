#include "menus/TutorialMenuTemplate.h"

#include <string>

#include "menus/TutorialMenu.h"
#include "menus/UiPalette.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

/// The dimming round the spotlight's hole, and the background while the guide speaks.
constexpr Color SHADE{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Color BACKGROUND{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Color SPEECH_TEXT{0.12f, 0.14f, 0.2f, 1.0f};
constexpr Color PROMPT_TEXT{0.13f, 0.36f, 0.72f, 1.0f};
/// units: far enough past the hole to cover any screen, also with the spotlight at its widest.
constexpr float FRAME_REACH = 4000.0f;
/// units: the spotlight's authored hole, before it is laid over its first button.
constexpr Vector2 SPOTLIGHT_SIZE{240.0f, 80.0f};
/// units: the guide's group, anchored at the right edge above the bottom bar; it fits in the
/// 600 units it slides out by.
constexpr Vector2 GUIDE_SIZE{590.0f, 290.0f};
constexpr float GUIDE_Y = 130.0f;

/// Four rectangles round the object's own: above, below, left and right, reaching far out.
void FrameAround(UiBuilder& hole, const char* prefix, Color color, bool catchesPointer)
{
    const std::string name(prefix);
    const Vector2 across{2.0f * FRAME_REACH, FRAME_REACH};
    hole.Node(name + "Top", UiPlace::Span({0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, Vector2(0.0f), across))
        .Plate(color)
        .RaycastTarget(catchesPointer);
    hole.Node(name + "Bottom", UiPlace::Span({0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, Vector2(0.0f), across))
        .Plate(color)
        .RaycastTarget(catchesPointer);
    hole.Node(name + "Left", UiPlace::Span({0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.5f}, Vector2(0.0f), {FRAME_REACH, 0.0f}))
        .Plate(color)
        .RaycastTarget(catchesPointer);
    hole.Node(name + "Right", UiPlace::Span({1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, Vector2(0.0f), {FRAME_REACH, 0.0f}))
        .Plate(color)
        .RaycastTarget(catchesPointer);
}

/// A rectangle anchored at the screen's bottom-left, where the tour lays placements and
/// blockers over buttons.
UiPlace ScreenPlace(Vector2 size) { return UiPlace::At(UiAnchor::BOTTOM_LEFT, UiAnchor::CENTER, Vector2(0.0f), size); }

void BuildSpotlight(UiBuilder& overlay, TutorialMenu& tour)
{
    overlay.Node("spotlight", ScreenPlace(SPOTLIGHT_SIZE))
        .Scale(Vector3(TutorialMenu::SPOTLIGHT_OPEN_SCALE))
        .Keep(tour.mask)
        .Children([&](UiBuilder& hole) {
            hole.Node("shade", UiPlace::Stretch())
                .Children([&](UiBuilder& shade) {
                    FrameAround(shade, "shade", SHADE, false);
                    // Rounded corners and a gold rim inside the hole.
                    shade.Node("corners", UiPlace::Stretch()).Plate("spotlight_corners", SHADE).RaycastTarget(false);
                    shade.Node("rim", UiPlace::Stretch(-4.0f)).Plate("spotlight_rim", UiPalette::GOLD).RaycastTarget(false);
                })
                .Inactive()
                .Keep(tour.maskShade);
        });
}

void BuildGuide(UiBuilder& overlay, TutorialMenu& tour)
{
    overlay.Node("menRect", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {TutorialMenu::GUIDE_SHOWN_X, GUIDE_Y}, GUIDE_SIZE))
        .Children([&](UiBuilder& guide) {
            guide.Node("speechPanel", UiPlace::At(UiAnchor::BOTTOM_LEFT, {0.0f, 40.0f}, {410.0f, 240.0f}))
                .Plate("speech_panel", Colors::white)
                .Children([&](UiBuilder& panel) {
                    panel.Node("menText", UiPlace::Stretch(30.0f, 62.0f, 40.0f, 26.0f))
                        // One size, no best fit: a text that grows by a letter a frame would
                        // otherwise be laid out at a new size each frame.
                        .Label("", {.fontSize = 25, .color = SPEECH_TEXT, .alignment = TextAnchor::UpperLeft})
                        .RaycastTarget(false)
                        .Keep(tour.menText);
                    panel.Node("touchToContinue", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {-40.0f, 18.0f}, {300.0f, 36.0f}))
                        .Label("Tap to continue", UiTextStyle::Caption(22, PROMPT_TEXT))
                        .With<UILocalization>(LabelKey("touchToContinue"))
                        .RaycastTarget(false)
                        .Inactive()
                        .Keep(tour.touchToContinue);
                });
            guide.Node("guide", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {0.0f, 0.0f}, {190.0f, 250.0f}))
                .Icon("guide")
                .RaycastTarget(false);
        })
        .Offstage({TutorialMenu::GUIDE_HIDDEN_X, GUIDE_Y})
        .Keep(tour.menRect);
}

}  // namespace

ObjectTemplate TutorialMenuTemplate::Make(const Targets& targets)
{
    return ObjectTemplate{ROOT_NAME, [targets](GameObject& root) { Build(root, targets); }};
}

void TutorialMenuTemplate::Build(GameObject& root, const Targets& targets)
{
    root.AddComponent<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    // The menu's reference and match, so a unit here is a unit of the menu's layout.
    canvas.referenceResolution = Vector2(1280.0f, 720.0f);
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = SORTING_ORDER;
    TutorialMenu& tour = root.AddComponent<TutorialMenu>();
    tour.tutorialCanvas = &canvas;
    tour.startTarget = targets.garageButton;
    tour.rectTargets = {targets.nextCar, targets.garageNext, targets.industrial};
    tour.finalTarget = targets.playLevel;

    UiBuilder overlay(root);
    overlay.Node("backgroundImage", UiPlace::Stretch()).Plate(BACKGROUND).Inactive().Keep(tour.backgroundImage);
    BuildSpotlight(overlay, tour);
    const char* placements[] = {"rectPosition0", "rectPosition1", "rectPosition2"};
    for (std::size_t i = 0; i < tour.rectPositions.size(); ++i)
        overlay.Node(placements[i], ScreenPlace(SPOTLIGHT_SIZE)).Inactive().Keep(tour.rectPositions[i]);
    overlay.Node("finalPosition", ScreenPlace(SPOTLIGHT_SIZE)).Inactive().Keep(tour.finalPosition);
    for (std::size_t i = 0; i < tour.outerMasks.size(); ++i)
        overlay.Node("outerMask" + std::to_string(i), ScreenPlace(SPOTLIGHT_SIZE))
            .Children([](UiBuilder& hole) { FrameAround(hole, "blocker", Colors::clear, true); })
            .Inactive()
            .Keep(tour.outerMasks[i]);
    BuildGuide(overlay, tour);
}

}  // namespace kb
