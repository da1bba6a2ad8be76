// The renderer on an OpenGL ES 3.0 context, as phones offer it, against the desktop 3.3 core
// path: the same scene, the same frame, the same picture within a tolerance.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderFixture.h"
#include "scenes/RenderTestScene.h"

namespace kb::test {
namespace {

/// Renders `frames` frames of the scene in a fresh window and context of the chosen API and
/// returns the last one. The window is closed again, so the next shot may use the other API.
Picture Shoot(Engine::SceneBuilder builder, int quality, bool openGlEs, const std::string& name)
{
    ShutdownDesktopPlatform();
    Random::InitState(1);
    QualitySettings::SetQualityLevel(quality);
    Picture picture;
    {
        Engine engine;
        engine.AddSystem<InputFrameSystem>();
        DesktopOptions options;
        options.width = 640;
        options.height = 360;
        options.vsync = false;
        options.hidden = true;
        options.openGlEs = openGlEs;
        Status opened = InstallDesktopPlatform(engine, options);
        EXPECT_TRUE(opened.ok()) << opened.error();
        if (!opened)
            return picture;
        EXPECT_EQ(epoxy_is_desktop_gl() == 0, openGlEs) << "the context is not of the asked API";
        engine.AddScene("Scene", builder);
        engine.LoadSceneImmediate(0);
        for (int i = 0; i < 10; ++i)
            engine.RunFrame(1.0f / 60.0f);
        const std::string path =
            (std::filesystem::temp_directory_path() / ("kb_gles_" + name + (openGlEs ? "_es.png" : "_gl.png"))).string();
        Status written = WriteScreenshot(path);
        EXPECT_TRUE(written.ok()) << written.error();
        picture = Picture::Load(path);
    }
    ShutdownDesktopPlatform();
    return picture;
}

struct Difference
{
    double meanChannelError = 0.0;   ///< 0..255
    double differingShare = 0.0;     ///< pixels with a channel off by more than 24, 0..1
};

Difference Compare(const Picture& a, const Picture& b)
{
    Difference d;
    const std::size_t pixels = a.rgba.size() / 4;
    std::size_t differing = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < pixels; ++i)
    {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c)
        {
            const int delta = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        if (worst > 24)
            ++differing;
    }
    d.meanChannelError = sum / double(pixels * 3);
    d.differingShare = double(differing) / double(pixels);
    return d;
}

struct EsCase
{
    const char* name;
    Engine::SceneBuilder builder;
    int quality;
};

const EsCase ES_CASES[] = {
    {"day, high: sun, soft shadows, multisampling, mirror", BuildRenderTestScene, QualitySettings::HIGH},
    {"night, high: point lights, fog, headlights", BuildRenderTestNightScene, QualitySettings::HIGH},
    {"day, low: the scaled-down 3D picture", BuildRenderTestScene, QualitySettings::LOW},
};

TEST(OpenGlEsRendering, RenderTestScenesMatchTheDesktopPicture)
{
    int index = 0;
    for (const EsCase& c : ES_CASES)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "case" + std::to_string(index++);
        Picture desktop = Shoot(c.builder, c.quality, false, name);
        Picture es = Shoot(c.builder, c.quality, true, name);
        ASSERT_EQ(desktop.width, 640);
        ASSERT_EQ(desktop.height, 360);
        ASSERT_EQ(es.width, desktop.width);
        ASSERT_EQ(es.height, desktop.height);
        // Tolerance: drivers may round differently on the two APIs (a few dozen pixels on a
        // real GPU); a missing light, shadow, texture or mirror moves thousands of pixels.
        Difference d = Compare(desktop, es);
        EXPECT_LT(d.meanChannelError, 1.5);
        EXPECT_LT(d.differingShare, 0.005);
    }
    QualitySettings::SetQualityLevel(QualitySettings::HIGH);
}

}  // namespace
}  // namespace kb::test
