#include "scenes/StartScene.h"

#include "menus/SplashScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scenes/LongLivedServices.h"

namespace kb {
namespace {

constexpr Color GOLD = Color::FromBytes(255, 205, 50);
constexpr Color STUDIO_BLUE = Color::FromBytes(90, 170, 255);
/// units: where the shine waits left of the studio logo and where its sweep turns back.
constexpr float SHINE_START_X = -430.0f;
constexpr float SHINE_END_X = 430.0f;

}  // namespace

void BuildStartScene(Scene& scene)
{
    CreateLongLivedServices();

    GameObject& cameraObject = scene.CreateObject("MainCamera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clearMode = Camera::ClearMode::SolidColor;
    camera.backgroundColor = Color::FromBytes(10, 12, 18);

    GameObject& canvasObject = scene.CreateObject("StartCanvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    UiBuilder canvas(canvasObject);
    SplashScreen& splash = canvasObject.AddComponent<SplashScreen>();
    splash.shineEndX = SHINE_END_X;

    canvas.Node("StudioLogo", UiPlace::Centered({0.0f, 20.0f}, {820.0f, 220.0f}))
        .With<CanvasGroup>()
        .With<RectClip>()
        .Keep(splash.logo)
        .Children([&](UiBuilder& logo) {
            logo.Node("Mark", UiPlace::At(UiAnchor::MIDDLE_LEFT, {40.0f, 0.0f}, {150.0f, 150.0f}))
                .Plate("button_round", STUDIO_BLUE)
                .Children([](UiBuilder& mark) {
                    mark.Node("Letter", UiPlace::Stretch()).Label("K", {.fontSize = 100, .wrap = false});
                });
            logo.Node("Name", UiPlace::At(UiAnchor::MIDDLE_LEFT, {215.0f, 22.0f}, {580.0f, 90.0f}))
                .Label("KERB WORKS", {.fontSize = 80, .alignment = TextAnchor::MiddleLeft, .wrap = false});
            logo.Node("Studio", UiPlace::At(UiAnchor::MIDDLE_LEFT, {220.0f, -50.0f}, {580.0f, 44.0f}))
                .Label("G A M E   S T U D I O",
                       {.fontSize = 28, .color = STUDIO_BLUE, .font = FontStyle::Regular, .alignment = TextAnchor::MiddleLeft,
                        .wrap = false});
            logo.Node("Shine", UiPlace::Centered({SHINE_START_X, 0.0f}, {44.0f, 420.0f}))
                .Plate(Color(1.0f, 1.0f, 1.0f, 0.2f))
                .RaycastTarget(false)
                .Rotation(-20.0f)
                .Keep(splash.shine);
        });

    canvas.Node("GameLogo", UiPlace::Stretch())
        .Children([](UiBuilder& logo) {
            logo.Node("Name", UiPlace::Centered({0.0f, 60.0f}, {900.0f, 140.0f}))
                .Label("KERBSIDE", {.fontSize = 110, .color = GOLD, .wrap = false});
            logo.Node("Tagline", UiPlace::Centered({0.0f, -30.0f}, {900.0f, 50.0f}))
                .Label("park it like you mean it",
                       {.fontSize = 30, .color = Color::FromBytes(200, 206, 214), .font = FontStyle::Regular});
        })
        .Inactive()
        .Keep(splash.secondLogo);

    const UiPlace loadingPlace = UiPlace::Centered({0.0f, -160.0f}, {520.0f, 18.0f});
    canvas.Node("Loading", UiPlace::Stretch())
        .Children([&](UiBuilder& loading) {
            loading.Node("LoadingTrack", loadingPlace).Plate(Color(1.0f, 1.0f, 1.0f, 0.15f));
            loading.Node("LoadingBar", loadingPlace)
                .Plate(GOLD)
                .Filled(Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.0f)
                .Keep(splash.loadingBar);
        })
        .Inactive()
        .Keep(splash.loading);
}

}  // namespace kb
