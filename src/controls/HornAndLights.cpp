/*
 * Gives the player's car a horn and headlights, with two HUD buttons to work them. Build makes the
 * buttons and binds them to Horn and ToggleHeadlights; Start then finds the car, picks the horn
 * from the length of its body and hangs the lamps on it. Light changes go through SetHeadlights,
 * which keeps the flag, the two lamp groups and the icon's tint in step. Without a car the buttons
 * still respond, but there is no sound and there are no lamps.
 */
#include "controls/HornAndLights.h"

#include <nlohmann/json.hpp>

#include "controls/ControlPanelTemplate.h"
#include "data/ParkingMaps.h"
#include "data/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/core/StateReport.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

constexpr Color ICON_OFF{1.0f, 1.0f, 1.0f, 0.9f};
constexpr Color ICON_ON{1.0f, 0.86f, 0.35f, 1.0f};
constexpr Color HEADLIGHT{1.0f, 0.95f, 0.82f, 1.0f};
constexpr Color TAIL_RED{1.0f, 0.07f, 0.04f, 1.0f};
const Vector2 SMALL_BUTTON{50.0f, 50.0f};

}  // namespace

// Reads the store on each call. Start applies the answer to the buttons once, so a change made
// later shows in the state report before it shows on the HUD.
bool HornAndLights::IsSwitchedOn()
{
    return StoredSettings::GetInt(SettingsKeys::HORN_AND_LIGHTS, SettingsKeys::HORN_AND_LIGHTS_DEFAULT) != 0;
}

// A limit belongs to the larger class: 3.8 m gives Small, 3.9 m Medium and 4.6 m Large.
HornAndLights::HornSize HornAndLights::HornFor(float bodyLength)
{
    if (bodyLength < SMALL_BELOW)
        return HornSize::Small;
    return bodyLength >= LARGE_FROM ? HornSize::Large : HornSize::Medium;
}

const char* HornAndLights::HornClipName(HornSize size)
{
    // Medium shares the default branch, so the result is never null.
    switch (size)
    {
    case HornSize::Small: return "horn_small";
    case HornSize::Large: return "horn_large";
    default: return "horn_medium";
    }
}

HornAndLights& HornAndLights::Build(UiBuilder canvas)
{
    HornAndLights* owner = nullptr;
    // Keep fills `owner` before Children runs, and the lambda relies on that order when it stores
    // the buttons. The buttons are 50 wide and their offsets 62 apart, which leaves a gap of 12.
    canvas.Node("hornAndLights", UiPlace::Stretch()).With<HornAndLights>().Keep(owner).Children([&](UiBuilder& group) {
        // Under the mirror button, left of the views button.
        owner->hornButton = ControlPanelTemplate::IconButton(
            group, "Horn", "horn", UiPlace::At(UiAnchor::TOP_RIGHT, {-84.0f, -88.0f}, SMALL_BUTTON));
        owner->lightsButton = ControlPanelTemplate::IconButton(
            group, "ToggleHeadlights", "headlights", UiPlace::At(UiAnchor::TOP_RIGHT, {-146.0f, -88.0f}, SMALL_BUTTON),
            &owner->lightsIcon);
    });
    owner->hornButton->onClick.Add<&HornAndLights::Horn>(owner);
    owner->lightsButton->onClick.Add<&HornAndLights::ToggleHeadlights>(owner);
    return *owner;
}

void HornAndLights::Awake()
{
    m_hornSource = &gameObject().AddComponent<AudioSource>();
    // The report may be asked for before Start or in a scene without a car, hence the null checks.
    // "headlights" is the wanted state; "beamLights" and "tailGlow" tell whether the lamp groups
    // are really active, which also depends on their parents.
    StateReport::AddSection(this, "hornAndLights", [this](nlohmann::json& out) {
        out["on"] = IsSwitchedOn();
        out["headlights"] = m_areHeadlightsOn;
        out["horn"] = HornClipName(m_hornSize);
        out["horns"] = m_hornCount;
        out["beamLights"] = m_headBeams != nullptr && m_headBeams->activeInHierarchy();
        out["tailGlow"] = m_tailGlow != nullptr && m_tailGlow->activeInHierarchy();
    });
}

void HornAndLights::OnDestroy() { StateReport::RemoveSections(this); }

void HornAndLights::Start()
{
    const bool isOn = IsSwitchedOn();
    // Done before the search for the car, so the setting hides the buttons even in a scene that
    // has none.
    for (Button* button : {hornButton, lightsButton})
        if (button != nullptr)
            button->gameObject().SetActive(isOn);
    if (car == nullptr)
        car = FindObjectOfType<RaveltPhysics::RaveltController>();
    if (car == nullptr)
        return;
    // Used when the car has no "Body" with a box collider; 4.2 m falls between the limits and
    // gives the medium horn.
    float length = 4.2f;
    if (Transform* body = car->transform().Find("Body"))
        if (auto* box = body->gameObject().GetComponent<BoxCollider>())
            length = box->size.z;
    m_hornSize = HornFor(length);
    m_hornClip = SoundLibrary::Get(HornClipName(m_hornSize));
    // The lamps must exist before SetHeadlights, which switches the new groups to match the flag.
    // The call is needed for false too, and a scene without a parking map starts with the lights
    // off.
    BuildLamps();
    const ParkingMap* map = ParkingMaps::ForScene(gameObject().scene().name());
    SetHeadlights(isOn && map != nullptr && map->headlightsOnAtStart);
}

