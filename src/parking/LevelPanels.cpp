#include "parking/LevelPanels.h"

#include <vector>

#include "controls/ControlPanelTemplate.h"
#include "controls/HelpOverlay.h"
#include "menus/GameSettings.h"
#include "menus/UiPalette.h"
#include "parking/GameEndAnim.h"
#include "parking/GameManagers.h"
#include "parking/LevelLine.h"
#include "parking/LevelRecordKeeper.h"
#include "parking/PanelParts.h"
#include "parking/WaitRewarded.h"
#include "parking/WaitWatchContinue.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

/// Where end-panel parts wait before they slide in.
constexpr float OFFSTAGE_X = -1500.0f;
/// units: height of the continue offer above the middle of the screen (below when negative).
constexpr float OFFER_Y = -40.0f;

/// units: where a rewarded-video offer's parts sit on its card (y from the card's middle).
struct OfferLayout
{
    Vector2 position;       ///< the card's centre
    Vector2 size;           ///< the card
    float titleY, titleHeight;
    float ringY, ringSize;  ///< the countdown ring
    Vector2 buttonPosition, buttonSize;
};

/// The continue offer stands alone, in place of the game-over panel.
constexpr OfferLayout CONTINUE_OFFER{{0.0f, OFFER_Y}, {460.0f, 300.0f}, 95.0f, 60.0f, -10.0f, 124.0f,
                                     {0.0f, -110.0f}, {260.0f, 64.0f}};
/// The double-coins offer pops up over the success panel, so it stands beside the info card
/// (which spans 280 units each side of the middle) at its height, above the button row: every
/// text and button of the panel stays visible and pressable. Its right edge, 545 units out,
/// stays on a 4:3 screen, the narrowest the panels are laid out for.
constexpr OfferLayout DOUBLE_COINS_OFFER{{420.0f, 70.0f}, {250.0f, 220.0f}, 66.0f, 56.0f, -2.0f, 72.0f,
                                         {0.0f, -72.0f}, {220.0f, 56.0f}};

/// The level's buttons and cards are the shared panel parts; the manager listens unless told.
template <auto Handler, class Listener = ParkingLevelManager>
void PanelButton(UiBuilder& parent, const char* name, const char* icon, const char* key, const char* fallbackText,
                 Vector2 position, Color color, Listener& listener, Vector2 size = Vector2(200.0f, 72.0f))
{
    PanelParts::Button<Handler>(parent, name, icon, key, fallbackText, position, color, listener, size);
}

UiBuilder Card(UiBuilder& parent, const char* name, Vector2 position, Vector2 size)
{
    return PanelParts::Card(parent, name, UiPlace::Centered(position, size), size);
}

/// An end-panel part: a card waiting off to the side, which the entrance slides to x = 0.
UiBuilder Part(UiBuilder& panel, const char* name, Vector2 position, Vector2 size)
{
    return Card(panel, name, position, size).Offstage({OFFSTAGE_X, position.y});
}

void BuildPause(UiBuilder& canvas, ParkingLevelManager& m)
{
    canvas.Node("PausePanel", UiPlace::Stretch())
        .Children([&](UiBuilder& panel) {
            Card(panel, "PauseCard", Vec::zero, {520.0f, 420.0f}).Children([&](UiBuilder& card) {
                card.Node("Title", UiPlace::Centered({0.0f, 150.0f}, {440.0f, 64.0f}))
                    .Label("Paused", UiTextStyle::Caption(44))
                    .With<UILocalization>(LabelKey("paused"));
                PanelButton<&ParkingLevelManager::Continue>(card, "continueButton", "play", "continue", "Continue",
                                                            {0.0f, 55.0f}, UiPalette::GREEN, m, {300.0f, 76.0f});
                PanelButton<&ParkingLevelManager::Restart>(card, "pauseRestart", "reset", "restart", "Restart",
                                                           {-115.0f, -50.0f}, UiPalette::BLUE, m);
                PanelButton<&ParkingLevelManager::SettingsMenu>(card, "pauseSettings", "settings", "settings",
                                                                "Settings", {115.0f, -50.0f}, UiPalette::GREY, m);
                PanelButton<&HelpOverlay::Show>(card, "pauseHelp", "help", "help", "Help",
                                                {-115.0f, -145.0f}, UiPalette::GREY, HelpOverlay::Ensure());
                PanelButton<&ParkingLevelManager::Menu>(card, "pauseMenu", "close", "menu", "Menu", {115.0f, -145.0f},
                                                        UiPalette::GREY, m);
            });
        })
        .Inactive()
        .Keep(m.pause);
}

