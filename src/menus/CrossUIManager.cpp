/*
 * Runs the promotion's letter button and the panel behind it. Start binds the buttons, picks a
 * picture and, if the configuration has already been fetched, takes over its game id. A tap on the
 * letter swaps it for the panel, marks the game id as opened in the stored settings and starts the
 * delay before the close button shows. Download and close both slide the panel out again. The
 * configuration service reaches this object through a shared pointer, set in Awake and cleared in
 * OnDestroy.
 */
#include "menus/CrossUIManager.h"

#include <cctype>

#include "menus/SoundManager.h"
#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"
#include "platform/services/Analytics.h"
#include "platform/services/LinkServices.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "services/CrossConfigManager.h"

namespace kb {
namespace {

void SetShown(Button* button, bool shown)
{
    if (button != nullptr)
        button->gameObject().SetActive(shown);
}

// Tests the whole hierarchy, so a button under a hidden parent counts as not shown, and so does a
// null one.
bool IsShown(const Component* component) { return component != nullptr && component->gameObject().activeInHierarchy(); }

}  // namespace

CrossUIManager* CrossUIManager::instance() { return SingleInstanceSlot<CrossUIManager>(); }

void CrossUIManager::Awake()
{
    if (!ClaimSingleInstance(SingleInstanceSlot<CrossUIManager>(), *this, false))
        return;
    CrossConfigManager::panel() = this;
    StateReport::AddSection(this, "crossPromo", [this](nlohmann::json& out) { out = StateJson(); });
}

void CrossUIManager::OnDestroy()
{
    // Cleared only when it still points here: destroying a duplicate that lost the claim in Awake
    // must not unhook the live panel.
    if (CrossConfigManager::panel() == this)
        CrossConfigManager::panel() = nullptr;
    StateReport::RemoveSections(this);
    ReleaseSingleInstance(SingleInstanceSlot<CrossUIManager>(), *this);
}

void CrossUIManager::Start()
{
    // The panel's own handlers, whatever the scene bound.
    if (letterButton != nullptr)
    {
        letterButton->onClick.Clear();
        Listen<&CrossUIManager::LetterTapped>(letterButton->onClick);
    }
    if (closeButton != nullptr)
    {
        closeButton->onClick.Clear();
        Listen<&CrossUIManager::CloseTapped>(closeButton->onClick);
    }
    if (downloadButton != nullptr)
    {
        downloadButton->onClick.Clear();
        Listen<&CrossUIManager::DownloadTapped>(downloadButton->onClick);
    }
    // The override may have been requested before Start ran, and the random draw must not replace
    // it.
    imgIndex = overrideLast ? PICTURE_COUNT - 1 : Random::Range(0, PICTURE_COUNT);
    ShowPicture();

    const CrossConfigManager* config = CrossConfigManager::instance();
    if (config != nullptr && config->isOn && config->fetchCompleted)
    {
        gameId = config->gameId;
        // The mark is stored under the game's own id, so a newly configured game starts unopened
        // even if an earlier one was opened.
        if (StoredSettings::GetInt(gameId, 0) != 1)
            CrossConfigManager::instance()->EnableCrossPromoAgain();
    }
}

void CrossUIManager::ShowPicture()
{
    // The index is a public field, so it is checked before it is used on the picture array.
    if (image != nullptr && imgIndex >= 0 && imgIndex < PICTURE_COUNT)
        image->sprite = SpriteAtlas::Shared().Get(sprites[std::size_t(imgIndex)]);
}

void CrossUIManager::EnableCrossPromo() { SetShown(letterButton, true); }

void CrossUIManager::OverrideLastImage()
{
    // The flag covers a call before Start, the index a call after it.
    overrideLast = true;
    imgIndex = PICTURE_COUNT - 1;
    ShowPicture();
}

void CrossUIManager::BringOutMainPanel()
{
    if (panel != nullptr)
        Utils::MoveYOut(*panel, PANEL_HIDDEN_Y);
}

void CrossUIManager::LetterTapped()
{
    SetShown(letterButton, false);
    if (panel != nullptr)
        Utils::MoveYIn(*panel, PANEL_SHOWN_Y);
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
    SetShown(closeButton, false);
    // A delay left from an earlier opening would show the close button too soon. Opened at 0 s,
    // left through download at 1 s and reopened at 1.5 s, the old delay would end at 2 s;
    // restarted, it ends at 3.5 s.
    if (m_closeDelay.valid())
        StopSequence(m_closeDelay);
    m_closeDelay = StartSequence(ShowCloseLater());
    StoredSettings::SetInt(gameId, 1);
    Analytics::DesignEvent("ClickLetter_" + std::to_string(imgIndex));
}

Sequence CrossUIManager::ShowCloseLater()
{
    co_await Wait(CLOSE_DELAY_SECONDS);
    // The handle is dropped once the wait is over, so the next letter tap does not try to stop a
    // finished sequence.
    m_closeDelay = {};
    SetShown(closeButton, true);
}

void CrossUIManager::DownloadTapped()
{
    LinkServices::Open(DownloadLink());
    BringOutMainPanel();
    Analytics::DesignEvent("ClickDownload_" + std::to_string(imgIndex));
}

void CrossUIManager::CloseTapped() { BringOutMainPanel(); }

std::string CrossUIManager::DownloadLink() const { return singleMarketUrl + UrlEncode(gameId); }

std::string CrossUIManager::UrlEncode(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // Plain char may be signed. A negative value would be invalid for isalnum and would give a
        // wrong table index below.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~')
            out += c;
        else
        {
            // The high four bits give the first digit and the low four the second: '/' is 0x2F and
            // becomes "%2F". A UTF-8 character of two bytes becomes two such groups.
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0F];
        }
    }
    return out;
}

nlohmann::json CrossUIManager::StateJson() const
{
    return {{"letterShown", IsShown(letterButton)},
            {"panelShown", IsShown(panel)},
            {"closeShown", IsShown(closeButton)},
            {"imgIndex", imgIndex},
            {"gameId", gameId}};
}

}  // namespace kb
