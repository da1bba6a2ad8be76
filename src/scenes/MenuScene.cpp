/*
 * Builds the menu as one scene: a showroom with the chosen car on a turntable, a camera that flies
 * round it, and a canvas of bars, panels and level lists. BuildMenuScene runs the builders in a
 * fixed order, because later ones find what earlier ones made by name or through pointers stored
 * in the shared UIManager. The UiBuilder chains create nodes, store pointers with Keep and bind
 * clicks to components such as MainMenu, GameMode and Garage. Nodes created later are drawn over
 * earlier ones, so the build order is also the layer order.
 */
#include "scenes/MenuScene.h"

#include <cmath>
#include <string>

#include "cameras/CameraFly.h"
#include "cameras/CameraRotate.h"
#include "data/CarCatalogue.h"
#include "data/SaveManager.h"
#include "menus/CarVideoButton.h"
#include "menus/CrossUIManager.h"
#include "menus/FitBetweenBars.h"
#include "menus/GameMode.h"
#include "menus/Garage.h"
#include "menus/Gift.h"
#include "menus/MainMenu.h"
#include "menus/MenuNotice.h"
#include "menus/Settings.h"
#include "menus/TutorialMenuTemplate.h"
#include "menus/UIManager.h"
#include "menus/UiPalette.h"
#include "menus/VosvosColor.h"
#include "parking/LevelCatalogue.h"
#include "parking/ScrollManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/UiBuilder.h"
#include "services/UILocalization.h"
#include "vehicle/CarBody.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/CarVisuals.h"

