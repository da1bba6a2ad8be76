#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "scenes/RenderTestScene.h"

namespace kb::test {

/// A picture read back from a PNG file: RGBA8, rows top-down as in the file.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    /// Pixel at x from the left, y from the bottom (the game's screen convention).
    Vector4 At(int x, int yFromBottom) const;
    /// Mean colour of a square of `radius` around the pixel (0..1 channels).
    Vector3 MeanAround(int x, int yFromBottom, int radius) const;
    static Picture Load(const std::string& path);
};

/// An engine with the desktop platform (offscreen window, real GL) and the RenderTest scene.
class RenderSceneFixture : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { ShutdownDesktopPlatform(); }

    void SetUp() override;
    /// The scene the fixture loads.
    virtual Engine::SceneBuilder Builder() const { return BuildRenderTestScene; }
    void TearDown() override;
    /// Runs frames of 1/60 s.
    void RunFrames(int frames);
    /// Renders at the quality level and returns the screenshot.
    Picture Shoot(int quality, const std::string& name);

    std::unique_ptr<Engine> engine;
};

}  // namespace kb::test
