#include "tutorial/TutorialTemplate.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "tutorial/TutorialBrakePoint.h"
#include "tutorial/TutorialGame.h"

namespace kb {
namespace {

const Vector2 BOTTOM_LEFT{0.0f, 0.0f};
const Vector2 BOTTOM_RIGHT{1.0f, 0.0f};
const Vector2 TOP_CENTER{0.5f, 1.0f};
const Vector2 CENTER{0.5f, 0.5f};
constexpr Color CARD{0.09f, 0.11f, 0.15f, 0.92f};
constexpr Color CARD_EDGE{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Color ARROW_FALLBACK{1.0f, 0.85f, 0.1f, 1.0f};

/// units: the arrow picture (the hint arrow's 128 x 100 artwork, pointing right at 0 degrees)
/// and where its tip lies, as fractions of the picture.
const Vector2 ARROW_SIZE{80.0f, 62.5f};
const Vector2 ARROW_TIP{0.92f, 0.5f};
/// units: how far the arrow travels when it pulses (from its placement to the step's target).
constexpr float PULSE_LENGTH = 35.0f;

GameObject& Node(GameObject& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size)
{
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.AddComponent<RectTransform>().Place(anchor, anchor, pivot, position, size);
    return object;
}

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

/// An arrow placement: an empty rectangle whose anchored position is where the pulse starts.
/// `tip` is where the tip lies (units from the anchors) at the pulse's `target`.
RectTransform& Placement(GameObject& parent, const char* name, Vector2 anchor, Vector2 target, Vector2 tip,
                         float degrees)
{
    const Vector2 pointing(std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad));
    GameObject& object = Node(parent, name, anchor, PivotForTip(tip - target, degrees), target - pointing * PULSE_LENGTH,
                              ARROW_SIZE);
    object.SetActive(false);
    return *object.GetComponent<RectTransform>();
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

    // The message panel hangs from the top edge; it waits above the screen until slid in.
    GameObject& panel = Node(canvasObject, "tutorialPanel", TOP_CENTER, TOP_CENTER,
                             Vector2(0.0f, TutorialGame::PANEL_HIDDEN_Y), Vector2(820.0f, 124.0f));
    GameObject& card = Node(panel, "Card", TOP_CENTER, TOP_CENTER, Vector2(0.0f, -12.0f), Vector2(820.0f, 106.0f));
    Image& plate = card.AddComponent<Image>();
    plate.color = CARD;
    plate.raycastTarget = false;
    GameObject& edge = Node(card, "Edge", Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f), Vec::zero, Vector2(820.0f, 6.0f));
    Image& edgeImage = edge.AddComponent<Image>();
    edgeImage.color = CARD_EDGE;
    edgeImage.raycastTarget = false;

    GameObject& label = Node(card, "tutorialText", CENTER, CENTER, Vector2(-20.0f, 3.0f), Vector2(700.0f, 84.0f));
    Text& text = label.AddComponent<Text>();
    text.font = FontStyle::Bold;
    text.fontSize = 32;
    text.bestFit = true;
    text.minSize = 16;
    text.maxSize = 32;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Colors::white;
    tutorial.tutorialText = &text;

    GameObject& close = Node(card, "tutorialClose", Vector2(1.0f, 0.5f), Vector2(1.0f, 0.5f), Vector2(-16.0f, 3.0f),
                             Vector2(52.0f, 52.0f));
    Image& closePlate = close.AddComponent<Image>();
    closePlate.color = Color(1.0f, 1.0f, 1.0f, 0.16f);
    if (SpriteAtlas::Shared().Contains("button_round"))
        closePlate.sprite = SpriteAtlas::Shared().Get("button_round");
    Button& closeButton = close.AddComponent<Button>();
    closeButton.targetGraphic = &closePlate;
    closeButton.onClick.Add<&TutorialGame::WaitClose_3>(&tutorial);
    GameObject& cross = Node(close, "Icon", CENTER, CENTER, Vec::zero, Vector2(30.0f, 30.0f));
    Image& crossImage = cross.AddComponent<Image>();
    crossImage.raycastTarget = false;
    if (SpriteAtlas::Shared().Contains("close"))
    {
        crossImage.sprite = SpriteAtlas::Shared().Get("close");
        crossImage.preserveAspect = true;
    }
    close.SetActive(false);
    tutorial.closeButton = &close;

    panel.SetActive(false);
    tutorial.tutorialRect = panel.GetComponent<RectTransform>();

    // Steps 1 and 2 point down at the pedals (bottom-right corner, the panel's layout): the
    // gas pedal's left half and the brake pedal's middle, through the gap between the gas
    // pedal and the gear selector.
    const float down = -90.0f;
    RectTransform& step1 = Placement(canvasObject, "tutorialArrow", BOTTOM_RIGHT, TutorialGame::ARROW_TARGET_GAS,
                                     TutorialGame::ARROW_TARGET_GAS, down);
    step1.SetLocalEulerAngles(Vector3(0.0f, 0.0f, down));
    Image& arrow = step1.gameObject().AddComponent<Image>();
    arrow.raycastTarget = false;
    arrow.color = ARROW_FALLBACK;
    if (SpriteAtlas::Shared().Contains("hint_arrow"))
    {
        arrow.sprite = SpriteAtlas::Shared().Get("hint_arrow");
        arrow.preserveAspect = true;
        arrow.color = Colors::white;
    }
    tutorial.arrowRect = &step1;
    tutorial.arrowRectPositions[0] = &Placement(canvasObject, "arrowPlaceBrake", BOTTOM_RIGHT,
                                                TutorialGame::ARROW_TARGET_BRAKE, TutorialGame::ARROW_TARGET_BRAKE, down);
    // Step 4 points right at the selector's R, just left of its letters (the gear hint points
    // at P the same way, one position higher).
    tutorial.arrowRectPositions[1] =
        &Placement(canvasObject, "arrowPlaceGear", BOTTOM_RIGHT, TutorialGame::ARROW_TARGET_GEAR,
                   Vector2(-324.0f, 129.0f), TutorialGame::ARROW_ROTATION_GEAR);
    // Step 5 points down-left at the right arrow's top corner, from beside the signal buttons.
    tutorial.arrowRectPositions[2] =
        &Placement(canvasObject, "arrowPlaceSteer", BOTTOM_LEFT, TutorialGame::ARROW_TARGET_STEER,
                   Vector2(240.0f, 100.0f), TutorialGame::ARROW_ROTATION_STEER);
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