namespace kb {
namespace {

// Shared by the top and bottom bars; the alpha of 0.82 lets a little of the showroom show through.
constexpr Color BAR{0.06f, 0.07f, 0.10f, 0.82f};

/// A parking map's name as the menu writes it: its text-table key and English text.
struct MapTitle
{
    // Goes to UILocalization through LabelKey, and must match an entry of the text table.
    const char* key;
    // Put in the label when it is built, so there is text even before a translation is applied.
    const char* fallback;
};

// Industrial is the default branch, so a map code without a case of its own also gets the
// Industrial title. A new map needs its case here or the garage's progress rows will name it
// wrongly.
MapTitle MapTitleOf(Enums::GameModes map)
{
    switch (map)
    {
    case Enums::GameModes::NightCity: return {"nightCity", "Night City"};
    case Enums::GameModes::BackStreet: return {"backStreet", "Back Street"};
    default: return {"industrial", "Industrial"};
    }
}
/// The mode choice, and the level lists that cover it: clear of the top bar.
constexpr Vector2 MODE_CHOICE_SIZE{1060.0f, 540.0f};
// In canvas units, downwards. The play panel subtracts the same drop, so it moves along with the
// level lists when this changes.
constexpr float MODE_CHOICE_DROP = 24.0f;
/// units: a panel's gold title band stays this much narrower, inside its rounded corners.
constexpr float TITLE_BAND_INSET = UiPalette::CARD_EDGE_INSET;
// Distance from the panel's top edge down to the band; the builders negate it because y grows
// upwards.
constexpr float TITLE_BAND_DROP = UiPalette::CARD_EDGE_DROP;
/// Where the orbit camera rests: the first node of the first flight path.
const Vector3 REST_CAMERA{4.6f, 1.7f, -5.4f};
/// The point the flight looks at and the orbit turns round: the middle of the car.
const Vector3 CAR_CENTRE{0.0f, 0.75f, 0.0f};



// Callers keep the returned pointer when several parts share one look, as the backdrop panels do,
// or when they still have to set an emission, as the light strips and the turntable rim do.
MaterialPtr Paint(Color color, float smoothness = 0.3f, float specular = 0.25f)
{
    MaterialPtr m = Material::Make(color);
    m->smoothness = smoothness;
    m->specular = specular;
    return m;
}

// The position is local to the parent, or a world position when there is none. The part is
// returned so the caller can switch off its shadow or hang more objects under it, as the turntable
// does with the car.
GameObject& Solid(Scene& scene, const char* name, MeshPtr mesh, const MaterialPtr& look, const Vector3& position,
                  Transform* parent = nullptr)
{
    GameObject& part = scene.CreateObject(name, parent);
    part.transform().SetLocalPosition(position);
    part.AddComponent<MeshFilter>(std::move(mesh));
    part.AddComponent<MeshRenderer>(look);
    return part;
}

// ---- The showroom -------------------------------------------------------------------------

/// The chosen car's looks from its template, as the levels build it, so the showroom shows
/// the car the player will drive. A car whose template cannot be read shows a preset body.
CarBodyParams ShowroomLooks(int carIndex)
{
    // The index comes from the save file and the list from the catalogue, so the two need not
    // agree. A negative index or one past the end is caught here, before it is used as a
    // subscript.
    const std::vector<std::string>& cars = CarCatalogue::Shared().playerCars.cars;
    if (carIndex < 0 || carIndex >= int(cars.size()))
    {
        Log::Warning("menu", "the chosen car " + std::to_string(carIndex) + " is not among the " +
                                 std::to_string(cars.size()) + " car templates; the showroom shows a stand-in");
        return CarBodyParams::Preset(carIndex);
    }
    // A template that fails to load costs the player the right looks but not the menu: the error
    // is logged and a preset body takes its place.
    Result<RaveltPhysics::CarTemplate> car = RaveltPhysics::LoadCarTemplate(cars[std::size_t(carIndex)]);
    if (!car)
    {
        Log::Warning("menu", car.error() + "; the showroom shows a stand-in");
        return CarBodyParams::Preset(carIndex);
    }
    return RaveltPhysics::CarBodyParamsFor(car.value());
}

/// A dark, polished hall: the floor, a curved backdrop of panels with light strips, pillars,
/// the turntable with a glowing rim, and the chosen car on it turning slowly.
void BuildShowroom(Scene& scene)
{
    // Starts from the defaults, so that values left by the scene before do not leak into the
    // showroom; what is not set below keeps its default.
    RenderSettings::Reset();
    RenderSettings::Values& sky = RenderSettings::current();
    sky.skyZenith = Color::FromBytes(14, 16, 24);
    sky.skyHorizon = Color::FromBytes(34, 38, 52);
    sky.skyGround = Color::FromBytes(12, 12, 16);
    sky.ambientSky = Color::FromBytes(92, 100, 124);
    sky.ambientGround = Color::FromBytes(40, 36, 34);
    // Half the floor's 60 m span is enough, since the backdrop stands 11 m from the centre and the
    // orbit's maxDistance is 12 m.
    sky.shadowDistance = 30.0f;

    // The main light gets a rotation but no position, and it is the one light here that has
    // shadows switched on explicitly.
    GameObject& key = scene.CreateObject("KeyLight");
    key.transform().SetRotation(Quat::Euler(52.0f, -35.0f, 0.0f));
    Light& keyLight = key.AddComponent<Light>();
    keyLight.color = Color::FromBytes(255, 244, 228);
    keyLight.intensity = 1.1f;
    keyLight.shadows = true;
    struct Lamp { Vector3 position; Color color; float intensity; float range; };
    // A cool lamp on the near left, a warm one on the far right and a white one over the car, seen
    // from the resting camera's side at negative z. Their ranges of 9 to 11 m reach the car from
    // where they hang.
    const Lamp lamps[] = {
        {{-4.5f, 3.2f, -3.0f}, Color::FromBytes(120, 170, 255), 2.2f, 11.0f},
        {{4.5f, 3.2f, 3.5f}, Color::FromBytes(255, 190, 120), 2.0f, 11.0f},
        {{0.0f, 4.5f, 0.0f}, Color::FromBytes(255, 255, 255), 1.6f, 9.0f},
    };
    for (const Lamp& lamp : lamps)
    {
        GameObject& object = scene.CreateObject("ShowroomLamp");
        object.transform().SetPosition(lamp.position);
        Light& light = object.AddComponent<Light>();
        light.type = Light::Type::Point;
        light.color = lamp.color;
        light.intensity = lamp.intensity;
        light.range = lamp.range;
    }

    // A floor lies under everything and has nothing to cast a shadow on, so it is left out of the
    // shadow casters.
    Solid(scene, "Floor", Primitives::Plane(60.0f, 60.0f, Vector2(12.0f)), Paint(Color::FromBytes(38, 40, 46), 0.85f, 0.5f),
          Vec::zero)
        .GetComponent<MeshRenderer>()->castShadows = false;

    // The backdrop: a half ring of tall panels behind the car, each with a light strip.
    MaterialPtr panel = Paint(Color::FromBytes(52, 56, 66), 0.5f);
    // The warm and cool strips need separate materials because their emissions differ; the nine
    // panels share one.
    MaterialPtr strip = Paint(Color::FromBytes(255, 205, 90), 0.1f, 0.0f);
    strip->emission = Color::FromBytes(255, 190, 70);
    MaterialPtr stripCool = Paint(Color::FromBytes(120, 190, 255), 0.1f, 0.0f);
    stripCool->emission = Color::FromBytes(80, 160, 255);
    // Nine panels 20 degrees apart run from -80 to 80 degrees, which leaves the camera's side
    // open. At a radius of 11 m neighbouring centres are 2 * 11 * sin(10°) = 3.82 m apart, so the
    // 3.7 m panels stand with a narrow gap between them. A change of radius, step or width has to
    // keep these three in balance.
    for (int i = 0; i < 9; ++i)
    {
        const float angle = -80.0f + float(i) * 20.0f;  // degrees round the turntable, 0 = behind
        const float radians = angle * 3.14159265f / 180.0f;
        // Angle 0 gives (0, 0, 11), straight behind the car as the resting camera sees it;
        // positive angles go towards +x.
        const Vector3 at{std::sin(radians) * 11.0f, 0.0f, std::cos(radians) * 11.0f};
        // An object without a mesh carries the position and the turn, so the panel and its strip
        // can be placed in the wall's own axes, where -z faces the turntable.
        GameObject& wall = scene.CreateObject("BackdropPanel");
        wall.transform().SetPositionAndRotation(at, Quat::Euler(0.0f, angle, 0.0f));
        Solid(scene, "Panel", Primitives::Box(Vector3(3.7f, 7.0f, 0.3f)), panel, Vector3(0.0f, 3.5f, 0.0f),
              &wall.transform());
        // The panel's inner face is at z = -0.15 and the strip is 0.05 deep round z = -0.18, so it
        // stands just in front of the face and the two do not flicker. Even panels get the warm
        // strip and odd ones the cool strip, which makes both ends warm.
        Solid(scene, "LightStrip", Primitives::Box(Vector3(0.12f, 5.6f, 0.05f)), i % 2 == 0 ? strip : stripCool,
              Vector3(1.6f, 3.6f, -0.18f), &wall.transform())
            .GetComponent<MeshRenderer>()->castShadows = false;
    }
    // A low stage round the turntable and the turntable with its glowing rim.
    Solid(scene, "Stage", Primitives::Cylinder(4.4f, 0.1f, 64), Paint(Color::FromBytes(28, 30, 36), 0.7f, 0.4f),
          Vector3(0.0f, 0.05f, 0.0f));
    // A warm glow, not a white band: the rim frames the car without outshining it.
    MaterialPtr rim = Paint(Color::FromBytes(190, 140, 60), 0.1f, 0.0f);
    // The emission makes the rim glow whatever light falls on it; it is kept darker than the
    // strips' for the reason above.
    rim->emission = Color::FromBytes(170, 105, 30);
    // The rim is 0.15 m wider than the turntable in radius and its top, at 0.18 m, lies 0.04 m
    // below the turntable's top at 0.22 m. What shows is therefore a thin ring round the disc.
    Solid(scene, "TurntableRim", Primitives::Cylinder(3.25f, 0.16f, 64), rim, Vector3(0.0f, 0.1f, 0.0f))
        .GetComponent<MeshRenderer>()->castShadows = false;
    // BuildGarage finds this object by the name "Turntable", so a new name here has to be changed
    // there too.
    GameObject& turntable = Solid(scene, "Turntable", Primitives::Cylinder(3.1f, 0.2f, 64),
                                  Paint(Color::FromBytes(56, 60, 70), 0.6f, 0.3f), Vector3(0.0f, 0.12f, 0.0f));

    // Without a SaveManager the first car is shown. BuildGarage repeats this fallback when it
    // takes the car over, and the two must stay the same or the model would be filed under the
    // wrong index.
    const SaveManager* save = SaveManager::instance();
    const int carIndex = save != nullptr ? save->ownedCarIndex : 0;
    // As a child of the turntable the car turns with it. The garage later finds it by the name
    // "ShowroomCar".
    GameObject& car = CarBody::CreateModel(ShowroomLooks(carIndex), &turntable.transform(), "ShowroomCar");
    // The turntable is 0.2 m high round its own centre, so a local height of 0.1 m puts the car
    // exactly on its upper face.
    car.transform().SetLocalPosition(Vector3(0.0f, 0.1f, 0.0f));
    // Its front three-quarters face the resting camera.
    car.transform().SetLocalRotation(Quat::Euler(0.0f, 150.0f, 0.0f));
    // The turntable's idle turn: one round every 40 s, for as long as the menu is open.
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->RotateAroundLocal(turntable.transform(), Vec::up, 360.0f, 40.0f).SetLoopRestart(-1);
}

/// The camera with the attract flight (four paths round the car) and the orbit.
void BuildMenuCamera(Scene& scene)
{
    // The flight gets this object to look at, while the orbit gets a separate one at the same
    // point further down, so moving one leaves the other where it is.
    GameObject& lookAt = scene.CreateObject("CameraLookAt");
    lookAt.transform().SetPosition(CAR_CENTRE);

    // Each path sweeps past the car at a different height and side; the last ends where the
    // first begins so the loop reads as one tour.
    const Vector3 nodes[4][4] = {
        {REST_CAMERA, {7.0f, 1.2f, -1.0f}, {6.0f, 2.2f, 4.0f}, {2.0f, 1.0f, 6.5f}},
        {{-6.5f, 0.6f, 3.0f}, {-7.5f, 1.0f, -1.5f}, {-4.5f, 1.4f, -5.5f}, {-0.5f, 0.9f, -6.0f}},
        {{0.0f, 5.5f, -7.5f}, {5.0f, 4.5f, -4.0f}, {6.0f, 3.5f, 1.0f}, {3.5f, 2.0f, 5.0f}},
        {{-2.5f, 0.5f, 4.5f}, {-5.0f, 0.7f, 1.0f}, {-4.0f, 1.0f, -3.5f}, {1.5f, 1.5f, -6.5f}},
    };
    GameObject& camera = scene.CreateObject("MainCamera");
    camera.tag = "MainCamera";
    // The camera starts on the flight's first node and already looks at the car, so the first
    // frame matches the start of the flight.
    camera.transform().SetPosition(REST_CAMERA);
    camera.transform().LookAt(CAR_CENTRE);
    Camera& view = camera.AddComponent<Camera>();
    view.clearMode = Camera::ClearMode::SolidColor;
    view.backgroundColor = Color::FromBytes(14, 16, 24);
    view.fieldOfView = 50.0f;
    CameraRotate& orbit = camera.AddComponent<CameraRotate>();
    // The distance is computed from the resting place, about 7.16 m, so the orbit's radius agrees
    // with where the camera rests. It has to stay between the 4 m and 12 m limits set below.
    orbit.averageDistance = Vec::Distance(REST_CAMERA, CAR_CENTRE);
    orbit.minDistance = 4.0f;
    orbit.maxDistance = 12.0f;
    orbit.yMinLimit = -5;
    orbit.yMaxLimit = 60;
    // The flight and the orbit share one camera object. The orbit starts disabled so that it does
    // not move the camera during the flight, and the flight receives a pointer to it below.
    orbit.SetEnabled(false);
    CameraFly& fly = camera.AddComponent<CameraFly>();
    fly.lookAt = &lookAt.transform();
    fly.cameraRotate = &orbit;
    // The loop bounds must match the 4 by 4 table above and the size of fly.paths. Object names
    // count from 1, the arrays from 0: nodes[0][0], the resting place, becomes "Path1Node1".
    for (std::size_t p = 0; p < 4; ++p)
        for (std::size_t n = 0; n < 4; ++n)
        {
            GameObject& node = scene.CreateObject("Path" + std::to_string(p + 1) + "Node" + std::to_string(n + 1));
            node.transform().SetPosition(nodes[p][n]);
            // The nodes carry a rotation as well as a position: each one faces the car from where
            // it stands.
            node.transform().LookAt(CAR_CENTRE);
            fly.paths[p][n] = &node.transform();
        }
    // The orbit turns round the car, not round a point in front of the camera.
    GameObject& target = scene.CreateObject("Cam Target");
    // The orbit takes its centre from this object, placed at the same point the averageDistance
    // above was measured from.
    target.transform().SetPosition(CAR_CENTRE);
    orbit.targetObject = &target.transform();
}

// ---- The interface ------------------------------------------------------------------------

/// A button named after its handler, with an icon over a caption.
template <auto Handler, class Listener>
UiBuilder MenuButton(UiBuilder& parent, const char* name, const UiPlace& place, Color color, const char* icon,
                     const char* key, const char* fallback, Listener& listener, int fontSize = 24)
{
    // The handler is a template argument, a pointer to a member function, so the compiler checks
    // that it fits the listener. The name matters too: the garage and the menu tour look some of
    // these buttons up by it.
    UiBuilder button = parent.Node(name, place).Plate("button_pill", color).Button().ListenClick<Handler>(listener);
    const Vector2 size = place.size;
    // The layout follows from the button's height, so the place must have a fixed size. At 80
    // units high the icon starts at 44, is 48 wide, and the caption starts at 44 + 48 + 6 = 98.
    // Without an icon the caption starts at 10.
    const float iconLeft = size.y * 0.5f + 4.0f;
    const float iconSize = size.y * 0.6f;
    button.Children([&](UiBuilder& b) {
        if (icon != nullptr)
            b.Node("Icon", UiPlace::At(UiAnchor::MIDDLE_LEFT, {iconLeft, 0.0f}, {iconSize, iconSize}))
                .IconOrColor(icon, Colors::white)
                .RaycastTarget(false);
        // The caption starts right of the icon, so a long one ("Einstellungen") shrinks
        // rather than running under it.
        if (key != nullptr)
            b.Node("Label", UiPlace::Stretch(icon != nullptr ? iconLeft + iconSize + 6.0f : 10.0f, 4.0f, 10.0f, 4.0f))
                .Label(fallback, UiTextStyle::Caption(fontSize))
                .With<UILocalization>(LabelKey(key));
    });
    // The builder is handed back so a caller could go on with the chain; here the buttons are
    // complete and the callers drop it.
    return button;
}

/// A round icon button (close, back).
template <auto Handler, class Listener>
void RoundButton(UiBuilder& parent, const char* name, const UiPlace& place, Color color, const char* icon,
                 Listener& listener)
{
    // The icon keeps 14 units from every edge, so it scales with the button: 64 units wide in a 92
    // unit button and 36 in a 64 unit one.
    parent.Node(name, place).Plate("button_round", color).Button().ListenClick<Handler>(listener).Children(
        [&](UiBuilder& b) { b.Node("Icon", UiPlace::Stretch(14.0f)).IconOrColor(icon, Colors::white).RaycastTarget(false); });
}

// Builds the bar with the coin count and leaves pointers to both in the UIManager, which moves and
// fills them later. The bar starts 200 units above its shown place, more than its own height, so
// nothing of it peeks in.
void BuildTopBar(UiBuilder& canvas, UIManager& ui)
{
    // Both anchors lie on the top edge and the pivot is at the top, so the bar spans the full
    // width and hangs down by 84 units. TOP_BAR_HEIGHT repeats this number for the panels that
    // must stay clear of it.
    canvas.Node("menuUp", UiPlace::Span({0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 84.0f}))
        .Plate(BAR)
        .RaycastTarget(false)
        .Children([&](UiBuilder& bar) {
            bar.Node("Logo", UiPlace::At(UiAnchor::MIDDLE_LEFT, {24.0f, 0.0f}, {320.0f, 64.0f}))
                .Label("KERBSIDE", {.fontSize = 48, .color = UiPalette::GOLD, .alignment = TextAnchor::MiddleLeft, .wrap = false});
            bar.Node("Coins", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-20.0f, 0.0f}, {260.0f, 56.0f}))
                .Plate("button_pill", Color(0.0f, 0.0f, 0.0f, 0.45f))
                .RaycastTarget(false)
                .Children([&](UiBuilder& coins) {
                    coins.Node("CoinIcon", UiPlace::At(UiAnchor::MIDDLE_LEFT, {10.0f, 0.0f}, {40.0f, 40.0f})).IconOrColor("coin", UiPalette::GOLD);
                    coins.Node("moneyText", UiPlace::Stretch(58.0f, 4.0f, 16.0f, 4.0f))
                        .Label("0", {.fontSize = 32, .alignment = TextAnchor::MiddleRight, .wrap = false})
                        .Keep(ui.moneyText);
                });
        })
        .Offstage({0.0f, 200.0f})
        .Keep(ui.menuUp);
}

