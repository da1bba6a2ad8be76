#pragma once

#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kb {

class GameObject;
class Transform;

/// Shape and colours of a parametric car body (metres). The body stands on the ground at
/// y = 0, centred on x and z, nose towards +z.
struct CarBodyParams
{
    float length = 4.2f;
    float width = 1.78f;
    float height = 1.45f;            ///< ground to roof
    float groundClearance = 0.2f;    ///< ground to the bottom of the body
    float hoodShare = 0.28f;         ///< share of the length in front of the windscreen base
    float cabinShare = 0.47f;        ///< share of the length of the cabin at its base
    float trunkShare = 0.25f;        ///< share behind the cabin (the three are normalised)
    float beltShare = 0.52f;         ///< share of the body height below the windows
    float bevel = 0.14f;             ///< rounding of the lower body
    float windshieldSlant = 0.9f;    ///< windscreen run per metre of rise
    float rearSlant = 0.5f;          ///< rear window run per metre of rise
    float cabinWidthShare = 0.86f;   ///< cabin width at its base over the body width
    float hoodDrop = 0.06f;          ///< how much lower the nose is than the belt line
    float wheelRadius = 0.32f;
    float wheelWidth = 0.22f;
    float wheelbase = 2.55f;         ///< front to rear axle
    float trackInset = 0.12f;        ///< gap from the tyre's outer face in to the body side
    std::optional<float> axleCentreZ;  ///< middle of the axles along z; unset: from the shares
    bool roundRoof = false;          ///< one round arc over the cabin and rounder ends (classic small car)
    bool openBed = false;            ///< the part behind the cabin is an open load bed (pickup)
    float lampHeight = -1.0f;        ///< centre height of head and tail lamps; below 0: from the shape
    Color bodyColor{0.75f, 0.1f, 0.08f, 1.0f};
    Color windowColor{0.12f, 0.16f, 0.2f, 1.0f};
    Color trimColor{0.12f, 0.12f, 0.13f, 1.0f};

    /// One of 32 distinct cars (index wraps): hatchbacks, saloons, estates, coupés, SUVs,
    /// vans, small city cars and sports cars in different sizes and colours.
    static CarBodyParams Preset(int index);
    /// Axle positions (car-local, wheel centre): front left, front right, rear left, rear right.
    Vector3 WheelPosition(int wheel) const;
    /// Where the body's front (or rear) face is at car-local (x, y): z of the painted surface,
    /// following the rounding of the nose and tail, so lamps can sit on it.
    float EndSurfaceZ(float x, float y, bool front) const;
    /// Centre for a lamp box of `size` wanted at `centre` on the front (or rear) face: moved in
    /// sideways and down until it fits on the face, and along z so it touches the painted
    /// surface at its outermost point in the lamp's outline without sinking into it.
    Vector3 LampOnEnd(const Vector3& centre, const Vector3& size, bool front) const;
    /// Height of the lamps' centres (lampHeight, or one from the shape when unset).
    float LampCentreHeight() const;
};

/// How finely the body is built: the defaults are the full look; coarser settings make the
/// stand-ins drawn for a car seen small (CarDetailLevels). Counts of stations along the car,
/// or of segments of an arc across it.
struct CarBodyDetail
{
    int endSteps = 5;            ///< stations over each rounded end
    int archSteps = 6;           ///< stations over each half of a wheel arch
    int bonnetSteps = 6;         ///< stations along the bonnet's curve
    int shoulderSegments = 3;    ///< segments of the rounded top edge of the lower body
    int screenSteps = 6;         ///< stations along each of the windscreen and the rear window
    int roofRailSegments = 3;    ///< segments of the rounded roof edges
    int roundRoofSteps = 12;     ///< stations along a round roof
    int bumperSegments = 2;      ///< rounding of the bumpers (0: plain boxes)
    int smallPartSegments = 1;   ///< rounding of the lamps and door mirrors (0: plain boxes)
};

/// The car body generator, built on the renderer's MeshBuilder and Primitives.
namespace CarBody {
/// The body mesh: a lofted shell with wheel arches, a shaped bonnet and boot (or an open
/// load bed), a glass house with pillars and roof. Sub-meshes: 0 paint, 1 glass, 2 trim
/// (bumpers, grille, wheel wells, bed floor), 3 headlamps, 4 tail lamps.
MeshPtr BuildMesh(const CarBodyParams& params, const CarBodyDetail& detail = CarBodyDetail{});
/// Materials for the five sub-meshes of BuildMesh (paint, glass, trim, headlamp, tail lamp).
std::vector<MaterialPtr> BuildMaterials(const CarBodyParams& params);
/// Builds a car model object: "Body", four wheels "WheelFL", "WheelFR", "WheelRL",
/// "WheelRR" and a soft "ContactShadow" on the ground (each a child with its own mesh
/// renderer) under a root named `name`.
GameObject& CreateModel(const CarBodyParams& params, Transform* parent = nullptr, const char* name = "CarModel");
}  // namespace CarBody

}  // namespace kb