// Needs `car` to be set. Both groups are children of the car, so they move with it and their
// positions are car-local, with +z ahead.
void HornAndLights::BuildLamps()
{
    Transform& frame = car->transform();
    // Half of the 4.2 m that Start falls back on; keep the two in step.
    float halfLength = 2.1f, centreZ = 0.0f;
    if (Transform* body = frame.Find("Body"))
        if (auto* box = body->gameObject().GetComponent<BoxCollider>())
        {
            halfLength = box->size.z * 0.5f;
            centreZ = box->center.z;
        }

    // Two pools on the road ahead, near and far, low and well clear of the bumper, so the
    // ground takes their light and the car's own bonnet does not: from the driver's seat and
    // the chase camera they read as the beams' spread.
    m_headBeams = &GameObject::Create("HeadlightBeams", &frame);
    const struct
    {
        float ahead, height, range, intensity;
    } pools[] = {{5.0f, 0.35f, 6.5f, 3.2f}, {11.0f, 0.5f, 10.0f, 3.0f}};
    for (const auto& pool : pools)
    {
        GameObject& lamp = GameObject::Create("Beam", &m_headBeams->transform());
        lamp.transform().SetLocalPosition(Vector3(0.0f, pool.height, centreZ + halfLength + pool.ahead));
        Light& light = lamp.AddComponent<Light>();
        light.type = Light::Type::Point;
        light.color = HEADLIGHT;
        light.range = pool.range;
        light.intensity = pool.intensity;
        light.shadows = false;
    }

    // Tail lamps: a glowing box just inside each brake lamp (a lit brake lamp covers it), and
    // a faint red light behind the car.
    m_tailGlow = &GameObject::Create("TailGlow", &frame);
    // A car without "Lamps/Stop" gets no glowing boxes, only the red light behind it.
    if (Transform* stops = frame.Find("Lamps/Stop"))
    {
        MeshPtr unit = Primitives::Box(Vector3(1.0f));
        MaterialPtr glow = Material::Make(TAIL_RED, "TailGlow");
        // Scaling by 1.1 lifts the red emission above 1 while keeping the hue.
        glow->emission = Color(TAIL_RED.r * 1.1f, TAIL_RED.g * 1.1f, TAIL_RED.b * 1.1f, 1.0f);
        const Transform* lamps = frame.Find("Lamps");
        for (const Transform* stop : stops->children())
        {
            GameObject& box = GameObject::Create("TailLamp", &m_tailGlow->transform());
            // Stop lamps sit under Lamps/Stop without turns of their own: car-local is one step.
            Vector3 at = stop->localPosition();
            if (lamps != nullptr)
                at += lamps->localPosition() + stops->localPosition();
            // The shift towards the front and the smaller scale keep the box's rear face inside
            // the lamp. For a lamp 0.1 deep that face lies 0.035 behind the lamp's centre, against
            // 0.05 for the lamp itself.
            box.transform().SetLocalPosition(at + Vector3(0.0f, 0.0f, 0.01f));
            // The absolute value matters for a lamp mirrored by a negative scale, which would turn
            // the box inside out.
            box.transform().SetLocalScale(glm::abs(stop->localScale()) * Vector3(0.96f, 0.96f, 0.9f));
            box.AddComponent<MeshFilter>(unit);
            box.AddComponent<MeshRenderer>().materials = {glow};
        }
    }
    GameObject& tail = GameObject::Create("TailLight", &m_tailGlow->transform());
    tail.transform().SetLocalPosition(Vector3(0.0f, 0.6f, centreZ - halfLength - 0.4f));
    Light& red = tail.AddComponent<Light>();
    red.type = Light::Type::Point;
    red.color = TAIL_RED;
    red.range = 2.5f;
    red.intensity = 1.2f;
    red.shadows = false;
}

void HornAndLights::Horn()
{
    // Counts presses, including those that make no sound because no clip was loaded.
    ++m_hornCount;
    if (m_hornSource != nullptr && m_hornClip != nullptr)
        m_hornSource->PlayOneShot(m_hornClip);
}

void HornAndLights::ToggleHeadlights() { SetHeadlights(!m_areHeadlightsOn); }

// Works at any time: the flag is stored first, and whatever has not been built is skipped.
void HornAndLights::SetHeadlights(bool on)
{
    m_areHeadlightsOn = on;
    if (m_headBeams != nullptr)
        m_headBeams->SetActive(on);
    if (m_tailGlow != nullptr)
        m_tailGlow->SetActive(on);
    if (lightsIcon != nullptr)
        lightsIcon->color = on ? ICON_ON : ICON_OFF;
}

}  // namespace kb
