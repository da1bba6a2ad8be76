/*
 * Lays a flat rectangle of ground as a grid of equal tiles, each with its own box collider, while
 * one plane mesh, one surface material and one look serve the whole grid.
 */
#include "scenes/GroundTiles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace kb {

void TiledGround(Scene& scene, const char* name, float x0, float x1, float z0, float z1, float top,
                 const std::shared_ptr<PhysicMaterial>& surface, const MaterialPtr& look, float tileSize)
{
    // Rounding up keeps a tile within tileSize: 88 m at 40 m gives 3 tiles of 29.33 m. The minimum
    // of 1 keeps the divisions below from dividing by zero on an empty range.
    const int nx = std::max(1, int(std::ceil((x1 - x0) / tileSize)));
    const int nz = std::max(1, int(std::ceil((z1 - z0) / tileSize)));
    const float w = (x1 - x0) / float(nx), d = (z1 - z0) / float(nz);
    MeshPtr plane = Primitives::Plane(w, d, Vector2(w / 4.0f, d / 4.0f));
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k)
        {
            GameObject& piece = scene.CreateObject(name);
            piece.transform().SetPosition(Vector3(x0 + (float(i) + 0.5f) * w, top, z0 + (float(k) + 0.5f) * d));
            BoxCollider& box = piece.AddComponent<BoxCollider>();
            box.size = Vector3(w, 1.0f, d);
            // Half the box's depth down, so its top face lies level with the drawn plane.
            box.center = Vector3(0.0f, -0.5f, 0.0f);
            box.sharedMaterial = surface;
            piece.AddComponent<MeshFilter>(plane);
            piece.AddComponent<MeshRenderer>(look).castShadows = false;  // flat: it shades nothing
        }
}

}  // namespace kb