// The height of 120 units is repeated as BOTTOM_BAR_HEIGHT, which keeps the panels off this bar;
// change both together.
void BuildBottomBar(UiBuilder& canvas, UIManager& ui, MainMenu& menu)
{
    canvas.Node("menuDown", UiPlace::Span({0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 120.0f}))
        .Plate(BAR)
        .Children([&](UiBuilder& bar) {
            // The menu tour searches menuDown for a button with this name to place its first
            // spotlight.
            MenuButton<&MainMenu::OpenGarage>(bar, "OpenGarage", UiPlace::Centered({-330.0f, 0.0f}, {240.0f, 80.0f}), UiPalette::BLUE,
                                              "garage", "garage", "Garage", menu);
            // The main button is larger than its neighbours: it reaches from -160 to 160, while
            // the side buttons end at -210 and begin at 210, so 50 units stay free on both sides.
            MenuButton<&MainMenu::Next>(bar, "Next", UiPlace::Centered({0.0f, 0.0f}, {320.0f, 96.0f}), UiPalette::GREEN, "play",
                                        "play", "Play", menu, 36);
            MenuButton<&MainMenu::Settings>(bar, "Settings", UiPlace::Centered({330.0f, 0.0f}, {240.0f, 80.0f}), UiPalette::GREY,
                                            "settings", "settings", "Settings", menu);
        })
        .Offstage({0.0f, MainMenu::BAR_HIDDEN_Y})
        .Keep(ui.menuDown);
}

// Two round buttons stand on either side of the car, and the columns are stored in the same
// mainButtons array as the panels, under their own indices. Unlike the bars and the panels they
// are built at their shown position.
void BuildSideColumns(UiBuilder& canvas, UIManager& ui, MainMenu& menu)
{
    // Two buttons of 92 units in a height of 220 leave 36 units between them, since one hangs from
    // the top and the other stands on the bottom.
    canvas.Node("LeftColumn", UiPlace::At(UiAnchor::MIDDLE_LEFT, {MainMenu::LEFT_COLUMN_SHOWN_X, 20.0f}, {96.0f, 220.0f}))
        .Children([&](UiBuilder& column) {
            RoundButton<&MainMenu::DailyBonus>(column, "DailyBonus", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, 0.0f}, {92.0f, 92.0f}),
                                               UiPalette::PURPLE, "gift", menu);
            RoundButton<&MainMenu::Gift>(column, "Gift", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, 0.0f}, {92.0f, 92.0f}),
                                         UiPalette::GREEN, "coin", menu);
        })
        .Keep(ui.mainButtons[UIManager::LEFT_COLUMN]);
    // Mirrors the left column, with its x measured from the right edge of the screen.
    canvas.Node("RightColumn", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {MainMenu::RIGHT_COLUMN_SHOWN_X, 20.0f}, {96.0f, 220.0f}))
        .Children([&](UiBuilder& column) {
            RoundButton<&MainMenu::RateStar>(column, "RateStar", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, 0.0f}, {92.0f, 92.0f}),
                                             UiPalette::GOLD, "star", menu);
            RoundButton<&MainMenu::OtherGames>(column, "OtherGames", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, 0.0f}, {92.0f, 92.0f}),
                                               UiPalette::BLUE, "letter", menu);
        })
        .Keep(ui.mainButtons[UIManager::RIGHT_COLUMN]);
}

/// A map card of the mode choice; a map that starts locked carries a lock (the button's second
/// image, which the menu hides once the map is open) and takes no taps.
template <auto Handler>
Button* MapCard(UiBuilder& row, const char* name, Vector2 position, Color color, const char* key, const char* title,
                bool startsLocked, GameMode& mode, const char* lockedKey = nullptr, const char* lockedText = nullptr)
{
    // Filled by Keep while the chain runs, so it can be used once the whole card is built.
    Button* button = nullptr;
    row.Node(name, UiPlace::Centered(position, {300.0f, 250.0f}))
        .Plate("panel", color)
        .Button()
        .ListenClick<Handler>(mode)
        .Keep(button)
        .Children([&](UiBuilder& card) {
            card.Node("Title", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, 14.0f}, {270.0f, 50.0f}))
                .Label(title, UiTextStyle::Caption(32))
                .With<UILocalization>(LabelKey(key));
            // Every card carries the parking sign; a locked card's lock covers it.
            card.Node("Sign", UiPlace::Centered({0.0f, 30.0f}, {110.0f, 110.0f}))
                .Plate("button_round", Color(1.0f, 1.0f, 1.0f, 0.92f))
                .RaycastTarget(false)
                .Children([&](UiBuilder& sign) {
                    // The letter takes the card's own colour, so on the white disc it looks cut
                    // out of the card.
                    sign.Node("Letter", UiPlace::Stretch(0.0f, 4.0f, 0.0f, 0.0f))
                        .Label("P", {.fontSize = 76, .color = color, .wrap = false})
                        .RaycastTarget(false);
                });
            // Same place and size as the sign, and created after it, so it is drawn on top. When
            // the lock is hidden the sign appears without any further work.
            if (startsLocked)
                card.Node("Lock", UiPlace::Centered({0.0f, 30.0f}, {110.0f, 110.0f}))
                    .Plate("button_round", Color::FromBytes(30, 32, 40))
                    .RaycastTarget(false)
                    .Children([&](UiBuilder& lock) {
                        // The hint is placed from the lock's centre, which is 30 above the card's.
                        // At -73 it covers -59 to -27 on the card, between the lock's lower edge
                        // at -25 and the title's upper edge at -61. A longer text has to shrink or
                        // the title has to move.
                        lock.Node("LockIcon", UiPlace::Stretch(22.0f)).IconOrColor("lock", Colors::white);
                        // What opens the map, between the lock and the title; it goes with the lock.
                        if (lockedKey != nullptr)
                            lock.Node("LockedHint", UiPlace::Centered({0.0f, -73.0f}, {280.0f, 32.0f}))
                                .Label(lockedText, UiTextStyle::Caption(20, Color(1.0f, 1.0f, 1.0f, 0.8f)))
                                .With<UILocalization>(LabelKey(lockedKey));
                    });
        });
    // The lock is a picture and blocks nothing by itself; this is what stops the taps. Opening a
    // map therefore takes two steps: hiding the lock and making the returned button interactable
    // again.
    if (startsLocked)
        button->SetInteractable(false);
    return button;
}

/// A panel centred on the screen, `drop` units lower; the slide helpers still show it at
/// offset 0 (the pivot carries the drop).
UiPlace DroppedCentre(Vector2 size, float drop)
{
    // The pivot point is pinned to the screen's centre, so raising the pivot lowers the panel.
    // With a height of 540 and a drop of 24 the pivot is at 0.544 and the panel's middle lies 24
    // units below the centre. A negative drop raises the panel; size.y must not be zero.
    return UiPlace::Span({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f + drop / size.y}, {0.0f, 0.0f}, size);
}

