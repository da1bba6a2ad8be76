#pragma once

namespace kb {

class Scene;

/// "Menu" (build position 1): the showroom with the chosen car on a lit turntable, the menu
/// camera with its attract flight and orbit, and the menu's bars, side columns and panels.
void BuildMenuScene(Scene& scene);

}  // namespace kb
