#pragma once

namespace kb {

class GameObject;

/// Decides "the whole car stands inside the bay" for cars of every size: four small probes at
/// the corners of the car's body (tag "Player", on their own layer) are the only colliders the
/// finish marker's triggers see, so the front flag means both front corners reached the bay's
/// front half and the back flag both rear corners its back half. The car's other colliders
/// still meet the gate, arrow and obstacle volumes as usual.
class ParkingProbes
{
public:
    /// Layer of the finish marker's two triggers.
    static constexpr int ZONE_LAYER = 8;
    /// Layer of the probes on the player's car.
    static constexpr int PROBE_LAYER = 9;
    /// Probes sit this far inside the body's corners, metres.
    static constexpr float CORNER_INSET = 0.12f;

    /// Names the two layers and makes them see only each other (idempotent).
    static void ConfigureLayers();
    /// Adds the probes under the car root, placed from the car's largest box collider.
    static void Attach(GameObject& carRoot);
};

}  // namespace kb