/// A frame whose content its own Part builds; only its close button is wired here.
template <auto Close>
RectTransform* FramePanel(UiBuilder& canvas, UIManager& ui, MainMenu& menu, int index, const char* name,
                          const char* closeName, const char* titleKey, const char* title, const char* textKey,
                          const char* text, Vector2 size = {900.0f, 520.0f}, float drop = 0.0f)
{
    // Filled by Keep inside the Children callback, which runs while the panel is being built, and
    // then returned so the caller can put its own rows into it.
    RectTransform* content = nullptr;
    UiBuilder panel = canvas.Node(name, DroppedCentre(size, drop)).Plate("panel", UiPalette::CARD);
    panel.Children([&](UiBuilder& card) {
        card.Node("TitleBand", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -TITLE_BAND_DROP}, {size.x - TITLE_BAND_INSET, 6.0f}))
            .Plate(UiPalette::GOLD)
            .RaycastTarget(false);
        card.Node("Title", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -22.0f}, {size.x - 160.0f, 56.0f}))
            .Label(title, UiTextStyle::Caption(40, UiPalette::GOLD))
            .With<UILocalization>(LabelKey(titleKey));
        // The margins are left, bottom, right and top. The 96 units at the top clear the title,
        // which ends 78 below the edge, and the close button, which ends 80 below it.
        card.Node("Content", UiPlace::Stretch(30.0f, 30.0f, 30.0f, 96.0f)).Keep(content).Children([&](UiBuilder& area) {
            // A panel without a text key gets an empty content area for its own builder to fill.
            if (textKey != nullptr)
                area.Node("Text", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -10.0f}, {size.x - 100.0f, 80.0f}))
                    .Label(text, UiTextStyle::Caption(28))
                    .With<UILocalization>(LabelKey(textKey));
        });
        RoundButton<Close>(card, closeName, UiPlace::At(UiAnchor::TOP_RIGHT, {-16.0f, -16.0f}, {64.0f, 64.0f}), UiPalette::RED, "close", menu);
    });
    // Built in its shown place and then moved out of sight, where it stays until the menu slides
    // it in.
    panel.Offstage({0.0f, MainMenu::PANEL_HIDDEN_Y});
    RectTransform* rect = panel.object().GetComponent<RectTransform>();
    // A negative index means the rating panel, which has no slot in the arrays. Its content is not
    // stored anywhere, so later builders find it under the panel by the name "Content".
    if (index >= 0)
    {
        ui.mainButtons[std::size_t(index)] = rect;
        ui.panelContent[std::size_t(index)] = content;
    }
    else
        ui.rateUsPanel = rect;
    // Returned for the negative index as well, where no array remembers it.
    return content;
}

/// Panels shown over the menu's bars stay between them; the mode choice, which sends the
/// bottom bar away, needs only the top one cleared.
constexpr float TOP_BAR_HEIGHT = 84.0f;
// Must equal the height given to menuDown in BuildBottomBar.
constexpr float BOTTOM_BAR_HEIGHT = 120.0f;
// Space between a bar and a panel: with the top bar it makes a margin of 92 units, with the bottom
// bar one of 128.
constexpr float BAR_GAP = 8.0f;
// The lower margin of the mode choice, which is shown while the bottom bar is away and so can come
// closer to the screen's edge.
constexpr float SCREEN_EDGE_GAP = 20.0f;

// Attaches the component that keeps a panel between the bars. The top margin is the same for every
// caller; the bottom one depends on whether the bottom bar is on screen with the panel.
void FitPanel(RectTransform* frame, float bottomMargin)
{
    // Panels are read from UIManager slots that may not have been filled, so null is accepted and
    // does nothing.
    if (frame == nullptr)
        return;
    auto& fit = frame->gameObject().AddComponent<FitBetweenBars>();
    fit.topMargin = TOP_BAR_HEIGHT + BAR_GAP;
    fit.bottomMargin = bottomMargin;
}

// The content area is 1000 by 414 units. Three cards of 300 at a distance of 330 span -480 to 480,
// and the free drive button ends 43 units below them, so the whole set fits without scrolling.
void BuildModeChoice(UiBuilder& canvas, UIManager& ui, MainMenu& menu, GameMode& mode)
{
    RectTransform* content = FramePanel<&MainMenu::NextBack>(canvas, ui, menu, UIManager::MODE_CHOICE, "ModeChoice",
                                                             "NextBack", "selectMode", "Select Mode", nullptr, nullptr,
                                                             MODE_CHOICE_SIZE, MODE_CHOICE_DROP);
    UiBuilder area(content->gameObject());
    // This map is open from the start, so no one has to unlock its button later and the returned
    // pointer is not kept. The menu tour looks for it by the name "ModeIndustrial".
    MapCard<&GameMode::ModeIndustrial>(area, "ModeIndustrial", {-330.0f, 60.0f}, Color::FromBytes(196, 120, 40), "industrial",
                                       "Industrial", false, mode);
    // This card and the next start locked; their buttons are stored so the menu can open them when
    // the level named in the hint has been reached.
    ui.nightCityModeButton = MapCard<&GameMode::ModeNightCity>(area, "ModeNightCity", {0.0f, 60.0f}, Color::FromBytes(70, 60, 150),
                                                               "nightCity", "Night City", true, mode, "unlockNightCity",
                                                               "Reach level 25 in Industrial");
    ui.backStreetModeButton = MapCard<&GameMode::ModeBackStreet>(area, "ModeBackStreet", {330.0f, 60.0f},
                                                                 Color::FromBytes(60, 120, 100), "backStreet", "Back Street",
                                                                 true, mode, "unlockBackStreet", "Reach level 25 in Night City");
    // Free drive has neither a lock nor a level list, so it is a plain button and not a map card.
    MenuButton<&GameMode::ModeFree>(area, "ModeFree", UiPlace::Centered({0.0f, -150.0f}, {340.0f, 84.0f}), UiPalette::BLUE, "play",
                                    "freeDrive", "Free Drive", mode, 30);
    FitPanel(ui.mainButtons[UIManager::MODE_CHOICE], SCREEN_EDGE_GAP);
}

// Builds the frames of five panels and the buttons that belong to MainMenu. The garage, settings
// and gift contents are filled later by their own builders, which rely on the slots FramePanel
// sets here.
void BuildPanels(UiBuilder& canvas, UIManager& ui, MainMenu& menu)
{
    FramePanel<&MainMenu::GarageBack>(canvas, ui, menu, UIManager::GARAGE, "GaragePanel", "GarageBack", "garage", "Garage",
                                      nullptr, nullptr);
    if (RectTransform* content = ui.panelContent[UIManager::GARAGE])
    {
        // GarageNext belongs to MainMenu and is built with the frame. BuildGarage and the menu
        // tour both find it by name, and BuildGarage hands it to the Garage.
        UiBuilder area(content->gameObject());
        MenuButton<&MainMenu::GarageNext>(area, "GarageNext", UiPlace::At(UiAnchor::BOTTOM_RIGHT, {0.0f, 0.0f}, {260.0f, 80.0f}),
                                          UiPalette::GREEN, "play", "play", "Play", menu, 30);
    }
    FramePanel<&MainMenu::SettingsBack>(canvas, ui, menu, UIManager::SETTINGS, "SettingsPanel", "SettingsBack", "settings",
                                        "Settings", nullptr, nullptr);
    FramePanel<&MainMenu::DailyBonusBack>(canvas, ui, menu, UIManager::DAILY_BONUS, "DailyBonusPanel", "DailyBonusBack",
                                          "dailyBonus", "Daily Bonus", "dailyBonusText", "Come back every day for free coins!");
    FramePanel<&MainMenu::GiftBack>(canvas, ui, menu, UIManager::GIFTS, "GiftPanel", "GiftBack", "gifts", "Free Coins",
                                    "giftsText", "Follow us and get 2,000 coins for each page!");
    // The index of -1 sends this panel to ui.rateUsPanel and not into the arrays.
    FramePanel<&MainMenu::RateStarBack>(canvas, ui, menu, -1, "RateUsPanel", "RateStarBack", "rateUs", "Rate Us", "rateUsText",
                                        "Enjoying the game? Rate it and get 10,000 coins!");
    // The content is searched for by name because FramePanel does not store it for this panel. If
    // either is absent the panel simply has no buttons.
    if (ui.rateUsPanel != nullptr)
        if (GameObject* area = ui.rateUsPanel->gameObject().FindInChildren("Content"))
        {
            UiBuilder content(*area);
            MenuButton<&MainMenu::RateAndGiveGold>(content, "RateAndGiveGold",
                                                   UiPlace::Centered({-150.0f, -60.0f}, {260.0f, 80.0f}), UiPalette::GOLD, "star",
                                                   "rate", "Rate", menu, 30);
            MenuButton<&MainMenu::Rate>(content, "Rate", UiPlace::Centered({150.0f, -60.0f}, {260.0f, 80.0f}), UiPalette::GREY, nullptr,
                                        "storePage", "Store page", menu, 30);
        }
    // The garage is left out on purpose: BuildGarage gives its frame anchors that follow the
    // screen's height, with margins of their own.
    for (const int index : {UIManager::SETTINGS, UIManager::DAILY_BONUS, UIManager::GIFTS})
        FitPanel(ui.mainButtons[std::size_t(index)], BOTTOM_BAR_HEIGHT + BAR_GAP);
    FitPanel(ui.rateUsPanel, BOTTOM_BAR_HEIGHT + BAR_GAP);
}

