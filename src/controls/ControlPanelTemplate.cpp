#include "controls/ControlPanelTemplate.h"

#include "cameras/ExtraViews.h"
#include "cameras/MobileDrag.h"
#include "controls/ControlButtons.h"
#include "controls/DesktopControls.h"
#include "controls/GearScroll.h"
#include "controls/HornAndLights.h"
#include "controls/LeftHandedLayout.h"
#include "controls/ParkingSensors.h"
#include "controls/PGearAnim.h"
#include "controls/ResponsivePedals.h"
#include "controls/SetControlButtons.h"
#include "controls/Steering.h"
#include "controls/SteeringComfort.h"
#include "controls/Tilt.h"
#include "controls/UIController.h"
#include "controls/UISteering.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace kb {
namespace {

// Panel colours: dark translucent plates under white icons, so the controls read on any
// scenery, with the usual pedal colours where an icon is missing.
constexpr Color PLATE{0.05f, 0.06f, 0.08f, 0.55f};
constexpr Color PLATE_LIGHT{1.0f, 1.0f, 1.0f, 0.3137255f};
constexpr Color GAS_FALLBACK{0.30f, 0.75f, 0.35f, 0.9f};
constexpr Color BRAKE_FALLBACK{0.85f, 0.25f, 0.22f, 0.9f};
constexpr Color PRESSED{0.7f, 0.7f, 0.7f, 1.0f};
constexpr Color BACKING{0.07f, 0.08f, 0.1f, 1.0f};
const Vector2 ROUND_BUTTON_SIZE{66.0f, 66.0f};

/// What the builders below hand to the panel, which is added last (see Build).
struct PanelParts
{
    UIController* gasButton = nullptr;
    UIController* brakeButton = nullptr;
    UIController* leftButton = nullptr;
    UIController* rightButton = nullptr;
    UISteering* steeringWheel = nullptr;
    Button* mirrorButton = nullptr;
    Button* signalRightButton = nullptr;
    Button* signalLeftButton = nullptr;
    Button* signalAllButton = nullptr;
    GameObject* mirrorCam = nullptr;
    GameObject* mirrorTexture = nullptr;
    GameObject* arrowObject = nullptr;
    GameObject* steeringObject = nullptr;
    RectTransform* signalObject = nullptr;
    GameObject* tiltObject = nullptr;
};

/// A pedal or arrow: its picture takes the finger, the button gives the interactable flag and
/// the tint, the controller the ramp.
UIController* HoldControl(UiBuilder control, const char* icon, Color fallback)
{
    UIController* ramp = nullptr;
    Button* button = nullptr;
    control.IconOrColor(icon, fallback)
        .RaycastTarget(true)
        .With<UIController>()
        .Keep(ramp)
        .Button(PRESSED)
        .Keep(button);
    ramp->button = button;
    return ramp;
}

Button* IconButton(UiBuilder parent, const char* name, const char* icon, const UiPlace& place)
{
    return ControlPanelTemplate::IconButton(parent, name, icon, place);
}

void BuildGearSelector(UiBuilder canvas)
{
    Image* track = nullptr;
    Scrollbar* scroll = nullptr;
    GearScroll* gear = nullptr;
    UiBuilder selector =
        canvas.Node("gearSelector", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {-212.0f, 14.0f}, {70.0f, 230.0f}));
    selector.Plate("gear_track", PLATE_LIGHT)
        .Keep(track)
        .With<Scrollbar>([](Scrollbar& bar) {
            bar.direction = Scrollbar::Direction::TopToBottom;
            bar.targetGraphic = nullptr;
        })
        .Keep(scroll)
        .With<GearScroll>([&](GearScroll& selectorGear) { selectorGear.backgroundImg = track; })
        .Keep(gear);

    // Fixed letters beside the track, P at the top as on a real lever.
    const char* letters[3] = {"P", "R", "D"};
    for (int i = 0; i < 3; ++i)
        selector
            .Node(letters[i], UiPlace::At({0.0f, 1.0f - (float(i) + 0.5f) / 3.0f}, UiAnchor::MIDDLE_RIGHT,
                                          {-6.0f, 0.0f}, {30.0f, 40.0f}))
            .Label(letters[i], {.fontSize = 22, .color = Color(1.0f, 1.0f, 1.0f, 0.75f), .wrap = false});

