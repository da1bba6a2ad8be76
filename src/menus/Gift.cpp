/*
 * Pays a one-time coin reward for opening a social page and remembers the payment as one stored
 * integer per row. A row's button runs its handler, which picks the link and hands it to
 * RewardFlow; that opens the page, pays if the row is still unpaid and starts the delayed tick.
 * BuildRows fills the image slots that ShowTick later switches. The stored integer, not the
 * visible tick, decides whether a reward is due, and OnEnable redraws the ticks from it.
 */
#include "menus/Gift.h"

#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "menus/UiPalette.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateReport.h"
#include "platform/services/LinkServices.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiBuilder.h"
#include "services/CrossConfigManager.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

// Indexed by Entry, so the order must follow the enum: IsPaid reads through this table while the
// handlers pass their key to RewardFlow themselves, and a swapped pair would make the two
// disagree.
constexpr std::array<const char*, Gift::ENTRY_COUNT> KEYS = {SettingsKeys::FACEBOOK, SettingsKeys::INSTAGRAM,
                                                             SettingsKeys::YOUTUBE};

bool IsPaid(Gift::Entry entry)
{
    return StoredSettings::GetInt(KEYS[std::size_t(entry)], SettingsKeys::REWARD_PAID_DEFAULT) == 1;
}

/// A remote replacement link, when remote configuration delivered one in this run.
const std::string& ChosenLink(const std::string& own, const std::string CrossConfigManager::*remote)
{
    // The result refers to a string held by the manager or by the panel, not to a copy; the
    // handlers use it at once and do not keep it.
    const CrossConfigManager* config = CrossConfigManager::instance();
    if (config != nullptr && !(config->*remote).empty())
        return config->*remote;
    return own;
}

// The handler is a template argument, so each row is its own instantiation. `row` sets both the
// height on the panel and the slot in the gift's arrays, so it must be the row's Entry value.
template <auto Handler>
void Row(UiBuilder& area, int row, const char* name, const char* icon, Color color, Gift& gift)
{
    // Rows are 92 units apart and 80 high, which leaves a gap of 12: row 0 sits at y -100, row 1
    // at -192 and row 2 at -284.
    area.Node(name, UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -100.0f - float(row) * 92.0f}, {620.0f, 80.0f}))
        .Plate("button_pill", color)
        .Button()
        .ListenClick<Handler>(gift)
        .Children([&](UiBuilder& button) {
            button.Node("Icon", UiPlace::At(UiAnchor::MIDDLE_LEFT, {30.0f, 0.0f}, {56.0f, 56.0f})).IconOrColor(icon, Colors::white);
            button.Node("Label", UiPlace::At(UiAnchor::MIDDLE_LEFT, {104.0f, 0.0f}, {220.0f, 60.0f}))
                .Label("Follow", {.fontSize = 30, .alignment = TextAnchor::MiddleLeft, .bestFit = true, .maxSize = 30})
                .RaycastTarget(false)
                .With<UILocalization>(LabelKey("follow"));
            button.Node("Coin", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-250.0f, 0.0f}, {40.0f, 40.0f})).IconOrColor("coin", UiPalette::GOLD);
            // The amount is fixed text, so a change of SOCIAL_REWARD needs a change here too.
            button.Node("Reward", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-110.0f, 0.0f}, {130.0f, 50.0f}))
                .Label("+2,000", {.fontSize = 30, .color = UiPalette::GOLD, .alignment = TextAnchor::MiddleLeft, .wrap = false})
                .RaycastTarget(false);
            button.Node("likeButtonImg", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-24.0f, 0.0f}, {60.0f, 60.0f}))
                .IconOrColor("like", Colors::white)
                .Keep(gift.likeButtonImgs[std::size_t(row)]);
            // Takes the same place as the like image and starts inactive; ShowTick swaps the two.
            button.Node("tick", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-24.0f, 0.0f}, {60.0f, 60.0f}))
                .IconOrColor("tick", UiPalette::GREEN)
                .Inactive()
                .Keep(gift.ticks[std::size_t(row)]);
        });
}

}  // namespace

void Gift::BuildRows(UiBuilder& area, Gift& gift)
{
    Row<&Gift::Facebook>(area, FACEBOOK, "Facebook", "social_page", UiPalette::BLUE, gift);
    Row<&Gift::Instagram>(area, INSTAGRAM, "Instagram", "camera", UiPalette::PURPLE, gift);
    Row<&Gift::Youtube>(area, YOUTUBE, "Youtube", "social_video", UiPalette::RED, gift);
}

void Gift::Awake()
{
    // The callback captures this panel, so OnDestroy has to remove the section before the panel is
    // gone.
    StateReport::AddSection(this, "gifts", [this](nlohmann::json& out) { out = StateJson(); });
}

void Gift::OnEnable() { ShowPaidTicks(); }

void Gift::OnDestroy() { StateReport::RemoveSections(this); }

void Gift::Facebook() { RewardFlow(FACEBOOK, SettingsKeys::FACEBOOK, facebook); }
void Gift::Instagram() { RewardFlow(INSTAGRAM, SettingsKeys::INSTAGRAM, ChosenLink(instagram, &CrossConfigManager::insta)); }
void Gift::Youtube() { RewardFlow(YOUTUBE, SettingsKeys::YOUTUBE, ChosenLink(youtube, &CrossConfigManager::youtube)); }

void Gift::RewardFlow(Entry entry, const char* key, const std::string& link)
{
    const bool wasPaid = IsPaid(entry);
    LinkServices::Open(link);
    if (wasPaid)
        return;
    // The mark is set before the coins and the delay, so a second tap within the 1.5 s already
    // finds the row paid and only opens the page.
    StoredSettings::SetInt(key, 1);
    if (SaveManager* save = SaveManager::instance())
    {
        save->AddPlayerMoney(SOCIAL_REWARD);
        save->Save();
    }
    StartSequence(ShowTickLater(entry));
}

Sequence Gift::ShowTickLater(Entry entry)
{
    co_await Wait(TICK_DELAY_SECONDS);
    ShowTick(entry);
}

void Gift::ShowTick(Entry entry)
{
    if (GameObject* tick = ticks[std::size_t(entry)])
        tick->SetActive(true);
    if (GameObject* like = likeButtonImgs[std::size_t(entry)])
        like->SetActive(false);
}

void Gift::ShowPaidTicks()
{
    // Reopening the panel during the delay shows the tick here at once; the delayed ShowTick then
    // repeats the same switch without effect.
    for (int i = 0; i < ENTRY_COUNT; ++i)
        if (IsPaid(Entry(i)))
            ShowTick(Entry(i));
}

nlohmann::json Gift::StateJson() const
{
    nlohmann::json shownTicks = nlohmann::json::array();
    for (const GameObject* tick : ticks)
        shownTicks.push_back(tick != nullptr && tick->activeSelf());
    return {{"ticks", std::move(shownTicks)}};
}

}  // namespace kb
