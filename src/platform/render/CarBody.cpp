/*
 * Builds complete cars from a set of proportions. A preset index picks a body style, size and
 * paint; the resulting parameters drive the body mesh, its materials and the wheel positions, and
 * CreateCarModel assembles these into a small object tree. The body is modelled around x = 0 and z
 * = 0 with the ground at y = 0 and the nose towards +z. Sub-mesh numbers are the contract between
 * mesh and materials: 0 paint, 1 glass, 2 trim, 3 headlamps, 4 tail lamps, in the order
 * CarBodyMaterials returns them.
 */
#include "platform/render/CarBody.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/ProceduralTextures.h"

namespace kb {
namespace {

struct Shape
{
    const char* kind;
    // SHAPES fills these by position, so a reordered field silently shifts the table. hood, cabin
    // and trunk are shares of the length and add up to 1 in each row; belt is a share of the
    // height above the clearance; windshield and rear are the backward or forward run of the glass
    // per metre of cabin height.
    float length, width, height, clearance, hood, cabin, trunk, belt, windshield, rear, wheelRadius, wheelbase;
};

// Eight body styles; the 32 presets are these in four sizes and colour schemes.
const Shape SHAPES[8] = {
    {"hatchback", 3.95f, 1.74f, 1.46f, 0.18f, 0.27f, 0.58f, 0.15f, 0.50f, 0.85f, 0.25f, 0.31f, 2.50f},
    {"saloon", 4.55f, 1.80f, 1.44f, 0.17f, 0.29f, 0.44f, 0.27f, 0.53f, 0.95f, 0.70f, 0.32f, 2.70f},
    {"estate", 4.65f, 1.80f, 1.50f, 0.18f, 0.27f, 0.62f, 0.11f, 0.52f, 0.90f, 0.15f, 0.32f, 2.72f},
    {"coupe", 4.35f, 1.82f, 1.32f, 0.14f, 0.34f, 0.42f, 0.24f, 0.56f, 1.20f, 1.10f, 0.33f, 2.60f},
    {"suv", 4.60f, 1.90f, 1.72f, 0.26f, 0.26f, 0.60f, 0.14f, 0.52f, 0.75f, 0.25f, 0.37f, 2.75f},
    {"van", 4.90f, 1.92f, 1.95f, 0.20f, 0.15f, 0.80f, 0.05f, 0.42f, 0.55f, 0.05f, 0.34f, 3.00f},
    {"city", 3.40f, 1.62f, 1.52f, 0.17f, 0.20f, 0.68f, 0.12f, 0.48f, 0.70f, 0.15f, 0.28f, 2.30f},
    {"sports", 4.30f, 1.90f, 1.20f, 0.12f, 0.38f, 0.38f, 0.24f, 0.58f, 1.50f, 1.20f, 0.34f, 2.55f},
};

// Indexed by the whole preset number, so one style has a different paint in each size: the
// hatchback uses entries 0, 8, 16 and 24.
const Color PAINTS[32] = {
    Color::FromHex(0xc0261f), Color::FromHex(0x1f5fbf), Color::FromHex(0xe8e8e4), Color::FromHex(0x26282b),
    Color::FromHex(0xf2b31d), Color::FromHex(0x2e8b57), Color::FromHex(0x8a8f96), Color::FromHex(0xe8621a),
    Color::FromHex(0x5b2a86), Color::FromHex(0x7fb8e0), Color::FromHex(0x9c1d3c), Color::FromHex(0x3d4f2f),
    Color::FromHex(0xd9d2b6), Color::FromHex(0x14305c), Color::FromHex(0xb5b9be), Color::FromHex(0x6b3e26),
    Color::FromHex(0xff4f7a), Color::FromHex(0x00a3a3), Color::FromHex(0xf5e04b), Color::FromHex(0x4a4e69),
    Color::FromHex(0x9bc53d), Color::FromHex(0xc44536), Color::FromHex(0x2d6a8f), Color::FromHex(0xfaf3e3),
    Color::FromHex(0x1b998b), Color::FromHex(0x8d0801), Color::FromHex(0xf28f3b), Color::FromHex(0x3a3a3a),
    Color::FromHex(0x4361ee), Color::FromHex(0xa7c957), Color::FromHex(0x7d4e57), Color::FromHex(0xd4af37),
};

}  // namespace

CarBodyParams CarBodyParams::Preset(int index)
{
    // Wraps any index into 0..31, negative ones too, since % keeps the sign: -1 becomes 31.
    int i = ((index % 32) + 32) % 32;
    const Shape& s = SHAPES[i % 8];
    // Each style comes in four sizes: compact, standard, long, wide.
    const float scaleL[4] = {0.94f, 1.0f, 1.06f, 1.0f};
    const float scaleW[4] = {0.97f, 1.0f, 1.0f, 1.05f};
    // The low part of the index is the style and the high part the size: 13 is style 5 (van) in
    // size 1 (standard).
    int size = i / 8;
    CarBodyParams p;
    p.length = s.length * scaleL[size];
    p.width = s.width * scaleW[size];
    p.height = s.height * (size == 3 ? 0.97f : 1.0f);
    p.groundClearance = s.clearance;
    p.hoodShare = s.hood;
    p.cabinShare = s.cabin;
    p.trunkShare = s.trunk;
    p.beltShare = s.belt;
    p.windshieldSlant = s.windshield;
    p.rearSlant = s.rear;
    p.wheelRadius = s.wheelRadius;
    p.wheelWidth = 0.2f + 0.02f * float(size);
    // Scaled with the length, so the axles keep their place relative to the body.
    p.wheelbase = s.wheelbase * scaleL[size];
    p.bevel = (i % 8 == 5) ? 0.1f : 0.14f;
    p.bodyColor = PAINTS[i];
    p.windowColor = size == 2 ? Color(0.08f, 0.09f, 0.1f) : Color(0.12f, 0.16f, 0.2f);
    return p;
}

// Wheels are numbered front left, front right, rear left, rear right. The height equals the
// radius, so the tyre just touches y = 0.
Vector3 CarBodyParams::WheelPosition(int wheel) const
{
    // The tyre's outer face sits just inside the body side, so the body reads as the arch.
    float x = width * 0.5f - trackInset - wheelWidth * 0.5f;
    float z = wheelbase * 0.5f;
    bool left = wheel == 0 || wheel == 2;
    bool front = wheel < 2;
    // The axles sit a little behind the middle of the body when the hood is long.
    float shift = (hoodShare - trunkShare) * length * 0.15f;
    // Both axles move by the same shift, so the distance between them stays the wheelbase.
    return Vector3(left ? -x : x, wheelRadius, (front ? z : -z) + shift);
}

namespace Primitives {

MeshPtr CarBody(const CarBodyParams& pIn)
{
    // Works on a copy with minimum sizes, so extreme parameters still leave a body to build.
    CarBodyParams p = pIn;
    p.length = std::max(p.length, 1.0f);
    p.width = std::max(p.width, 0.6f);
    p.height = std::max(p.height, p.groundClearance + 0.4f);
    // Shares are normalised, so they need not add up to 1: 0.3, 0.5 and 0.4 give a hood of a
    // quarter of the length. The trunk is whatever remains behind the cabin.
    float shares = std::max(p.hoodShare + p.cabinShare + p.trunkShare, 0.01f);
    float hood = p.hoodShare / shares * p.length;
    float cabin = p.cabinShare / shares * p.length;
    float L = p.length, W = p.width;
    // The shell starts at the wheel centres so the lower half of each wheel shows; a floor
    // pan between the wheels and the bumpers come down to the ground clearance.
    float shellBottom = std::max(p.groundClearance, p.wheelRadius * 0.95f);
    // For the standard saloon: 0.17 + 1.27 * 0.53 = 0.843 m, with the shell starting at 0.304 m.
    float beltY = p.groundClearance + (p.height - p.groundClearance) * std::clamp(p.beltShare, 0.2f, 0.9f);
    beltY = std::max(beltY, shellBottom + 0.25f);
    float bodyH = beltY - shellBottom;
    float cabinH = p.height - beltY;
    float front = L * 0.5f;
    float cabinFront = front - hood;
    float cabinBack = cabinFront - cabin;
    float cabinMid = (cabinFront + cabinBack) * 0.5f;
    // Staying below half the smaller side keeps opposite roundings from meeting. The shell is at
    // least 0.25 m high, so the upper limit is at least 0.1125 and never falls below the lower
    // one, as std::clamp requires.
    float bevel = std::clamp(p.bevel, 0.02f, std::min(bodyH, W) * 0.45f);

    MeshBuilder b;
    // Lower body: the nose and tail drop a little below the belt line.
    b.SetSubMesh(0);
    // Remembers where this part's vertices start, so that Deform bends only them.
    int first = b.vertexCount();
    b.AddRoundedBox(Vector3(0.0f, shellBottom + bodyH * 0.5f, 0.0f), Vector3(W, bodyH, L), bevel, 2);
    b.Deform(first, [&](const Vector3& v) {
        Vector3 out = v;
        if (v.y > shellBottom + bodyH * 0.5f)
        {
            // Runs from 0 at mid-height to 1 at the top, so the lower half keeps its shape. The
            // drop also grows from nothing at the cabin to its full amount at the nose or tail,
            // leaving no step at the cabin.
            float up = (v.y - (shellBottom + bodyH * 0.5f)) / (bodyH * 0.5f);
            if (v.z > cabinFront)
                out.y -= p.hoodDrop * ((v.z - cabinFront) / std::max(hood, 0.1f)) * up * 1.5f;
            else if (v.z < cabinBack)
                out.y -= p.hoodDrop * 0.5f * ((cabinBack - v.z) / std::max(L * 0.5f + cabinBack, 0.1f)) * up;
        }
        return out;
    });

    // Glass house: a rounded block whose top is pulled in by the windscreen and rear slants.
    b.SetSubMesh(1);
    first = b.vertexCount();
    float cabinW = W * std::clamp(p.cabinWidthShare, 0.5f, 1.0f);
    float overlap = 0.08f;
    // The block spans from 0.08 below the belt line to exactly the car's height; the sunken part
    // hides the joint with the body.
    b.AddRoundedBox(Vector3(0.0f, beltY + (cabinH - overlap) * 0.5f, cabinMid), Vector3(cabinW, cabinH + overlap, cabin),
                    0.08f, 2);
    // Each slant may take at most 45% of the cabin length, so at least a tenth is left for the
    // roof. The standard saloon's windscreen runs back 0.95 * 0.597 = 0.57 m.
    float runFront = std::min(p.windshieldSlant * cabinH, cabin * 0.45f);
    float runRear = std::min(p.rearSlant * cabinH, cabin * 0.45f);
    auto slant = [&](const Vector3& v) {
        Vector3 out = v;
        // 0 at the belt line and below, 1 at the roof: the base stays put while the top moves by
        // the full run at the cabin's ends and not at all in its middle.
        float t = std::clamp((v.y - beltY) / cabinH, 0.0f, 1.0f);
        if (v.z > cabinMid)
            out.z -= runFront * t * ((v.z - cabinMid) / (cabin * 0.5f));
        else
            out.z += runRear * t * ((cabinMid - v.z) / (cabin * 0.5f));
        out.x *= 1.0f - 0.12f * t;
        return out;
    };
    b.Deform(first, slant);
    // Door pillar in body colour, leaning in with the glass.
    b.SetSubMesh(0);
    // A new start is needed here, or the glass would be slanted a second time.
    first = b.vertexCount();
    // The roof's centre moves by half the difference of the two runs; the pillar goes half as far.
    float pillarZ = cabinMid + (runRear - runFront) * 0.25f;
    // Slightly wider than the glass, so it stands 6 mm proud on each side and does not flicker
    // against it. Its top ends inside the roof panel.
    b.AddBox(Vector3(0.0f, beltY + cabinH * 0.5f - 0.02f, pillarZ), Vector3(cabinW + 0.012f, cabinH - 0.04f, 0.09f));
    b.Deform(first, slant);

    // Roof panel in body colour over the glass, and B pillars.
    b.SetSubMesh(0);
    float roofFront = cabinFront - runFront;
    float roofBack = cabinBack + runRear;
    float roofLen = std::max(roofFront - roofBack, 0.2f);
    // The 0.88 matches the 12% narrowing in slant at full height; change both together or the
    // panel no longer fits the glass.
    b.AddRoundedBox(Vector3(0.0f, p.height - 0.025f, (roofFront + roofBack) * 0.5f),
                    Vector3(cabinW * 0.88f + 0.02f, 0.06f, roofLen + 0.06f), 0.025f, 1);
    for (int side = -1; side <= 1; side += 2)
    {
        // Door mirror.
        b.AddRoundedBox(Vector3(float(side) * (W * 0.5f + 0.07f), beltY + 0.08f, cabinFront - 0.12f),
                        Vector3(0.14f, 0.1f, 0.16f), 0.03f, 1);
    }

    // Bumpers, grille, sills and arches.
    b.SetSubMesh(2);
    float bumperY = std::max(p.groundClearance + 0.1f, shellBottom + 0.02f);
    // Bumpers end flush with the body so the stated length is the real one.
    b.AddRoundedBox(Vector3(0.0f, bumperY, front - 0.1f), Vector3(W * 1.01f, 0.2f, 0.2f), 0.06f, 2);
    b.AddRoundedBox(Vector3(0.0f, bumperY, -front + 0.1f), Vector3(W * 1.01f, 0.2f, 0.2f), 0.06f, 2);
    b.AddBox(Vector3(0.0f, shellBottom + bodyH * 0.5f, front + 0.002f), Vector3(W * 0.42f, bodyH * 0.3f, 0.02f));
    float axleFront = p.WheelPosition(0).z, axleRear = p.WheelPosition(2).z;
    // Leaves 3 cm between the pan and each tyre: 2.70 - 0.64 - 0.06 = 2.00 m for the standard
    // saloon.
    float panLength = std::max(axleFront - axleRear - 2.0f * p.wheelRadius - 0.06f, 0.2f);
    // The extra 5 cm reaches up into the shell, so no gap shows between them.
    float panHeight = std::max(shellBottom - p.groundClearance + 0.05f, 0.05f);
    b.AddBox(Vector3(0.0f, p.groundClearance + panHeight * 0.5f, (axleFront + axleRear) * 0.5f),
             Vector3(W * 0.96f, panHeight, panLength));
    // A belt-line strip between the paint and the glass.
    b.AddBox(Vector3(0.0f, beltY + 0.01f, cabinMid), Vector3(cabinW + 0.02f, 0.03f, cabin + 0.02f));

    // Lamps.
    float lampY = shellBottom + bodyH * 0.68f;
    for (int side = -1; side <= 1; side += 2)
    {
        b.SetSubMesh(3);
        // Lowered with hoodDrop because the nose is bent down by it as well; the tail lamps keep
        // the undropped height.
        b.AddRoundedBox(Vector3(float(side) * W * 0.33f, lampY - p.hoodDrop * 0.8f, front - 0.01f), Vector3(W * 0.2f, 0.1f, 0.06f),
                        0.02f, 1);
        b.SetSubMesh(4);
        b.AddRoundedBox(Vector3(float(side) * W * 0.36f, lampY, -front + 0.01f), Vector3(W * 0.16f, 0.11f, 0.06f), 0.02f, 1);
    }
    return b.Build("CarBody");
}

std::vector<MaterialPtr> CarBodyMaterials(const CarBodyParams& p)
{
    auto paint = Material::Make(p.bodyColor, "CarPaint");
    paint->smoothness = 0.85f;
    paint->specular = 0.7f;
    auto glass = Material::Make(p.windowColor, "CarGlass");
    glass->smoothness = 0.95f;
    glass->specular = 1.0f;
    auto trim = Material::Make(p.trimColor, "CarTrim");
    trim->smoothness = 0.2f;
    trim->specular = 0.1f;
    auto head = Material::Make(Color(0.95f, 0.95f, 0.9f), "CarHeadlamp");
    head->emission = Color(0.25f, 0.25f, 0.22f);
    head->smoothness = 0.9f;
    auto tail = Material::Make(Color(0.7f, 0.05f, 0.05f), "CarTailLamp");
    tail->emission = Color(0.2f, 0.0f, 0.0f);
    tail->smoothness = 0.9f;
    // The position in this list is the sub-mesh number used in CarBody, so a new part needs an
    // entry in both places.
    return {paint, glass, trim, head, tail};
}

// The root has no mesh of its own; body, contact shadow and wheels hang below it as separate
// children, so a wheel can be turned or moved alone. The root's origin lies on the ground under
// the middle of the car.
GameObject& CreateCarModel(const CarBodyParams& params, Transform* parent, const char* name)
{
    GameObject& root = GameObject::Create(name, parent);
    GameObject& body = GameObject::Create("Body", &root.transform());
    body.AddComponent<MeshFilter>(CarBody(params));
    auto& bodyRenderer = body.AddComponent<MeshRenderer>();
    bodyRenderer.materials = CarBodyMaterials(params);

    // A soft dark patch under the body grounds the car where the shadow map does not reach
    // (and on quality levels without shadows).
    static TexturePtr blob = ProceduralTextures::ShadowBlob();
    auto contact = Material::Make(Color(0.0f, 0.0f, 0.0f, 0.6f), "ContactShadow");
    // The texture is static: made on the first call and shared by later cars, while the material
    // is set up per call.
    contact->texture = blob;
    contact->renderMode = Material::RenderMode::Transparent;
    contact->lit = false;
    contact->renderQueueOffset = -10;
    GameObject& shadow = GameObject::Create("ContactShadow", &root.transform());
    // Lifted 12 mm so the patch does not fight with a road surface at the root's height.
    shadow.transform().SetLocalPosition(Vector3(0.0f, 0.012f, 0.0f));
    // A little larger than the body, so the soft edge shows around it.
    shadow.AddComponent<MeshFilter>(Plane(params.width * 1.12f, params.length * 1.06f));
    auto& shadowRenderer = shadow.AddComponent<MeshRenderer>(contact);
    shadowRenderer.castShadows = false;
    shadowRenderer.receiveShadows = false;

    MeshPtr wheel = Wheel(params.wheelRadius, params.wheelWidth);
    auto tyre = Material::Make(Color(0.08f, 0.08f, 0.085f), "Tyre");
    tyre->smoothness = 0.1f;
    tyre->specular = 0.05f;
    auto rim = Material::Make(Color(0.75f, 0.76f, 0.78f), "Rim");
    rim->smoothness = 0.8f;
    rim->specular = 0.8f;
    // Same order as the numbering in WheelPosition.
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i)
    {
        GameObject& w = GameObject::Create(names[i], &root.transform());
        w.transform().SetLocalPosition(params.WheelPosition(i));
        // The four wheels share one mesh, so the right-hand ones are turned half round to face
        // outwards.
        if (i == 1 || i == 3)
            w.transform().SetLocalRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
        w.AddComponent<MeshFilter>(wheel);
        auto& r = w.AddComponent<MeshRenderer>();
        r.materials = {tyre, rim};
    }
    return root;
}

}  // namespace Primitives
}  // namespace kb