    RectTransform* handle = nullptr;
    selector.Node("SlidingArea", UiPlace::Stretch(6.0f)).Children([&](UiBuilder& area) {
        area.Node("Handle", UiPlace::Stretch())
            .IconOrColor("gear_knob", Color(0.92f, 0.93f, 0.95f, 1.0f))
            .RaycastTarget(true)
            .Keep(handle);
    });
    scroll->handleRect = handle;
    scroll->SetSize(1.0f / 3.0f);
    scroll->SetValueWithoutNotify(GearScroll::ValueForPosition(GearScroll::POSITION_D));

    selector.Node("GearText", UiPlace::At(UiAnchor::TOP_CENTER, UiAnchor::BOTTOM_CENTER, {0.0f, 6.0f}, {70.0f, 48.0f}))
        .Label("D", {.fontSize = 40, .color = gear->clrGreen, .wrap = false})
        .Keep(gear->gearText);

    // The hint arrow, shown by the level scripts while the car waits in the place but not in P.
    // Its slide is fixed relative to its parent, so the parent point sits left of the letters
    // at the height of P: the arrow then points at P without covering the letters.
    selector.Node("gearHintAnchor", UiPlace::Centered({-40.0f, 32.0f}, Vector2(0.0f)))
        .Children([](UiBuilder& hintAnchor) {
            hintAnchor.Node("gearHint", UiPlace::Centered({PGearAnim::START_X, PGearAnim::START_Y}, {56.0f, 44.0f}))
                .IconOrColor("hint_arrow", Color(1.0f, 0.85f, 0.1f, 1.0f))
                .With<PGearAnim>()
                .Inactive();
        });
}

void BuildSignals(UiBuilder canvas, PanelParts& panel)
{
    const Vector2 size(62.0f, 46.0f);
    canvas.Node("signals", UiPlace::At(UiAnchor::BOTTOM_LEFT, {0.0f, 120.0f}, {230.0f, 46.0f}))
        .Keep(panel.signalObject)
        .Children([&](UiBuilder& group) {
            panel.signalLeftButton =
                IconButton(group, "leftSignal", "signal_left", UiPlace::At(UiAnchor::BOTTOM_LEFT, {16.0f, 0.0f}, size));
            panel.signalAllButton =
                IconButton(group, "allSignal", "hazard", UiPlace::At(UiAnchor::BOTTOM_LEFT, {84.0f, 0.0f}, size));
            panel.signalRightButton = IconButton(group, "rightSignal", "signal_right",
                                                 UiPlace::At(UiAnchor::BOTTOM_LEFT, {152.0f, 0.0f}, size));
        });
}

void BuildSteering(UiBuilder canvas, PanelParts& panel)
{
    const Vector2 arrowSize(112.0f, 104.0f);
    canvas.Node("arrows", UiPlace::Stretch()).Keep(panel.arrowObject).Children([&](UiBuilder& arrows) {
        panel.leftButton =
            HoldControl(arrows.Node("leftArrow", UiPlace::At(UiAnchor::BOTTOM_LEFT, {18.0f, 8.0f}, arrowSize)),
                        "arrow_left", PLATE);
        panel.rightButton =
            HoldControl(arrows.Node("rightArrow", UiPlace::At(UiAnchor::BOTTOM_LEFT, {140.0f, 8.0f}, arrowSize)),
                        "arrow_right", PLATE);
    });

    canvas.Node("steering", UiPlace::Stretch()).Keep(panel.steeringObject).Children([&](UiBuilder& steering) {
        Image* wheelImage = nullptr;
        steering
            .Node("steeringWheel",
                  UiPlace::At(UiAnchor::BOTTOM_LEFT, UiAnchor::CENTER, {100.0f, 82.0f}, {156.0f, 156.0f}))
            .IconOrColor("steering_wheel", Color(0.15f, 0.16f, 0.18f, 0.85f))
            .RaycastTarget(true)
            .Keep(wheelImage)
            .Children([](UiBuilder& wheel) {
                // A point on the rim at 12 o'clock (no picture of its own): input scripts press
                // here to turn the wheel, since a press on the hub itself cannot tell which way
                // it turns.
                wheel.Node("steeringWheelRim",
                           UiPlace::At(UiAnchor::TOP_CENTER, UiAnchor::CENTER, {0.0f, -18.0f}, {8.0f, 8.0f}));
            })
            .With<UISteering>([&](UISteering& wheel) { wheel.UI_Element = wheelImage; })
            .Keep(panel.steeringWheel);
    });

    // Tilt scheme: a small wheel picture that shows the tilt (it takes no pointer).
    canvas.Node("tilt", UiPlace::Stretch()).Keep(panel.tiltObject).Children([](UiBuilder& tilt) {
        Image* tiltImage = nullptr;
        tilt.Node("tiltWheel", UiPlace::At(UiAnchor::BOTTOM_LEFT, UiAnchor::CENTER, {300.0f, 62.0f}, {100.0f, 100.0f}))
            .IconOrColor("steering_wheel", Color(0.15f, 0.16f, 0.18f, 0.6f))
            .Configure<Image>([](Image& picture) { picture.color.a = 0.7f; })
            .Keep(tiltImage)
            .With<Steering>([&](Steering& wheel) { wheel.UI_Element = tiltImage; })
            .With<Tilt>();
    });
}

