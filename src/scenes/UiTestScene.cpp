/*
 * Lays out one screen that shows the UI widgets together: a recycled level list, text in several
 * languages, sliders, fills, a masked spotlight and driving controls. BuildUiTestScene makes the
 * canvas, lets one function per group add its nodes, and then looks up four of them by path for
 * UiTestDriver, which moves the wheel, countdown and loading bar. Node names therefore work as
 * keys, and the groups must be built before the lookups. Inside the groups, Keep stores a pointer
 * to a new part in a local, to be wired up once the children exist.
 */
#include "scenes/UiTestScene.h"

#include <string>
#include <vector>

#include "menus/FreeIconAnim.h"
#include "menus/LogoShineGame.h"
#include "menus/RateStarAnim.h"
#include "menus/StartAnim.h"
#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace kb {
namespace {

// Also the colour of the countdown's inner disc, which makes its ring look hollow; both uses have
// to match.
constexpr Color BACKGROUND = Color::FromHex(0x16324f);
constexpr Color PANEL = Color(1.0f, 1.0f, 1.0f, 0.10f);
constexpr Color TITLE = Color::FromHex(0xffd23f);
constexpr Color BLUE = Color::FromHex(0x2f8cff);
constexpr Color GREEN = Color::FromHex(0x34c759);
constexpr Color ORANGE = Color::FromHex(0xff9f1a);
constexpr Color PURPLE = Color::FromHex(0x9b59ff);
constexpr Color RED = Color::FromHex(0xff3b4e);
constexpr Color DARK = Color(0.0f, 0.0f, 0.0f, 0.35f);

/// A white button face tinted `color` with an icon (or a caption) on it.
UiBuilder FaceButton(UiBuilder& parent, const char* name, const char* face, Color color, const UiPlace& place,
                     const char* icon, const char* caption = nullptr)
{
    // Icon inset and caption size derive from this, so one function serves both round and
    // pill-shaped faces.
    const Vector2 size = place.size;
    return parent.Node(name, place).Plate(face, color).Button().Children([&](UiBuilder& button) {
        if (icon != nullptr)
        {
            // Taken from the shorter side: a 78 x 78 face gives about 18.7. The factors 1.05 and
            // 0.95 add up to 2, so the icon keeps its size and only sits slightly off centre.
            float inset = std::min(size.x, size.y) * 0.24f;
            button.Node("Icon", UiPlace::Stretch(inset, inset * 1.05f, inset, inset * 0.95f)).Icon(icon);
        }
        // The font follows the face's height: 84 gives int(35.28) = 35.
        if (caption != nullptr)
            button.Node("Caption", UiPlace::Stretch(0, 6, 0, 0))
                .Label(caption, {.fontSize = int(size.y * 0.42f), .wrap = false});
    });
}

/// One level of the test list: its number on a round face, a lock beyond the open levels.
class UiTestLevelCell : public RecyclingScrollCell<std::string>
{
public:
    static constexpr int UNLOCKED = 7;
    Image* face = nullptr;
    Text* number = nullptr;
    GameObject* lockIcon = nullptr;

