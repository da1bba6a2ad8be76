#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace kb {

class CrossConfigPanel;
struct RemoteConfigResponse;

/// The long-lived service behind the cross-promotion: it starts the remote configuration fetch
/// when created and applies values that come from the server while the menu is loaded (the
/// promoted game, whether the promotion runs, its picture, two replacement gift links). Cached
/// or default values, or values arriving in a level, change nothing in this run. Remote data is
/// checked first: a promoted-game id must be a store id (letters, digits, dots, underscores, at
/// most MAX_GAME_ID_LENGTH) that is not a stored-settings key of the game; a link must be https
/// to an allowed host (stored "linkHosts"). A bad value is dropped with a warning.
class CrossConfigManager : public Component
{
public:
    /// The live service; null before it was created.
    static CrossConfigManager* instance();

    /// The configuration environment of the game's account.
    static constexpr const char* ENVIRONMENT_ID = "3b9e6c1f-52a4-4d87-9f0e-7ac2d5b81e64";
    static constexpr std::size_t MAX_GAME_ID_LENGTH = 100;

    /// Remote configuration keys.
    static constexpr const char* KEY_GAME_ID = "id";
    static constexpr const char* KEY_IS_ON = "isOn";
    static constexpr const char* KEY_OVERRIDE_LAST = "overrideLastImg";
    static constexpr const char* KEY_INSTAGRAM = "instagram";
    static constexpr const char* KEY_YOUTUBE = "youtube";

    std::string gameId;   ///< the promoted game's store id; empty = none
    std::string insta;    ///< replacement for the gift panel's second page; empty = none
    std::string youtube;  ///< replacement for the gift panel's video channel; empty = none
    bool isOn = false;
    bool fetchCompleted = false;  ///< remote values were applied in this run
    bool overrideLast = false;    ///< show picture 3 instead of a random one

    /// Gives the panel the promoted id and shows its letter (with picture 3 if asked).
    void EnableCrossPromoAgain();
    /// The fetch-completed handler.
    void ApplyRemoteSettings(const RemoteConfigResponse& response);

    /// The menu's promotion panel while the menu is loaded; null otherwise.
    static CrossConfigPanel*& panel();

    /// A store id that may also serve as a stored-settings key (see the class comment).
    static bool IsValidGameId(std::string_view id);
    /// An https link whose host is one of the comma-separated `allowedHosts`.
    static bool IsAllowedLink(std::string_view url, std::string_view allowedHosts);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// The remote link under `key` if it is allowed; empty otherwise.
    static std::string CheckedLink(const RemoteConfigResponse& response, const char* key);

    EventConnection m_fetchHandler;
};

}  // namespace kb
