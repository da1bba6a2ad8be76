/*
 * Waits for the success panel to become active, then scores the finished level a single time.
 * Start settles whether scoring is on and loads the par times, LateUpdate polls the panel, and
 * Score gathers the result, submits it to the shared records and fills in the panel. The results
 * stay in members, which the state report reads whenever it is asked.
 */
#include "parking/LevelRecordKeeper.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "data/SettingsKeys.h"
#include "menus/UiPalette.h"
#include "parking/GameEndAnim.h"
#include "parking/GameManagers.h"
#include "parking/LevelRecords.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateReport.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/LocalizationService.h"

namespace kb {
namespace {

constexpr Color STAR_DIM{0.35f, 0.36f, 0.40f, 0.9f};

// The fallback is used only when there is no localization service, not when a key has no text.
std::string Word(const char* key, const char* fallback)
{
    LocalizationService* texts = LocalizationService::Instance();
    return texts != nullptr ? texts->GetTextByKey(key) : std::string(fallback);
}

std::string Seconds(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(seconds));
    return text;
}

}  // namespace

bool LevelRecordKeeper::IsSwitchedOn()
{
    return StoredSettings::GetInt(SettingsKeys::STARS_AND_RECORDS, SettingsKeys::STARS_AND_RECORDS_DEFAULT) != 0;
}

// The setting is read once here, so a later change does not affect this instance. With m_isOn
// true, `manager` is known to be set, and the other methods rely on that.
void LevelRecordKeeper::Start()
{
    m_isOn = IsSwitchedOn() && manager != nullptr;
    if (timeText != nullptr)
        timeText->gameObject().SetActive(false);
    if (m_isOn)
        m_par = ParTimes::Load(manager->map());
}

void LevelRecordKeeper::OnEnable()
{
    // The callback holds `this`, so OnDestroy has to remove the section before the component is
    // gone.
    StateReport::AddSection(this, "records", [this](nlohmann::json& out) {
        out["on"] = m_isOn;
        out["scored"] = m_hasScored;
        out["stars"] = m_earnedStars;
        out["seconds"] = m_seconds;
        out["parSeconds"] = m_parSeconds;
        out["bestSeconds"] = m_bestSeconds;
        out["newBest"] = m_isNewBest;
        out["text"] = timeText != nullptr ? timeText->text : "";
    });
}

void LevelRecordKeeper::OnDestroy() { StateReport::RemoveSections(this); }

void LevelRecordKeeper::LateUpdate()
{
    if (!m_isOn || m_hasScored || manager->successMenu == nullptr || !manager->successMenu->activeInHierarchy())
        return;
    // Set before the tutorial check, so a tutorial also reports "scored", with its stars left at
    // 0.
    m_hasScored = true;
    if (!manager->isTutorial)
        Score();
}

void LevelRecordKeeper::Score()
{
    const int level = manager->selectedLevel;
    m_seconds = manager->levelTimeForRewarded;
    m_parSeconds = m_par.ParFor(level, manager->LevelFinishCount());
    // The flag is taken as it stands: true allows three stars, false caps the run at two.
    const bool isClean = manager->onlyOnceWatchContinue;
    m_earnedStars = LevelRecords::StarsFor(m_seconds, m_parSeconds, isClean);
    LevelRecords& records = LevelRecords::Shared();
    // Must be read before Submit, which overwrites it. After a 35 s run beats 40 s, the kept best
    // is already 35 and the comparison below would find nothing new.
    const float previousBest = records.Get(manager->map().sceneName, level).bestSeconds;
    const LevelRecords::Record kept = records.Submit(manager->map().sceneName, level, m_seconds, m_earnedStars);
    m_bestSeconds = kept.bestSeconds;
    m_isNewBest = previousBest <= 0.0f || m_seconds < previousBest;

    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i] != nullptr)
            stars[i]->color = int(i) < m_earnedStars ? UiPalette::GOLD : STAR_DIM;
    // Only the earned stars pop in with a punch; the dim ones arrive quietly.
    if (GameEndAnim* entrance = manager->successMenu->GetComponent<GameEndAnim>())
        entrance->soundedStars = m_earnedStars;
    if (timeText != nullptr)
    {
        // The best time already includes this run, so a new best shows the same figure twice.
        timeText->text = Seconds(m_seconds) + "   " + Word("bestTime", "Best") + " " + Seconds(m_bestSeconds) + "   " +
                         Word("parTime", "Par") + " " + Seconds(m_parSeconds);
        timeText->gameObject().SetActive(true);
    }
}

}  // namespace kb
