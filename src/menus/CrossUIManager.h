#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "services/CrossConfigPanel.h"

namespace kb {

class Button;
class Image;
class RectTransform;

/// The menu's promotion of another of the maker's games: the letter button, and the panel with
/// the game's picture, its download button and a close button that appears 2 s after the panel
/// opens. A promotion runs until its letter was opened once (stored 1 under the game's id).
/// Single in the menu scene; while it lives it is the configuration service's panel.
class CrossUIManager : public Component, public CrossConfigPanel
{
public:
    static CrossUIManager* instance();

    static constexpr int PICTURE_COUNT = 4;
    static constexpr float CLOSE_DELAY_SECONDS = 2.0f;  ///< scaled game clock
    static constexpr float PANEL_SHOWN_Y = 0.0f;
    static constexpr float PANEL_HIDDEN_Y = -600.0f;

    /// The store's app-page link; the (encoded) game id is appended.
    std::string singleMarketUrl = "https://kerbside.example/store/apps/";
    /// The promoted game; remote configuration may name another.
    std::string gameId = "com.kerbside.harbour";
    int imgIndex = 0;           ///< picture shown, 0..3
    bool overrideLast = false;  ///< use picture 3
    /// The promotion pictures: icons of the shared atlas.
    std::array<const char*, PICTURE_COUNT> sprites = {"promo_0", "promo_1", "promo_2", "promo_3"};
    Button* letterButton = nullptr;
    Button* closeButton = nullptr;
    Button* downloadButton = nullptr;
    RectTransform* panel = nullptr;
    Image* image = nullptr;

    void SetGameId(const std::string& id) override { gameId = id; }
    void EnableCrossPromo() override;
    void OverrideLastImage() override;
    void BringOutMainPanel();

    /// The store link of the promoted game, its id percent-encoded.
    std::string DownloadLink() const;
    /// `text` with every character but letters, digits and "-._~" percent-encoded.
    static std::string UrlEncode(std::string_view text);

    /// The "crossPromo" section of the state snapshot.
    nlohmann::json StateJson() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void LetterTapped();
    void DownloadTapped();
    void CloseTapped();
    Sequence ShowCloseLater();
    void ShowPicture();

    SequenceHandle m_closeDelay;
};

}  // namespace kb