    // The list reuses cells for other items, so each call sets the lock, number and colours for
    // both outcomes; anything set only one way would linger from the previous item.
    void UpdateContent(const std::string& item) override
    {
        // The item must begin with a number, as std::stoi throws otherwise.
        int n = std::stoi(item);
        number->text = item;
        bool open = n <= UNLOCKED;
        lockIcon->SetActive(!open);
        number->gameObject().SetActive(open);
        // A cell may have no view yet, hence the null check. Locked levels never show as selected,
        // even when the view's selected index is theirs.
        bool selected = view() != nullptr && view()->context.selectedIndex == index() && open;
        face->color = selected ? Color(0.0f, 200.0f / 255.0f, 1.0f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 0.85f);
        number->color = selected ? Colors::white : Color::FromHex(0x16324f);
    }
};

void BuildLevelList(UiBuilder& canvas)
{
    // Filled by Keep while the frame's children are built, and used below to configure the list.
    RecyclingScrollView<std::string>* view = nullptr;
    canvas.Node("LevelListFrame", UiPlace::At({0.5f, 1.0f}, {85, -112}, {600, 124}))
        .Plate("panel", PANEL)
        .RaycastTarget(false)
        .With<RectClip>()
        .Children([&](UiBuilder& frame) {
            frame.Node("LevelList", UiPlace::Centered({0, 0}, {600, 124}))
                .Plate(Colors::clear)
                .With<RecyclingScrollView<std::string>>()
                .Keep(view);
        });
    view->cellInterval = 0.17f;
    // Makes one cell when the view asks for it. It captures nothing, so it can still run after
    // BuildLevelList has returned; captured references to locals would dangle by then.
    view->cellFactory = [](Transform& parent) -> RecyclingScrollCellBase& {
        Image* face = nullptr;
        Text* number = nullptr;
        GameObject* lock = nullptr;
        UiBuilder cell = UiBuilder(parent.gameObject())
                             .Node("LevelCell", UiPlace::Centered({0, 0}, {96, 96}))
                             .Plate("button_round", Colors::white)
                             .Keep(face)
                             .Children([&](UiBuilder& round) {
                                 round.Node("Number", UiPlace::Stretch(0, 8, 0, 0))
                                     .Label("", {.fontSize = 40, .wrap = false})
                                     .Keep(number);
                                 round.Node("Lock", UiPlace::Stretch(24, 26, 24, 22)).Icon("lock").Keep(lock);
                             });
        auto& c = cell.object().AddComponent<UiTestLevelCell>();
        // UpdateContent uses these three pointers unchecked, so they must be set before the cell
        // is returned.
        c.face = face;
        c.number = number;
        c.lockIcon = lock;
        return c;
    };
    std::vector<std::string> levels;
    for (int i = 1; i <= 25; ++i)
        levels.push_back(std::to_string(i));
    // Comes after the cell factory is set, so the view is able to make cells for the items it
    // receives, and before the selection, which needs an item to point at.
    view->UpdateData(levels);
    // Levels count from 1 and indexes from 0: index 6 is level 7, the last open one, which is both
    // selected and scrolled to.
    view->UpdateSelection(UiTestLevelCell::UNLOCKED - 1);
    view->ScrollTo(float(UiTestLevelCell::UNLOCKED - 1), 0.0f);
}

void BuildLanguages(UiBuilder& canvas)
{
    UiBuilder panel = canvas.Node("Languages", UiPlace::At({0, 1}, {20, -112}, {410, 330})).Plate("panel", PANEL);
    panel.Node("Title", UiPlace::At({0.5f, 1}, {0, -10}, {380, 40}))
        .Label("Languages", {.fontSize = 26, .color = TITLE});
    // `flag` serves as both the node's name and the sprite's name.
    struct Row { const char* flag; const char* text; };
    // The sentences bring in accented letters, a ligature and inverted punctuation, so a glyph
    // absent from the font shows up here.
    const Row rows[] = {
        {"flag_en", "Park the car between the lines"},
        {"flag_tr", "Şoför, arabayı park et! İyi günler"},
        {"flag_es", "¡Aparca el coche! Año, señal"},
        {"flag_de", "Fahrzeug einparken: Größe, Straße"},
        {"flag_it", "Parcheggia l'auto in città, perché"},
        {"flag_fr", "Garez la voiture : été, Noël, œuvre"},
    };
    // One line each, shrunk to the width.
    const UiTextStyle sentence{.fontSize = 19,
                               .font = FontStyle::Regular,
                               .alignment = TextAnchor::MiddleLeft,
                               .wrap = false,
                               .bestFit = true,
                               .minSize = 12,
                               .maxSize = 21};
    // Six rows at a step of 44 run from -58 to -278, which fits the 330-unit panel; a seventh at
    // -322 would cross its lower edge.
    float y = -58.0f;
    for (const Row& r : rows)
    {
        panel.Node(r.flag, UiPlace::At({0, 1}, {14, y}, {56, 40})).Icon(r.flag);
        // The label is 4 units taller than the flag and starts 2 higher, so the two share a middle
        // line, -78 in the first row.
        panel.Node("Sentence", UiPlace::At({0, 1}, {82, y + 2}, {318, 44})).Label(r.text, sentence);
        y -= 44.0f;
    }
}

void BuildSliders(UiBuilder& canvas)
{
    UiBuilder panel = canvas.Node("Sound", UiPlace::At({0.5f, 1}, {-4, -244}, {380, 196})).Plate("panel", PANEL);
    struct Row { const char* name; const char* caption; float value; Color color; };
    const Row rows[] = {{"musicSlider", "Music", 0.7f, BLUE}, {"fxSlider", "Effects", 0.45f, ORANGE}};
    float y = -22.0f;
    for (const Row& r : rows)
    {
        // The caption is 36 high and the track 20, so the track starts 8 lower to line up their
        // middles.
        panel.Node("Caption", UiPlace::At({0, 1}, {18, y}, {110, 36}))
            .Label(r.caption, {.fontSize = 22, .alignment = TextAnchor::MiddleLeft});
        Slider* slider = nullptr;
        RectTransform* fillRect = nullptr;
        RectTransform* handleRect = nullptr;
        panel.Node(r.name, UiPlace::At({0, 1}, {130, y - 8}, {230, 20}))
            .Plate("button_pill", DARK)
            .With<Slider>()
            .Keep(slider)
            .Children([&](UiBuilder& track) {
                track.Node("FillArea", UiPlace::Stretch(3, 3, 3, 3)).Children([&](UiBuilder& area) {
                    // The fill has no size of its own; it is handed to the slider below as the
                    // part that shows the value.
                    area.Node("Fill", UiPlace::Centered({0, 0}, Vector2(0.0f)))
                        .Plate("button_pill", r.color)
                        .RaycastTarget(false)
                        .Keep(fillRect);
                });
                track.Node("HandleArea", UiPlace::Stretch(10, 0, 10, 0)).Children([&](UiBuilder& area) {
                    area.Node("Handle", UiPlace::Centered({0, 0}, {38, 18})).Icon("button_round").Keep(handleRect);
                });
            });
        // The rects are created inside the nested calls above, so they can be wired only now. The
        // value follows them, so the slider already knows its parts when it is set, and listeners
        // are not told of it.
        slider->fillRect = fillRect;
        slider->handleRect = handleRect;
        slider->SetValueWithoutNotify(r.value);
        // After two rows y is -130, the same offset the loading caption uses as a literal; a third
        // slider would land on top of it.
        y -= 54.0f;
    }
    // Loading bar: a horizontal fill.
    panel.Node("LoadingCaption", UiPlace::At({0, 1}, {18, -130}, {340, 26}))
        .Label("Loading 72%", {.fontSize = 18,
                               .color = Color(1, 1, 1, 0.85f),
                               .font = FontStyle::Regular,
                               .alignment = TextAnchor::MiddleLeft});
    // The driver's lookup goes through this name and its Fill child, and the driver's animation
    // picks up from the same 0.72. The 3-unit inset leaves a dark rim round the fill.
    panel.Node("loadingImg", UiPlace::At({0, 1}, {18, -158}, {344, 22}))
        .Plate("button_pill", DARK)
        .Children([](UiBuilder& bar) {
            bar.Node("Fill", UiPlace::Stretch(3, 3, 3, 3))
                .Plate(GREEN)
                .Filled(Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.72f);
        });
}

void BuildTimerAndRewards(UiBuilder& canvas)
{
    // The continue offer's countdown: a radial fill draining clockwise.
    canvas.Node("WatchContinueTimer", UiPlace::At({0.5f, 1}, {280, -244}, {132, 132}))
        .Icon("circle", DARK)
        .Children([](UiBuilder& timer) {
            // Stacked in order: dark disc of 132, orange fill of 120, background disc of 92 and
            // the digit last. What stays visible of the fill is a ring (120 - 92) / 2 = 14 units
            // wide.
            timer.Node("Fill", UiPlace::Centered({0, 0}, {120, 120}))
                .Icon("circle", ORANGE)
                .Filled(Image::FillMethod::Radial360, Image::FillOrigin::Top, 0.65f, false);
            timer.Node("Inner", UiPlace::Centered({0, 0}, {92, 92})).Icon("circle", BACKGROUND);
            timer.Node("Count", UiPlace::Centered({0, 2}, {92, 92})).Label("3", {.fontSize = 52});
        });

    // Reward icons with their idle motions.
    canvas.Node("Rewards", UiPlace::At({0.5f, 1}, {280, -396}, {170, 70})).Children([](UiBuilder& row) {
        row.Node("GiftSlot", UiPlace::At({0, 0.5f}, {0, 0}, {70, 70})).Children([](UiBuilder& slot) {
            slot.Node("gift", UiPlace::Centered({0, 0}, {64, 64})).Icon("gift").With<FreeIconAnim>();
        });
        row.Node("rateStar", UiPlace::At({1, 0.5f}, {0, 0}, {66, 66})).Icon("star").With<RateStarAnim>();
    });
}

void BuildSpotlight(UiBuilder& canvas)
{
    // The menu tutorial's cut-out overlay, confined to a preview frame.
    UiBuilder frame = canvas.Node("SpotlightPreview", UiPlace::At({1, 1}, {-20, -112}, {250, 230}))
                          .Plate("panel", PANEL)
                          .With<RectClip>();
    // Placed by a fraction of the frame and centred on that point, so the mask below can use the
    // same numbers.
    FaceButton(frame, "GarageButton", "button_round", BLUE, UiPlace::At({0.3f, 0.45f}, {0.5f, 0.5f}, {0, 0}, {78, 78}),
               "garage");
    FaceButton(frame, "GiftButton", "button_round", RED, UiPlace::At({0.72f, 0.45f}, {0.5f, 0.5f}, {0, 0}, {66, 66}),
               "letter");
    // Made after both buttons so that it darkens them, with the garage button's anchor and pivot
    // so that the hole is centred on it. A hole of 112 round a face of 78 leaves a margin of 17 on
    // each side.
    frame.Node("mask", UiPlace::At({0.3f, 0.45f}, {0.5f, 0.5f}, {0, 0}, {112, 112})).With<Mask>([](Mask& mask) {
        mask.holeSprite = SpriteAtlas::Shared().Get("spot");
        mask.color = Color(0.0f, 0.0f, 0.0f, 0.72f);
        // Keeps the overlay from catching presses meant for the buttons beneath it.
        mask.raycastTarget = false;
    });
    // Added after the mask, as is the hint below, so the darkening does not cover the text.
    frame.Node("Title", UiPlace::At({0.5f, 1}, {0, -8}, {230, 34}))
        .Label("Spotlight", {.fontSize = 22, .color = TITLE});
    frame.Node("touchToContinue", UiPlace::At({0.5f, 0}, {0, 10}, {230, 30}))
        .Label("Tap to continue", {.fontSize = 18, .color = Color(1.0f, 1.0f, 1.0f, 0.2353f)})
        .With<StartAnim>();
}

// The steering wheel's pivot is its centre, because UiTestDriver turns it and a corner pivot would
// swing it round instead. It is made a raycast target so that its trigger receives the finger; the
// listeners are attached later, in UiTestDriver::Start.
void BuildDrivingControls(UiBuilder& canvas)
{
    // Steering wheel, turned by dragging (its event trigger rotates it).
    canvas.Node("SteeringWheel", UiPlace::At({0, 0}, {0.5f, 0.5f}, {120, 106}, {196, 196}))
        .Icon("steering_wheel")
        .RaycastTarget(true)
        .With<EventTrigger>();

    // Signals, hazards, mirror, camera, reset.
    struct Small { const char* name; const char* icon; Color color; float x; };
    // Buttons 64 wide at a step of 72 leave gaps of 8.
    const Small smalls[] = {
        {"signalLeftButton", "signal_left", Color(0.05f, 0.06f, 0.08f, 0.55f), 250},
        {"signalAllButton", "hazard", Color(0.05f, 0.06f, 0.08f, 0.55f), 322},
        {"signalRightButton", "signal_right", Color(0.05f, 0.06f, 0.08f, 0.55f), 394},
    };
    // Has to run before the hazard icon is recoloured, since that step finds the icon by the names
    // given here.
    for (const Small& s : smalls)
        FaceButton(canvas, s.name, "button_round", s.color, UiPlace::At({0, 0}, {s.x, 22}, {64, 64}), s.icon);
    // The hazard icon as the blink shows it: green.
    if (Transform* hazard = canvas.object().transform().Find("signalAllButton/Icon"))
        hazard->gameObject().GetComponent<Image>()->color = Colors::green;

    // Centre row of menu buttons.
    FaceButton(canvas, "PlayButton", "button_pill", GREEN, UiPlace::At({0.5f, 0}, {40, 26}, {230, 84}), nullptr,
               "PLAY");
    FaceButton(canvas, "GarageMenuButton", "button_round", BLUE, UiPlace::At({0.5f, 0}, {-116, 30}, {76, 76}),
               "garage");
    FaceButton(canvas, "SettingsButton", "button_round", PURPLE, UiPlace::At({0.5f, 0}, {200, 30}, {76, 76}),
               "settings");
    // FaceButton returns the button's builder, which lets this one be configured further in the
    // same chain.
    FaceButton(canvas, "VideoCarButton", "button_round", ORANGE, UiPlace::At({0, 0}, {430, 100}, {60, 60}), "camera")
        .Configure<Button>([](Button& locked) { locked.SetInteractable(false); });  // shows the disabled tint
    FaceButton(canvas, "ResetButton", "button_round", Color(0.05f, 0.06f, 0.08f, 0.55f),
               UiPlace::At({0, 0}, {286, 100}, {60, 60}), "reset");
    FaceButton(canvas, "MirrorButton", "button_round", Color(0.05f, 0.06f, 0.08f, 0.55f),
               UiPlace::At({0, 0}, {358, 100}, {60, 60}), "mirror");

    // Gear selector: a vertical scroll bar with its knob.
    Scrollbar* scroll = nullptr;
    RectTransform* handle = nullptr;
    UiBuilder gear = canvas.Node("gearSelector", UiPlace::At({1, 0}, {-242, 14}, {70, 210}))
                         .Plate("gear_track", Color(1, 1, 1, 0.85f))
                         .With<Scrollbar>([](Scrollbar& bar) { bar.direction = Scrollbar::Direction::TopToBottom; })
                         .Keep(scroll);
    gear.Node("SlidingArea", UiPlace::Stretch(4, 10, 4, 10)).Children([&](UiBuilder& area) {
        area.Node("Handle", UiPlace::Stretch()).Icon("gear_knob").Keep(handle);
    });
    scroll->handleRect = handle;
    // A third of the track, one part for each of the three gears.
    scroll->SetSize(1.0f / 3.0f);
    // The bar runs from top to bottom, so 1 is its lower end: the knob starts beside D, the last
    // letter.
    scroll->SetValueWithoutNotify(1.0f);
    const char* letters[] = {"P", "R", "D"};
    const Color letterColors[] = {Color::FromBytes(255, 200, 0), Color::FromBytes(255, 0, 0), Color::FromBytes(0, 255, 0)};
    // Letters are centred at -38, -104 and -170, close to the middles of the knob's three
    // positions on the 210-unit track. Their right edge lies 4 units left of the track, so the
    // knob does not cover them.
    for (int i = 0; i < 3; ++i)
        gear.Node(letters[i], UiPlace::At({0, 1}, {1, 0.5f}, {-4, -38.0f - 66.0f * float(i)}, {30, 40}))
            .Label(letters[i], {.fontSize = 26, .color = letterColors[i], .alignment = TextAnchor::MiddleRight});

    // Pedals: brake 105 units in from the right edge (the arrow and wheel schemes), gas beside.
    canvas.Node("brakeButton", UiPlace::At({1, 0}, {-105, 0}, {126, 108})).Plate("pedal_brake", Colors::white).Button();
    // Takes up 10 to 100 units from the right edge, leaving 5 units before the brake begins at
    // 105.
    canvas.Node("gasButton", UiPlace::At({1, 0}, {-10, 0}, {90, 162})).Plate("pedal_gas", Colors::white).Button();
}

/// Turns the test wheel with the finger and lets go back to centre, and keeps the countdown
/// and the loading bar moving, so the screen can be tried by hand.
class UiTestDriver : public Component
{
public:
    // The four pointers are set by BuildUiTestScene straight after the component is added. Start
    // and Update use them unchecked, so all must be valid by then.
    RectTransform* wheel = nullptr;
    Image* timer = nullptr;
    Image* loading = nullptr;
    Text* count = nullptr;

