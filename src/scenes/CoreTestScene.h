#pragma once

namespace kb {

class Scene;

/// "CoreTest": a few objects whose components log their hooks, for trying the command-line
/// flags before the game scenes exist.
void BuildCoreTestScene(Scene& scene);

}  // namespace kb