/// The settings panel's rows, run by a Settings on the managers: its start belongs to the
/// menu's start (the menu music, the first-start language), not to the panel's first opening.
void BuildSettings(GameObject& managers, UIManager& ui)
{
    // Added before the panel is checked, so the component exists, and its start runs, even when
    // there is no content area for its rows.
    Settings& settings = managers.AddComponent<Settings>();
    if (RectTransform* content = ui.panelContent[UIManager::SETTINGS])
    {
        UiBuilder area(content->gameObject());
        SettingsPanel::BuildRows(area, settings);
    }
}

/// The gift panel's three social rows, run by a Gift on the panel.
void BuildGifts(UIManager& ui)
{
    // Both pointers are needed: the component sits on the frame and the rows go into the content
    // area. Without either one no Gift is created, so none is left without rows.
    RectTransform* frame = ui.mainButtons[UIManager::GIFTS];
    RectTransform* content = ui.panelContent[UIManager::GIFTS];
    if (frame == nullptr || content == nullptr)
        return;
    Gift& gift = frame->gameObject().AddComponent<Gift>();
    UiBuilder area(content->gameObject());
    Gift::BuildRows(area, gift);
}

/// The rating panel's picture: five stars over its buttons.
void BuildRatingStars(UIManager& ui)
{
    // Runs after BuildPanels, which fills ui.rateUsPanel; with no panel or no content the stars
    // are skipped.
    GameObject* area = ui.rateUsPanel != nullptr ? ui.rateUsPanel->gameObject().FindInChildren("Content") : nullptr;
    if (area == nullptr)
        return;
    UiBuilder(*area)
        .Node("RateStars", UiPlace::Centered({0.0f, 60.0f}, {460.0f, 90.0f}))
        .Children([](UiBuilder& row) {
            // The offsets i - 2 run from -2 to 2, so the stars stand at -184 to 184 round the
            // centre, 92 apart and 84 wide. The middle one is 8 units higher, which gives the row
            // a slight arch.
            for (int i = 0; i < 5; ++i)
                row.Node("star", UiPlace::Centered({float(i - 2) * 92.0f, i == 2 ? 8.0f : 0.0f}, {84.0f, 84.0f}))
                    .IconOrColor("star", UiPalette::GOLD);
        });
}

/// The promotion of another game: the letter under the coins and its panel. The buttons are
/// bound by the CrossUIManager on the managers.
void BuildCrossPromotion(UiBuilder& canvas, GameObject& managers)
{
    // The component comes first because the chains below write their pointers straight into its
    // fields.
    CrossUIManager& cross = managers.AddComponent<CrossUIManager>();
    // The button hangs 100 units below the top edge, 16 under the top bar. It starts inactive, so
    // it stays unseen until something activates it.
    canvas.Node("letterButton", UiPlace::At(UiAnchor::TOP_RIGHT, {-24.0f, -100.0f}, {92.0f, 92.0f}))
        .Plate("button_round", UiPalette::PURPLE)
        .Button()
        .Keep(cross.letterButton)
        .Children([](UiBuilder& b) { b.Node("Icon", UiPlace::Stretch(14.0f)).IconOrColor("letter", Colors::white).RaycastTarget(false); })
        .Inactive();
    // Clear of the bottom bar: a little smaller than the other panels and raised.
    const Vector2 size{700.0f, 470.0f};
    // The drop of -40 over a height of 470 gives a pivot of 0.415, which lifts the panel by 40
    // units.
    UiBuilder panel = canvas.Node("CrossPromoPanel", DroppedCentre(size, -40.0f)).Plate("panel", UiPalette::CARD);
    panel.Children([&](UiBuilder& card) {
        card.Node("TitleBand", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -TITLE_BAND_DROP}, {size.x - TITLE_BAND_INSET, 6.0f}))
            .Plate(UiPalette::GOLD)
            .RaycastTarget(false);
        card.Node("Title", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -22.0f}, {size.x - 160.0f, 56.0f}))
            .Label("A new game from us!", UiTextStyle::Caption(36, UiPalette::GOLD))
            .With<UILocalization>(LabelKey("newGame"));
        // The image starts with "promo_0", and the pointer is kept so the picture can be changed
        // afterwards.
        card.Node("image", UiPlace::Centered({0.0f, 12.0f}, {480.0f, 270.0f})).Icon("promo_0").Keep(cross.image);
        card.Node("downloadButton", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, 20.0f}, {320.0f, 76.0f}))
            .Plate("button_pill", UiPalette::GREEN)
            .Button()
            .Keep(cross.downloadButton)
            .Children([](UiBuilder& b) {
                b.Node("Icon", UiPlace::At(UiAnchor::MIDDLE_LEFT, {46.0f, 0.0f}, {50.0f, 50.0f})).IconOrColor("play", Colors::white).RaycastTarget(false);
                b.Node("Label", UiPlace::Stretch(102.0f, 4.0f, 14.0f, 4.0f))
                    .Label("Download", UiTextStyle::Caption(32))
                    .With<UILocalization>(LabelKey("download"));
            });
        // Unlike the close buttons of the other panels it has no handler bound here and starts
        // inactive, so opening the panel does not show it by itself.
        card.Node("closeButton", UiPlace::At(UiAnchor::TOP_RIGHT, {-16.0f, -16.0f}, {64.0f, 64.0f}))
            .Plate("button_round", UiPalette::RED)
            .Button()
            .Keep(cross.closeButton)
            .Children([](UiBuilder& b) { b.Node("Icon", UiPlace::Stretch(14.0f)).IconOrColor("close", Colors::white).RaycastTarget(false); })
            .Inactive();
    });
    // Hidden by the constant of CrossUIManager and not that of MainMenu, because this panel is
    // moved by a different component.
    panel.Offstage({0.0f, CrossUIManager::PANEL_HIDDEN_Y});
    cross.panel = panel.object().GetComponent<RectTransform>();
    // Uses the same margins as the menu panels, since the bottom bar stays on screen under this
    // one too.
    FitPanel(cross.panel, BOTTOM_BAR_HEIGHT + BAR_GAP);
}

/// A map's level list: the map's name, the scrolling list of its levels and a back button.
template <class Manager, class Cell, auto Back>
void LevelList(UiBuilder& canvas, UIManager& ui, MainMenu& menu, const ParkingMap& map, const char* key, const char* title)
{
    // One template serves the three maps; they differ in the manager, the cell type and the
    // handler of the back button. This pointer lives outside the chain because the list is set up
    // and linked after the chain has ended.
    LevelListView* view = nullptr;
    // Both names are made from the map's scene name, so the three lists have different names under
    // one canvas.
    const std::string name = std::string("levelSelect") + map.sceneName;
    const std::string backName = std::string("Mode") + map.sceneName + "Back";
    // Opaque, over the whole mode choice: the map cards must not show through the list.
    canvas.Node(name, DroppedCentre(MODE_CHOICE_SIZE, MODE_CHOICE_DROP))
        .Plate("panel", Color(UiPalette::CARD.r, UiPalette::CARD.g, UiPalette::CARD.b, 1.0f))
        .With<Manager>()
        .Children([&](UiBuilder& panel) {
            panel.Node("TitleBand", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -TITLE_BAND_DROP}, {MODE_CHOICE_SIZE.x - TITLE_BAND_INSET, 6.0f}))
                .Plate(UiPalette::GOLD)
                .RaycastTarget(false);
            panel.Node("Title", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -22.0f}, {MODE_CHOICE_SIZE.x - 160.0f, 56.0f}))
                .Label(title, UiTextStyle::Caption(40, UiPalette::GOLD))
                .With<UILocalization>(LabelKey(key));
            // The frame clips its children, so cells that scroll past its edges vanish there and
            // do not run over the panel.
            panel.Node("ListFrame", UiPlace::Centered({0.0f, 40.0f}, {980.0f, 190.0f}))
                .Plate(Color(0.0f, 0.0f, 0.0f, 0.35f))
                .RaycastTarget(false)
                .With<RectClip>()
                .Children([&](UiBuilder& frame) {
                    // The transparent plate gives the list a surface of its own over the whole
                    // frame, so a drag can also begin between two cells.
                    frame.Node("LevelList", UiPlace::Stretch())
                        .Plate(Colors::clear)
                        .With<LevelListView>()
                        .Keep(view);
                });
            RoundButton<Back>(panel, backName.c_str(), UiPlace::At(UiAnchor::TOP_RIGHT, {-16.0f, -16.0f}, {64.0f, 64.0f}), UiPalette::RED,
                              "close", menu);
        })
        .Inactive()
        .Keep(ui.levelSelect[map.index()]);
    view->cellInterval = 0.13f;
    view->poseMinScale = 0.75f;
    view->poseMinAlpha = 0.5f;
    // The view calls this later, whenever it needs another cell, long after LevelList has
    // returned. It therefore captures nothing and works from the parent it is given. A reference
    // to a local captured here would dangle.
    view->cellFactory = [](Transform& parent) -> RecyclingScrollCellBase& {
        Cell* cell = nullptr;
        UiBuilder(parent.gameObject())
            .Node("LevelCell", UiPlace::Centered({0.0f, 0.0f}, {116.0f, 116.0f}))
            .Plate("button_round", Colors::white)
            .With<Cell>()
            .Keep(cell)
            .Children([&](UiBuilder& round) {
                // Keep(cell) has to come before Children in the chain above, because this callback
                // writes through the cell pointer.
                round.Node("Number", UiPlace::Stretch(0.0f, 6.0f, 0.0f, 0.0f))
                    .Label("", {.fontSize = 46, .wrap = false})
                    .Keep(cell->message);
                // The icon and the small number share one parent, kept as lockObj, so a single
                // switch shows or hides both.
                round.Node("Lock", UiPlace::Stretch())
                    .Children([&](UiBuilder& lock) {
                        // The margin of 40 units below and 20 above pushes the icon up and leaves
                        // room for the number under it.
                        lock.Node("LockIcon", UiPlace::Stretch(32.0f, 40.0f, 32.0f, 20.0f)).Icon("lock");
                        lock.Node("LockNumber", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, 10.0f}, {80.0f, 28.0f}))
                            .Label("", {.fontSize = 20, .color = Color(1.0f, 1.0f, 1.0f, 0.8f), .wrap = false})
                            .Keep(cell->lockNumber);
                    })
                    .Keep(cell->lockObj);
                // Under the round, where the rim and the number leave them legible.
                round.Node("Stars", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, -26.0f}, {100.0f, 26.0f}))
                    .Label("", {.fontSize = 20, .color = UiPalette::GOLD, .wrap = false})
                    .Keep(cell->starsText);
            });
        // The plate of the round made this Image, so it can be fetched once the chain is done. The
        // word template is needed because the object's type depends on Cell.
        cell->image = cell->gameObject().template GetComponent<Image>();
        return *cell;
    };
    // The manager was added to the panel before the list existed, so the link is made last. The
    // lookup goes through the slot filled by the chain above.
    ui.levelSelect[map.index()]->GetComponent<Manager>()->scrollView = view;
}