void BuildGameOver(UiBuilder& canvas, ParkingLevelManager& m)
{
    RectTransform* title = nullptr;
    RectTransform* buttons = nullptr;
    canvas.Node("GameOverPanel", UiPlace::Stretch())
        .With<GameEndAnim>([](GameEndAnim& anim) { anim.menuType = false; })
        .Children([&](UiBuilder& panel) {
            Part(panel, "GameOverTitle", {0.0f, 110.0f}, {560.0f, 170.0f}).Keep(title).Children([](UiBuilder& part) {
                part.Node("Title", UiPlace::Centered({0.0f, 30.0f}, {500.0f, 64.0f}))
                    .Label("Game Over", UiTextStyle::Caption(48, Color(1.0f, 0.42f, 0.36f, 1.0f)))
                    .With<UILocalization>(LabelKey("gameOver"));
                part.Node("Reason", UiPlace::Centered({0.0f, -35.0f}, {500.0f, 44.0f}))
                    .Label("You hit an obstacle!", UiTextStyle::Caption(28))
                    .With<UILocalization>(LabelKey("crashed"));
            });
            // Four buttons a little wider than the other panels' three, so "Show me" fits a line.
            const Vector2 wideButton(215.0f, 72.0f);
            Part(panel, "GameOverButtons", {0.0f, -70.0f}, {1010.0f, 130.0f})
                .Keep(buttons)
                .Children([&](UiBuilder& row) {
                    PanelButton<&ParkingLevelManager::Restart>(row, "gameOverRestart", "reset", "restart", "Restart",
                                                               {-345.0f, 0.0f}, UiPalette::GREEN, m, wideButton);
                    PanelButton<&ParkingLevelManager::ShowMe>(row, "gameOverShowMe", "play", "showMe", "Show me",
                                                              {-115.0f, 0.0f}, UiPalette::PURPLE, m, wideButton);
                    PanelButton<&ParkingLevelManager::Menu>(row, "gameOverMenu", "close", "menu", "Menu",
                                                            {115.0f, 0.0f}, UiPalette::GREY, m, wideButton);
                    PanelButton<&ParkingLevelManager::Garage>(row, "gameOverGarage", "garage", "garage", "Garage",
                                                              {345.0f, 0.0f}, UiPalette::BLUE, m, wideButton);
                });
        })
        .Configure<GameEndAnim>([&](GameEndAnim& anim) {
            anim.menuObjectRects = {title, buttons};
        })
        .Inactive()
        .Keep(m.gameOverMenu);
}

