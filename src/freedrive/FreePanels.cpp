/*
 * Builds the free-drive canvas and wires it to GameManagerFree. Build creates the canvas, lets one
 * helper after another add its panel, and finally hooks up the pause and reset buttons of the
 * control panel, which is a separate tree. Keep hands the nodes the manager must reach later to
 * its fields, and button handlers are given as member pointers in template arguments. The panels
 * start either inactive or offstage, so this code sets up only the starting state and the
 * manager's fields are the way to change it.
 */
#include "freedrive/FreePanels.h"

#include "controls/ControlPanelTemplate.h"
#include "freedrive/Counter.h"
#include "freedrive/GameManagerFree.h"
#include "menus/GameSettings.h"
#include "menus/UiPalette.h"
#include "parking/PanelParts.h"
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

/// Where the result panels wait above the screen before they slide down to the middle.
constexpr float RESULT_HIDDEN_Y = 1200.0f;
/// The offer hangs from the top edge; it waits above it.
constexpr float OFFER_HIDDEN_Y = 500.0f;

// This array and the next are indexed by the challenge kind, blast, checkpoints, stunt, and have
// to change together with ChallengeKind.
const char* const KIND_ICONS[] = {"hazard", "spot", "star"};
const Color KIND_COLORS[] = {UiPalette::RED, UiPalette::BLUE, UiPalette::PURPLE};

// Handler is a template argument, so it is fixed at compile time and a button cannot be made
// without naming one. The default size lets two buttons stand side by side in the pause card.
template <auto Handler>
void PanelButton(UiBuilder& parent, const char* name, const char* icon, const char* key, const char* fallbackText,
                 Vector2 position, Color color, GameManagerFree& manager, Vector2 size = Vector2(220.0f, 72.0f))
{
    PanelParts::Button<Handler>(parent, name, icon, key, fallbackText, position, color, manager, size);
}

using PanelParts::Card;

void BuildOffer(UiBuilder& canvas, GameManagerFree& m)
{
    const Vector2 size{760.0f, 300.0f};
    // Hangs by its top middle from the top edge. The card is 300 high, so at an offset of 500 its
    // lower edge is still 200 above the screen; a card taller than 500 would need a larger
    // OFFER_HIDDEN_Y.
    Card(canvas, "ChallengeOffer", UiPlace::At(UiAnchor::TOP_CENTER, {0.5f, 1.0f}, {0.0f, 0.0f}, size), size)
        .Offstage({0.0f, OFFER_HIDDEN_Y})
        .Children([&](UiBuilder& card) {
            // The icons share one spot and start inactive; the one for the offered kind has to be
            // switched on and the others off, or they cover each other.
            for (int kind = 0; kind < 3; ++kind)
                card.Node(std::string("kindIcon") + std::to_string(kind),
                          UiPlace::Centered({-300.0f, 40.0f}, {110.0f, 110.0f}))
                    .Plate("button_round", KIND_COLORS[kind])
                    .RaycastTarget(false)
                    .Children([&](UiBuilder& plate) {
                        plate.Node("icon", UiPlace::Centered(Vec::zero, {70.0f, 70.0f}))
                            .IconOrColor(KIND_ICONS[kind], Colors::white);
                    })
                    .Inactive()
                    .Keep(m.icons[std::size_t(kind)]);
            // Starts at x -230, clear of the icon plate that ends at -245. Title, description and
            // amount get no UILocalization, unlike the caption, because they differ from one offer
            // to the next and are filled in through the kept fields.
            card.Node("titleText", UiPlace::Centered({60.0f, 95.0f}, {580.0f, 56.0f}))
                .Label("Challenge", UiTextStyle::Caption(40, UiPalette::GOLD))
                .Keep(m.titleText);
            card.Node("descriptionText", UiPlace::Centered({60.0f, 25.0f}, {580.0f, 80.0f}))
                .Label("", {.fontSize = 26, .font = FontStyle::Regular})
                .Keep(m.descriptionText);
            card.Node("RewardCaption", UiPlace::Centered({-250.0f, -60.0f}, {200.0f, 40.0f}))
                .Label("Reward", UiTextStyle::Caption(26))
                .With<UILocalization>(LabelKey("freeReward"));
            card.Node("coin", UiPlace::Centered({-120.0f, -60.0f}, {44.0f, 44.0f})).IconOrColor("coin", UiPalette::GOLD);
            card.Node("rewardAmountText", UiPlace::Centered({0.0f, -60.0f}, {180.0f, 48.0f}))
                .Label("0", UiTextStyle::Caption(36, UiPalette::GOLD))
                .Keep(m.rewardAmountText);
            PanelButton<&GameManagerFree::StartChallenge>(card, "StartChallenge", "play", "freeStart", "Start",
                                                          {240.0f, -60.0f}, UiPalette::GREEN, m, {240.0f, 80.0f});
        })
        .Keep(m.challengeMenu);
}