// Built after the level lists so that it is drawn over them. Its centre is at -24 - 175 = -199, so
// it covers -264 to -134, while the list frame ends at -79 and the panel itself at -294. It starts
// inactive.
void BuildPlayMenu(UiBuilder& canvas, UIManager& ui, GameMode& mode)
{
    // Inside the level list's lower part, a shade lighter so it reads as its own card.
    canvas.Node("playMenu", UiPlace::Centered({0.0f, -MODE_CHOICE_DROP - 175.0f}, {760.0f, 130.0f}))
        .Plate("panel", Color::FromBytes(34, 40, 52))
        .Children([&](UiBuilder& panel) {
            panel.Node("stageText", UiPlace::At(UiAnchor::MIDDLE_LEFT, {30.0f, 22.0f}, {240.0f, 50.0f}))
                .Label("1 .Level", {.fontSize = 36, .color = UiPalette::GOLD, .alignment = TextAnchor::MiddleLeft, .wrap = false})
                .Keep(ui.stageText);
            panel.Node("RewardCaption", UiPlace::At(UiAnchor::MIDDLE_LEFT, {30.0f, -26.0f}, {130.0f, 40.0f}))
                .Label("Reward", {.fontSize = 24, .alignment = TextAnchor::MiddleLeft, .bestFit = true, .maxSize = 24})
                .With<UILocalization>(LabelKey("reward"));
            // Caption, coin and amount stand in a row: the caption ends at 160, the coin covers
            // 166 to 200 and the amount starts at 206.
            panel.Node("CoinIcon", UiPlace::At(UiAnchor::MIDDLE_LEFT, {166.0f, -26.0f}, {34.0f, 34.0f})).IconOrColor("coin", UiPalette::GOLD);
            panel.Node("earnGoldText", UiPlace::At(UiAnchor::MIDDLE_LEFT, {206.0f, -26.0f}, {200.0f, 40.0f}))
                .Label("0", {.fontSize = 30, .alignment = TextAnchor::MiddleLeft, .wrap = false})
                .Keep(ui.earnGoldText);
            // The click goes to GameMode, which also holds the level rewards, and not to MainMenu.
            // The menu tour finds the button by its name.
            MenuButton<&GameMode::PlayLevel>(panel, "PlayLevel", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-24.0f, 0.0f}, {280.0f, 92.0f}),
                                             UiPalette::GREEN, "play", "play", "Play", mode, 36);
        })
        .Inactive()
        .Keep(ui.playMenu);
}

void BuildLoading(UiBuilder& canvas, UIManager& ui)
{
    // Opaque: the panels under it must not show through the text and the bar.
    canvas.Node("loading", UiPlace::Stretch())
        .Plate(Color(0.03f, 0.04f, 0.06f, 1.0f))
        .Children([&](UiBuilder& screen) {
            screen.Node("LoadingText", UiPlace::Centered({0.0f, 40.0f}, {600.0f, 60.0f}))
                .Label("Loading...", UiTextStyle::Caption(40))
                .With<UILocalization>(LabelKey("loading"));
            // The track and the fill use one and the same place, so the gold part grows exactly
            // over the pale one.
            const UiPlace bar = UiPlace::Centered({0.0f, -30.0f}, {560.0f, 20.0f});
            screen.Node("LoadingTrack", bar).Plate(Color(1.0f, 1.0f, 1.0f, 0.15f));
            // The fill amount starts at 0, growing from the left; the pointer is kept so the
            // progress can be written to it while the next scene loads.
            screen.Node("loadingImg", bar)
                .Plate(UiPalette::GOLD)
                .Filled(Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.0f)
                .Keep(ui.loadingImg);
        })
        .Inactive()
        .Keep(ui.loading);
}

// Builds what is shown before the first touch: the large name, a full-screen touch area with a
// breathing prompt, and a black cover. All of it lies over the bars and panels built earlier.
void BuildAttractScreen(UiBuilder& canvas, UIManager& ui)
{
    canvas.Node("gameLogo", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -70.0f}, {900.0f, 150.0f}))
        .Label("KERBSIDE", {.fontSize = 120, .color = UiPalette::GOLD, .wrap = false})
        .Keep(ui.gameLogo);
    Text* prompt = nullptr;
    // The plate is transparent but stretched over the screen, so a touch anywhere lands on it and
    // not on the menu beneath.
    canvas.Node("touchToStart", UiPlace::Stretch())
        .Plate(Colors::clear)
        .Children([&](UiBuilder& screen) {
            screen.Node("Prompt", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, 70.0f}, {800.0f, 60.0f}))
                .Label("Touch to start", UiTextStyle::Caption(40))
                .With<UILocalization>(LabelKey("touchToStart"))
                .Keep(prompt);
        })
        .Keep(ui.touchToStart);
    // The prompt breathes while it waits.
    if (TweenSystem* tweens = TweenSystem::Current(); tweens != nullptr && prompt != nullptr)
        tweens->Alpha(*prompt, 0.35f, 0.9f).SetEase(Ease::InOutSine).SetLoopPingPong(-1);
    // Starts fully black over everything built so far, so the menu is not seen until the cover
    // fades. It ignores touches, which lets the touch area under it work even while it is still
    // dark.
    canvas.Node("fadeImage", UiPlace::Stretch()).Plate(Colors::black).RaycastTarget(false).Keep(ui.fadeImage);
}

/// The maps' level rewards for the play panel, from their catalogues.
void LoadLevelPrizes(GameMode& mode)
{
    // A catalogue that fails to load leaves the reward list of its map empty, and the loop goes on
    // with the other maps, so one broken file does not cost them their rewards.
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        Result<MapCatalogue> catalogue = LevelCatalogue::Load(map);
        if (!catalogue)
        {
            Log::Warning("menu", std::string(map.sceneName) + ": " + catalogue.error() + "; its rewards show as \"-\"");
            continue;
        }
        // The rewards are appended in catalogue order, so a position in this list is the position
        // of the level. Running this twice on the same GameMode would add everything a second
        // time.
        std::vector<int>& prizes = mode.levelPrizes[map.index()];
        for (const Levels& level : catalogue.value().levelData.levels)
            prizes.push_back(level.levelPrize);
    }
}

// ---- The garage ---------------------------------------------------------------------------

/// The garage's panel is wide and see-through: the car on the turntable between its arrows is
/// what the player looks at. It spans the screen's height less a margin above (its title band
/// clear of the top bar) and below, so it fits wide screens, whose canvas is less tall.
constexpr float GARAGE_WIDTH = 1240.0f;
// Measured from the screen's top edge to the frame.
constexpr float GARAGE_TOP_MARGIN = 80.0f;
// Together with the top margin it fixes both the frame's height and its pivot in BuildGarage.
constexpr float GARAGE_BOTTOM_MARGIN = 40.0f;

/// A showroom model of catalogue car `index`, hidden, on the turntable; the classic
/// round-roofed car gets its tint.
GameObject* ShowroomModel(Transform& turntable, int index, GameObject* built = nullptr)
{
    // The looks are read for an existing car as well, because they decide whether it needs the
    // tint component.
    const CarBodyParams looks = ShowroomLooks(index);
    GameObject& car = built != nullptr ? *built : CarBody::CreateModel(looks, &turntable, "ShowroomCar");
    // The same pose as in BuildShowroom, so changing from one car to another on the turntable does
    // not shift or turn the view of it.
    car.transform().SetLocalPosition(Vector3(0.0f, 0.1f, 0.0f));
    car.transform().SetLocalRotation(Quat::Euler(0.0f, 150.0f, 0.0f));
    if (looks.roundRoof)
        car.AddComponent<VosvosColor>();
    // A new model starts hidden because another car stands in the same spot. A car passed in is
    // the one being shown and keeps its state.
    if (built == nullptr)
        car.SetActive(false);
    return &car;
}

