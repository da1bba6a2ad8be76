#pragma once

namespace kb {

class Scene;

/// The scene of a map whose content is still being made ("NightCity", "BackStreet", "Free"):
/// a notice and a Menu button back through the start scene, so the menu's loads reach a real
/// scene and the player is never stuck.
void BuildPendingMapScene(Scene& scene);

}  // namespace kb