void BuildChallengeInfo(UiBuilder& canvas, GameManagerFree& m)
{
    canvas.Node("ChallengeInfo", UiPlace::At(UiAnchor::TOP_CENTER, {0.5f, 1.0f}, {0.0f, -20.0f}, {420.0f, 170.0f}))
        .Children([&](UiBuilder& info) {
            // Takes no touches, so the plate does not block the driving controls that lie under
            // this canvas.
            info.Node("TimerPlate", UiPlace::Centered({0.0f, 40.0f}, {260.0f, 80.0f}))
                .Plate("button_pill", Color(0.95f, 0.95f, 0.92f, 0.92f))
                .RaycastTarget(false)
                .Children([&](UiBuilder& plate) {
                    // Minutes, colon and seconds are separate nodes, so the colon stays still
                    // while the digits change width. Their boxes meet edge to edge: -100 to -10,
                    // -10 to 10 and 10 to 100.
                    plate.Node("timeMin", UiPlace::Centered({-55.0f, 0.0f}, {90.0f, 64.0f}))
                        .Label("01", UiTextStyle::Caption(50, Color(0.2f, 0.2f, 0.2f, 1.0f)))
                        .Keep(m.timeMin);
                    plate.Node("Colon", UiPlace::Centered({0.0f, 3.0f}, {20.0f, 64.0f}))
                        .Label(":", UiTextStyle::Caption(50, Color(0.2f, 0.2f, 0.2f, 1.0f)));
                    plate.Node("timeSec", UiPlace::Centered({55.0f, 0.0f}, {90.0f, 64.0f}))
                        .Label("20", UiTextStyle::Caption(50, Color(0.2f, 0.2f, 0.2f, 1.0f)))
                        .Keep(m.timeSec);
                });
            info.Node("ChallengeCountInfo", UiPlace::Centered({0.0f, -45.0f}, {200.0f, 64.0f}))
                .Plate("button_pill", UiPalette::CARD)
                .RaycastTarget(false)
                .Children([&](UiBuilder& plate) {
                    plate.Node("challengeCountText", UiPlace::Centered(Vec::zero, {180.0f, 52.0f}))
                        .Label("0/0", UiTextStyle::Caption(40, UiPalette::GOLD))
                        .Keep(m.challengeCountText);
                })
                .Keep(m.challengeCountInfo);
        })
        .Inactive()
        .Keep(m.challengeInfo);
}

// Both result cards come from this one function, so a change of layout reaches both. The flag
// picks names, texts, colours and the manager fields that Keep fills; swapping those fields would
// exchange the success and failure cards. Both cards use the ChallengeOk handler, which therefore
// cannot tell from the button which of them was shown.
void BuildResult(UiBuilder& canvas, GameManagerFree& m, bool success)
{
    const Vector2 size{620.0f, 360.0f};
    // Centred and 360 high: at an offset of 1200 its lower edge is 1020 above the middle of the
    // screen.
    Card(canvas, success ? "ChallengeSuccess" : "ChallengeFailed", UiPlace::Centered(Vec::zero, size), size)
        .Offstage({0.0f, RESULT_HIDDEN_Y})
        .Children([&](UiBuilder& card) {
            card.Node("Title", UiPlace::Centered({0.0f, 120.0f}, {560.0f, 64.0f}))
                .Label(success ? "Challenge complete!" : "Challenge failed",
                       UiTextStyle::Caption(44, success ? UiPalette::GOLD : Color(1.0f, 0.42f, 0.36f, 1.0f)))
                .With<UILocalization>(LabelKey(success ? "freeSuccess" : "freeFailed"));
            card.Node("Caption", UiPlace::Centered({0.0f, 45.0f}, {560.0f, 44.0f}))
                .Label(success ? "Earned" : "Missed", UiTextStyle::Caption(28))
                .With<UILocalization>(LabelKey(success ? "earned" : "freeMissed"));
            card.Node("coin", UiPlace::Centered({-70.0f, -20.0f}, {50.0f, 50.0f}))
                .IconOrColor("coin", success ? UiPalette::GOLD : UiPalette::GREY);
            card.Node(success ? "earnedText" : "earnedFailedText", UiPlace::Centered({40.0f, -20.0f}, {180.0f, 56.0f}))
                .Label("0", UiTextStyle::Caption(42, success ? UiPalette::GOLD : Color(0.7f, 0.7f, 0.7f, 1.0f)))
                .Keep(success ? m.earnedText : m.earnedFailedText);
            PanelButton<&GameManagerFree::ChallengeOk>(card, "ChallengeOk", "tick", "freeOk", "OK", {0.0f, -115.0f},
                                                       UiPalette::GREEN, m, {240.0f, 76.0f});
        })
        .Keep(success ? m.challengeSuccess : m.challengeFailed);
}

