#pragma once

namespace kb {

class Scene;

/// "Start" (build position 0): the long-lived services and the logo sequence — the studio
/// logo with its shine, then the game's logo while the menu loads behind the loading bar.
void BuildStartScene(Scene& scene);

}  // namespace kb
