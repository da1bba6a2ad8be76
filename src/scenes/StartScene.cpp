/*
 * Puts up the splash screen and leads from it into the next scene. BuildStartScene makes the
 * camera, the canvas and the bar, then hands the bar to a StartSceneFlow, whose coroutine starts
 * the load and copies its progress into the bar frame by frame. The load and the minimum logo time
 * run side by side, and the slower of the two decides when the scene changes.
 */
#include "scenes/StartScene.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scenes/LongLivedServices.h"

namespace kb {

void StartSceneFlow::Start() { StartSequence(Run()); }

Sequence StartSceneFlow::Run()
{
    // The next scene loads while the name shows, held back from replacing this one until the
    // logo time is up, so the bar fills with the load's progress during the splash.
    m_load = SceneManager::LoadSceneAsync(NEXT_SCENE);
    // No operation means nothing to wait for: the coroutine ends and the splash stays up.
    if (!m_load)
        co_return;
    m_load->allowSceneActivation = false;
    float shown = 0.0f;
    // A progress of 0.45 fills half the bar (0.45 / 0.9); the cap keeps it at 1 once progress
    // passes 0.9.
    while (!m_load->isDone())
    {
        // Progress stops at 0.9 until the scene may replace this one: that is a full bar.
        if (loadingBar != nullptr)
            loadingBar->fillAmount = std::min(m_load->progress() / 0.9f, 1.0f);
        // A load ready after 0.5 s waits until 1.2 s have been counted; one that needs 3 s is
        // already released by then.
        if (shown >= logoSeconds)
            m_load->allowSceneActivation = true;
        co_await WaitEndOfFrame();
        co_await NextFrame();
        shown += Time::deltaTime();
    }
}

void BuildStartScene(Scene& scene)
{
    CreateLongLivedServices();

    GameObject& cameraObject = scene.CreateObject("MainCamera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clearMode = Camera::ClearMode::SolidColor;
    camera.backgroundColor = Color::FromBytes(16, 20, 28);

    GameObject& canvasObject = scene.CreateObject("StartCanvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    UiBuilder canvas(canvasObject);
    constexpr Color GOLD = Color::FromBytes(255, 205, 50);
    canvas.Node("Logo", UiPlace::Centered({0.0f, 60.0f}, {900.0f, 140.0f}))
        .Label("KERBSIDE", {.fontSize = 110, .color = GOLD});
    canvas.Node("Tagline", UiPlace::Centered({0.0f, -30.0f}, {900.0f, 50.0f}))
        .Label("park it like you mean it",
               {.fontSize = 30, .color = Color::FromBytes(200, 206, 214), .font = FontStyle::Regular});

    Image* bar = nullptr;
    const UiPlace loadingPlace = UiPlace::Centered({0.0f, -160.0f}, {520.0f, 18.0f});
    // Track and bar share one place, and the track is made first so that the gold fill lies over
    // it.
    canvas.Node("LoadingTrack", loadingPlace).Plate(Color(1.0f, 1.0f, 1.0f, 0.15f));
    canvas.Node("LoadingBar", loadingPlace)
        .Plate(GOLD)
        .Filled(Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.0f)
        .Keep(bar);

    scene.CreateObject("StartFlow").AddComponent<StartSceneFlow>().loadingBar = bar;
}

}  // namespace kb
