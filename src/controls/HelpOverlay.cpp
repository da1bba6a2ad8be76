/*
 * Builds the controls help card and switches it on and off. Ensure makes the root canvas and the
 * component first and then the hidden panel, whose rows come from CONTROL_BINDINGS; later calls
 * return the overlay found in the single-instance slot. From then on the visible state is just the
 * panel's active flag: Show, Close and Toggle write it, while isShown and the state report read it
 * through showing(). Awake claims the slot that instance() reads, and OnDestroy gives it back.
 */
#include "controls/HelpOverlay.h"

#include <nlohmann/json.hpp>

#include "controls/ControlBindings.h"
#include "menus/UiPalette.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

constexpr Color BACKDROP{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Color STRIPE{1.0f, 1.0f, 1.0f, 0.06f};
constexpr Color KEYS{0.55f, 0.82f, 1.0f, 1.0f};
constexpr Color SOFT{1.0f, 1.0f, 1.0f, 0.72f};

// Card layout, interface units. 540 high fits the shortest canvas the game meets (a 20:9
// window shows about 640 units of height at the reference scale blend).
constexpr Vector2 CARD_SIZE{920.0f, 540.0f};
constexpr float TITLE_Y = 222.0f;
constexpr float HEADER_Y = 176.0f;
constexpr float FIRST_ROW_Y = 136.0f;
// Row 11, the twelfth, is centred at 136 - 32 * 11 = -216 and its 30-unit plate ends at -231,
// exactly where the hint's 30-unit box begins. A thirteenth binding would be centred at -248, on
// top of the hint.
constexpr float ROW_STEP = 32.0f;  // twelve rows end clear of the hint
constexpr float HINT_Y = -246.0f;
// The three columns touch without overlapping: actions cover x -440 to -130, keys -130 to 70 and
// gamepad 70 to 440. Together they fill the row plate's 880 units, so widening one means moving
// its neighbours.
constexpr float ACTION_X = -285.0f;
constexpr float ACTION_WIDTH = 310.0f;
constexpr float KEYS_X = -30.0f;
constexpr float KEYS_WIDTH = 200.0f;
constexpr float PAD_X = 255.0f;
constexpr float PAD_WIDTH = 370.0f;
/// What an empty cell shows: the action has no key or no button.
constexpr const char* NONE = "\u2014";

// Keeps a cell on one line: with wrapping off, a long translation is fitted by shrinking it from
// fontSize down to 12 at the least.
UiTextStyle Cell(int fontSize, Color color, FontStyle font, TextAnchor alignment)
{
    return {.fontSize = fontSize,
            .color = color,
            .font = font,
            .alignment = alignment,
            .wrap = false,
            .bestFit = true,
            .minSize = 12,
            .maxSize = fontSize};
}

/// A label that shows `key`'s text in the player's language; `english` until the table is read.
void LocalizedLabel(UiBuilder node, const char* english, const char* key, const UiTextStyle& style)
{
    node.Label(english, style).With<UILocalization>([key](UILocalization& label) { label.Key = key; });
}

// Places row `index` counted from the top and stripes the even ones. The row is centred on the
// card's x, so the cells can use the same column offsets as the headings.
void BuildRow(UiBuilder& card, const ControlBinding& binding, int index)
{
    const float y = FIRST_ROW_Y - ROW_STEP * float(index);
    card.Node(binding.actionKey, UiPlace::Centered({0.0f, y}, {CARD_SIZE.x - 40.0f, ROW_STEP - 2.0f}))
        .Plate(index % 2 == 0 ? STRIPE : Colors::clear)
        .RaycastTarget(false)
        .Children([&](UiBuilder& row) {
            LocalizedLabel(row.Node("Action", UiPlace::Centered({ACTION_X, 0.0f}, {ACTION_WIDTH, ROW_STEP})),
                           binding.action, binding.actionKey,
                           Cell(22, Colors::white, FontStyle::Regular, TextAnchor::MiddleLeft));
            // An empty string marks an action without a key. The first character is read without a
            // null check, so a binding must supply a string here.
            row.Node("Keys", UiPlace::Centered({KEYS_X, 0.0f}, {KEYS_WIDTH, ROW_STEP}))
                .Label(binding.keyboard[0] != '\0' ? binding.keyboard : NONE,
                       Cell(22, KEYS, FontStyle::Bold, TextAnchor::MiddleCenter));
            UiBuilder pad = row.Node("Gamepad", UiPlace::Centered({PAD_X, 0.0f}, {PAD_WIDTH, ROW_STEP}));
            const UiTextStyle padStyle = Cell(20, SOFT, FontStyle::Bold, TextAnchor::MiddleCenter);
            // A gamepadKey means the text is words to translate. Without one the text is shown as
            // written, or as the dash when it is empty.
            if (binding.gamepadKey != nullptr)
                LocalizedLabel(pad, binding.gamepad, binding.gamepadKey, padStyle);
            else
                pad.Label(binding.gamepad[0] != '\0' ? binding.gamepad : NONE, padStyle);
        });
}

void BuildCard(UiBuilder& panel, HelpOverlay& overlay)
{
    panel.Node("HelpCard", UiPlace::Centered(Vec::zero, CARD_SIZE)).Plate(UiPalette::CARD).Children([&](UiBuilder& card) {
        // Centred at 270 - 4 = 266 and 8 high, the strip lies flush with the card's top edge.
        card.Node("Edge", UiPlace::Centered({0.0f, CARD_SIZE.y * 0.5f - 4.0f}, {CARD_SIZE.x, 8.0f}))
            .Plate(UiPalette::CARD_EDGE)
            .RaycastTarget(false);
        LocalizedLabel(card.Node("Title", UiPlace::Centered({0.0f, TITLE_Y}, {600.0f, 56.0f})), "Controls",
                       "controls", Cell(38, Colors::white, FontStyle::Bold, TextAnchor::MiddleCenter));
        LocalizedLabel(card.Node("KeyboardHeading", UiPlace::Centered({KEYS_X, HEADER_Y}, {KEYS_WIDTH, 34.0f})),
                       "Keyboard", "helpKeyboard", Cell(22, UiPalette::GOLD, FontStyle::Bold, TextAnchor::MiddleCenter));
        LocalizedLabel(card.Node("GamepadHeading", UiPlace::Centered({PAD_X, HEADER_Y}, {PAD_WIDTH, 34.0f})),
                       "Gamepad", "helpGamepad", Cell(22, UiPalette::GOLD, FontStyle::Bold, TextAnchor::MiddleCenter));
        // Rows follow the order of the table; the counter supplies both the height and the stripe.
        int index = 0;
        for (const ControlBinding& binding : CONTROL_BINDINGS)
            BuildRow(card, binding, index++);
        LocalizedLabel(card.Node("Hint", UiPlace::Centered({0.0f, HINT_Y}, {CARD_SIZE.x - 80.0f, 30.0f})),
                       "F1, Esc or Back closes this help", "helpHint",
                       Cell(18, SOFT, FontStyle::Regular, TextAnchor::MiddleCenter));
        card.Node("helpClose", UiPlace::At(UiAnchor::TOP_RIGHT, {-16.0f, -22.0f}, {52.0f, 52.0f}))
            .Plate("button_round", UiPalette::GREY)
            .Button()
            .OnClick<&HelpOverlay::Close>(overlay)
            .Children([](UiBuilder& button) {
                button.Node("Icon", UiPlace::Stretch(12.0f)).IconOrColor("close", Colors::white);
            });
    });
}

}  // namespace