void BuildSuccess(UiBuilder& canvas, ParkingLevelManager& m)
{
    RectTransform* stars = nullptr;
    std::vector<RectTransform*> eachStar(3, nullptr);
    RectTransform* info = nullptr;
    RectTransform* buttons = nullptr;
    canvas.Node("SuccessPanel", UiPlace::Stretch())
        .With<GameEndAnim>([](GameEndAnim& anim) { anim.menuType = true; })
        .Children([&](UiBuilder& panel) {
            // The stars above the card pop in once the card has arrived, one by one with the coins.
            // Row and time line stay under 322 units up: a 2400x1080 screen has no more.
            panel.Node("Stars", UiPlace::Centered({0.0f, 240.0f}, {360.0f, 110.0f}))
                .Scale({0.2f, 0.2f, 1.0f})
                .Children([&](UiBuilder& row) {
                    row.Node("star", UiPlace::Centered({-120.0f, -10.0f}, {90.0f, 90.0f}))
                        .IconOrColor("star", UiPalette::GOLD)
                        .Keep(eachStar[0]);
                    row.Node("star", UiPlace::Centered({0.0f, 10.0f}, {110.0f, 110.0f}))
                        .IconOrColor("star", UiPalette::GOLD)
                        .Keep(eachStar[1]);
                    row.Node("star", UiPlace::Centered({120.0f, -10.0f}, {90.0f, 90.0f}))
                        .IconOrColor("star", UiPalette::GOLD)
                        .Keep(eachStar[2]);
                })
                .Inactive()
                .Keep(stars);

            Part(panel, "SuccessInfo", {0.0f, 70.0f}, {560.0f, 220.0f}).Keep(info).Children([&](UiBuilder& card) {
                card.Node("Title", UiPlace::Centered({0.0f, 70.0f}, {500.0f, 60.0f}))
                    .Label("Level Complete!", UiTextStyle::Caption(44, UiPalette::GOLD))
                    .With<UILocalization>(LabelKey("levelComplete"));
                card.Node("NextCaption", UiPlace::Centered({-110.0f, 5.0f}, {240.0f, 40.0f}))
                    .Label("Next level", UiTextStyle::Caption(26))
                    .With<UILocalization>(LabelKey("nextLevel"));
                card.Node("nextLevelText", UiPlace::Centered({110.0f, 5.0f}, {160.0f, 44.0f}))
                    .Label("2", UiTextStyle::Caption(34))
                    .Keep(m.nextLevelText);
                card.Node("EarnedCaption", UiPlace::Centered({-110.0f, -60.0f}, {240.0f, 40.0f}))
                    .Label("Earned", UiTextStyle::Caption(26))
                    .With<UILocalization>(LabelKey("earned"));
                card.Node("coin", UiPlace::Centered({40.0f, -60.0f}, {44.0f, 44.0f})).IconOrColor("coin", UiPalette::GOLD);
                card.Node("earnedGoldText", UiPlace::Centered({140.0f, -60.0f}, {180.0f, 44.0f}))
                    .Label("0", UiTextStyle::Caption(34, UiPalette::GOLD))
                    .Keep(m.earnedGoldText);
            });

            Part(panel, "SuccessButtons", {0.0f, -140.0f}, {980.0f, 130.0f})
                .Keep(buttons)
                .Children([&](UiBuilder& row) {
                    PanelButton<&ParkingLevelManager::NextLevel>(row, "nextLevelButton", "play", "next", "Next",
                                                                 {-330.0f, 0.0f}, UiPalette::GREEN, m);
                    PanelButton<&ParkingLevelManager::Restart>(row, "successRestart", "reset", "restart", "Restart",
                                                               {-110.0f, 0.0f}, UiPalette::BLUE, m);
                    PanelButton<&ParkingLevelManager::Menu>(row, "successMenu", "close", "menu", "Menu", {110.0f, 0.0f},
                                                            UiPalette::GREY, m);
                    PanelButton<&ParkingLevelManager::Garage>(row, "successGarage", "garage", "garage", "Garage",
                                                              {330.0f, 0.0f}, UiPalette::GREY, m);
                });
        })
        .Configure<GameEndAnim>([&](GameEndAnim& anim) {
            anim.menuObjectRects = {stars, info, buttons};
            anim.stars = eachStar;
            anim.coinsText = m.earnedGoldText;
        })
        .Inactive()
        .Keep(m.successMenu);
}

/// A rewarded-video offer laid out by `layout`: a title, a countdown ring draining clockwise
/// (its fill kept in `countdown`) and a watch button named `buttonName` calling `Handler`. The
/// card is opaque: it pops up over the panel it offers to improve, whose captions would
/// otherwise show through it.
template <auto Handler>
UiBuilder Offer(UiBuilder& canvas, const char* name, const char* key, const char* fallback, const OfferLayout& layout,
                const char* buttonName, ParkingLevelManager& m, Image*& countdown)
{
    const float ring = layout.ringSize;
    UiBuilder card = PanelParts::OpaqueCard(canvas, name, UiPlace::Centered(layout.position, layout.size), layout.size);
    return card.Children([&](UiBuilder& offer) {
        offer.Node("Title", UiPlace::Centered({0.0f, layout.titleY}, {layout.size.x - 40.0f, layout.titleHeight}))
            .Label(fallback, UiTextStyle::Caption(34, UiPalette::GOLD))
            .With<UILocalization>(LabelKey(key));
        offer.Node("Countdown", UiPlace::Centered({0.0f, layout.ringY}, {ring, ring}))
            .Icon("circle", UiPalette::GREY)
            .RaycastTarget(false)
            .Children([&](UiBuilder& countdownRing) {
                countdownRing.Node("Fill", UiPlace::Centered({0.0f, 0.0f}, {ring - 8.0f, ring - 8.0f}))
                    .Icon("circle", UiPalette::GREEN)
                    .RaycastTarget(false)
                    .Filled(Image::FillMethod::Radial360, Image::FillOrigin::Top, 1.0f)
                    .Keep(countdown);
                countdownRing.Node("Inner", UiPlace::Centered({0.0f, 0.0f}, {ring * 0.71f, ring * 0.71f}))
                    .Icon("circle", Color(UiPalette::CARD.r, UiPalette::CARD.g, UiPalette::CARD.b, 1.0f))
                    .RaycastTarget(false);
                countdownRing.Node("play", UiPlace::Centered({ring * 0.03f, 0.0f}, {ring * 0.355f, ring * 0.355f}))
                    .IconOrColor("play", Colors::white)
                    .RaycastTarget(false);
            });
        PanelButton<Handler>(offer, buttonName, "play", "watchVideo", "Watch", layout.buttonPosition, UiPalette::GREEN,
                             m, layout.buttonSize);
    });
}

