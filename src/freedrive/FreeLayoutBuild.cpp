/*
 * Turns parsed layouts into objects and templates for the run manager. Apply is the entry point:
 * it hands each layout to a helper and stores the result in the manager's fields. Areas, stunt
 * tracks, the barrel and the checkpoint become templates, a name plus a function that fills a
 * given root, so their objects are built only when that function runs; blast layouts and
 * checkpoint courses are built in the scene at once. The template functions capture copies of
 * their data, so the layouts may be gone by the time they run.
 */
#include "freedrive/FreeLayoutBuild.h"

#include <string>

#include "data/Constants.h"
#include "freedrive/ChallengeObject.h"
#include "freedrive/CpObject.h"
#include "freedrive/FloatingIcon.h"
#include "freedrive/FreeChallenge.h"
#include "freedrive/FreeMarkers.h"
#include "freedrive/GameManagerFree.h"
#include "freedrive/StuntFallTrigger.h"
#include "freedrive/StuntFinish.h"
#include "parking/LevelMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace kb {
namespace {

// Indexed by the ChallengeKind number, so the order must follow that enum and each kind below
// CHALLENGE_KIND_COUNT needs an entry.
const Color KIND_COLORS[] = {Color::FromBytes(226, 70, 52), Color::FromBytes(40, 140, 230), Color::FromBytes(156, 84, 220)};

Color Shade(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

MaterialPtr Look(Color color, float smoothness = 0.3f)
{
    MaterialPtr m = Material::Make(color);
    m->smoothness = smoothness;
    return m;
}

MaterialPtr Lit(Color color)
{
    MaterialPtr m = Material::Make(color);
    m->emission = Shade(color, 0.6f);
    return m;
}

// Adds a mesh and its look but no collider: the car passes through a part unless the caller adds
// one, as the barrel does to its body.
GameObject& Part(Transform& parent, const char* name, const Vector3& local, const MeshPtr& mesh, const MaterialPtr& look,
                 bool castShadows = true)
{
    GameObject& part = GameObject::Create(name, &parent);
    part.transform().SetLocalPosition(local);
    part.AddComponent<MeshFilter>(mesh);
    part.AddComponent<MeshRenderer>(look).castShadows = castShadows;
    return part;
}

GameObject& Marker(Transform& parent, const char* name, const FreePose& pose)
{
    GameObject& marker = GameObject::Create(name, &parent);
    marker.transform().SetPositionAndRotation(pose.position, Quat::Euler(0.0f, pose.yaw, 0.0f));
    return marker;
}

// Pitch is applied first, about the box's own x, then yaw turns the tilted box. The minus makes a
// positive pitch raise the +z end: a box 10 m long at pitch 30 has the middle of that end 2.5 m
// above its centre.
Quaternion BoxTurn(const FreeBox& box) { return Quat::Euler(0.0f, box.yaw, 0.0f) * Quat::Euler(-box.pitch, 0.0f, 0.0f); }

/// A volume the car sets off: an invisible trigger box.
GameObject& Volume(Transform& parent, const char* name, const FreeBox& box)
{
    GameObject& volume = GameObject::Create(name, &parent);
    volume.transform().SetPositionAndRotation(box.center, BoxTurn(box));
    BoxCollider& collider = volume.AddComponent<BoxCollider>();
    collider.size = box.size;
    collider.isTrigger = true;
    return volume;
}

ObjectTemplate AreaTemplate(const FreeAreaTemplate& area)
{
    return {"ChallengeArea", [area](GameObject& root) {
                // An unknown kind only borrows the look of kind 0, which keeps the colour index in
                // range. gameType below still gets the number as read: kind 7 would show a red
                // barrel and carry 7.
                const int kind = area.kind >= 0 && area.kind < CHALLENGE_KIND_COUNT ? area.kind : 0;
                const Color color = KIND_COLORS[kind];
                BoxCollider& trigger = root.AddComponent<BoxCollider>();
                trigger.size = Vector3(9.0f, 4.0f, 9.0f);
                trigger.center = Vector3(0.0f, 2.0f, 0.0f);
                trigger.isTrigger = true;
                FreeChallenge& challenge = root.AddComponent<FreeChallenge>();
                challenge.gameType = area.kind;
                challenge.title = area.title;
                challenge.description = area.description;
                Transform& t = root.transform();
                // Three discs 4 cm thick, each centred 2 cm higher than the one before, so their
                // tops lie at 5, 7 and 9 cm and the smaller disc shows above the larger. Of the
                // white ring, the rim between radius 3.5 and 3.8 stays visible.
                Part(t, "Pad", Vector3(0.0f, 0.03f, 0.0f), Primitives::Cylinder(4.5f, 0.04f, 40),
                     Lit(Shade(color, 0.8f)), false);
                Part(t, "Ring", Vector3(0.0f, 0.05f, 0.0f), Primitives::Cylinder(3.8f, 0.04f, 40),
                     Look(Color::FromBytes(245, 245, 240)), false);
                Part(t, "Core", Vector3(0.0f, 0.07f, 0.0f), Primitives::Cylinder(3.5f, 0.04f, 40), Lit(Shade(color, 0.8f)),
                     false);
                // The sign's parts hang under this one object, so FloatingIcon moves them
                // together. The height must be set before that component starts, because its Start
                // takes the local position as the middle of the bob: 3.6 m gives 3.25 to 3.95 m
                // with the default bobHeight.
                GameObject& sign = GameObject::Create("FloatingIcon", &t);
                sign.transform().SetLocalPosition(Vector3(0.0f, 3.6f, 0.0f));
                sign.AddComponent<FloatingIcon>();
                Transform& s = sign.transform();
                if (kind == 0)
                {
                    // A red barrel with a white band.
                    Part(s, "Barrel", Vec::zero, Primitives::Cylinder(0.55f, 1.4f, 20), Lit(color));
                    Part(s, "Band", Vec::zero, Primitives::Cylinder(0.57f, 0.25f, 20), Lit(Color::FromBytes(240, 240, 240)));
                }
                else if (kind == 1)
                {
                    // A flag on a pole.
                    Part(s, "Pole", Vector3(-0.5f, 0.0f, 0.0f), Primitives::Cylinder(0.07f, 2.0f, 10), Look(Colors::white));
                    Part(s, "Flag", Vector3(0.05f, 0.55f, 0.0f), Primitives::Box(Vector3(1.1f, 0.75f, 0.06f)), Lit(color));
                }
                else
                {
                    // A ramp.
                    Part(s, "Ramp", Vec::zero, Primitives::Wedge(Vector3(1.2f, 0.8f, 1.8f)), Lit(color));
                }
            }};
}

ObjectTemplate StuntTemplate(const FreeStuntTrack& track)
{
    return {"StuntTrack" + (track.name.empty() ? std::string() : " " + track.name), [track](GameObject& root) {
                Transform& t = root.transform();
                Marker(t, "CarPosition", track.car).AddComponent<CarPosition>();
                const MaterialPtr ramp = Look(Color::FromBytes(232, 160, 40), 0.35f);
                const MaterialPtr edge = Look(Color::FromBytes(60, 60, 66), 0.2f);
                for (const FreeBox& box : track.pieces)
                {
                    GameObject& piece = GameObject::Create("StuntPiece", &t);
                    piece.transform().SetPositionAndRotation(box.center, BoxTurn(box));
                    piece.AddComponent<MeshFilter>(Primitives::Box(box.size));
                    piece.AddComponent<MeshRenderer>(box.pitch != 0.0f ? ramp : edge);
                    piece.AddComponent<BoxCollider>().size = box.size;
                }
                GameObject& finish = Volume(t, "StuntFinish", track.finish);
                finish.AddComponent<StuntFinish>();
                // Placed relative to the centre of the finish volume, so half the height leads
                // down to its floor: with a height of 4 m the pad's centre is at -1.97 and its top
                // 5 cm above the floor. As a child it also takes on the volume's turn.
                GameObject& pad = Part(finish.transform(), "FinishPad", Vector3(0.0f, -track.finish.size.y * 0.5f + 0.03f, 0.0f),
                                       Primitives::Box(Vector3(track.finish.size.x, 0.04f, track.finish.size.z)),
                                       Lit(Color::FromBytes(40, 200, 90)), false);
                (void)pad;
                for (const FreeBox& fall : track.falls)
                    Volume(t, "StuntFallTrigger", fall).AddComponent<StuntFallTrigger>();
            }};
}

ObjectTemplate BarrelTemplate()
{
    return {"Barrel", [](GameObject& root) {
                const float radius = 0.45f;
                const float height = 1.2f;
                // Raised by half its height, 0.6 m, so the barrel stands on the root's origin. The
                // bands are children of the body, not of the root, because the body carries the
                // Rigidbody and they must move with it.
                GameObject& body = Part(root.transform(), "BarrelBody", Vector3(0.0f, height * 0.5f, 0.0f),
                                        Primitives::Cylinder(radius, height, 18), Look(Color::FromBytes(210, 52, 40), 0.5f));
                Part(body.transform(), "Band", Vector3(0.0f, 0.25f, 0.0f), Primitives::Cylinder(radius + 0.02f, 0.16f, 18),
                     Look(Color::FromBytes(240, 240, 236)));
                Part(body.transform(), "Band", Vector3(0.0f, -0.25f, 0.0f), Primitives::Cylinder(radius + 0.02f, 0.16f, 18),
                     Look(Color::FromBytes(240, 240, 236)));
                // The body is the barrel: collider, mass and the hit counter together.
                BoxCollider& collider = body.AddComponent<BoxCollider>();
                // A square of 0.81 m against a diameter of 0.9 m: the flat sides lie slightly
                // inside the round mesh, while the corners reach about 0.57 m from the axis,
                // outside it.
                collider.size = Vector3(radius * 1.8f, height, radius * 1.8f);
                Rigidbody& rb = body.AddComponent<Rigidbody>();
                rb.SetMass(40.0f);
                body.AddComponent<ChallengeObject>();
            }};
}

ObjectTemplate CheckpointTemplate()
{
    return {"Checkpoint", [](GameObject& root) {
                // The trigger and CpObject sit on the same object, so the trigger's events reach
                // it. The volume fills the gap between the posts: its sides are at 3.5 m, their
                // inner faces at 3.45 m. The posts have no collider, so they do not stop the car.
                BoxCollider& trigger = root.AddComponent<BoxCollider>();
                trigger.size = Vector3(7.0f, 4.0f, 2.0f);
                trigger.center = Vector3(0.0f, 2.0f, 0.0f);
                trigger.isTrigger = true;
                root.AddComponent<CpObject>();
                const MaterialPtr post = Lit(Color::FromBytes(40, 140, 230));
                const MaterialPtr banner = Lit(Color::FromBytes(250, 200, 40));
                for (float side : {-1.0f, 1.0f})
                    Part(root.transform(), "Post", Vector3(side * 3.6f, 2.0f, 0.0f), Primitives::Box(Vector3(0.3f, 4.0f, 0.3f)), post);
                Part(root.transform(), "Banner", Vector3(0.0f, 4.1f, 0.0f), Primitives::Box(Vector3(7.5f, 0.6f, 0.3f)), banner);
                Part(root.transform(), "Gate", Vector3(0.0f, 0.02f, 0.0f), Primitives::Box(Vector3(7.0f, 0.02f, 1.2f)),
                     Lit(Shade(Color::FromBytes(250, 200, 40), 0.7f)), false);
            }};
}

void SpotLayout(const FreeSpotLayout& layout, const char* kind, std::vector<GameObject*>& out)
{
    // Built in the scene right away, unlike the templates. Spots are added in layout order,
    // because markers are read back in hierarchy order.
    GameObject& root = GameObject::Create(std::string(kind) + (layout.name.empty() ? "" : " " + layout.name));
    Marker(root.transform(), "CarPosition", layout.car).AddComponent<CarPosition>();
    for (const FreePose& spot : layout.spots)
        Marker(root.transform(), "CpPos", spot).AddComponent<CpPos>();
    out.push_back(&root);
}

}  // namespace

void FreeLayoutBuild::Apply(const FreeLayouts& layouts, GameManagerFree& m)
{
    m.challengePosPrefab = {"ChallengePositions", [markers = layouts.markers](GameObject& root) {
                                for (const Vector3& p : markers)
                                    Marker(root.transform(), "ChallengePos", {p, 0.0f}).AddComponent<ChallengePos>();
                            }};
    // Each list is emptied before it is filled, so a second call replaces the entries instead of
    // appending to them.
    m.challengeAreas.clear();
    for (const FreeAreaTemplate& area : layouts.areas)
        m.challengeAreas.push_back(AreaTemplate(area));
    m.blastLevels.clear();
    for (const FreeSpotLayout& layout : layouts.blast)
        SpotLayout(layout, "BlastLayout", m.blastLevels);
    m.cpLevels.clear();
    for (const FreeSpotLayout& layout : layouts.checkpoints)
        SpotLayout(layout, "CheckpointCourse", m.cpLevels);
    m.stuntLevels.clear();
    for (const FreeStuntTrack& track : layouts.stunts)
        m.stuntLevels.push_back(StuntTemplate(track));
    m.blastPrefab = BarrelTemplate();
    m.cpPrefab = CheckpointTemplate();
}

}  // namespace kb
