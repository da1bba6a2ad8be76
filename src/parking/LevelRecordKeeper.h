#pragma once

#include <array>

#include "parking/ParTimes.h"
#include "platform/core/Component.h"

namespace kb {

class Image;
class ParkingLevelManager;
class Text;

/// Stars and the best time of a parking level: when the success panel opens, the park's time
/// (seconds of live play) is scored against the level's par (3 stars for a clean run within
/// par, 2 within twice par, 1 otherwise; a run that used a continue is not clean), kept in the
/// records file (LevelRecords) and shown on the panel: the earned stars gold, the others dim,
/// and "time / best / par" under them, popping in with the panel's stars. Not in the driving
/// tutorial. Switched off in the settings, nothing is kept or shown and the panel's stars stay
/// as they were.
class LevelRecordKeeper : public Component
{
public:
    ParkingLevelManager* manager = nullptr;
    std::array<Image*, 3> stars{};  ///< the success panel's stars, left to right
    Text* timeText = nullptr;        ///< "recordTimeText" under the stars

    /// Whether stars and records are switched on in the stored settings (on by default).
    static bool IsSwitchedOn();

    int earnedStars() const { return m_earnedStars; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Score();

    ParTimes m_par;
    bool m_isOn = false;
    bool m_hasScored = false;
    int m_earnedStars = 0;
    float m_seconds = 0.0f;
    float m_parSeconds = 0.0f;
    float m_bestSeconds = 0.0f;
    bool m_isNewBest = false;
};

}  // namespace kb
