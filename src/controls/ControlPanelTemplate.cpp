#include "controls/ControlPanelTemplate.h"

#include "cameras/MobileDrag.h"
#include "controls/ControlButtons.h"
#include "controls/DesktopControls.h"
#include "controls/GearScroll.h"
#include "controls/PGearAnim.h"
#include "controls/SetControlButtons.h"
#include "controls/Steering.h"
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
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {

// Panel colours: dark translucent plates under white icons, so the controls read on any
// scenery, with the usual pedal colours where an icon is missing.
constexpr Color PLATE{0.05f, 0.06f, 0.08f, 0.55f};
constexpr Color PLATE_LIGHT{1.0f, 1.0f, 1.0f, 0.3137255f};
constexpr Color ICON{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color GAS_FALLBACK{0.30f, 0.75f, 0.35f, 0.9f};
constexpr Color BRAKE_FALLBACK{0.85f, 0.25f, 0.22f, 0.9f};

const Vector2 BOTTOM_LEFT{0.0f, 0.0f};
const Vector2 BOTTOM_RIGHT{1.0f, 0.0f};
const Vector2 TOP_LEFT{0.0f, 1.0f};
const Vector2 TOP_RIGHT{1.0f, 1.0f};
const Vector2 TOP_CENTER{0.5f, 1.0f};
const Vector2 CENTER{0.5f, 0.5f};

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

GameObject& Node(GameObject& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size)
{
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.AddComponent<RectTransform>().Place(anchor, anchor, pivot, position, size);
    return object;
}

GameObject& Stretched(GameObject& parent, const char* name, float inset = 0.0f)
{
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.AddComponent<RectTransform>().Stretch(inset, inset, inset, inset);
    return object;
}

/// An image showing an atlas icon, or a plain colour when the atlas has no such icon.
Image& Picture(GameObject& object, const char* icon, Color fallback, bool catchesPointer = true)
{
    Image& image = object.AddComponent<Image>();
    const SpriteAtlas& atlas = SpriteAtlas::Shared();
    if (icon != nullptr && atlas.Contains(icon))
    {
        image.sprite = atlas.Get(icon);
        image.preserveAspect = true;
        image.color = ICON;
    }
    else
    {
        image.color = fallback;
    }
    image.raycastTarget = catchesPointer;
    return image;
}

Button& AddButton(GameObject& object)
{
    Button& button = object.AddComponent<Button>();
    button.pressedColor = Color(0.7f, 0.7f, 0.7f, 1.0f);
    return button;
}

/// A pedal or arrow: picture, button (for the interactable flag and the tint) and the ramp.
UIController& HoldControl(GameObject& object, const char* icon, Color fallback)
{
    Picture(object, icon, fallback);
    UIController& control = object.AddComponent<UIController>();
    control.button = &AddButton(object);
    return control;
}

/// A round plate with an icon on top: the plate is the button's background, the icon the
/// second image of its hierarchy (the signal buttons turn it green while blinking).
Button& IconButton(GameObject& parent, const char* name, const char* icon, Vector2 anchor, Vector2 pivot,
                   Vector2 position, Vector2 size)
{
    GameObject& object = Node(parent, name, anchor, pivot, position, size);
    Image& plate = object.AddComponent<Image>();
    plate.sprite = SpriteAtlas::Shared().Contains("button_round") ? SpriteAtlas::Shared().Get("button_round") : Sprite{};
    plate.color = PLATE;
    Button& button = AddButton(object);
    button.targetGraphic = &plate;
    GameObject& iconObject = Stretched(object, "Icon", size.y * 0.18f);
    Picture(iconObject, icon, Color(1.0f, 1.0f, 1.0f, 0.9f), false);
    return button;
}

Text& Label(GameObject& object, const char* text, int size, Color color)
{
    Text& label = object.AddComponent<Text>();
    label.text = text;
    label.font = FontStyle::Bold;
    label.fontSize = size;
    label.alignment = TextAnchor::MiddleCenter;
    label.wrap = false;
    label.color = color;
    return label;
}

void BuildGearSelector(GameObject& canvas, PanelParts& panel)
{
    (void)panel;
    GameObject& selector =
        Node(canvas, "gearSelector", BOTTOM_RIGHT, BOTTOM_RIGHT, Vector2(-212.0f, 14.0f), Vector2(70.0f, 230.0f));
    Image& background = selector.AddComponent<Image>();
    background.sprite = SpriteAtlas::Shared().Contains("gear_track") ? SpriteAtlas::Shared().Get("gear_track") : Sprite{};
    background.color = PLATE_LIGHT;
    Scrollbar& scroll = selector.AddComponent<Scrollbar>();
    scroll.direction = Scrollbar::Direction::TopToBottom;
    scroll.targetGraphic = nullptr;
    GearScroll& gear = selector.AddComponent<GearScroll>();
    gear.backgroundImg = &background;

    // Fixed letters beside the track, P at the top as on a real lever.
    const char* letters[3] = {"P", "R", "D"};
    for (int i = 0; i < 3; ++i)
    {
        GameObject& mark = Node(selector, letters[i], Vector2(0.0f, 1.0f - (float(i) + 0.5f) / 3.0f), Vector2(1.0f, 0.5f),
                                Vector2(-6.0f, 0.0f), Vector2(30.0f, 40.0f));
        Label(mark, letters[i], 22, Color(1.0f, 1.0f, 1.0f, 0.75f));
    }

    GameObject& area = Stretched(selector, "SlidingArea", 6.0f);
    GameObject& handle = Stretched(area, "Handle");
    Image& knob = Picture(handle, "gear_knob", Color(0.92f, 0.93f, 0.95f, 1.0f));
    (void)knob;
    scroll.handleRect = handle.GetComponent<RectTransform>();
    scroll.SetSize(1.0f / 3.0f);
    scroll.SetValueWithoutNotify(GearScroll::ValueForPosition(GearScroll::POSITION_D));

    GameObject& labelObject = Node(selector, "GearText", TOP_CENTER, Vector2(0.5f, 0.0f), Vector2(0.0f, 6.0f),
                                   Vector2(70.0f, 48.0f));
    gear.gearText = &Label(labelObject, "D", 40, gear.clrGreen);

    // The hint arrow, shown by the level scripts while the car waits in the place but not in P.
    // Its slide is fixed relative to its parent, so the parent point sits left of the letters
    // at the height of P: the arrow then points at P without covering the letters.
    GameObject& hintAnchor = Node(selector, "gearHintAnchor", CENTER, CENTER, Vector2(-40.0f, 32.0f), Vector2(0.0f));
    GameObject& hint = Node(hintAnchor, "gearHint", CENTER, CENTER, Vector2(PGearAnim::START_X, PGearAnim::START_Y),
                            Vector2(56.0f, 44.0f));
    Picture(hint, "hint_arrow", Color(1.0f, 0.85f, 0.1f, 1.0f), false);
    hint.AddComponent<PGearAnim>();
    hint.SetActive(false);
}

void BuildSignals(GameObject& canvas, PanelParts& panel)
{
    GameObject& group = Node(canvas, "signals", BOTTOM_LEFT, BOTTOM_LEFT, Vector2(0.0f, 120.0f), Vector2(230.0f, 46.0f));
    panel.signalObject = group.GetComponent<RectTransform>();
    const Vector2 size(62.0f, 46.0f);
    panel.signalLeftButton = &IconButton(group, "leftSignal", "signal_left", BOTTOM_LEFT, BOTTOM_LEFT, Vector2(16.0f, 0.0f), size);
    panel.signalAllButton = &IconButton(group, "allSignal", "hazard", BOTTOM_LEFT, BOTTOM_LEFT, Vector2(84.0f, 0.0f), size);
    panel.signalRightButton =
        &IconButton(group, "rightSignal", "signal_right", BOTTOM_LEFT, BOTTOM_LEFT, Vector2(152.0f, 0.0f), size);
}

void BuildSteering(GameObject& canvas, PanelParts& panel)
{
    GameObject& arrows = Stretched(canvas, "arrows");
    panel.arrowObject = &arrows;
    GameObject& left = Node(arrows, "leftArrow", BOTTOM_LEFT, BOTTOM_LEFT, Vector2(18.0f, 8.0f), Vector2(112.0f, 104.0f));
    panel.leftButton = &HoldControl(left, "arrow_left", PLATE);
    GameObject& right = Node(arrows, "rightArrow", BOTTOM_LEFT, BOTTOM_LEFT, Vector2(140.0f, 8.0f), Vector2(112.0f, 104.0f));
    panel.rightButton = &HoldControl(right, "arrow_right", PLATE);

    GameObject& steering = Stretched(canvas, "steering");
    panel.steeringObject = &steering;
    GameObject& wheel = Node(steering, "steeringWheel", BOTTOM_LEFT, CENTER, Vector2(100.0f, 82.0f), Vector2(156.0f, 156.0f));
    Image& wheelImage = Picture(wheel, "steering_wheel", Color(0.15f, 0.16f, 0.18f, 0.85f));
    // A point on the rim at 12 o'clock (no picture of its own): input scripts press here to
    // turn the wheel, since a press on the hub itself cannot tell which way it turns.
    Node(wheel, "steeringWheelRim", TOP_CENTER, CENTER, Vector2(0.0f, -18.0f), Vector2(8.0f, 8.0f));
    UISteering& uiSteering = wheel.AddComponent<UISteering>();
    uiSteering.UI_Element = &wheelImage;
    panel.steeringWheel = &uiSteering;

    // Tilt scheme: a small wheel picture that shows the tilt (it takes no pointer).
    GameObject& tilt = Stretched(canvas, "tilt");
    panel.tiltObject = &tilt;
    GameObject& tiltWheel = Node(tilt, "tiltWheel", BOTTOM_LEFT, CENTER, Vector2(300.0f, 62.0f), Vector2(100.0f, 100.0f));
    Image& tiltImage = Picture(tiltWheel, "steering_wheel", Color(0.15f, 0.16f, 0.18f, 0.6f), false);
    tiltImage.color.a = 0.7f;
    Steering& tiltSteering = tiltWheel.AddComponent<Steering>();
    tiltSteering.UI_Element = &tiltImage;
    tiltWheel.AddComponent<Tilt>();
}

void BuildMirror(GameObject& root, GameObject& canvas, PanelParts& panel)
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

    GameObject& frame = Node(canvas, "mirrorPicture", TOP_CENTER, TOP_CENTER, Vector2(0.0f, -10.0f), Vector2(430.0f, 138.0f));
    Image& frameImage = frame.AddComponent<Image>();
    frameImage.color = Color(0.04f, 0.04f, 0.05f, 0.95f);
    frameImage.raycastTarget = false;
    GameObject& picture = Stretched(frame, "Picture", 5.0f);
    Image& pictureImage = picture.AddComponent<Image>();
    pictureImage.sprite = Sprite::FromTexture(target);
    pictureImage.raycastTarget = false;
    frame.SetActive(false);
    panel.mirrorTexture = &frame;

    const Vector2 size(66.0f, 66.0f);
    panel.mirrorButton = &IconButton(canvas, "mirror", "mirror", TOP_RIGHT, TOP_RIGHT, Vector2(-92.0f, -14.0f), size);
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

    // The drag pad first, so every control drawn later sits on top of it.
    GameObject& pad = Stretched(root, "dragPad");
    Image& padImage = pad.AddComponent<Image>();
    padImage.color = Colors::clear;
    MobileDrag& drag = pad.AddComponent<MobileDrag>();

    // Components run in the order they were added: the key mapping first (it presses the
    // controls), then the controls themselves (built below), then the panel that reads them in
    // the same frame. So the panel is filled in here and added to the root last.
    DesktopControls& desktop = root.AddComponent<DesktopControls>();
    PanelParts panel;

    GameObject& gas = Node(root, "gas", BOTTOM_RIGHT, BOTTOM_RIGHT, Vector2(-8.0f, 0.0f), Vector2(92.0f, 176.0f));
    panel.gasButton = &HoldControl(gas, "pedal_gas", GAS_FALLBACK);
    GameObject& brake = Node(root, "brake", BOTTOM_RIGHT, BOTTOM_RIGHT, Vector2(-105.0f, 0.0f), Vector2(100.0f, 114.0f));
    panel.brakeButton = &HoldControl(brake, "pedal_brake", BRAKE_FALLBACK);

    BuildGearSelector(root, panel);
    BuildSteering(root, panel);
    BuildSignals(root, panel);
    BuildMirror(root, root, panel);

    const Vector2 size(66.0f, 66.0f);
    IconButton(root, "pause", "pause", TOP_LEFT, TOP_LEFT, Vector2(14.0f, -14.0f), size);
    IconButton(root, "reset", "reset", TOP_LEFT, TOP_LEFT, Vector2(92.0f, -14.0f), size);
    Button& cameraButton = IconButton(root, "camera", "camera", TOP_RIGHT, TOP_RIGHT, Vector2(-14.0f, -14.0f), size);

    cameraButton.onClick.Add<&MobileDrag::NextCam>(&drag);

    ControlButtons& livePanel = root.AddComponent<ControlButtons>();
    CopyReferences(panel, livePanel);
    SetControlButtons& liveGroups = root.AddComponent<SetControlButtons>();
    liveGroups.arrow = panel.arrowObject;
    liveGroups.steering = panel.steeringObject;
    liveGroups.tilt = panel.tiltObject;

    desktop.panel = &livePanel;
    desktop.cameraButton = &cameraButton;
    desktop.pauseButton = FindButton(root, "pause");
    desktop.resetButton = FindButton(root, "reset");
}

Button* ControlPanelTemplate::FindButton(GameObject& panelRoot, const char* name)
{
    std::vector<Button*> buttons;
    panelRoot.GetComponentsInChildren<Button>(buttons, true);
    for (Button* button : buttons)
        if (button->gameObject().name == name)
            return button;
    return nullptr;
}

}  // namespace kb
