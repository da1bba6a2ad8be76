/*
 * Fetches remote settings at startup and applies them to the cross-promotion panel. Awake claims
 * the shared slot, subscribes ApplyRemoteSettings and then starts the fetch. The handler checks
 * the game id and links, keeps them in fields and turns the promotion on if allowed. The panel is
 * found through a session slot and may be absent, in which case nothing is applied.
 * EnableCrossPromoAgain repeats the panel calls from the kept fields.
 */
#include "services/CrossConfigManager.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "data/CarCatalogue.h"
#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/RemoteConfigSystem.h"
#include "platform/storage/StoredSettings.h"
#include "services/CrossConfigPanel.h"

namespace kb {
namespace {

bool IsStoreIdCharacter(char c)
{
    // The cast matters: isalnum is undefined for negative char values, which non-ASCII bytes can
    // be.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_';
}

bool IsCarVideoKey(std::string_view id)
{
    for (const CarVideoInfo& car : CarCatalogue::Shared().carVideoData.carInfos)
        if (car.carName == id)
            return true;
    return false;
}

bool SameHost(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

CrossConfigManager* CrossConfigManager::instance() { return SingleInstanceSlot<CrossConfigManager>(); }

CrossConfigPanel*& CrossConfigManager::panel()
{
    struct Slot
    {
        CrossConfigPanel* panel = nullptr;
    };
    // Returned by reference, so callers can set the panel as well as read it.
    return Session::Get<Slot>().panel;
}

void CrossConfigManager::Awake()
{
    // A copy met again destroys itself before it subscribes, so the live service keeps its handler.
    if (!ClaimSingleInstance(SingleInstanceSlot<CrossConfigManager>(), *this, true))
        return;
    RemoteConfigService* service = RemoteConfigSystem::Service();
    if (service == nullptr)
        return;
    // Subscribed before the fetch starts, so a response that arrives at once is not missed.
    m_fetchHandler = service->FetchCompleted.Connect<&CrossConfigManager::ApplyRemoteSettings>(this);
    service->SetEnvironmentID(ENVIRONMENT_ID);
    // No attributes are sent with a fetch.
    service->FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
}

void CrossConfigManager::OnDestroy()
{
    // Tested before the release, because the test reads the slot being released.
    if (instance() == this)
        m_fetchHandler = {};
    ReleaseSingleInstance(SingleInstanceSlot<CrossConfigManager>(), *this);
}

bool CrossConfigManager::IsValidGameId(std::string_view id)
{
    if (id.empty() || id.size() > MAX_GAME_ID_LENGTH)
        return false;
    for (char c : id)
        if (!IsStoreIdCharacter(c))
            return false;
    // The id doubles as a key in the stored settings, so one equal to a key already in use could
    // read another setting's value.
    return !SettingsKeys::IsFixedKey(id) && !IsCarVideoKey(id);
}

bool CrossConfigManager::IsAllowedLink(std::string_view url, std::string_view allowedHosts)
{
    constexpr std::string_view SCHEME = "https://";
    if (url.substr(0, SCHEME.size()) != SCHEME)
        return false;
    std::string_view rest = url.substr(SCHEME.size());
    const std::size_t hostEnd = rest.find_first_of("/?#:@\\");
    // A user part ("https://allowed.host@elsewhere/") would hide the real host.
    if (hostEnd != std::string_view::npos && rest[hostEnd] == '@')
        return false;
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty())
        return false;
    while (!allowedHosts.empty())
    {
        const std::size_t comma = allowedHosts.find(',');
        const std::string_view allowed = Trimmed(allowedHosts.substr(0, comma));
        if (!allowed.empty() && SameHost(host, allowed))
            return true;
        // After the last entry the list must become empty: npos + 1 wraps to 0, which would yield
        // the same list again and loop forever.
        allowedHosts = comma == std::string_view::npos ? std::string_view() : allowedHosts.substr(comma + 1);
    }
    return false;
}

// An empty result means the remote link is unset or refused; only a refusal is logged.
std::string CrossConfigManager::CheckedLink(const RemoteConfigResponse& response, const char* key)
{
    std::string link = response.appConfig.GetString(key);
    if (link.empty())
        return link;
    const std::string hosts = StoredSettings::GetString(SettingsKeys::LINK_HOSTS, SettingsKeys::LINK_HOSTS_DEFAULT);
    if (IsAllowedLink(link, hosts))
        return link;
    Log::Warning("cross-promo", std::string("remote \"") + key + "\" link " + link +
                                    " is not an https link to an allowed host; the built-in link stays");
    return {};
}

void CrossConfigManager::ApplyRemoteSettings(const RemoteConfigResponse& response)
{
    // Cached and default responses change no field, fetchCompleted included.
    if (response.requestOrigin != ConfigOrigin::Remote)
    {
        Log::Info("cross-promo", response.requestOrigin == ConfigOrigin::Cached
                                     ? "No settings loaded this session; using cached values from a previous session."
                                     : "No settings loaded this session; using default values.");
        return;
    }
    Log::Info("cross-promo", "New settings loaded this session; update values accordingly.");
    CrossConfigPanel* menuPanel = panel();
    if (menuPanel == nullptr)
        return;

    gameId = response.appConfig.GetString(KEY_GAME_ID);
    isOn = response.appConfig.GetBool(KEY_IS_ON);
    overrideLast = response.appConfig.GetBool(KEY_OVERRIDE_LAST);
    insta = CheckedLink(response, KEY_INSTAGRAM);
    youtube = CheckedLink(response, KEY_YOUTUBE);
    if (!gameId.empty() && !IsValidGameId(gameId))
    {
        Log::Warning("cross-promo", "remote \"id\" \"" + gameId.substr(0, MAX_GAME_ID_LENGTH) +
                                        "\" is not a store id the game can keep; no promotion");
        gameId.clear();
    }
    // An absent or refused id forces the promotion off, and the panel is not given an id.
    if (gameId.empty())
        isOn = false;
    else
        menuPanel->SetGameId(gameId);

    // A stored 1 under the game's id suppresses its promotion; an id with no stored value reads as
    // 0 and lets it show.
    if (isOn && StoredSettings::GetInt(gameId, 0) != 1)
    {
        menuPanel->EnableCrossPromo();
        if (overrideLast)
            menuPanel->OverrideLastImage();
    }
    // Set even when no promotion is shown: it marks that remote values were applied.
    fetchCompleted = true;
}

void CrossConfigManager::EnableCrossPromoAgain()
{
    CrossConfigPanel* menuPanel = panel();
    if (menuPanel == nullptr)
        return;
    // Neither isOn nor the stored value is consulted here, so that decision rests with the caller.
    menuPanel->SetGameId(gameId);
    menuPanel->EnableCrossPromo();
    if (overrideLast)
        menuPanel->OverrideLastImage();
}

}  // namespace kb
