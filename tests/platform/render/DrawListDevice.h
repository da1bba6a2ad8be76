#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"

namespace kb::test {

/// Keeps what the render system hands to the device for the screen view, the texture views
/// and the shadow map (tests of the render pass without GL).
class DrawListDevice : public RenderDevice
{
public:
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<DrawItem> casters;
    std::vector<DrawItem> textureOpaque;   ///< opaque items of the texture views (the mirror)
    Vector2 screenSize() const override { return Vector2(1280.0f, 720.0f); }
    void BeginFrame() override
    {
        opaque.clear();
        transparent.clear();
        casters.clear();
        textureOpaque.clear();
    }
    void RenderShadowMap(const Matrix4&, const std::vector<DrawItem>& items) override { casters = items; }
    void RenderView(const ViewData& view, const LightingData&, const std::vector<DrawItem>& solid,
                    const std::vector<DrawItem>& blended, const std::vector<const ParticleSystem*>&) override
    {
        if (view.target != nullptr)
        {
            textureOpaque.insert(textureOpaque.end(), solid.begin(), solid.end());
            return;
        }
        opaque.insert(opaque.end(), solid.begin(), solid.end());
        transparent.insert(transparent.end(), blended.begin(), blended.end());
    }
    void RenderOverlay(const Batch2D&) override {}
    void EndFrame() override {}
    Status ReadLastFrame(std::vector<std::uint8_t>&, int&, int&) override { return Status::Fail("none"); }
    void ReleaseTexture(Texture&) override {}
    void ReleaseMesh(Mesh&) override {}

    // The items that draw `mesh`, opaque or transparent.
    int CountOf(const Mesh* mesh) const
    {
        int n = 0;
        for (const std::vector<DrawItem>* items : {&opaque, &transparent})
            for (const DrawItem& item : *items)
                n += item.mesh == mesh ? 1 : 0;
        return n;
    }
    std::vector<const DrawItem*> Batches() const
    {
        std::vector<const DrawItem*> out;
        for (const DrawItem& item : opaque)
            if (item.mesh->name == "StaticBatch")
                out.push_back(&item);
        return out;
    }
};

/// An empty scene at mid quality with one camera at the origin looking along +z, drawn by a
/// render system into a DrawListDevice.
class RenderPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.AddScene("Empty", [](Scene&) {});
        engine.LoadSceneImmediate(0);
        Camera::SetScreenSize(Vector2(1280.0f, 720.0f));
        QualitySettings::SetQualityLevel(QualitySettings::MID);
        GameObject::Create("Cam").AddComponent<Camera>();
    }

    Engine engine;
    DrawListDevice device;
    RenderSystem render{device};
};

}  // namespace kb::test