    // Storing the touch point makes the first drag turn the wheel by the finger's movement alone,
    // with no jump towards the finger.
    void OnWheelDown(const PointerEventData& d) { m_last = d.position; m_isHeld = true; }
    void OnWheelDrag(const PointerEventData& d)
    {
        Vector2 c = wheel->screenCenter();
        // Both vectors run from the wheel's centre, to the previous and to the current finger
        // position. Cross product and dot product in atan2 give the signed angle between them:
        // from (100, 0) to (0, 100) the cross is 10000 and the dot 0, so the wheel gains 90
        // degrees.
        Vector2 a = m_last - c, b = d.position - c;
        // Close to the centre a tiny movement means a huge angle, so points within 20 units add
        // nothing.
        if (glm::length(a) > 20.0f && glm::length(b) > 20.0f)
            m_angle += Mathf::Rad2Deg * std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b));
        // Turning beyond the stop is not stored up, so the wheel answers at once when the finger
        // reverses.
        m_angle = Mathf::Clamp(m_angle, -200.0f, 200.0f);
        // Updated even when the angle was skipped, so a finger that crossed the centre does not
        // cause a leap afterwards.
        m_last = d.position;
    }
    void OnWheelUp(const PointerEventData&) { m_isHeld = false; }

protected:
    void Start() override
    {
        // Without a trigger the wheel simply stays centred, while the other animations still run.
        if (auto* trigger = wheel->GetComponent<EventTrigger>())
        {
            trigger->AddListener<&UiTestDriver::OnWheelDown>(EventTrigger::Type::PointerDown, this);
            trigger->AddListener<&UiTestDriver::OnWheelDrag>(EventTrigger::Type::Drag, this);
            trigger->AddListener<&UiTestDriver::OnWheelUp>(EventTrigger::Type::PointerUp, this);
        }
    }
    void Update() override
    {
        // Returns at 200 degrees per second, so from full lock the wheel needs one second to
        // centre. MoveTowards stops at 0 without overshooting.
        if (!m_isHeld)
            m_angle = Mathf::MoveTowards(m_angle, 0.0f, 200.0f * Time::deltaTime());
        wheel->SetLocalEulerAngles(Vector3(0.0f, 0.0f, m_angle));
        m_clock += Time::deltaTime();
        // A four-second countdown from 0.65 full (where the screenshot catches it), looping.
        float t = std::fmod(m_clock + 0.35f * 4.0f, 4.0f);
        // On the first frame t is about 1.4, so the fill is 1 - 1.4 / 4 = 0.65.
        timer->fillAmount = 1.0f - t / 4.0f;
        // t stays below 4, so int(t) is 0 to 3 and the digit runs 3, 2, 1, 0 before it starts
        // over.
        count->text = std::to_string(3 - int(t));
        // Gains a tenth per second from 0.72, so it first wraps to empty after 2.8 s.
        loading->fillAmount = std::fmod(0.72f + m_clock * 0.1f, 1.0f);
    }

