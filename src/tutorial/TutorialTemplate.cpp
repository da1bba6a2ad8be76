#include "tutorial/TutorialTemplate.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "tutorial/TutorialBrakePoint.h"
#include "tutorial/TutorialGame.h"

namespace kb {
namespace {

constexpr Color CARD{0.09f, 0.11f, 0.15f, 0.92f};
constexpr Color CARD_EDGE{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Color ARROW_FALLBACK{1.0f, 0.85f, 0.1f, 1.0f};

/// units: the arrow picture (the hint arrow's 128 x 100 artwork, pointing right at 0 degrees)
/// and where its tip lies, as fractions of the picture.
const Vector2 ARROW_SIZE{80.0f, 62.5f};
const Vector2 ARROW_TIP{0.92f, 0.5f};
/// units: how far the arrow travels when it pulses (from its placement to the step's target).
constexpr float PULSE_LENGTH = 35.0f;

/// The pivot that puts the arrow's tip `tipOffset` units from the anchored position when the
/// arrow is turned by `degrees`. Each step's pulse target is a fixed anchored position; the
/// pivot is what places the tip at the control that step points at.
Vector2 PivotForTip(Vector2 tipOffset, float degrees)
{
    const float r = -degrees * Mathf::Deg2Rad;
    const Vector2 unturned(tipOffset.x * std::cos(r) - tipOffset.y * std::sin(r),
                           tipOffset.x * std::sin(r) + tipOffset.y * std::cos(r));
    return ARROW_TIP - unturned / ARROW_SIZE;
}

/// An arrow placement: an empty rectangle, authored hidden, whose anchored position is where
/// the pulse starts. `tip` is where the tip lies (units from the anchors) at the pulse's `target`.
UiBuilder Placement(UiBuilder& canvas, const char* name, Vector2 anchor, Vector2 target, Vector2 tip, float degrees)
{
    const Vector2 pointing(std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad));
    return canvas
        .Node(name,
              UiPlace::At(anchor, PivotForTip(tip - target, degrees), target - pointing * PULSE_LENGTH, ARROW_SIZE))
        .Inactive();
}

void BuildOverlay(GameObject& root, TutorialGame& tutorial)
{
    GameObject& canvasObject = GameObject::Create("TutorialCanvas", &root.transform());
    canvasObject.AddComponent<RectTransform>();
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    // The control panel's reference and match, so the placements below use its units.
    canvas.referenceResolution = Vector2(1280.0f, 720.0f);
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = TutorialTemplate::SORTING_ORDER;
    UiBuilder overlay(canvasObject);

    // The message panel hangs from the top edge; it waits above the screen until slid in.
    overlay
        .Node("tutorialPanel", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, TutorialGame::PANEL_SHOWN_Y}, {820.0f, 124.0f}))
        .Children([&](UiBuilder& panel) {
            panel.Node("Card", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -12.0f}, {820.0f, 106.0f}))
                .Plate(CARD)
                .RaycastTarget(false)
                .Children([&](UiBuilder& card) {
                    card.Node("Edge", UiPlace::At(UiAnchor::BOTTOM_CENTER, Vec::zero, {820.0f, 6.0f}))
                        .Plate(CARD_EDGE)
                        .RaycastTarget(false);
                    card.Node("tutorialText", UiPlace::Centered({-20.0f, 3.0f}, {700.0f, 84.0f}))
                        .Label("", {.fontSize = 32, .bestFit = true, .minSize = 16, .maxSize = 32})
                        .Keep(tutorial.tutorialText);
                    card.Node("tutorialClose", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-16.0f, 3.0f}, {52.0f, 52.0f}))
                        .Plate("button_round", Color(1.0f, 1.0f, 1.0f, 0.16f))
                        .Button()
                        .OnClick<&TutorialGame::WaitClose_3>(tutorial)
                        .Children([](UiBuilder& close) {
                            close.Node("Icon", UiPlace::Centered(Vec::zero, {30.0f, 30.0f}))
                                .IconOrColor("close", Colors::white);
                        })
                        .Inactive()
                        .Keep(tutorial.closeButton);
                });
        })
        .Offstage({0.0f, TutorialGame::PANEL_HIDDEN_Y})
        .Keep(tutorial.tutorialRect);

    // Steps 1 and 2 point down at the pedals (bottom-right corner, the panel's layout): the
    // gas pedal's left half and the brake pedal's middle, through the gap between the gas
    // pedal and the gear selector.
    const float down = -90.0f;
    Placement(overlay, "tutorialArrow", UiAnchor::BOTTOM_RIGHT, TutorialGame::ARROW_TARGET_GAS,
              TutorialGame::ARROW_TARGET_GAS, down)
        .Rotation(down)
        .IconOrColor("hint_arrow", ARROW_FALLBACK)
        .Keep(tutorial.arrowRect);
    Placement(overlay, "arrowPlaceBrake", UiAnchor::BOTTOM_RIGHT, TutorialGame::ARROW_TARGET_BRAKE,
              TutorialGame::ARROW_TARGET_BRAKE, down)
        .Keep(tutorial.arrowRectPositions[0]);
    // Step 4 points right at the selector's R, just left of its letters (the gear hint points
    // at P the same way, one position higher).
    Placement(overlay, "arrowPlaceGear", UiAnchor::BOTTOM_RIGHT, TutorialGame::ARROW_TARGET_GEAR,
              Vector2(-324.0f, 129.0f), TutorialGame::ARROW_ROTATION_GEAR)
        .Keep(tutorial.arrowRectPositions[1]);
    // Step 5 points down-left at the right arrow's top corner, from beside the signal buttons.
    Placement(overlay, "arrowPlaceSteer", UiAnchor::BOTTOM_LEFT, TutorialGame::ARROW_TARGET_STEER,
              Vector2(240.0f, 100.0f), TutorialGame::ARROW_ROTATION_STEER)
        .Keep(tutorial.arrowRectPositions[2]);
}

void BuildBrakePoint(GameObject& root)
{
    GameObject& point = GameObject::Create("TutorialBrakePoint", &root.transform());
    point.transform().SetLocalPosition(TutorialTemplate::BRAKE_POINT_POSITION);
    BoxCollider& volume = point.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = TutorialTemplate::BRAKE_POINT_SIZE;
    volume.center = Vector3(0.0f, TutorialTemplate::BRAKE_POINT_SIZE.y * 0.5f, 0.0f);
    point.AddComponent<TutorialBrakePoint>();

    // A red line across the lane shows where the brake step comes.
    GameObject& line = GameObject::Create("BrakeLine", &point.transform());
    line.transform().SetLocalPosition(Vector3(0.0f, 0.006f, 0.0f));
    line.transform().SetLocalRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    MaterialPtr paint = Material::Make(Color::FromBytes(225, 48, 40), "BrakeLine");
    paint->emission = Color(0.35f, 0.05f, 0.03f);
    line.AddComponent<MeshFilter>(Primitives::PaintedLine(TutorialTemplate::BRAKE_POINT_SIZE.x - 0.4f, 0.35f));
    MeshRenderer& renderer = line.AddComponent<MeshRenderer>(paint);
    renderer.castShadows = false;
}

}  // namespace

ObjectTemplate TutorialTemplate::Make() { return ObjectTemplate{ROOT_NAME, &TutorialTemplate::Build}; }

void TutorialTemplate::Build(GameObject& root)
{
    root.name = ROOT_NAME;
    TutorialGame& tutorial = root.AddComponent<TutorialGame>();
    BuildOverlay(root, tutorial);
    BuildBrakePoint(root);
}

}  // namespace kb