/// One rating row: caption, bar and number.
void RatingRow(UiBuilder& area, Garage& garage, std::size_t row, const char* key, const char* caption)
{
    // Rows are 36 units high and 44 apart, counted downwards: 60, 16 and -28. The last one dips
    // below the content area, whose lower margin is 30, and so still ends 2 units inside the
    // frame.
    const float y = 60.0f - float(row) * 44.0f;
    area.Node(key, UiPlace::At(UiAnchor::BOTTOM_LEFT, {0.0f, y}, {380.0f, 36.0f}))
        .Plate(Color(0.0f, 0.0f, 0.0f, 0.45f))
        .RaycastTarget(false)
        .Children([&](UiBuilder& line) {
            line.Node("Caption", UiPlace::At(UiAnchor::MIDDLE_LEFT, {12.0f, 0.0f}, {120.0f, 30.0f}))
                .Label(caption, {.fontSize = 22, .alignment = TextAnchor::MiddleLeft, .bestFit = true, .maxSize = 22})
                .With<UILocalization>(LabelKey(key));
            line.Node("Track", UiPlace::At(UiAnchor::MIDDLE_LEFT, {138.0f, 0.0f}, {180.0f, 14.0f})).Plate(Color(1.0f, 1.0f, 1.0f, 0.15f));
            // Lies exactly over the track and starts empty; the Garage sets how far it is filled.
            line.Node("Bar", UiPlace::At(UiAnchor::MIDDLE_LEFT, {138.0f, 0.0f}, {180.0f, 14.0f}))
                .Plate(UiPalette::GOLD)
                .Filled(Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.0f)
                .Keep(garage.carValues[row]);
            // The first two garageTexts are the car's name and its price, so the ratings take 2, 3
            // and 4. The order of the texts is fixed by these indices, not by the order of
            // building.
            line.Node("Number", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-10.0f, 0.0f}, {52.0f, 30.0f}))
                .Label("0", {.fontSize = 24, .alignment = TextAnchor::MiddleRight, .wrap = false})
                .Keep(garage.garageTexts[row + 2]);
        });
}

/// The garage: the cars on the turntable, one at a time, with arrows, name, ratings, the
/// buy controls, the lock and the hint, in the garage panel's frame.
void BuildGarage(Scene& scene, GameObject& managers, UIManager& ui)
{
    // Needs the work of BuildShowroom and BuildPanels: the turntable is found by name and the
    // frame through the UIManager. Run before them it would take the warning path below.
    RectTransform* content = ui.panelContent[UIManager::GARAGE];
    RectTransform* frame = ui.mainButtons[UIManager::GARAGE];
    GameObject* turntable = scene.Find("Turntable");
    if (content == nullptr || frame == nullptr || turntable == nullptr)
    {
        Log::Warning("menu", "the garage panel or the turntable is missing; the garage is not built");
        return;
    }
    // With the pivot at this height the frame sits between the margins at offset 0, where the
    // slide helpers show it, whatever the canvas height.
    frame->SetAnchors(Vector2(0.5f, 0.0f), Vector2(0.5f, 1.0f));
    // The anchors span the screen's height, so this negative height takes the two margins off it:
    // 80 + 40 = 120 units less than the canvas.
    frame->sizeDelta = Vector2(GARAGE_WIDTH, -(GARAGE_TOP_MARGIN + GARAGE_BOTTOM_MARGIN));
    // The pivot is 40 / 120 = 1/3. For a canvas of height H the lower edge is at H/3 - (H - 120)/3
    // = 40, whatever H is, and the upper edge then stays 80 below the top. Changing one margin
    // moves the pivot with it.
    frame->pivot = Vector2(0.5f, GARAGE_BOTTOM_MARGIN / (GARAGE_TOP_MARGIN + GARAGE_BOTTOM_MARGIN));
    if (Image* plate = frame->gameObject().GetComponent<Image>())
        plate->color = Color(UiPalette::CARD.r, UiPalette::CARD.g, UiPalette::CARD.b, 0.0f);

    Garage& garage = managers.AddComponent<Garage>();
    Transform& stand = turntable->transform();
    // Cars are built when the garage asks for them, not in advance, so opening the menu does not
    // load every template. The capture refers to the turntable's Transform itself, so the factory
    // is valid as long as the turntable exists.
    garage.buildCar = [&stand](int index) { return ShowroomModel(stand, index); };
    // The chosen car the showroom already holds is the garage's model of that car.
    if (GameObject* shown = scene.Find("ShowroomCar"))
    {
        // Reads the same index with the same fallback as BuildShowroom, because the car found
        // above was built from it.
        const SaveManager* save = SaveManager::instance();
        const int chosen = save != nullptr ? save->ownedCarIndex : 0;
        const int count = int(CarCatalogue::Shared().playerCars.cars.size());
        if (chosen >= 0 && chosen < count)
        {
            // One slot for each catalogue car, null until its model exists. Filling the chosen
            // slot reuses the model already on the turntable, which would otherwise stand there
            // twice.
            garage.cars.resize(std::size_t(count), nullptr);
            garage.cars[std::size_t(chosen)] = ShowroomModel(stand, chosen, shown);
        }
        else
            shown->SetActive(false);
    }

    UiBuilder area(content->gameObject());
    // The arrows are raised by 40 units, which keeps them clear of the rating rows and the buy
    // controls along the lower edge.
    RoundButton<&Garage::PreviousCar>(area, "PreviousCar", UiPlace::At(UiAnchor::MIDDLE_LEFT, {10.0f, 40.0f}, {96.0f, 96.0f}),
                                      UiPalette::BLUE, "arrow_left", garage);
    RoundButton<&Garage::NextCar>(area, "NextCar", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {-10.0f, 40.0f}, {96.0f, 96.0f}),
                                  UiPalette::BLUE, "arrow_right", garage);
    area.Node("CarName", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, 0.0f}, {600.0f, 56.0f}))
        .Plate("button_pill", Color(0.0f, 0.0f, 0.0f, 0.5f))
        .RaycastTarget(false)
        .Children([&](UiBuilder& plate) {
            plate.Node("carName", UiPlace::Stretch(20.0f, 2.0f, 20.0f, 2.0f))
                .Label("", UiTextStyle::Caption(38, UiPalette::GOLD))
                .Keep(garage.garageTexts[0]);
        });
    // The first number picks the bar and, two further on, the text in the Garage, so these rows
    // must keep the order in which the Garage stores its ratings.
    RatingRow(area, garage, 0, "power", "Power");
    RatingRow(area, garage, 1, "handling", "Handling");
    RatingRow(area, garage, 2, "braking", "Braking");

    // Set over the middle of the see-through frame, so the lock appears on the car itself; the
    // dark disc keeps it readable on light paint.
    area.Node("carLock", UiPlace::Centered({0.0f, 60.0f}, {110.0f, 110.0f}))
        .Plate("button_round", Color(0.0f, 0.0f, 0.0f, 0.55f))
        .RaycastTarget(false)
        .Children([](UiBuilder& lock) { lock.Node("LockIcon", UiPlace::Stretch(24.0f)).IconOrColor("lock", Colors::white).RaycastTarget(false); })
        .Keep(garage.carLock);

    // The content is 1180 units wide. Shifted 60 to the right, this group covers 415 to 885,
    // between the rating rows, which end at 380, and GarageNext, which starts at 920: 35 units on
    // either side.
    area.Node("garageBuy", UiPlace::At(UiAnchor::BOTTOM_CENTER, {60.0f, 0.0f}, {470.0f, 80.0f}))
        .Children([&](UiBuilder& buy) {
            buy.Node("BuyCar", UiPlace::At(UiAnchor::MIDDLE_LEFT, {0.0f, 0.0f}, {230.0f, 80.0f}))
                .Plate("button_pill", UiPalette::GOLD)
                .Button()
                .ListenClick<&Garage::BuyCar>(garage)
                .Children([&](UiBuilder& b) {
                    b.Node("Icon", UiPlace::At(UiAnchor::MIDDLE_LEFT, {20.0f, 0.0f}, {48.0f, 48.0f}))
                        .IconOrColor("coin", Colors::white)
                        .RaycastTarget(false);
                    // Index 1 is the price; the name has index 0 and the ratings begin at 2.
                    b.Node("priceText", UiPlace::Stretch(76.0f, 4.0f, 16.0f, 4.0f))
                        .Label("0", UiTextStyle::Caption(32))
                        .RaycastTarget(false)
                        .Keep(garage.garageTexts[1]);
                });
            CarVideoButton* video = nullptr;
            buy.Node("CarVideoButton", UiPlace::At(UiAnchor::MIDDLE_RIGHT, {0.0f, 0.0f}, {230.0f, 80.0f}))
                .Plate("button_pill", UiPalette::BLUE)
                .Button()
                .With<CarVideoButton>()
                .Keep(video)
                .Children([&](UiBuilder& b) {
                    b.Node("Icon", UiPlace::At(UiAnchor::MIDDLE_LEFT, {20.0f, 0.0f}, {44.0f, 44.0f}))
                        .IconOrColor("play", Colors::white)
                        .RaycastTarget(false);
                    b.Node("carVideoText", UiPlace::Stretch(76.0f, 4.0f, 16.0f, 4.0f))
                        .Label("0 / 0", UiTextStyle::Caption(32))
                        .RaycastTarget(false)
                        .Keep(garage.carVideoText);
                });
            // The listener is the CarVideoButton created in the chain, and the pointer to it is
            // null until Keep has run. The click is therefore bound here, after the chain, and not
            // with ListenClick like the other buttons.
            video->btn = video->gameObject().GetComponent<Button>();
            video->btn->onClick.Add<&CarVideoButton::CarVideoButtonPressed>(video);
            // The hint is 70 units high and its top lies 70 above the group, so it rests directly
            // on the upper edge of the buttons. It starts inactive and the Garage holds the
            // pointer that shows it.
            buy.Node("carVideoTutorial", UiPlace::At(UiAnchor::TOP_RIGHT, {0.0f, 70.0f}, {340.0f, 70.0f}))
                .Plate("button_pill", Color(1.0f, 1.0f, 1.0f, 0.95f))
                .RaycastTarget(false)
                .Children([](UiBuilder& hint) {
                    hint.Node("Text", UiPlace::Stretch(18.0f, 4.0f, 18.0f, 4.0f))
                        .Label("Watch videos to get this car for free!", UiTextStyle::Caption(22, Color::FromBytes(30, 34, 44)))
                        .With<UILocalization>(LabelKey("carVideoHint"));
                })
                .Inactive()
                .Keep(garage.carVideoTutorial);
            // A bubble over the buy button, on the left where the hint above is on the right; it
            // too waits inactive.
            buy.Node("notEnoughCoins", UiPlace::At(UiAnchor::TOP_LEFT, {0.0f, 70.0f}, {300.0f, 60.0f}))
                .Plate("button_pill", UiPalette::RED)
                .RaycastTarget(false)
                .Children([](UiBuilder& bubble) {
                    bubble.Node("Text", UiPlace::Stretch(18.0f, 4.0f, 18.0f, 4.0f))
                        .Label("Not enough coins!", UiTextStyle::Caption(24))
                        .With<UILocalization>(LabelKey("notEnoughCoins"));
                })
                .Inactive()
                .Keep(garage.notEnoughCoins);
        })
        .Keep(garage.garageBuy);

    // How far each map is open, at the top left of the frame: the map's name, then its count.
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        const float rowY = -float(map.index()) * 34.0f;
        const MapTitle title = MapTitleOf(map.code);
        area.Node("processCaption", UiPlace::At(UiAnchor::TOP_LEFT, {0.0f, rowY}, {190.0f, 30.0f}))
            .Label(title.fallback, {.fontSize = 22, .color = Color(1.0f, 1.0f, 1.0f, 0.7f), .alignment = TextAnchor::MiddleLeft,
                                    .wrap = false, .bestFit = true, .minSize = 12, .maxSize = 22})
            .With<UILocalization>(LabelKey(title.key));
        const std::string name = std::string("processText") + map.sceneName;
        area.Node(name, UiPlace::At(UiAnchor::TOP_LEFT, {196.0f, rowY}, {80.0f, 30.0f}))
            .Label("", {.fontSize = 22, .color = Color(1.0f, 1.0f, 1.0f, 0.85f), .alignment = TextAnchor::MiddleLeft, .wrap = false})
            .Keep(ui.processTexts[map.index()]);
    }
    // The button was built with the panel's frame. If it is not found, garage.nextButton keeps its
    // initial value.
    if (GameObject* next = content->gameObject().FindInChildren("GarageNext"))
        garage.nextButton = next->GetComponent<Button>();
}

}  // namespace

