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
            int level = SaveManager::instance != nullptr ? SaveManager::instance->selectedLevel : 1;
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
    auto place = [&](const char* name, Vector2 position, Vector2 size) -> GameObject& {
        GameObject& o = GameObject::Create(name, &canvasObject.transform());
        o.AddComponent<RectTransform>().Place(Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), position, size);
        return o;
    };
    Text& title = place("Logo", Vector2(0.0f, 60.0f), Vector2(900.0f, 140.0f)).AddComponent<Text>();
    title.text = "KERBSIDE";
    title.font = FontStyle::Bold;
    title.fontSize = 110;
    title.alignment = TextAnchor::MiddleCenter;
    title.color = Color::FromBytes(255, 205, 50);
    Text& line = place("Tagline", Vector2(0.0f, -30.0f), Vector2(900.0f, 50.0f)).AddComponent<Text>();
    line.text = "park it like you mean it";
    line.fontSize = 30;
    line.alignment = TextAnchor::MiddleCenter;
    line.color = Color::FromBytes(200, 206, 214);

    Image& track = place("LoadingTrack", Vector2(0.0f, -160.0f), Vector2(520.0f, 18.0f)).AddComponent<Image>();
    track.color = Color(1.0f, 1.0f, 1.0f, 0.15f);
    Image& bar = place("LoadingBar", Vector2(0.0f, -160.0f), Vector2(520.0f, 18.0f)).AddComponent<Image>();
    bar.color = Color::FromBytes(255, 205, 50);
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.fillOrigin = Image::FillOrigin::Left;
    bar.fillAmount = 0.0f;

    Text& problem = place("LevelProblem", Vector2(0.0f, -230.0f), Vector2(1100.0f, 60.0f)).AddComponent<Text>();
    problem.fontSize = 28;
    problem.alignment = TextAnchor::MiddleCenter;
    problem.color = Color::FromBytes(255, 120, 100);
    problem.gameObject().SetActive(false);

    StartSceneFlow& flow = scene.CreateObject("StartFlow").AddComponent<StartSceneFlow>();
    flow.loadingBar = &bar;
    flow.problemText = &problem;
}

}  // namespace kb