void BuildMirror(GameObject& root, UiBuilder canvas, PanelParts& panel)
{
    GameObject& cameraObject = GameObject::Create("MirrorCamera", &root.transform());
    Camera& mirrorCamera = cameraObject.AddComponent<Camera>();
    RenderTexturePtr target = RenderTexture::Create(ControlPanelTemplate::MIRROR_WIDTH, ControlPanelTemplate::MIRROR_HEIGHT);
    mirrorCamera.targetTexture = target;
    mirrorCamera.fieldOfView = 30.0f;
    // Far enough to look past the car's own cabin and boot from the mirror mount.
    mirrorCamera.nearClipPlane = 0.9f;
    mirrorCamera.farClipPlane = 300.0f;
    mirrorCamera.mirrorHorizontally = true;
    mirrorCamera.depth = -1.0f;
    cameraObject.SetActive(false);
    panel.mirrorCam = &cameraObject;

    canvas.Node("mirrorPicture", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -10.0f}, {430.0f, 138.0f}))
        .Plate(Color(0.04f, 0.04f, 0.05f, 0.95f))
        .RaycastTarget(false)
        .Children([&](UiBuilder& frame) {
            frame.Node("Picture", UiPlace::Stretch(5.0f)).Plate(Sprite::FromTexture(target)).RaycastTarget(false);
        })
        .Inactive()
        .Keep(panel.mirrorTexture);

    panel.mirrorButton =
        IconButton(canvas, "mirror", "mirror", UiPlace::At(UiAnchor::TOP_RIGHT, {-92.0f, -14.0f}, ROUND_BUTTON_SIZE));
}

void CopyReferences(const PanelParts& from, ControlButtons& to)
{
    to.gasButton = from.gasButton;
    to.brakeButton = from.brakeButton;
    to.leftButton = from.leftButton;
    to.rightButton = from.rightButton;
    to.steeringWheel = from.steeringWheel;
    to.mirrorButton = from.mirrorButton;
    to.signalRightButton = from.signalRightButton;
    to.signalLeftButton = from.signalLeftButton;
    to.signalAllButton = from.signalAllButton;
    to.mirrorCam = from.mirrorCam;
    to.mirrorTexture = from.mirrorTexture;
    to.arrowObject = from.arrowObject;
    to.steeringObject = from.steeringObject;
    to.signalObject = from.signalObject;
}

}  // namespace

ObjectTemplate ControlPanelTemplate::Make() { return ObjectTemplate{ROOT_NAME, &ControlPanelTemplate::Build}; }