void BuildPause(UiBuilder& canvas, GameManagerFree& m)
{
    // The card is a child of the dimming plate, so the one kept object shows and hides both.
    canvas.Node("PausePanel", UiPlace::Stretch())
        .Plate(Color(0.0f, 0.0f, 0.0f, 0.55f))
        .Children([&](UiBuilder& panel) {
            Card(panel, "PauseCard", UiPlace::Centered(Vec::zero, {540.0f, 440.0f}), {540.0f, 440.0f})
                .Children([&](UiBuilder& card) {
                    card.Node("Title", UiPlace::Centered({0.0f, 160.0f}, {440.0f, 64.0f}))
                        .Label("Paused", UiTextStyle::Caption(44))
                        .With<UILocalization>(LabelKey("paused"));
                    PanelButton<&GameManagerFree::Continue>(card, "Continue", "play", "continue", "Continue",
                                                            {0.0f, 65.0f}, UiPalette::GREEN, m, {320.0f, 76.0f});
                    // Two columns at -120 and 120 with the default width of 220 leave a gap of 20
                    // and end at 230, inside the card's half width of 270.
                    PanelButton<&GameManagerFree::Restart>(card, "Restart", "reset", "restart", "Restart",
                                                           {-120.0f, -40.0f}, UiPalette::BLUE, m);
                    PanelButton<&GameManagerFree::SettingsMenu>(card, "SettingsMenu", "settings", "settings",
                                                                "Settings", {120.0f, -40.0f}, UiPalette::GREY, m);
                    PanelButton<&GameManagerFree::Garage>(card, "Garage", "garage", "garage", "Garage",
                                                          {-120.0f, -140.0f}, UiPalette::BLUE, m);
                    PanelButton<&GameManagerFree::Menu>(card, "Menu", "close", "menu", "Menu", {120.0f, -140.0f},
                                                        UiPalette::GREY, m);
                });
        })
        .Inactive()
        .Keep(m.pause);
}

void BuildSettings(UiBuilder& canvas, GameManagerFree& m)
{
    PanelParts::SettingsCard<&GameManagerFree::SettingsBack>(canvas, "SettingsBack", m, m.settingsMenu);
}

}  // namespace

GameObject& FreePanels::Build(GameManagerFree& m, GameObject& controlPanel)
{
    GameObject& canvasObject = GameObject::Create("FreeCanvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>().sortingOrder = 10;  // above the driving controls
    UiBuilder canvas(canvasObject);

    BuildChallengeInfo(canvas, m);
    // Starts inactive, or its 3 would stand near the middle of the screen from the first frame.
    canvas.Node("counterImg", UiPlace::Centered({0.0f, 80.0f}, {260.0f, 200.0f}))
        .Label("3", UiTextStyle::Caption(160, UiPalette::GOLD))
        .With<Counter>()
        .Inactive()
        .Keep(m.counterImg);
    BuildOffer(canvas, m);
    BuildResult(canvas, m, true);
    BuildResult(canvas, m, false);
    // Fully transparent as well as inactive: switching it on shows nothing until its alpha is
    // raised. It is created after the offer and the results and before the pause and settings
    // panels, and so lies between them in sibling order.
    canvas.Node("Background", UiPlace::Stretch())
        .Plate(Color(0.0f, 0.0f, 0.0f, 0.0f))
        .Inactive()
        .Keep(m.background);
    BuildPause(canvas, m);
    BuildSettings(canvas, m);

    // Only the address is stored, so the control panel has to outlive the manager's use of it.
    m.controlCanvas = &controlPanel;
    // The control panel is another tree, which may go first: the manager keeps the subscriptions.
    if (Button* pauseButton = ControlPanelTemplate::FindButton(controlPanel, "pause"))
        m.Listen<&GameManagerFree::Pause>(pauseButton->onClick);
    // The free map keeps the reset button the parking levels hide: a stunt car may end upside down.
    if (Button* reset = ControlPanelTemplate::FindButton(controlPanel, "reset"))
    {
        reset->gameObject().SetActive(true);
        m.Listen<&GameManagerFree::ResetCar>(reset->onClick);
    }
    // The fields filled by Keep refer to nodes under this object, so destroying it takes all of
    // those panels away together.
    return canvasObject;
}

}  // namespace kb
