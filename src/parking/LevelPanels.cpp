#include "parking/LevelPanels.h"

#include "controls/ControlPanelTemplate.h"
#include "parking/GameEndAnim.h"
#include "parking/GameManagers.h"
#include "parking/WaitRewarded.h"
#include "parking/WaitWatchContinue.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

const Vector2 CENTER{0.5f, 0.5f};
constexpr Color CARD{0.09f, 0.11f, 0.15f, 0.94f};
constexpr Color CARD_EDGE{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Color GREEN{0.22f, 0.72f, 0.33f, 1.0f};
constexpr Color BLUE{0.18f, 0.52f, 0.86f, 1.0f};
constexpr Color GREY{0.34f, 0.37f, 0.42f, 1.0f};
constexpr Color GOLD{1.0f, 0.8f, 0.2f, 1.0f};
/// Where end-panel parts wait before they slide in.
constexpr float OFFSTAGE_X = -1500.0f;

/// The first object of that name in the tree, inactive ones included.
GameObject* FindDescendant(GameObject& root, std::string_view name)
{
    if (root.name == name)
        return &root;
    for (Transform* child : root.transform().children())
        if (GameObject* found = FindDescendant(child->gameObject(), name))
            return found;
    return nullptr;
}

GameObject& Node(GameObject& parent, const char* name, Vector2 position, Vector2 size, Vector2 anchor = CENTER)
{
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.AddComponent<RectTransform>().Place(anchor, anchor, CENTER, position, size);
    return object;
}

Image& Fill(GameObject& object, Color color, bool catchesPointer = false)
{
    Image& image = object.AddComponent<Image>();
    image.color = color;
    image.raycastTarget = catchesPointer;
    return image;
}

/// An icon from the atlas, or a plain shape of `fallback` colour.
Image& Icon(GameObject& parent, const char* icon, Vector2 position, Vector2 size, Color fallback)
{
    GameObject& object = Node(parent, icon, position, size);
    Image& image = Fill(object, fallback);
    const SpriteAtlas& atlas = SpriteAtlas::Shared();
    if (atlas.Contains(icon))
    {
        image.sprite = atlas.Get(icon);
        image.preserveAspect = true;
        image.color = Colors::white;
    }
    return image;
}

Text& Label(GameObject& parent, const char* name, const char* key, const char* fallbackText, Vector2 position,
            Vector2 size, int fontSize, Color color = Colors::white)
{
    GameObject& object = Node(parent, name, position, size);
    Text& text = object.AddComponent<Text>();
    text.text = fallbackText;
    text.fontSize = fontSize;
    text.font = FontStyle::Bold;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = color;
    text.bestFit = true;
    text.maxSize = fontSize;
    if (key != nullptr)
        object.AddComponent<UILocalization>().Key = key;
    return text;
}

template <auto Handler>
Button& PanelButton(GameObject& parent, const char* name, const char* icon, const char* key, const char* fallbackText,
                    Vector2 position, Color color, ParkingLevelManager& manager, Vector2 size = Vector2(200.0f, 72.0f))
{
    GameObject& object = Node(parent, name, position, size);
    Image& plate = Fill(object, color, true);
    Button& button = object.AddComponent<Button>();
    button.targetGraphic = &plate;
    button.onClick.Add<Handler>(&manager);
    Icon(object, icon, Vector2(-size.x * 0.5f + 36.0f, 0.0f), Vector2(40.0f, 40.0f), Colors::white);
    Label(object, "Label", key, fallbackText, Vector2(22.0f, 0.0f), Vector2(size.x - 80.0f, size.y - 16.0f), 26);
    return button;
}

GameObject& Card(GameObject& parent, const char* name, Vector2 position, Vector2 size)
{
    GameObject& card = Node(parent, name, position, size);
    Fill(card, CARD, true);
    GameObject& edge = Node(card, "Edge", Vector2(0.0f, size.y * 0.5f - 4.0f), Vector2(size.x, 8.0f));
    Fill(edge, CARD_EDGE);
    return card;
}

RectTransform& Part(GameObject& panel, const char* name, Vector2 position, Vector2 size)
{
    // Authored inactive and off to the side; the entrance slides it to x = 0.
    GameObject& part = Card(panel, name, Vector2(OFFSTAGE_X, position.y), size);
    part.SetActive(false);
    return *part.GetComponent<RectTransform>();
}

void BuildPause(GameObject& canvas, ParkingLevelManager& m)
{
    GameObject& panel = Node(canvas, "PausePanel", Vec::zero, Vector2(1280.0f, 720.0f));
    panel.GetComponent<RectTransform>()->Stretch();
    GameObject& card = Card(panel, "PauseCard", Vector2(0.0f, 0.0f), Vector2(520.0f, 420.0f));
    Label(card, "Title", "paused", "Paused", Vector2(0.0f, 150.0f), Vector2(440.0f, 64.0f), 44);
    PanelButton<&ParkingLevelManager::Continue>(card, "continueButton", "play", "continue", "Continue",
                                               Vector2(0.0f, 55.0f), GREEN, m, Vector2(300.0f, 76.0f));
    PanelButton<&ParkingLevelManager::Restart>(card, "pauseRestart", "reset", "restart", "Restart",
                                              Vector2(-115.0f, -50.0f), BLUE, m);
    PanelButton<&ParkingLevelManager::SettingsMenu>(card, "pauseSettings", "settings", "settings", "Settings",
                                                   Vector2(115.0f, -50.0f), GREY, m);
    PanelButton<&ParkingLevelManager::Menu>(card, "pauseMenu", "close", "menu", "Menu", Vector2(0.0f, -145.0f), GREY, m);
    panel.SetActive(false);
    m.pause = &panel;
}

void BuildGameOver(GameObject& canvas, ParkingLevelManager& m)
{
    GameObject& panel = Node(canvas, "GameOverPanel", Vec::zero, Vector2(1280.0f, 720.0f));
    panel.GetComponent<RectTransform>()->Stretch();
    GameEndAnim& anim = panel.AddComponent<GameEndAnim>();
    anim.menuType = false;

    RectTransform& title = Part(panel, "GameOverTitle", Vector2(0.0f, 110.0f), Vector2(560.0f, 170.0f));
    Label(title.gameObject(), "Title", "gameOver", "Game Over", Vector2(0.0f, 30.0f), Vector2(500.0f, 64.0f), 48,
          Color(1.0f, 0.42f, 0.36f, 1.0f));
    Label(title.gameObject(), "Reason", "crashed", "You hit an obstacle!", Vector2(0.0f, -35.0f), Vector2(500.0f, 44.0f), 28);

    RectTransform& buttons = Part(panel, "GameOverButtons", Vector2(0.0f, -70.0f), Vector2(700.0f, 120.0f));
    PanelButton<&ParkingLevelManager::Restart>(buttons.gameObject(), "gameOverRestart", "reset", "restart", "Restart",
                                              Vector2(-225.0f, 0.0f), GREEN, m);
    PanelButton<&ParkingLevelManager::Menu>(buttons.gameObject(), "gameOverMenu", "close", "menu", "Menu",
                                           Vector2(0.0f, 0.0f), GREY, m);
    PanelButton<&ParkingLevelManager::Garage>(buttons.gameObject(), "gameOverGarage", "garage", "garage", "Garage",
                                             Vector2(225.0f, 0.0f), BLUE, m);
    anim.menuObjectRects = {&title, &buttons};
    panel.SetActive(false);
    m.gameOverMenu = &panel;
}

void BuildSuccess(GameObject& canvas, ParkingLevelManager& m)
{
    GameObject& panel = Node(canvas, "SuccessPanel", Vec::zero, Vector2(1280.0f, 720.0f));
    panel.GetComponent<RectTransform>()->Stretch();
    GameEndAnim& anim = panel.AddComponent<GameEndAnim>();
    anim.menuType = true;

    // Part 0 pops in last: the stars above the card.
    GameObject& stars = Node(panel, "Stars", Vector2(0.0f, 250.0f), Vector2(360.0f, 110.0f));
    stars.GetComponent<RectTransform>()->SetLocalScale(Vector3(0.2f, 0.2f, 1.0f));
    Icon(stars, "star", Vector2(-120.0f, -10.0f), Vector2(90.0f, 90.0f), GOLD);
    Icon(stars, "star", Vector2(0.0f, 10.0f), Vector2(110.0f, 110.0f), GOLD);
    Icon(stars, "star", Vector2(120.0f, -10.0f), Vector2(90.0f, 90.0f), GOLD);
    stars.SetActive(false);

    RectTransform& info = Part(panel, "SuccessInfo", Vector2(0.0f, 70.0f), Vector2(560.0f, 220.0f));
    GameObject& infoCard = info.gameObject();
    Label(infoCard, "Title", "levelComplete", "Level Complete!", Vector2(0.0f, 70.0f), Vector2(500.0f, 60.0f), 44, GOLD);
    Label(infoCard, "NextCaption", "nextLevel", "Next level", Vector2(-110.0f, 5.0f), Vector2(240.0f, 40.0f), 26);
    m.nextLevelText = &Label(infoCard, "nextLevelText", nullptr, "2", Vector2(110.0f, 5.0f), Vector2(160.0f, 44.0f), 34);
    Label(infoCard, "EarnedCaption", "earned", "Earned", Vector2(-110.0f, -60.0f), Vector2(240.0f, 40.0f), 26);
    Icon(infoCard, "coin", Vector2(40.0f, -60.0f), Vector2(44.0f, 44.0f), GOLD);
    m.earnedGoldText =
        &Label(infoCard, "earnedGoldText", nullptr, "0", Vector2(140.0f, -60.0f), Vector2(180.0f, 44.0f), 34, GOLD);

    RectTransform& buttons = Part(panel, "SuccessButtons", Vector2(0.0f, -140.0f), Vector2(900.0f, 120.0f));
    GameObject& row = buttons.gameObject();
    PanelButton<&ParkingLevelManager::NextLevel>(row, "nextLevelButton", "play", "next", "Next", Vector2(-330.0f, 0.0f),
                                                GREEN, m);
    PanelButton<&ParkingLevelManager::Restart>(row, "successRestart", "reset", "restart", "Restart", Vector2(-110.0f, 0.0f),
                                              BLUE, m);
    PanelButton<&ParkingLevelManager::Menu>(row, "successMenu", "close", "menu", "Menu", Vector2(110.0f, 0.0f), GREY, m);
    PanelButton<&ParkingLevelManager::Garage>(row, "successGarage", "garage", "garage", "Garage", Vector2(330.0f, 0.0f),
                                             GREY, m);
    anim.menuObjectRects = {stars.GetComponent<RectTransform>(), &info, &buttons};
    panel.SetActive(false);
    m.successMenu = &panel;
}

/// A rewarded-video offer: a card with a text, a radial countdown round the play button.
GameObject& Offer(GameObject& canvas, const char* name, const char* key, const char* fallback, Image*& fill)
{
    GameObject& card = Card(canvas, name, Vector2(0.0f, -40.0f), Vector2(460.0f, 300.0f));
    Label(card, "Title", key, fallback, Vector2(0.0f, 95.0f), Vector2(420.0f, 60.0f), 34, GOLD);
    GameObject& ring = Node(card, "Countdown", Vector2(0.0f, -10.0f), Vector2(130.0f, 130.0f));
    Image& image = Fill(ring, GREEN);
    const SpriteAtlas& atlas = SpriteAtlas::Shared();
    if (atlas.Contains("ring"))
        image.sprite = atlas.Get("ring");
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Radial360;
    image.fillOrigin = Image::FillOrigin::Top;
    image.fillAmount = 1.0f;
    fill = &image;
    card.SetActive(false);
    return card;
}

void BuildOffers(GameObject& canvas, ParkingLevelManager& m)
{
    Image* continueFill = nullptr;
    GameObject& watch = Offer(canvas, "WatchContinue", "continueOffer", "Continue?", continueFill);
    watch.GetComponent<RectTransform>()->anchoredPosition.x = OFFSTAGE_X;  // slides in to x = 0
    watch.AddComponent<WaitWatchContinue>().img = continueFill;
    PanelButton<&ParkingLevelManager::WatchToContinue>(watch, "watchContinueButton", "play", "watchVideo", "Watch",
                                                      Vector2(0.0f, -110.0f), GREEN, m, Vector2(260.0f, 64.0f));
    m.watchContinueRect = watch.GetComponent<RectTransform>();

    Image* doubleFill = nullptr;
    GameObject& twice = Offer(canvas, "DoubleGold", "doubleCoins", "Double coins!", doubleFill);
    twice.GetComponent<RectTransform>()->SetLocalScale(Vector3(1.0f, 0.0f, 1.0f));  // pops in to (1, 1, 1)
    twice.AddComponent<WaitRewarded>().img = doubleFill;
    PanelButton<&ParkingLevelManager::DoubleEarnings>(twice, "doubleCoinsButton", "play", "watchVideo", "Watch",
                                                     Vector2(0.0f, -110.0f), GREEN, m, Vector2(260.0f, 64.0f));
    m.doubleGoldRect = twice.GetComponent<RectTransform>();
}

void BuildSettings(GameObject& canvas, ParkingLevelManager& m)
{
    GameObject& panel = Card(canvas, "SettingsPanel", Vec::zero, Vector2(600.0f, 420.0f));
    Label(panel, "Title", "settings", "Settings", Vector2(0.0f, 160.0f), Vector2(520.0f, 60.0f), 40);
    PanelButton<&ParkingLevelManager::SettingsBack>(panel, "settingsBack", "close", "back", "Back",
                                                   Vector2(0.0f, -150.0f), GREY, m);
    panel.SetActive(false);
    m.settingsMenu = &panel;
}

}  // namespace

