/*
 * Adds cockpit and top-down views beside the chase camera, using the same rig and rendering
 * camera. Start measures the car's boxes once to derive the eye point and the overhead height, and
 * saves the chase lens values. NextView goes through Apply, which switches the chase controller,
 * the body meshes and the lens, and LateUpdate then places the rig each frame in the two extra
 * views. Only one of the two components may pose the rig at a time.
 */
#include "cameras/ExtraViews.h"

#include <nlohmann/json.hpp>

#include "cameras/CameraController.h"
#include "cameras/MobileDrag.h"
#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/StateReport.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/StoredSettings.h"
#include "vehicle/RaveltController.h"

namespace kb {

bool ExtraViews::IsSwitchedOn()
{
    return StoredSettings::GetInt(SettingsKeys::EXTRA_VIEWS, SettingsKeys::EXTRA_VIEWS_DEFAULT) != 0;
}

// The default case takes TopDown back to Chase, closing the cycle of three.
ExtraViews::View ExtraViews::Next(View view)
{
    switch (view)
    {
    case View::Chase: return View::Cockpit;
    case View::Cockpit: return View::TopDown;
    default: return View::Chase;
    }
}

const char* ExtraViews::Name(View view)
{
    switch (view)
    {
    case View::Cockpit: return "cockpit";
    case View::TopDown: return "topDown";
    default: return "chase";
    }
}

void ExtraViews::Start()
{
    if (chase == nullptr)
        chase = FindObjectOfType<CameraController>();
    if (car == nullptr)
        car = FindObjectOfType<RaveltPhysics::RaveltController>();
    if (chase != nullptr)
        m_camera = chase->gameObject().GetComponentInChildren<Camera>(true);
    if (m_camera != nullptr)
    {
        // Saved before Apply changes the lens, so that leaving the cockpit can restore the chase
        // values.
        m_chaseFieldOfView = m_camera->fieldOfView;
        m_chaseNearClip = m_camera->nearClipPlane;
    }
    if (car == nullptr)
        return;
    if (Transform* looks = car->transform().Find("Looks/Body"))
        m_body = looks->gameObject().GetComponent<MeshRenderer>();
    if (Transform* wheels = car->transform().Find("WheelMeshes"))
        wheels->gameObject().GetComponentsInChildren<MeshRenderer>(m_tyres, true);

    // The driver sits left of the middle, a little forward in the cabin, eyes below the roof;
    // the boxes of the body and the cabin say where those are for this car.
    float width = 1.8f, length = 4.2f, belt = 0.9f, roof = 1.45f, cabinZ = 0.0f, cabinLength = 2.0f;
    if (Transform* body = car->transform().Find("Body"))
        if (auto* box = body->gameObject().GetComponent<BoxCollider>())
        {
            width = box->size.x;
            length = box->size.z;
            // The centre plus half the height gives the top of the body box, taken as the belt
            // line; the roof is found the same way from the cabin box.
            belt = box->center.y + box->size.y * 0.5f;
        }
    if (Transform* cabin = car->transform().Find("Cabin"))
        if (auto* box = cabin->gameObject().GetComponent<BoxCollider>())
        {
            roof = box->center.y + box->size.y * 0.5f;
            cabinZ = box->center.z;
            cabinLength = box->size.z;
        }
    // In the car's own axes. With the fallback sizes: x = -0.22 * 1.8 = -0.396, y = 0.9 + 0.62 *
    // 0.55 = 1.241, z = 0.12 * 2 = 0.24.
    m_eye = Vector3(-0.22f * width, belt + 0.62f * (roof - belt), cabinZ + 0.12f * cabinLength);
    // Adding the length lifts the camera higher over a longer car, so more of the ground fits in
    // view.
    m_topHeight = roof + TOP_DOWN_CLEARANCE + length;
}

void ExtraViews::OnEnable()
{
    StateReport::AddSection(this, "views", [this](nlohmann::json& out) {
        out["on"] = gameObject().activeInHierarchy();
        out["view"] = Name(m_view);
        const MobileDrag* drag = FindObjectOfType<MobileDrag>(true);
        out["chaseIndex"] = drag != nullptr ? drag->nextCamIndex : -1;
        // Reports true when no body mesh was found, since nothing is hidden then.
        out["bodyShown"] = m_body == nullptr || m_body->enabled();
        if (m_camera != nullptr)
        {
            const Vector3 p = m_camera->transform().position();
            out["cameraPosition"] = {p.x, p.y, p.z};
        }
    });
}

// The section's callback captures this, so it must not outlive the component.
void ExtraViews::OnDestroy() { StateReport::RemoveSections(this); }

void ExtraViews::NextView() { Apply(Next(m_view)); }

void ExtraViews::Apply(View view)
{
    m_view = view;
    const bool isChase = view == View::Chase;
    // The controller has to be off in the other views, or its LateUpdate would move the rig as
    // well.
    if (chase != nullptr)
        chase->SetEnabled(isChase);
    SetBodyShown(view != View::Cockpit);
    if (m_camera != nullptr)
    {
        m_camera->fieldOfView = view == View::Cockpit ? COCKPIT_FIELD_OF_VIEW : m_chaseFieldOfView;
        m_camera->nearClipPlane = view == View::Cockpit ? COCKPIT_NEAR_CLIP : m_chaseNearClip;
    }
    // Places the rig at once instead of leaving the old pose until the next LateUpdate.
    if (!isChase)
        PlaceCamera();
}

void ExtraViews::SetBodyShown(bool shown)
{
    if (m_body != nullptr)
        m_body->SetEnabled(shown);
    for (MeshRenderer* tyre : m_tyres)
        tyre->SetEnabled(shown);
}

void ExtraViews::LateUpdate()
{
    if (m_view != View::Chase)
        PlaceCamera();
}

void ExtraViews::PlaceCamera()
{
    if (chase == nullptr || car == nullptr)
        return;
    Transform& rig = chase->transform();
    const Transform& frame = car->transform();
    if (chase->pivot != nullptr)
    {
        // The chase step may have left a lean offset on the node, which would shift the camera
        // away from the eye point.
        chase->pivot->transform().SetLocalPosition(Vec::zero);
        chase->pivot->transform().SetLocalRotation(Quat::identity);
    }
    if (m_view == View::Cockpit)
    {
        rig.SetPosition(frame.TransformPoint(m_eye));
        // The pitch is applied in the car's axes, so the view tilts and rolls with the car.
        rig.SetRotation(frame.rotation() * Quat::Euler(COCKPIT_PITCH, 0.0f, 0.0f));
        return;
    }
    // Straight down with the car's nose towards the top of the screen, whatever its heading.
    Vector3 ahead = frame.TransformDirection(Vec::forward);
    // Flattening keeps only the heading, so slopes do not turn the picture. A car standing on its
    // nose or tail has no heading left, and world forward takes over.
    ahead.y = 0.0f;
    if (Vec::Magnitude(ahead) < 1e-4f)
        ahead = Vec::forward;
    rig.SetPosition(frame.position() + Vec::up * m_topHeight);
    // The view direction is vertical, so world up cannot define the roll; the heading serves as
    // the up vector instead.
    rig.SetRotation(Quat::LookRotation(-Vec::up, Vec::Normalized(ahead)));
}

}  // namespace kb
