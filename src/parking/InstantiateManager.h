#pragma once

#include "data/PlayerCars.h"
#include "parking/LevelBuild.h"
#include "parking/Levels.h"
#include "platform/core/Component.h"

namespace kb {

class Transform;

/// Builds a level of any map from the combined catalogue in a shared scene: the map comes from
/// the menu's current map (a code outside the map table means its last map). A map with the
/// tutorial (Industrial) is indexed by level number (entry 0, with its own prize, on a fresh
/// install); the others by level number - 1. The HUD (GameUI) takes the car and its mirror
/// mount from here.
class InstantiateManager : public Component
{
public:
    /// The scene's spawn manager in this engine run; null when none runs.
    static InstantiateManager* instance();

    LevelData levelData;     ///< set when the scene is authored
    PlayerCars playerCars;   ///< set when the scene is authored

    BuiltLevel level;        ///< what the build placed (its finishCount is not kept)
    int levelIndex = 0;
    int levelPrize = 0;

    int LevelFinishCount() const { return int(level.finishObjects.size()); }
    /// The transform of place `index`; null outside the places.
    Transform* NextFinishTransform(int index) const;
    void GoNextFinish(int index) { LevelBuild::GoNextFinish(level, index); }

    /// The catalogue entry the current map and level select, and its prize; false with a
    /// message when there is none.
    bool SelectEntry(const Levels*& entry, std::string& problem);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kb
