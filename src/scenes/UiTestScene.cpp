#include "scenes/UiTestScene.h"

#include <string>
#include <vector>

#include "menus/FreeIconAnim.h"
#include "menus/LogoSpecularityGame.h"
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

namespace kb {
namespace {

constexpr Color BACKGROUND = Color::FromHex(0x16324f);
constexpr Color PANEL = Color(1.0f, 1.0f, 1.0f, 0.10f);
constexpr Color TITLE = Color::FromHex(0xffd23f);
constexpr Color BLUE = Color::FromHex(0x2f8cff);
constexpr Color GREEN = Color::FromHex(0x34c759);
constexpr Color ORANGE = Color::FromHex(0xff9f1a);
constexpr Color PURPLE = Color::FromHex(0x9b59ff);
constexpr Color RED = Color::FromHex(0xff3b4e);
constexpr Color DARK = Color(0.0f, 0.0f, 0.0f, 0.35f);

GameObject& Node(Transform& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size)
{
    GameObject& object = GameObject::Create(name, &parent);
    object.AddComponent<RectTransform>().Place(anchor, anchor, pivot, position, size);
    return object;
}

Image& Picture(GameObject& object, const char* icon, Color color = Colors::white)
{
    Image& image = object.AddComponent<Image>();
    image.sprite = SpriteAtlas::Shared().Get(icon);
    image.preserveAspect = true;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

Text& Label(GameObject& object, const std::string& text, int size, TextAnchor alignment, Color color = Colors::white,
            FontStyle font = FontStyle::Bold)
{
    Text& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = alignment;
    label.color = color;
    label.font = font;
    return label;
}

/// A white button face tinted `color` with an icon (or a caption) on it.
Button& FaceButton(Transform& parent, const char* name, const char* face, Color color, Vector2 anchor, Vector2 pivot,
                   Vector2 position, Vector2 size, const char* icon, const char* caption = nullptr)
{
    GameObject& object = Node(parent, name, anchor, pivot, position, size);
    Image& plate = object.AddComponent<Image>();
    plate.sprite = SpriteAtlas::Shared().Get(face);
    plate.color = color;
    Button& button = object.AddComponent<Button>();
    button.targetGraphic = &plate;
    if (icon != nullptr)
    {
        GameObject& glyph = GameObject::Create("Icon", &object.transform());
        float inset = std::min(size.x, size.y) * 0.24f;
        glyph.AddComponent<RectTransform>().Stretch(inset, inset * 1.05f, inset, inset * 0.95f);
        Picture(glyph, icon);
    }
    if (caption != nullptr)
    {
        GameObject& text = GameObject::Create("Caption", &object.transform());
        text.AddComponent<RectTransform>().Stretch(0, 6, 0, 0);
        Label(text, caption, int(size.y * 0.42f), TextAnchor::MiddleCenter).wrap = false;
    }
    return button;
}

/// One level of the test list: its number on a round face, a lock beyond the open levels.
class UiTestLevelCell : public RecyclingScrollCell<std::string>
{
public:
    static constexpr int UNLOCKED = 7;
    Image* face = nullptr;
    Text* number = nullptr;
    GameObject* lockIcon = nullptr;

    void UpdateContent(const std::string& item) override
    {
        int n = std::stoi(item);
        number->text = item;
        bool open = n <= UNLOCKED;
        lockIcon->SetActive(!open);
        number->gameObject().SetActive(open);
        bool selected = view() != nullptr && view()->context.selectedIndex == index() && open;
        face->color = selected ? Color(0.0f, 200.0f / 255.0f, 1.0f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 0.85f);
        number->color = selected ? Colors::white : Color::FromHex(0x16324f);
    }
};

void BuildLevelList(Transform& canvas)
{
    GameObject& frame = Node(canvas, "LevelListFrame", {0.5f, 1.0f}, {0.5f, 1.0f}, {85, -112}, {600, 124});
    frame.AddComponent<Image>().color = PANEL;
    frame.GetComponent<Image>()->sprite = SpriteAtlas::Shared().Get("panel");
    frame.GetComponent<Image>()->raycastTarget = false;
    frame.AddComponent<RectClip>();
    GameObject& viewport = Node(frame.transform(), "LevelList", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 124});
    Image& catcher = viewport.AddComponent<Image>();
    catcher.color = Colors::clear;
    auto& view = viewport.AddComponent<RecyclingScrollView<std::string>>();
    view.cellInterval = 0.17f;
    view.cellFactory = [](Transform& parent) -> RecyclingScrollCellBase& {
        GameObject& cell = GameObject::Create("LevelCell", &parent);
        cell.AddComponent<RectTransform>().sizeDelta = Vector2(96, 96);
        Image& face = cell.AddComponent<Image>();
        face.sprite = SpriteAtlas::Shared().Get("button_round");
        GameObject& number = GameObject::Create("Number", &cell.transform());
        number.AddComponent<RectTransform>().Stretch(0, 8, 0, 0);
        Text& label = Label(number, "", 40, TextAnchor::MiddleCenter);
        label.wrap = false;
        GameObject& lock = GameObject::Create("Lock", &cell.transform());
        lock.AddComponent<RectTransform>().Stretch(24, 26, 24, 22);
        Picture(lock, "lock");
        auto& c = cell.AddComponent<UiTestLevelCell>();
        c.face = &face;
        c.number = &label;
        c.lockIcon = &lock;
        return c;
    };
    std::vector<std::string> levels;
    for (int i = 1; i <= 25; ++i)
        levels.push_back(std::to_string(i));
    view.UpdateData(levels);
    view.UpdateSelection(UiTestLevelCell::UNLOCKED - 1);
    view.ScrollTo(float(UiTestLevelCell::UNLOCKED - 1), 0.0f);
}

void BuildLanguages(Transform& canvas)
{
    GameObject& panel = Node(canvas, "Languages", {0, 1}, {0, 1}, {20, -112}, {410, 330});
    Image& bg = panel.AddComponent<Image>();
    bg.sprite = SpriteAtlas::Shared().Get("panel");
    bg.color = PANEL;
    GameObject& title = Node(panel.transform(), "Title", {0.5f, 1}, {0.5f, 1}, {0, -10}, {380, 40});
    Label(title, "Languages", 26, TextAnchor::MiddleCenter, TITLE);
    struct Row { const char* flag; const char* text; };
    const Row rows[] = {
        {"flag_en", "Park the car between the lines"},
        {"flag_tr", "Şoför, arabayı park et! İyi günler"},
        {"flag_es", "¡Aparca el coche! Año, señal"},
        {"flag_de", "Fahrzeug einparken: Größe, Straße"},
        {"flag_it", "Parcheggia l'auto in città, perché"},
        {"flag_fr", "Garez la voiture : été, Noël, œuvre"},
    };
    float y = -58.0f;
    for (const Row& r : rows)
    {
        GameObject& flag = Node(panel.transform(), r.flag, {0, 1}, {0, 1}, {14, y}, {56, 40});
        Picture(flag, r.flag);
        GameObject& text = Node(panel.transform(), "Sentence", {0, 1}, {0, 1}, {82, y + 2}, {318, 44});
        Text& sentence = Label(text, r.text, 19, TextAnchor::MiddleLeft, Colors::white, FontStyle::Regular);
        sentence.bestFit = true;   // one line, shrunk to the width
        sentence.wrap = false;
        text.GetComponent<Text>()->maxSize = 21;
        text.GetComponent<Text>()->minSize = 12;
        y -= 44.0f;
    }
}

void BuildSliders(Transform& canvas)
{
    GameObject& panel = Node(canvas, "Sound", {0.5f, 1}, {0.5f, 1}, {-4, -244}, {380, 196});
    Image& bg = panel.AddComponent<Image>();
    bg.sprite = SpriteAtlas::Shared().Get("panel");
    bg.color = PANEL;
    struct Row { const char* name; const char* caption; float value; Color color; };
    const Row rows[] = {{"musicSlider", "Music", 0.7f, BLUE}, {"fxSlider", "Effects", 0.45f, ORANGE}};
    float y = -22.0f;
    for (const Row& r : rows)
    {
        GameObject& caption = Node(panel.transform(), "Caption", {0, 1}, {0, 1}, {18, y}, {110, 36});
        Label(caption, r.caption, 22, TextAnchor::MiddleLeft);
        GameObject& track = Node(panel.transform(), r.name, {0, 1}, {0, 1}, {130, y - 8}, {230, 20});
        Image& trackImage = track.AddComponent<Image>();
        trackImage.sprite = SpriteAtlas::Shared().Get("button_pill");
        trackImage.color = DARK;
        Slider& slider = track.AddComponent<Slider>();
        GameObject& fillArea = GameObject::Create("FillArea", &track.transform());
        fillArea.AddComponent<RectTransform>().Stretch(3, 3, 3, 3);
        GameObject& fill = GameObject::Create("Fill", &fillArea.transform());
        auto& fillRect = fill.AddComponent<RectTransform>();
        fillRect.sizeDelta = Vector2(0.0f);
        Image& fillImage = fill.AddComponent<Image>();
        fillImage.sprite = SpriteAtlas::Shared().Get("button_pill");
        fillImage.color = r.color;
        fillImage.raycastTarget = false;
        GameObject& area = GameObject::Create("HandleArea", &track.transform());
        area.AddComponent<RectTransform>().Stretch(10, 0, 10, 0);
        GameObject& handle = GameObject::Create("Handle", &area.transform());
        auto& handleRect = handle.AddComponent<RectTransform>();
        handleRect.sizeDelta = Vector2(38, 18);
        Picture(handle, "button_round");
        slider.fillRect = &fillRect;
        slider.handleRect = &handleRect;
        slider.SetValueWithoutNotify(r.value);
        y -= 54.0f;
    }
    // Loading bar: a horizontal fill.
    GameObject& caption = Node(panel.transform(), "LoadingCaption", {0, 1}, {0, 1}, {18, -130}, {340, 26});
    Label(caption, "Loading 72%", 18, TextAnchor::MiddleLeft, Color(1, 1, 1, 0.85f), FontStyle::Regular);
    GameObject& bar = Node(panel.transform(), "loadingImg", {0, 1}, {0, 1}, {18, -158}, {344, 22});
    Image& barBg = bar.AddComponent<Image>();
    barBg.sprite = SpriteAtlas::Shared().Get("button_pill");
    barBg.color = DARK;
    GameObject& barFill = GameObject::Create("Fill", &bar.transform());
    barFill.AddComponent<RectTransform>().Stretch(3, 3, 3, 3);
    Image& fill = barFill.AddComponent<Image>();
    fill.color = GREEN;
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillOrigin = Image::FillOrigin::Left;
    fill.fillAmount = 0.72f;
}

void BuildTimerAndRewards(Transform& canvas)
{
    // The continue offer's countdown: a radial fill draining clockwise.
    GameObject& timer = Node(canvas, "WatchContinueTimer", {0.5f, 1}, {0.5f, 1}, {280, -244}, {132, 132});
    Picture(timer, "circle", DARK);
    GameObject& ring = Node(timer.transform(), "Fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    Image& fill = Picture(ring, "circle", ORANGE);
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.fillOrigin = Image::FillOrigin::Top;
    fill.fillClockwise = false;
    fill.fillAmount = 0.65f;
    GameObject& inner = Node(timer.transform(), "Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {92, 92});
    Picture(inner, "circle", BACKGROUND);
    GameObject& count = Node(timer.transform(), "Count", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {92, 92});
    Label(count, "3", 52, TextAnchor::MiddleCenter);

    // Reward icons with their idle motions.
    GameObject& row = Node(canvas, "Rewards", {0.5f, 1}, {0.5f, 1}, {280, -396}, {170, 70});
    GameObject& giftSlot = Node(row.transform(), "GiftSlot", {0, 0.5f}, {0, 0.5f}, {0, 0}, {70, 70});
    GameObject& gift = Node(giftSlot.transform(), "gift", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
    Picture(gift, "gift");
    gift.AddComponent<FreeIconAnim>();
    GameObject& star = Node(row.transform(), "rateStar", {1, 0.5f}, {1, 0.5f}, {0, 0}, {66, 66});
    Picture(star, "star");
    star.AddComponent<RateStarAnim>();
}

void BuildSpotlight(Transform& canvas)
{
    // The menu tutorial's cut-out overlay, confined to a preview frame.
    GameObject& frame = Node(canvas, "SpotlightPreview", {1, 1}, {1, 1}, {-20, -112}, {250, 230});
    Image& bg = frame.AddComponent<Image>();
    bg.sprite = SpriteAtlas::Shared().Get("panel");
    bg.color = PANEL;
    frame.AddComponent<RectClip>();
    FaceButton(frame.transform(), "GarageButton", "button_round", BLUE, {0.3f, 0.45f}, {0.5f, 0.5f}, {0, 0}, {78, 78},
               "garage");
    FaceButton(frame.transform(), "GiftButton", "button_round", RED, {0.72f, 0.45f}, {0.5f, 0.5f}, {0, 0}, {66, 66},
               "letter");
    GameObject& spot = Node(frame.transform(), "mask", {0.3f, 0.45f}, {0.5f, 0.5f}, {0, 0}, {112, 112});
    Mask& mask = spot.AddComponent<Mask>();
    mask.holeSprite = SpriteAtlas::Shared().Get("spot");
    mask.color = Color(0.0f, 0.0f, 0.0f, 0.72f);
    mask.raycastTarget = false;
    GameObject& title = Node(frame.transform(), "Title", {0.5f, 1}, {0.5f, 1}, {0, -8}, {230, 34});
    Label(title, "Spotlight", 22, TextAnchor::MiddleCenter, TITLE);
    GameObject& hint = Node(frame.transform(), "touchToContinue", {0.5f, 0}, {0.5f, 0}, {0, 10}, {230, 30});
    Text& prompt = Label(hint, "Tap to continue", 18, TextAnchor::MiddleCenter);
    prompt.color.a = 0.2353f;
    hint.AddComponent<StartAnim>();
}

void BuildDrivingControls(Transform& canvas)
{
    // Steering wheel, turned by dragging (its event trigger rotates it).
    GameObject& wheel = Node(canvas, "SteeringWheel", {0, 0}, {0.5f, 0.5f}, {120, 106}, {196, 196});
    Image& wheelImage = wheel.AddComponent<Image>();
    wheelImage.sprite = SpriteAtlas::Shared().Get("steering_wheel");
    wheelImage.preserveAspect = true;
    wheel.AddComponent<EventTrigger>();

    // Signals, hazards, mirror, camera, reset.
    struct Small { const char* name; const char* icon; Color color; float x; };
    const Small smalls[] = {
        {"signalLeftButton", "signal_left", Color(0.05f, 0.06f, 0.08f, 0.55f), 250},
        {"signalAllButton", "hazard", Color(0.05f, 0.06f, 0.08f, 0.55f), 322},
        {"signalRightButton", "signal_right", Color(0.05f, 0.06f, 0.08f, 0.55f), 394},
    };
    for (const Small& s : smalls)
        FaceButton(canvas, s.name, "button_round", s.color, {0, 0}, {0, 0}, {s.x, 22}, {64, 64}, s.icon);
    // The hazard icon as the blink shows it: green.
    if (GameObject* hazard = canvas.Find("signalAllButton/Icon") ? &canvas.Find("signalAllButton/Icon")->gameObject() : nullptr)
        hazard->GetComponent<Image>()->color = Colors::green;

    // Centre row of menu buttons.
    FaceButton(canvas, "PlayButton", "button_pill", GREEN, {0.5f, 0}, {0.5f, 0}, {40, 26}, {230, 84}, nullptr, "PLAY");
    FaceButton(canvas, "GarageMenuButton", "button_round", BLUE, {0.5f, 0}, {0.5f, 0}, {-116, 30}, {76, 76}, "garage");
    FaceButton(canvas, "SettingsButton", "button_round", PURPLE, {0.5f, 0}, {0.5f, 0}, {200, 30}, {76, 76}, "settings");
    Button& locked = FaceButton(canvas, "VideoCarButton", "button_round", ORANGE, {0, 0}, {0, 0}, {430, 100},
                                {60, 60}, "camera");
    locked.SetInteractable(false);   // shows the disabled tint
    FaceButton(canvas, "ResetButton", "button_round", Color(0.05f, 0.06f, 0.08f, 0.55f), {0, 0}, {0, 0},
               {286, 100}, {60, 60}, "reset");
    FaceButton(canvas, "MirrorButton", "button_round", Color(0.05f, 0.06f, 0.08f, 0.55f), {0, 0}, {0, 0},
               {358, 100}, {60, 60}, "mirror");

    // Gear selector: a vertical scroll bar with its knob.
    GameObject& gear = Node(canvas, "gearSelector", {1, 0}, {1, 0}, {-242, 14}, {70, 210});
    Image& plate = gear.AddComponent<Image>();
    plate.sprite = SpriteAtlas::Shared().Get("gear_track");
    plate.color = Color(1, 1, 1, 0.85f);
    Scrollbar& scroll = gear.AddComponent<Scrollbar>();
    scroll.direction = Scrollbar::Direction::TopToBottom;
    GameObject& area = GameObject::Create("SlidingArea", &gear.transform());
    area.AddComponent<RectTransform>().Stretch(4, 10, 4, 10);
    GameObject& handle = GameObject::Create("Handle", &area.transform());
    auto& handleRect = handle.AddComponent<RectTransform>();
    handleRect.Stretch();
    Picture(handle, "gear_knob");
    scroll.handleRect = &handleRect;
    scroll.SetSize(1.0f / 3.0f);
    scroll.SetValueWithoutNotify(1.0f);
    const char* letters[] = {"P", "R", "D"};
    const Color letterColors[] = {Color::FromBytes(255, 200, 0), Color::FromBytes(255, 0, 0), Color::FromBytes(0, 255, 0)};
    for (int i = 0; i < 3; ++i)
    {
        GameObject& letter = Node(gear.transform(), letters[i], {0, 1}, {1, 0.5f}, {-4, -38.0f - 66.0f * float(i)}, {30, 40});
        Label(letter, letters[i], 26, TextAnchor::MiddleRight, letterColors[i]);
    }

    // Pedals: brake 105 units in from the right edge (the arrow and wheel schemes), gas beside.
    GameObject& brake = Node(canvas, "brakeButton", {1, 0}, {1, 0}, {-105, 0}, {126, 108});
    Image& brakeImage = brake.AddComponent<Image>();
    brakeImage.sprite = SpriteAtlas::Shared().Get("pedal_brake");
    brake.AddComponent<Button>().targetGraphic = &brakeImage;
    GameObject& gas = Node(canvas, "gasButton", {1, 0}, {1, 0}, {-10, 0}, {90, 162});
    Image& gasImage = gas.AddComponent<Image>();
    gasImage.sprite = SpriteAtlas::Shared().Get("pedal_gas");
    gas.AddComponent<Button>().targetGraphic = &gasImage;
}

/// Turns the test wheel with the finger and lets go back to centre, and keeps the countdown
/// and the loading bar moving, so the screen can be tried by hand.
class UiTestDriver : public Component
{
public:
    RectTransform* wheel = nullptr;
    Image* timer = nullptr;
    Image* loading = nullptr;
    Text* count = nullptr;

    void OnWheelDown(const PointerEventData& d) { m_last = d.position; m_isHeld = true; }
    void OnWheelDrag(const PointerEventData& d)
    {
        Vector2 c = wheel->screenCenter();
        Vector2 a = m_last - c, b = d.position - c;
        if (glm::length(a) > 20.0f && glm::length(b) > 20.0f)
            m_angle += Mathf::Rad2Deg * std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b));
        m_angle = Mathf::Clamp(m_angle, -200.0f, 200.0f);
        m_last = d.position;
    }
    void OnWheelUp(const PointerEventData&) { m_isHeld = false; }

protected:
    void Start() override
    {
        if (auto* trigger = wheel->GetComponent<EventTrigger>())
        {
            trigger->AddListener<&UiTestDriver::OnWheelDown>(EventTrigger::Type::PointerDown, this);
            trigger->AddListener<&UiTestDriver::OnWheelDrag>(EventTrigger::Type::Drag, this);
            trigger->AddListener<&UiTestDriver::OnWheelUp>(EventTrigger::Type::PointerUp, this);
        }
    }
    void Update() override
    {
        if (!m_isHeld)
            m_angle = Mathf::MoveTowards(m_angle, 0.0f, 200.0f * Time::deltaTime());
        wheel->SetLocalEulerAngles(Vector3(0.0f, 0.0f, m_angle));
        m_clock += Time::deltaTime();
        // A four-second countdown from 0.65 full (where the screenshot catches it), looping.
        float t = std::fmod(m_clock + 0.35f * 4.0f, 4.0f);
        timer->fillAmount = 1.0f - t / 4.0f;
        count->text = std::to_string(3 - int(t));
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
    Transform& canvas = root.transform();

    GameObject& background = GameObject::Create("Background", &canvas);
    background.AddComponent<RectTransform>().Stretch();
    Image& bg = background.AddComponent<Image>();
    bg.color = BACKGROUND;
    bg.raycastTarget = false;
    GameObject& band = GameObject::Create("TopBand", &canvas);
    band.AddComponent<RectTransform>().Place({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 104});
    Image& bandImage = band.AddComponent<Image>();
    bandImage.color = Color(0.0f, 0.0f, 0.0f, 0.25f);
    bandImage.raycastTarget = false;

    // Logo with its shine, cut to the logo's rectangle.
    GameObject& logo = Node(canvas, "Logo", {0, 1}, {0, 1}, {20, -10}, {306, 84});
    Picture(logo, "logo");
    logo.AddComponent<RectClip>();
    GameObject& shine = Node(logo.transform(), "Shine", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {26, 150});
    Image& shineImage = shine.AddComponent<Image>();
    shineImage.color = Color(1.0f, 1.0f, 1.0f, 0.35f);
    shineImage.raycastTarget = false;
    shine.GetComponent<RectTransform>()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, -20.0f));
    auto& sweep = shine.AddComponent<LogoSpecularityGame>();
    sweep.y = 0.0f;
    sweep.start = -260.0f;   // outside the logo: hidden between sweeps
    sweep.end = 260.0f;

    // Coins and pause, top right.
    GameObject& coins = Node(canvas, "CoinCounter", {1, 1}, {1, 1}, {-108, -20}, {236, 64});
    Image& coinPlate = coins.AddComponent<Image>();
    coinPlate.sprite = SpriteAtlas::Shared().Get("button_pill");
    coinPlate.color = DARK;
    GameObject& coin = Node(coins.transform(), "Coin", {0, 0.5f}, {0, 0.5f}, {6, 1}, {56, 56});
    Picture(coin, "coin");
    GameObject& amount = Node(coins.transform(), "earnedGoldText", {0, 0.5f}, {0, 0.5f}, {70, 2}, {150, 50});
    Text& coinText = Label(amount, "12,500", 34, TextAnchor::MiddleRight);
    coinText.wrap = false;
    FaceButton(canvas, "PauseButton", "button_round", ORANGE, {1, 1}, {1, 1}, {-20, -16}, {72, 72}, "pause");

    BuildLevelList(canvas);
    BuildLanguages(canvas);
    BuildSliders(canvas);
    BuildTimerAndRewards(canvas);
    BuildSpotlight(canvas);
    BuildDrivingControls(canvas);

    // A car card faded by its canvas group (a locked car in the garage).
    GameObject& card = Node(canvas, "LockedCarCard", {0.5f, 1}, {0.5f, 1}, {-4, -448}, {380, 56});
    Image& cardImage = card.AddComponent<Image>();
    cardImage.sprite = SpriteAtlas::Shared().Get("button_pill");
    cardImage.color = PURPLE;
    card.AddComponent<CanvasGroup>().alpha = 0.55f;
    GameObject& cardLock = Node(card.transform(), "Lock", {0, 0.5f}, {0, 0.5f}, {16, 2}, {40, 40});
    Picture(cardLock, "lock");
    GameObject& cardText = Node(card.transform(), "Price", {0, 0.5f}, {0, 0.5f}, {66, 3}, {300, 44});
    Label(cardText, "Watch 3 videos", 24, TextAnchor::MiddleLeft).wrap = false;

    auto& driver = root.AddComponent<UiTestDriver>();
    driver.wheel = canvas.Find("SteeringWheel")->gameObject().GetComponent<RectTransform>();
    driver.timer = canvas.Find("WatchContinueTimer/Fill")->gameObject().GetComponent<Image>();
    driver.count = canvas.Find("WatchContinueTimer/Count")->gameObject().GetComponent<Text>();
    driver.loading = canvas.Find("Sound/loadingImg/Fill")->gameObject().GetComponent<Image>();
}

}  // namespace kb