void BuildOffers(UiBuilder& canvas, ParkingLevelManager& m)
{
    Image* continueFill = nullptr;
    Offer<&ParkingLevelManager::WatchToContinue>(canvas, "WatchContinue", "continueOffer", "Continue?", CONTINUE_OFFER,
                                                 "watchContinueButton", m, continueFill)
        .Offstage({OFFSTAGE_X, OFFER_Y})  // slides in to x = 0
        .With<WaitWatchContinue>([&](WaitWatchContinue& timer) { timer.img = continueFill; })
        .Keep(m.watchContinueRect);

    Image* doubleFill = nullptr;
    Offer<&ParkingLevelManager::DoubleEarnings>(canvas, "DoubleGold", "doubleCoins", "Double coins!",
                                                DOUBLE_COINS_OFFER, "doubleCoinsButton", m, doubleFill)
        .Inactive()
        .Scale({1.0f, 0.0f, 1.0f})  // pops in to (1, 1, 1)
        .With<WaitRewarded>([&](WaitRewarded& timer) { timer.img = doubleFill; })
        .Keep(m.doubleGoldRect);
}

void BuildSettings(UiBuilder& canvas, ParkingLevelManager& m)
{
    PanelParts::SettingsCard<&ParkingLevelManager::SettingsBack>(canvas, "settingsBack", m, m.settingsMenu);
}

}  // namespace

namespace {

/// The stars' scorer on the success panel: it tints the panel's stars and adds the time line
/// under them, so both pop in with the stars.
void BuildRecordKeeper(UiBuilder& canvas, ParkingLevelManager& m)
{
    LevelRecordKeeper* keeper = nullptr;
    canvas.Node("LevelRecords", UiPlace::Stretch()).With<LevelRecordKeeper>().Keep(keeper);
    keeper->manager = &m;
    GameObject* row = m.successMenu != nullptr ? m.successMenu->FindInChildren("Stars") : nullptr;
    if (row == nullptr)
        return;
    std::size_t next = 0;
    for (Transform* child : row->transform().children())
        if (child->gameObject().name == "star" && next < keeper->stars.size())
            keeper->stars[next++] = child->gameObject().GetComponent<Image>();
    UiBuilder(*row)
        .Node("recordTimeText", UiPlace::Centered({0.0f, 58.0f}, {520.0f, 34.0f}))
        .Label("", UiTextStyle::Caption(24))
        .Keep(keeper->timeText);
}

}  // namespace

GameObject& LevelPanels::Build(ParkingLevelManager& m, GameObject& controlPanel)
{
    GameObject& canvasObject = GameObject::Create("LevelCanvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>().sortingOrder = 10;  // above the driving controls
    UiBuilder canvas(canvasObject);

    canvas.Node("Background", UiPlace::Stretch())
        .Plate(Color(0.0f, 0.0f, 0.0f, 0.0f))  // swallows taps on the panels' backdrop
        .Inactive()
        .Keep(m.background);

    BuildPause(canvas, m);
    BuildGameOver(canvas, m);
    BuildSuccess(canvas, m);
    BuildOffers(canvas, m);
    BuildSettings(canvas, m);

    canvas.Node("Tick", UiPlace::Centered({0.0f, 120.0f}, {180.0f, 180.0f}))
        .Scale({0.0f, 0.0f, 1.0f})
        .Children([](UiBuilder& tick) {
            tick.Node("tick", UiPlace::Centered(Vec::zero, {180.0f, 180.0f})).IconOrColor("tick", UiPalette::GREEN);
        })
        .Inactive()
        .Keep(m.tick);

    LevelLine::Build(UiBuilder(controlPanel), m);
    BuildRecordKeeper(canvas, m);

    m.controlCanvas = &controlPanel;
    m.gearAnimArrow = controlPanel.FindInChildren("gearHint");
    // The control panel is another tree, which may go first: the manager keeps the subscription.
    if (Button* pauseButton = ControlPanelTemplate::FindButton(controlPanel, "pause"))
        m.Listen<&ParkingLevelManager::Pause>(pauseButton->onClick);
    if (Button* reset = ControlPanelTemplate::FindButton(controlPanel, "reset"))
        reset->gameObject().SetActive(false);
    return canvasObject;
}

}  // namespace kb
