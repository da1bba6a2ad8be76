#include "controls/ParkingSensors.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "controls/GearScroll.h"
#include "data/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

// Unlit bars stay faintly visible over dark night scenery and bright concrete alike.
constexpr Color BAR_OFF{1.0f, 1.0f, 1.0f, 0.22f};
constexpr Color OUTLINE{1.0f, 1.0f, 1.0f, 0.55f};
constexpr Color BAR_GREEN{0.22f, 0.80f, 0.33f, 0.95f};
constexpr Color BAR_AMBER{1.00f, 0.70f, 0.10f, 0.95f};
constexpr Color BAR_RED{0.92f, 0.18f, 0.15f, 0.95f};


const char* ZoneName(ParkingSensors::Zone zone)
{
    switch (zone)
    {
    case ParkingSensors::Zone::Green: return "green";
    case ParkingSensors::Zone::Amber: return "amber";
    case ParkingSensors::Zone::Red: return "red";
    default: return "clear";
    }
}

void WriteGap(nlohmann::json& out, const char* name, float gap)
{
    if (std::isfinite(gap))
        out[name] = gap;
    else
        out[name] = nullptr;
}

/// One end's bars, nearest the car last: a wide flat bar per zone, stacked away from the car.
void BuildBars(UiBuilder group, const char* name, float y, bool front, std::array<Image*, 3>& bars)
{
    group.Node(name, UiPlace::At(UiAnchor::CENTER, {0.0f, y}, {84.0f, 34.0f})).Children([&](UiBuilder& end) {
        for (int i = 0; i < 3; ++i)
        {
            // Bar 0 lights first (green, farthest from the car); bar 2 is red, next to it.
            const float away = float(2 - i) * 11.0f;
            const float width = 84.0f - float(i) * 14.0f;
            end.Node(std::string("bar") + char('0' + i),
                     UiPlace::At(UiAnchor::CENTER, {0.0f, front ? away - 11.0f : 11.0f - away}, {width, 8.0f}))
                .Plate(BAR_OFF)
                .RaycastTarget(false)
                .Keep(bars[std::size_t(i)]);
        }
    });
}

}  // namespace

ParkingSensors::Zone ParkingSensors::ZoneFor(float gap)
{
    if (!(gap <= RANGE))
        return Zone::Clear;
    if (gap < RED_BELOW)
        return Zone::Red;
    if (gap < AMBER_BELOW)
        return Zone::Amber;
    return Zone::Green;
}

float ParkingSensors::BeepInterval(float gap)
{
    if (!(gap <= RANGE))
        return NO_READING;
    if (gap < CONTINUOUS_BELOW)
        return 0.0f;
    // Linear in the gap: the driver hears the rate rise evenly as the car creeps closer.
    const float share = (gap - CONTINUOUS_BELOW) / (RANGE - CONTINUOUS_BELOW);
    return FASTEST_BEEP + share * (SLOWEST_BEEP - FASTEST_BEEP);
}

bool ParkingSensors::IsSwitchedOn()
{
    return StoredSettings::GetInt(SettingsKeys::PARKING_SENSORS, SettingsKeys::PARKING_SENSORS_DEFAULT) != 0;
}

ParkingSensors& ParkingSensors::Build(UiBuilder canvas)
{
    ParkingSensors* sensors = nullptr;
    // Left of the screen's middle, above the signal buttons and clear of the steering controls.
    canvas.Node("parkingSensors", UiPlace::At(UiAnchor::MIDDLE_LEFT, {24.0f, 40.0f}, {92.0f, 120.0f}))
        .With<ParkingSensors>()
        .Keep(sensors)
        .Children([&](UiBuilder& group) {
            group.Node("carOutline", UiPlace::Centered({0.0f, 0.0f}, {34.0f, 44.0f}))
                .Plate("button_pill", Colors::clear)
                .RaycastTarget(false)
                .Keep(sensors->m_outline);
            BuildBars(group, "front", 42.0f, true, sensors->m_frontBars);
            BuildBars(group, "rear", -42.0f, false, sensors->m_rearBars);
        });
    return *sensors;
}

void ParkingSensors::Awake()
{
    m_beepSource = &gameObject().AddComponent<AudioSource>();
    m_toneSource = &gameObject().AddComponent<AudioSource>();
    m_toneSource->loop = true;
    m_beepClip = SoundLibrary::Get("sensor_beep");
    m_toneSource->clip = SoundLibrary::Get("sensor_tone");
    StateReport::AddSection(this, "sensors", [this](nlohmann::json& out) {
        out["on"] = enabled() && gameObject().activeInHierarchy();
        WriteGap(out, "front", frontGap);
        WriteGap(out, "rear", rearGap);
        out["frontZone"] = ZoneName(ZoneFor(frontGap));
        out["rearZone"] = ZoneName(ZoneFor(rearGap));
        WriteGap(out, "beepInterval", BeepInterval(GapInTravelDirection()));
        out["tone"] = isToneOn;
        out["shown"] = isDisplayShown;
        out["beeps"] = beepCount;
    });
}