private:
    Vector2 m_last{0.0f};
    float m_angle = 0.0f;
    float m_clock = 0.0f;
    bool m_isHeld = false;
};

}  // namespace

void BuildUiTestScene(Scene& scene)
{
    GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    UiBuilder canvas(root);

    // First on the canvas so that everything else lies over it, and no raycast target, as it would
    // otherwise take presses that miss the widgets.
    canvas.Node("Background", UiPlace::Stretch()).Plate(BACKGROUND).RaycastTarget(false);
    // Anchored to both top corners, so it follows the canvas width while its height stays 104.
    canvas.Node("TopBand", UiPlace::Span({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 104}))
        .Plate(Color(0.0f, 0.0f, 0.0f, 0.25f))
        .RaycastTarget(false);

    // Logo with its shine, cut to the logo's rectangle.
    canvas.Node("Logo", UiPlace::At({0, 1}, {20, -10}, {306, 84}))
        .Icon("logo")
        .With<RectClip>()
        .Children([](UiBuilder& logo) {
            logo.Node("Shine", UiPlace::Centered({-200, 0}, {26, 150}))
                .Plate(Color(1.0f, 1.0f, 1.0f, 0.35f))
                .RaycastTarget(false)
                .Rotation(-20.0f)
                .With<LogoShineGame>([](LogoShineGame& sweep) {
                    // The logo reaches 153 units either side of its middle, and the tilted strip
                    // about 38 more, so it is out of sight beyond roughly 191. Its starting place
                    // at -200 and both ends of the sweep lie outside that.
                    sweep.y = 0.0f;
                    sweep.start = -260.0f;  // outside the logo: hidden between sweeps
                    sweep.end = 260.0f;
                });
        });

    // Coins and pause, top right.
    canvas.Node("CoinCounter", UiPlace::At({1, 1}, {-108, -20}, {236, 64}))
        .Plate("button_pill", DARK)
        .Children([](UiBuilder& coins) {
            coins.Node("Coin", UiPlace::At({0, 0.5f}, {6, 1}, {56, 56})).Icon("coin");
            coins.Node("earnedGoldText", UiPlace::At({0, 0.5f}, {70, 2}, {150, 50}))
                .Label("12,500", {.fontSize = 34, .alignment = TextAnchor::MiddleRight, .wrap = false});
        });
    FaceButton(canvas, "PauseButton", "button_round", ORANGE, UiPlace::At({1, 1}, {-20, -16}, {72, 72}), "pause");

    // Later nodes lie over earlier ones, and all six groups must exist before the driver's lookups
    // at the end.
    BuildLevelList(canvas);
    BuildLanguages(canvas);
    BuildSliders(canvas);
    BuildTimerAndRewards(canvas);
    BuildSpotlight(canvas);
    BuildDrivingControls(canvas);

    // A car card faded by its canvas group (a locked car in the garage).
    canvas.Node("LockedCarCard", UiPlace::At({0.5f, 1}, {-4, -448}, {380, 56}))
        .Plate("button_pill", PURPLE)
        .With<CanvasGroup>([](CanvasGroup& group) { group.alpha = 0.55f; })
        .Children([](UiBuilder& card) {
            card.Node("Lock", UiPlace::At({0, 0.5f}, {16, 2}, {40, 40})).Icon("lock");
            card.Node("Price", UiPlace::At({0, 0.5f}, {66, 3}, {300, 44}))
                .Label("Watch 3 videos", {.fontSize = 24, .alignment = TextAnchor::MiddleLeft, .wrap = false});
        });

    // Each path below must match the node names used in the groups above, with a slash for each
    // level down. The results are used directly, so renaming or regrouping a node means changing
    // its path here as well.
    Transform& tree = root.transform();
    // Sits on the canvas root and gets its parts in the lines that follow, before its first update
    // needs them.
    auto& driver = root.AddComponent<UiTestDriver>();
    driver.wheel = tree.Find("SteeringWheel")->gameObject().GetComponent<RectTransform>();
    driver.timer = tree.Find("WatchContinueTimer/Fill")->gameObject().GetComponent<Image>();
    driver.count = tree.Find("WatchContinueTimer/Count")->gameObject().GetComponent<Text>();
    driver.loading = tree.Find("Sound/loadingImg/Fill")->gameObject().GetComponent<Image>();
}

}  // namespace kb
