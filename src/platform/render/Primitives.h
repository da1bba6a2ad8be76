#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Mesh.h"

namespace kb {

/// Ready-made meshes for authored scene content. Sizes in metres; every shape stands on
/// y = 0 unless said otherwise, centred on x and z, its length along z. Shapes with parts
/// of different materials use sub-meshes, listed with each builder.
namespace Primitives {

/// Box centred on the origin.
MeshPtr Box(const Vector3& size);
/// Box centred on the origin with rounded edges of `radius`.
MeshPtr RoundedBox(const Vector3& size, float radius, int segments = 3);
/// Cylinder along y centred on the origin.
MeshPtr Cylinder(float radius, float height, int segments = 24);
/// Cone along y from the base at y = 0 (topRadius 0: a point).
MeshPtr Cone(float radius, float height, float topRadius = 0.0f, int segments = 24);
/// Traffic cone with a square foot, orange with a white band (vertex colours: use a white material).
MeshPtr TrafficCone(float height = 0.7f);
/// Ramp: rises along +z from 0 to `size.y` over `size.z`.
MeshPtr Wedge(const Vector3& size);
/// Flat ground on y = 0, facing up; the texture repeats `tiles` times across each side.
MeshPtr Plane(float width, float depth, Vector2 tiles = Vector2(1.0f), int divisions = 1);
/// Wheel along x (its axle), centred on the origin, spokes on the -x face (a left wheel;
/// turn it 180 degrees about y for the right side). Sub-meshes: 0 tyre, 1 rim. `segments`
/// around the tyre and rim, `hubSegments` around the hub; without spokes and hub the rim's
/// face is a plain disc (a wheel seen small).
MeshPtr Wheel(float radius, float width, float rimShare = 0.62f, int segments = 20, int hubSegments = 12,
              bool hasSpokes = true);
/// Kerb stone strip along z, `stripes` alternating vertex colours a and b.
MeshPtr Kerb(float length, float width = 0.3f, float height = 0.15f, int stripes = 0,
             Color a = Colors::white, Color b = Color(0.8f, 0.1f, 0.1f));
/// Painted line on the ground (y = 0.005) along z.
MeshPtr PaintedLine(float length, float width = 0.12f);
/// Parking bay outline on the ground: two side lines and the back line (open towards -z),
/// bay `width` x `length`, lines `lineWidth` wide, centred on the bay.
MeshPtr BayMarking(float width = 2.6f, float length = 5.2f, float lineWidth = 0.12f);
/// Street lamp: post at the origin, arm and head over +z. Sub-meshes: 0 metal, 1 lamp glass.
/// The lamp's light position is (0, height - 0.25, armLength).
MeshPtr LampPost(float height = 5.5f, float armLength = 1.2f);
/// Barrier: post at the origin and a striped boom along +x (vertex colours red and white).
/// Sub-meshes: 0 post/housing, 1 boom.
MeshPtr BarrierBoom(float length = 4.0f);
/// Shipping container with ribbed walls and door bars at -z.
MeshPtr Container(float length = 6.06f, float width = 2.44f, float height = 2.59f);
/// Fence along z: posts every `spacing` metres and two rails. Sub-meshes: 0 posts, 1 rails.
MeshPtr Fence(float length, float height = 1.8f, float spacing = 2.5f);

}  // namespace Primitives
}  // namespace kb