void ParkingSensors::Start()
{
    // Off: no hooks run from now on and no bars show; the state section still says so.
    const bool isOn = IsSwitchedOn();
    for (Transform* child : transform().children())
        child->gameObject().SetActive(isOn);
    SetEnabled(isOn);
    if (!isOn)
        return;
    if (car == nullptr)
        car = FindObjectOfType<RaveltPhysics::RaveltController>();
    if (car == nullptr)
        return;
    m_carBody = car->GetComponent<Rigidbody>();
    // The lower body box gives the bumpers and the height of the sweeps (mid bumper).
    if (Transform* body = car->transform().Find("Body"))
    {
        if (auto* box = body->gameObject().GetComponent<BoxCollider>())
        {
            m_halfLength = box->size.z * 0.5f;
            m_halfWidth = box->size.x * 0.5f;
            m_sweepHeight = body->localPosition().y + box->center.y;
            m_bodyCentreZ = body->localPosition().z + box->center.z;
        }
    }
}

void ParkingSensors::OnDisable()
{
    if (m_toneSource != nullptr)
        m_toneSource->Stop();
    isToneOn = false;
}

void ParkingSensors::OnDestroy() { StateReport::RemoveSections(this); }

void ParkingSensors::LateUpdate()
{
    MeasureNextEnd();
    // The display shows only while something is in range, so open ground shows no widget.
    isDisplayShown = ZoneFor(frontGap) != Zone::Clear || ZoneFor(rearGap) != Zone::Clear;
    if (m_outline != nullptr)
        m_outline->color = isDisplayShown ? OUTLINE : Colors::clear;
    ShowBars(m_frontBars, frontGap, isDisplayShown);
    ShowBars(m_rearBars, rearGap, isDisplayShown);
    UpdateBeep(Time::deltaTime());
}

void ParkingSensors::Measure()
{
    if (car == nullptr || m_halfLength <= 0.0f)
    {
        frontGap = NO_READING;
        rearGap = NO_READING;
        return;
    }
    frontGap = SweepEnd(true);
    rearGap = SweepEnd(false);
}

void ParkingSensors::MeasureNextEnd()
{
    if (car == nullptr || m_halfLength <= 0.0f)
        return;
    if (m_isFrontNext)
        frontGap = SweepEnd(true);
    else
        rearGap = SweepEnd(false);
    m_isFrontNext = !m_isFrontNext;
}

float ParkingSensors::SweepEnd(bool front) const
{
    const Transform& frame = car->transform();
    const Vector3 along = frame.TransformDirection(front ? Vec::forward : -Vec::forward);
    // Each sweep starts inside the body with its far edge on the bumper face: the car's own box
    // overlaps it at the start and is never hit, so the hit distance is the bumper's gap.
    // The spheres lie side by side across the whole width, so a post at a corner is seen too.
    const float radius = m_halfWidth / float(SWEEPS_PER_END);
    const float startZ = m_bodyCentreZ + (front ? 1.0f : -1.0f) * (m_halfLength - radius);
    float nearest = NO_READING;
    for (int i = 0; i < SWEEPS_PER_END; ++i)
    {
        const Vector3 local(-m_halfWidth + radius * float(2 * i + 1), m_sweepHeight, startZ);
        RaycastHit hit;
        if (Physics::SphereCast(frame.TransformPoint(local), radius, along, hit, RANGE, layerMask,
                                QueryTriggerInteraction::Ignore, m_carBody))
            nearest = std::min(nearest, hit.distance);
    }
    return nearest;
}

float ParkingSensors::GapInTravelDirection() const
{
    const GearScroll* selector = GearScroll::instance();
    const int gear = selector != nullptr ? selector->gear : GearScroll::GEAR_D;
    if (gear == GearScroll::GEAR_P)
        return NO_READING;
    return gear == GearScroll::GEAR_R ? rearGap : frontGap;
}

void ParkingSensors::ShowBars(const std::array<Image*, 3>& bars, float gap, bool isShown)
{
    const Zone zone = ZoneFor(gap);
    const Color lit = zone == Zone::Red ? BAR_RED : zone == Zone::Amber ? BAR_AMBER : BAR_GREEN;
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i] != nullptr)
            bars[i]->color = !isShown ? Colors::clear : int(i) < int(zone) ? lit : BAR_OFF;
}

void ParkingSensors::UpdateBeep(float dt)
{
    const float interval = BeepInterval(GapInTravelDirection());
    const bool wantsTone = interval == 0.0f;
    if (wantsTone != isToneOn)
    {
        isToneOn = wantsTone;
        if (m_toneSource != nullptr)
        {
            if (isToneOn)
                m_toneSource->Play();
            else
                m_toneSource->Stop();
        }
    }
    if (wantsTone || !std::isfinite(interval))
    {
        // The first beep of a new approach sounds at once.
        m_sinceBeep = SLOWEST_BEEP;
        return;
    }
    m_sinceBeep += dt;
    if (m_sinceBeep >= interval)
    {
        m_sinceBeep = 0.0f;
        ++beepCount;
        if (m_beepSource != nullptr && m_beepClip != nullptr)
            m_beepSource->PlayOneShot(m_beepClip);
    }
}

}  // namespace kb
