#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace kb {

class GameObject;
class UiBuilder;

/// The gift panel: three social pages, each paying 2000 coins once per installation. A tap
/// opens the page every time; the first tap also marks the reward paid ("facebook",
/// "instagram", "youtube"), adds the coins and saves at once, so closing the game inside the
/// delay loses nothing; 1.5 s later the row's tick replaces its like image. The second and
/// third pages take a link from remote configuration when one was delivered.
class Gift : public Component
{
public:
    /// Indices of the three rows.
    enum Entry { FACEBOOK = 0, INSTAGRAM = 1, YOUTUBE = 2, ENTRY_COUNT = 3 };

    static constexpr int SOCIAL_REWARD = 2000;             ///< coins per page
    static constexpr float TICK_DELAY_SECONDS = 1.5f;      ///< scaled game clock

    std::string facebook = "https://kerbside.example/social/page";
    std::string instagram = "https://kerbside.example/social/photos";
    std::string youtube = "https://kerbside.example/social/videos";

    /// Per row: the tick shown once paid, and the like image it replaces.
    std::array<GameObject*, ENTRY_COUNT> ticks{};
    std::array<GameObject*, ENTRY_COUNT> likeButtonImgs{};

    void Facebook();
    void Instagram();
    void Youtube();

    /// The three rows under `area` (the panel's content rectangle, below its text), each a
    /// button named after its handler and wired to `gift`.
    static void BuildRows(UiBuilder& area, Gift& gift);

    /// The "gifts" section of the state snapshot.
    nlohmann::json StateJson() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void RewardFlow(Entry entry, const char* key, const std::string& link);
    Sequence ShowTickLater(Entry entry);
    void ShowTick(Entry entry);
    /// Ticks for the rewards already paid (also those whose delayed tick a closing cut short).
    void ShowPaidTicks();
};

}  // namespace kb
