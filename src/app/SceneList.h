#pragma once

namespace kb {

class Engine;

/// Fills the build list: the game's scenes in build order, then the test and demo scenes.
void RegisterScenes(Engine& engine);

}  // namespace kb
