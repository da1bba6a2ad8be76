/*
 * Shows a plain notice in place of a map: a camera that clears to a flat colour, and a canvas with
 * the scene's name, a line of text and a Menu button. The button calls PendingMapExit, which
 * restores the global audio and time state before it loads scene 0.
 */
#include "scenes/PendingMapScene.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

/// The notice's one button: back to the menu the way a level leaves.
class PendingMapExit : public Component
{
public:
    void Menu()
    {
        // Pause and time scale are global, so they are put back before the load; otherwise a
        // paused or slowed state could carry over into the menu.
        AudioListener::SetPause(false);
        Time::SetTimeScale(1.0f);
        SceneManager::LoadScene(0);
    }
};

}  // namespace

void BuildPendingMapScene(Scene& scene)
{
    Log::Info("scene", "'" + scene.name() + "' has no map content yet; showing its notice");
    GameObject& cameraObject = scene.CreateObject("MainCamera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clearMode = Camera::ClearMode::SolidColor;
    camera.backgroundColor = Color::FromBytes(16, 20, 28);

    GameObject& canvasObject = scene.CreateObject("PendingCanvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    // The button is bound to this component by reference, so it sits on the canvas object and
    // lives as long as the button below it.
    PendingMapExit& exit = canvasObject.AddComponent<PendingMapExit>();
    UiBuilder canvas(canvasObject);
    canvas.Node("MapName", UiPlace::Centered({0.0f, 90.0f}, {1000.0f, 90.0f}))
        .Label(scene.name(), {.fontSize = 72, .color = Color::FromBytes(255, 205, 50), .wrap = false});
    canvas.Node("Notice", UiPlace::Centered({0.0f, 10.0f}, {1000.0f, 50.0f}))
        .Label("This map opens soon.", {.fontSize = 32, .font = FontStyle::Regular});
    canvas.Node("Menu", UiPlace::Centered({0.0f, -90.0f}, {260.0f, 80.0f}))
        .Plate("button_pill", Color(0.3f, 0.33f, 0.38f, 1.0f))
        .Button()
        .ListenClick<&PendingMapExit::Menu>(exit)
        .Children([](UiBuilder& button) {
            // "Menu" is the text set at build time; the UILocalization component holds the key for
            // its translation.
            button.Node("Label", UiPlace::Stretch(8.0f))
                .Label("Menu", {.fontSize = 30})
                .With<UILocalization>([](UILocalization& label) { label.Key = "menu"; });
        });
}

}  // namespace kb
