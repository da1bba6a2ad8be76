/*
 * Connects the menu's coin label and panels to the rest of the program: coin changes come in
 * through the money-text hook, and the menu's visible state goes out as JSON. Awake claims the
 * single slot, then installs the hook and registers the snapshot section; OnDestroy undoes all
 * three. The widget pointers are null-checked before use, so a menu with some of them unset still
 * runs. StateJson only reads, building its result afresh from the widgets and GameMode on each
 * call.
 */
#include "menus/UIManager.h"

#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "menus/GameMode.h"
#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {

// Being active in the hierarchy is what counts, so a panel under an inactive parent is reported as
// hidden, as is a null one.
bool IsShown(const GameObject* object) { return object != nullptr && object->activeInHierarchy(); }
bool IsShown(const Component* component) { return component != nullptr && IsShown(&component->gameObject()); }

}  // namespace

UIManager* UIManager::instance() { return SingleInstanceSlot<UIManager>(); }

void UIManager::Awake()
{
    // A copy that fails the claim leaves here, so it neither takes over the live menu's hook nor
    // registers a second "menu" section.
    if (!ClaimSingleInstance(SingleInstanceSlot<UIManager>(), *this, false))
        return;
    SaveManager::SetMoneyTextHook(this);
    StateReport::AddSection(this, "menu", [this](nlohmann::json& out) { out = StateJson(); });
}

void UIManager::Start()
{
    // The hook brings only later changes, so the balance at menu start is written here.
    if (SaveManager* save = SaveManager::instance(); save != nullptr && moneyText != nullptr)
        moneyText->text = FormatCoins(save->PlayerMoney());
}

void UIManager::OnDestroy()
{
    // The hook must not outlive the menu: the next coin change (in a level) would reach a
    // destroyed text.
    if (SaveManager::moneyTextHook() == this)
        SaveManager::SetMoneyTextHook(nullptr);
    // The section's callback captures this, so it has to go before the object does.
    StateReport::RemoveSections(this);
    ReleaseSingleInstance(SingleInstanceSlot<UIManager>(), *this);
}

void UIManager::SetMoneyText(std::string_view text)
{
    if (moneyText != nullptr)
        moneyText->text = std::string(text);
}

void UIManager::MoneyTextAnimUp()
{
    if (moneyText != nullptr)
        Utils::MoneyTextAnimUp(*moneyText);
}

void UIManager::MoneyTextAnimDown()
{
    if (moneyText != nullptr)
        Utils::MoneyTextAnimDown(*moneyText);
}

nlohmann::json UIManager::StateJson() const
{
    // Parallel to mainButtons and in the order of the Panel values. The loop below is bounded by
    // mainButtons, so a slot added there needs an entry here too, or the read runs past the end.
    static constexpr const char* PANEL_NAMES[] = {"modeChoice", "garage", "settings", "dailyBonus",
                                                  "gifts",      "",       "leftColumn", "rightColumn"};
    nlohmann::json panels = nlohmann::json::array();
    for (std::size_t i = 0; i < mainButtons.size(); ++i)
        if (PANEL_NAMES[i][0] != '\0' && IsShown(mainButtons[i]))
            panels.push_back(PANEL_NAMES[i]);
    if (IsShown(menuUp))
        panels.push_back("menuUp");
    if (IsShown(menuDown))
        panels.push_back("menuDown");
    if (IsShown(rateUsPanel))
        panels.push_back("rateUs");
    if (IsShown(playMenu))
        panels.push_back("playMenu");
    for (const ParkingMap& map : ParkingMaps::ALL)
        if (IsShown(levelSelect[map.index()]))
            panels.push_back(std::string("levelSelect") + map.sceneName);
    if (IsShown(touchToStart))
        panels.push_back("touchToStart");
    if (IsShown(loading))
        panels.push_back("loading");

    nlohmann::json out;
    out["panels"] = std::move(panels);
    out["gameModes"] = int(GameMode::gameModes());
    out["gameModesScene"] = ParkingMaps::Of(GameMode::gameModes()).sceneName;
    out["attractFlight"] = isAttractFlight;
    out["moneyText"] = moneyText != nullptr ? moneyText->text : "";
    nlohmann::json mapButtons;
    mapButtons["NightCity"] = nightCityModeButton != nullptr && nightCityModeButton->interactable();
    mapButtons["BackStreet"] = backStreetModeButton != nullptr && backStreetModeButton->interactable();
    out["mapButtonsOpen"] = std::move(mapButtons);
    // Each list's selection and scroll position, and how far a finger moves for one level
    // (input scripts drag by it).
    nlohmann::json lists;
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        const GameObject* panel = levelSelect[map.index()];
        const RecyclingScrollViewBase* view =
            panel != nullptr ? panel->GetComponentInChildren<RecyclingScrollViewBase>(true) : nullptr;
        // A map without a panel or list gets no entry; if no map has one, "levelLists" is JSON
        // null, not an empty object.
        if (view == nullptr)
            continue;
        const Canvas* canvas = panel->GetComponentInParent<Canvas>();
        const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
        // itemPixels is one cell's share of the view, converted to screen pixels: a view 600 units
        // long with a cellInterval of 0.2 and a canvas scale of 1.5 gives 180.
        lists[map.sceneName] = {{"selectedIndex", view->context.selectedIndex},
                                {"position", view->position()},
                                {"itemCount", view->itemCount()},
                                {"itemPixels", view->viewLength() * view->cellInterval * scale}};
    }
    out["levelLists"] = std::move(lists);
    out["playPanel"] = {{"stageText", stageText != nullptr ? stageText->text : ""},
                        {"earnGoldText", earnGoldText != nullptr ? earnGoldText->text : ""}};
    // Without a GameMode the keys "selectedLevelIndex" and "loading" are absent, so readers must
    // test for them.
    if (const GameMode* mode = GameMode::instance())
    {
        out["selectedLevelIndex"] = mode->selectedLevelIndex;
        out["loading"] = {{"isLoading", mode->isLoading()},
                          {"progress", mode->loadProgress()},
                          {"scene", mode->loadingScene()},
                          {"bar", loadingImg != nullptr ? loadingImg->fillAmount : 0.0f}};
    }
    return out;
}

}  // namespace kb
