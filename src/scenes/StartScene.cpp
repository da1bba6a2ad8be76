#include "scenes/StartScene.h"

#include <string>

#include "data/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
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
    co_await Wait(logoSeconds);
    if (Engine::Current().LastBuildGaveUp(NEXT_SCENE))
    {
        if (problemText != nullptr)
        {
            int level = SaveManager::instance() != nullptr ? SaveManager::instance()->selectedLevel : 1;
            problemText->text = std::string(NEXT_SCENE) + " level " + std::to_string(level) +
                                " could not be loaded; the log says why.";
            problemText->gameObject().SetActive(true);
        }
        co_return;
    }
    m_load = SceneManager::LoadSceneAsync(NEXT_SCENE);
    if (!m_load)
        co_return;
    while (!m_load->isDone())
    {
        if (loadingBar != nullptr)
            loadingBar->fillAmount = m_load->progress();
        co_await WaitEndOfFrame();
        co_await NextFrame();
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
    canvas.Node("LoadingTrack", loadingPlace).Plate(Color(1.0f, 1.0f, 1.0f, 0.15f));
    canvas.Node("LoadingBar", loadingPlace)
        .Plate(GOLD)
        .Filled(Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.0f)
        .Keep(bar);

    Text* problem = nullptr;
    canvas.Node("LevelProblem", UiPlace::Centered({0.0f, -230.0f}, {1100.0f, 60.0f}))
        .Label("", {.fontSize = 28, .color = Color::FromBytes(255, 120, 100), .font = FontStyle::Regular})
        .Keep(problem)
        .Inactive();

    StartSceneFlow& flow = scene.CreateObject("StartFlow").AddComponent<StartSceneFlow>();
    flow.loadingBar = bar;
    flow.problemText = problem;
}

}  // namespace kb
