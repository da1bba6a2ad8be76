/*
 * Sets up the collision layers and the corner colliders that bay detection relies on.
 * ConfigureLayers isolates the zone and probe layers from the rest, and Attach measures a car's
 * body and puts a small tagged sphere near each corner. Both use the same layer constants, so a
 * probe meets a zone trigger only once the layers are configured.
 */
#include "parking/ParkingProbes.h"

#include <vector>

#include "data/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

namespace kb {

void ParkingProbes::ConfigureLayers()
{
    LayerMask::SetLayerName(ZONE_LAYER, "ParkingZone");
    LayerMask::SetLayerName(PROBE_LAYER, "ParkingProbe");
    for (int layer = 0; layer < 32; ++layer)
    {
        // The last argument is true to ignore the pair, so each layer keeps just the other one;
        // zone against zone and probe against probe are ignored as well.
        Physics::IgnoreLayerCollision(ZONE_LAYER, layer, layer != PROBE_LAYER);
        Physics::IgnoreLayerCollision(PROBE_LAYER, layer, layer != ZONE_LAYER);
    }
}

void ParkingProbes::Attach(GameObject& carRoot)
{
    std::vector<BoxCollider*> boxes;
    carRoot.GetComponentsInChildren<BoxCollider>(boxes, true);
    BoxCollider* body = nullptr;
    float largest = 0.0f;
    for (BoxCollider* box : boxes)
    {
        float volume = box->size.x * box->size.y * box->size.z;
        // Triggers are skipped since they are not bodywork. The strict comparison keeps the first
        // of two equal boxes and never picks one with zero volume.
        if (!box->isTrigger && volume > largest)
        {
            largest = volume;
            body = box;
        }
    }
    if (body == nullptr)
        return;

    GameObject& probes = GameObject::Create("ParkingProbes", &carRoot.transform());
    Transform& bodyTransform = body->transform();
    // A body 1.8 wide and 4.4 long gives half extents of 0.78 and 2.08, which puts the probes just
    // inside the corners.
    const Vector3 half = body->size * 0.5f - Vector3(CORNER_INSET, 0.0f, CORNER_INSET);
    const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    const float xs[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    const float zs[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 4; ++i)
    {
        GameObject& probe = GameObject::Create(names[i], &probes.transform());
        probe.tag = Constants::PLAYER_TAG;
        probe.SetLayer(PROBE_LAYER);
        Vector3 local = body->center + Vector3(xs[i] * half.x, 0.0f, zs[i] * half.z);
        // The corner is worked out in the space of the box's own object, which may be a child with
        // its own offset or rotation, so it goes through world space.
        probe.transform().SetPosition(bodyTransform.TransformPoint(local));
        auto& sphere = probe.AddComponent<SphereCollider>();
        sphere.radius = 0.05f;
    }
}

}  // namespace kb
