#pragma once

namespace kb {

class Scene;

/// "UiTest": one screen with every widget of the UI layer (images with sprites and radial and
/// linear fills, texts in the six languages, buttons, sliders, the gear scroll bar, the
/// steering wheel on an event trigger, a recycling level list, a cut-out spotlight, a faded
/// canvas group and the idle motions), for screenshots and for trying the widgets by hand.
void BuildUiTestScene(Scene& scene);

}  // namespace kb
