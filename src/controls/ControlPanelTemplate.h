#pragma once

#include "platform/core/ObjectTemplate.h"

namespace kb {

class Button;
class GameObject;
class Image;
class UiBuilder;
struct UiPlace;

/// The driving control panel every driving scene places: a canvas holding the pedals, the
/// P/R/D selector with its hint arrow, the arrow buttons, the steering wheel, the tilt wheel
/// picture, the three signal buttons, the mirror button and picture, the camera, pause and
/// reset buttons, and the drag pad behind them; plus the rear-mirror camera (re-parented to
/// the car's mirror mount when the panel starts). Object names, used by input scripts, tests
/// and the tutorial: "gas", "brake", "gearSelector", "leftArrow", "rightArrow",
/// "steeringWheel", "rightSignal", "leftSignal", "allSignal", "mirror", "camera", "pause",
/// "reset", "dragPad"; also "steeringWheelRim" (a point on the wheel's rim at 12 o'clock for
/// scripted drags), "gearHint" (the hint arrow, hidden), "mirrorPicture",
/// "MirrorCamera", and the groups "arrows", "steering", "tilt", "signals".
struct ControlPanelTemplate
{
    /// Name of the panel's root object (it carries the Canvas, ControlButtons and DesktopControls).
    static constexpr const char* ROOT_NAME = "ControlPanel";
    /// Pixel size of the rear-mirror picture's render target.
    static constexpr int MIRROR_WIDTH = 512;
    static constexpr int MIRROR_HEIGHT = 160;

    /// The template (builds the tree under a fresh root).
    static ObjectTemplate Make();
    /// Fills `root` with the panel (call inside a build scope; Instantiate opens one).
    static void Build(GameObject& root);
    /// Named parts of a built panel; null when missing.
    static Button* FindButton(GameObject& panelRoot, const char* name);
    /// A round plate with an icon on top, as the panel's own buttons are: the plate is the
    /// button's background, the icon (kept in `iconImage` when given) the second image of its
    /// hierarchy.
    static Button* IconButton(UiBuilder parent, const char* name, const char* icon, const UiPlace& place,
                              Image** iconImage = nullptr);
};

}  // namespace kb