/// A message that waited for the menu (a level that could not be built), over everything,
/// letting touches through.
void BuildNoticeBanner(UiBuilder& canvas)
{
    // Filled by Keep, which must come before Children: the inner callback stores the label through
    // this pointer. The component sits on the holder, which stays active, while the banner below
    // it starts inactive and can be switched on from there.
    MenuNotice* notice = nullptr;
    canvas.Node("MenuNotice", UiPlace::Stretch()).With<MenuNotice>().Keep(notice).Children([&](UiBuilder& holder) {
        holder.Node("LevelProblem", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -100.0f}, {1100.0f, 60.0f}))
            .Plate(Color(0.0f, 0.0f, 0.0f, 0.7f))
            .RaycastTarget(false)
            .Children([&](UiBuilder& banner) {
                banner.Node("Text", UiPlace::Stretch(16.0f, 4.0f, 16.0f, 4.0f))
                    .Label("", UiTextStyle::Caption(28, Color::FromBytes(255, 150, 120)))
                    .RaycastTarget(false)
                    .Keep(notice->label);
            })
            .Inactive();
    });
}

namespace {

/// The guided tour of a first visit, which the main menu creates at its start; the spotlight
/// leads through these buttons.
void BuildTutorialMenu(MainMenu& menu, UIManager& ui)
{
    // Turns a panel and a name into a button's RectTransform, with null for a panel that does not
    // exist or a name that is not found, so the lookups below need no checks of their own.
    auto rectIn = [](RectTransform* panel, const char* name) -> RectTransform* {
        GameObject* found = panel != nullptr ? panel->gameObject().FindInChildren(name) : nullptr;
        return found != nullptr ? found->GetComponent<RectTransform>() : nullptr;
    };
    TutorialMenuTemplate::Targets targets;
    // These names are the ones given to the buttons by the builders above; a renamed button is
    // lost to the tour without a compile error, and the warning below is the only sign.
    targets.garageButton = rectIn(ui.menuDown, "OpenGarage");
    targets.nextCar = rectIn(ui.mainButtons[UIManager::GARAGE], "NextCar");
    targets.garageNext = rectIn(ui.mainButtons[UIManager::GARAGE], "GarageNext");
    targets.industrial = rectIn(ui.mainButtons[UIManager::MODE_CHOICE], "ModeIndustrial");
    // The play panel is kept as an object and not as a RectTransform, so its transform is fetched
    // first.
    targets.playLevel = ui.playMenu != nullptr ? rectIn(ui.playMenu->GetComponent<RectTransform>(), "PlayLevel") : nullptr;
    if (targets.garageButton == nullptr || targets.nextCar == nullptr || targets.garageNext == nullptr ||
        targets.industrial == nullptr || targets.playLevel == nullptr)
        Log::Warning("menu", "a button the menu tour points at is missing; its spotlight stays where it was");
    // The template is made even when a target is null, so the tour still exists with the targets
    // that were found.
    menu.tutorialMenu = TutorialMenuTemplate::Make(targets);
}

}  // namespace

// The three components on the managers object come before the canvas, since the builders write
// into them and bind clicks to them. The tour comes last, because its targets are spread over
// several of the panels.
void BuildMenuScene(Scene& scene)
{
    BuildShowroom(scene);
    BuildMenuCamera(scene);

    GameObject& managers = scene.CreateObject("MenuManagers");
    UIManager& ui = managers.AddComponent<UIManager>();
    GameMode& mode = managers.AddComponent<GameMode>();
    MainMenu& menu = managers.AddComponent<MainMenu>();
    // Fills the rewards before any interface exists; it needs the GameMode and nothing else.
    LoadLevelPrizes(mode);

    GameObject& canvasObject = scene.CreateObject("MenuCanvas");
    // The RectTransform is added before the Canvas, and both are in place before the first node is
    // built under them.
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    UiBuilder canvas(canvasObject);
    // The bars and columns come first, so they lie under the panels that slide in over them.
    BuildTopBar(canvas, ui);
    BuildSideColumns(canvas, ui, menu);
    BuildBottomBar(canvas, ui, menu);
    BuildModeChoice(canvas, ui, menu, mode);
    BuildPanels(canvas, ui, menu);
    // From here to the rating stars the builders fill frames that BuildPanels has made, so they
    // cannot be moved above it.
    BuildGarage(scene, managers, ui);
    BuildSettings(managers, ui);
    BuildGifts(ui);
    BuildRatingStars(ui);
    // The manager, the cell type, the back handler and the map code must name the same map in each
    // of the three calls; the compiler does not notice a mix-up.
    LevelList<ScrollManagerIndustrial, ScrollViewCellIndustrial, &MainMenu::ModeIndustrialBack>(
        canvas, ui, menu, ParkingMaps::Of(Enums::GameModes::Industrial), "industrial", "Industrial");
    LevelList<ScrollManagerNight, ScrollViewCellNight, &MainMenu::ModeNightCityBack>(
        canvas, ui, menu, ParkingMaps::Of(Enums::GameModes::NightCity), "nightCity", "Night City");
    LevelList<ScrollManagerBackStreet, ScrollViewCellBackStreet, &MainMenu::ModeBackStreetBack>(
        canvas, ui, menu, ParkingMaps::Of(Enums::GameModes::BackStreet), "backStreet", "Back Street");
    BuildPlayMenu(canvas, ui, mode);
    BuildCrossPromotion(canvas, managers);
    // Covers the panels built so far. The attract screen and the notice banner are created after
    // it and so are drawn above it.
    BuildLoading(canvas, ui);
    BuildAttractScreen(canvas, ui);
    BuildNoticeBanner(canvas);
    BuildTutorialMenu(menu, ui);
}

}  // namespace kb