GameObject& LevelPanels::Build(ParkingLevelManager& m, GameObject& controlPanel)
{
    GameObject& canvasObject = GameObject::Create("LevelCanvas");
    canvasObject.AddComponent<RectTransform>();
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.sortingOrder = 10;  // above the driving controls

    GameObject& background = Node(canvasObject, "Background", Vec::zero, Vector2(1280.0f, 720.0f));
    background.GetComponent<RectTransform>()->Stretch();
    Fill(background, Color(0.0f, 0.0f, 0.0f, 0.0f), true);  // swallows taps on the panels' backdrop
    background.SetActive(false);
    m.background = background.GetComponent<RectTransform>();

    BuildPause(canvasObject, m);
    BuildGameOver(canvasObject, m);
    BuildSuccess(canvasObject, m);
    BuildOffers(canvasObject, m);
    BuildSettings(canvasObject, m);

    GameObject& tick = Node(canvasObject, "Tick", Vector2(0.0f, 120.0f), Vector2(180.0f, 180.0f));
    tick.GetComponent<RectTransform>()->SetLocalScale(Vector3(0.0f, 0.0f, 1.0f));
    Icon(tick, "tick", Vec::zero, Vector2(180.0f, 180.0f), GREEN);
    tick.SetActive(false);
    m.tick = &tick;

    m.controlCanvas = &controlPanel;
    m.gearAnimArrow = FindDescendant(controlPanel, "gearHint");
    if (Button* pauseButton = ControlPanelTemplate::FindButton(controlPanel, "pause"))
        pauseButton->onClick.Add<&ParkingLevelManager::Pause>(&m);
    if (Button* reset = ControlPanelTemplate::FindButton(controlPanel, "reset"))
        reset->gameObject().SetActive(false);
    return canvasObject;
}

}  // namespace kb