HelpOverlay* HelpOverlay::instance() { return SingleInstanceSlot<HelpOverlay>(); }

// Asks without building: a scene in which Ensure has not run simply answers false.
bool HelpOverlay::isShown()
{
    const HelpOverlay* overlay = instance();
    return overlay != nullptr && overlay->showing();
}

// The panel is null until Ensure has finished building, which counts as not showing.
bool HelpOverlay::showing() const { return panel != nullptr && panel->activeSelf(); }

HelpOverlay& HelpOverlay::Ensure()
{
    if (HelpOverlay* existing = instance())
        return *existing;
    GameObject& root = GameObject::Create("HelpOverlay");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = SORTING_ORDER;
    // The component has to exist before the panel is built: the close button binds to it and Keep
    // stores the panel in its field. Only the panel is made inactive, not this root, so LateUpdate
    // goes on running while the help is hidden.
    HelpOverlay& overlay = root.AddComponent<HelpOverlay>();
    UiBuilder(root)
        .Node("HelpPanel", UiPlace::Stretch())
        .Plate(BACKDROP)  // takes the taps meant for the game below
        .Children([&](UiBuilder& panel) { BuildCard(panel, overlay); })
        .Inactive()
        .Keep(overlay.panel);
    return overlay;
}

void HelpOverlay::Show()
{
    if (panel != nullptr)
        panel->SetActive(true);
}

void HelpOverlay::Close()
{
    if (panel != nullptr)
        panel->SetActive(false);
}

void HelpOverlay::Toggle()
{
    if (showing())
        Close();
    else
        Show();
}

void HelpOverlay::Awake() { ClaimSingleInstance(SingleInstanceSlot<HelpOverlay>(), *this, false); }

void HelpOverlay::Start()
{
    // The callback holds `this`, so the section must be removed before the component goes away;
    // OnDestroy does that.
    StateReport::AddSection(this, "help", [this](nlohmann::json& out) {
        out["shown"] = showing();
    });
}

// Were the help closed in Update, a scene updated later in the same frame would find isShown()
// false and could act on the same key press.
void HelpOverlay::LateUpdate()
{
    // After every Update, so the scenes' own back handling has already seen the help showing.
    if (Input::backPressed() && showing())
        Close();
}

void HelpOverlay::OnDestroy()
{
    StateReport::RemoveSections(this);
    ReleaseSingleInstance(SingleInstanceSlot<HelpOverlay>(), *this);
}

}  // namespace kb