void ControlPanelTemplate::Build(GameObject& root)
{
    root.name = ROOT_NAME;
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = Vector2(1280.0f, 720.0f);
    canvas.matchWidthOrHeight = 0.5f;
    if (root.GetComponent<RectTransform>() == nullptr)
        root.AddComponent<RectTransform>();
    UiBuilder panelRoot(root);

    // The drag pad first, so every control drawn later sits on top of it.
    MobileDrag* drag = nullptr;
    panelRoot.Node("dragPad", UiPlace::Stretch()).Plate(Colors::clear).With<MobileDrag>().Keep(drag);

    // Components run in the order they were added: the key mapping first (it presses the
    // controls), then the controls themselves (built below), then the panel that reads them in
    // the same frame. So the panel is filled in here and added to the root last.
    DesktopControls& desktop = root.AddComponent<DesktopControls>();
    PanelParts panel;

    // Opaque backings under the gear selector (its letters and gear name) and the pedals, drawn
    // before them: over a parked car or a bright wall the translucent plates alone left P, R
    // and D unreadable. They take no touches, so the drag pad still sees the ones around them.
    panelRoot.Node("gearBacking", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {-205.0f, 6.0f}, {122.0f, 300.0f}))
        .Plate("panel", BACKING)
        .RaycastTarget(false);
    panelRoot.Node("pedalBacking", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {-2.0f, 0.0f}, {206.0f, 184.0f}))
        .Plate("panel", BACKING)
        .RaycastTarget(false);
    panel.gasButton =
        HoldControl(panelRoot.Node("gas", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {-8.0f, 0.0f}, {92.0f, 176.0f})),
                    "pedal_gas", GAS_FALLBACK);
    panel.brakeButton =
        HoldControl(panelRoot.Node("brake", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {-105.0f, 0.0f}, {100.0f, 114.0f})),
                    "pedal_brake", BRAKE_FALLBACK);

    BuildGearSelector(panelRoot);
    BuildSteering(panelRoot, panel);
    BuildSignals(panelRoot, panel);
    BuildMirror(root, panelRoot, panel);

    IconButton(panelRoot, "pause", "pause", UiPlace::At(UiAnchor::TOP_LEFT, {14.0f, -14.0f}, ROUND_BUTTON_SIZE));
    IconButton(panelRoot, "reset", "reset", UiPlace::At(UiAnchor::TOP_LEFT, {92.0f, -14.0f}, ROUND_BUTTON_SIZE));
    Button* cameraButton = IconButton(panelRoot, "camera", "camera",
                                      UiPlace::At(UiAnchor::TOP_RIGHT, {-14.0f, -14.0f}, ROUND_BUTTON_SIZE));

    cameraButton->onClick.Add<&MobileDrag::NextCam>(drag);

    // The views button, smaller, under the camera button it adds to.
    ExtraViews* views = nullptr;
    panelRoot.Node("extraViews", UiPlace::Stretch()).With<ExtraViews>().Keep(views).Children([&](UiBuilder& group) {
        desktop.viewsButton = IconButton(group, "NextView", "views",
                                         UiPlace::At(UiAnchor::TOP_RIGHT, {-22.0f, -88.0f}, {50.0f, 50.0f}));
    });
    desktop.viewsButton->onClick.Add<&ExtraViews::NextView>(views);
    if (!ExtraViews::IsSwitchedOn())
        desktop.viewsButton->gameObject().SetActive(false);

    ParkingSensors::Build(panelRoot);
    HornAndLights& hornAndLights = HornAndLights::Build(panelRoot);
    desktop.hornButton = hornAndLights.hornButton;
    desktop.lightsButton = hornAndLights.lightsButton;

    // After the pedals' ramps, before the panel reads them.
    ResponsivePedals& responsive = root.AddComponent<ResponsivePedals>();
    responsive.gasButton = panel.gasButton;
    responsive.brakeButton = panel.brakeButton;

    ControlButtons& livePanel = root.AddComponent<ControlButtons>();
    // After the panel has handed the car its steering, before the car reads it.
    root.AddComponent<SteeringComfort>().panel = &livePanel;
    root.AddComponent<LeftHandedLayout>();
    CopyReferences(panel, livePanel);
    SetControlButtons& liveGroups = root.AddComponent<SetControlButtons>();
    liveGroups.arrow = panel.arrowObject;
    liveGroups.steering = panel.steeringObject;
    liveGroups.tilt = panel.tiltObject;

    desktop.panel = &livePanel;
    desktop.cameraButton = cameraButton;
    desktop.pauseButton = FindButton(root, "pause");
    desktop.resetButton = FindButton(root, "reset");
}

// The signal buttons turn the icon green while blinking; the headlights button tints it.
Button* ControlPanelTemplate::IconButton(UiBuilder parent, const char* name, const char* icon, const UiPlace& place,
                                         Image** iconImage)
{
    Button* button = nullptr;
    Image* picture = nullptr;
    parent.Node(name, place).Plate("button_round", PLATE).Button(PRESSED).Keep(button).Children([&](UiBuilder& plate) {
        plate.Node("Icon", UiPlace::Stretch(place.size.y * 0.18f))
            .IconOrColor(icon, Color(1.0f, 1.0f, 1.0f, 0.9f))
            .Keep(picture);
    });
    if (iconImage != nullptr)
        *iconImage = picture;
    return button;
}

Button* ControlPanelTemplate::FindButton(GameObject& panelRoot, const char* name)
{
    GameObject* object = panelRoot.FindInChildren(name);
    return object != nullptr ? object->GetComponent<Button>() : nullptr;
}

}  // namespace kb
