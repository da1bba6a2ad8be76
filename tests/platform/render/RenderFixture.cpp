/*
 * Loads a scene into a real desktop engine, renders it at a chosen quality and returns the
 * screenshot as a picture that tests can sample. SetUp opens the hidden window before loading the
 * scene; Shoot then switches quality, runs frames, writes a PNG and reads it back through
 * Picture::Load. Sampling counts y from the bottom, while the stored rows run from the top.
 */
#include "platform/render/RenderFixture.h"

#include <stb/stb_image.h>

#include <filesystem>

namespace kb::test {

Vector4 Picture::At(int x, int yFromBottom) const
{
    // Turns the row over: in a picture 720 high, y = 0 is row 719.
    int y = height - 1 - yFromBottom;
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = &rgba[std::size_t((y * width + x) * 4)];
    return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
}

Vector3 Picture::MeanAround(int x, int yFromBottom, int radius) const
{
    Vector3 sum(0.0f);
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
        {
            sum += Vector3(At(x + dx, yFromBottom + dy));
            ++n;
        }
    return sum / float(n);
}

Picture Picture::Load(const std::string& path)
{
    Picture p;
    int channels = 0;
    stbi_set_flip_vertically_on_load(0);
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    // A failed load leaves the picture at 0 x 0.
    if (data == nullptr)
        return p;
    p.rgba.assign(data, data + std::size_t(p.width * p.height * 4));
    stbi_image_free(data);
    return p;
}

void RenderSceneFixture::SetUp()
{
    engine = std::make_unique<Engine>();
    engine->AddSystem<InputFrameSystem>();
    DesktopOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    options.hidden = true;
    Status opened = InstallDesktopPlatform(*engine, options);
    ASSERT_TRUE(opened.ok()) << opened.error();
    engine->AddScene("RenderTest", Builder());
    engine->LoadSceneImmediate(0);
}

void RenderSceneFixture::TearDown()
{
    engine.reset();
    // The level is static and outlives the engine, so Shoot's choice must not reach the next test.
    QualitySettings::SetQualityLevel(QualitySettings::HIGH);
}

void RenderSceneFixture::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        engine->RunFrame(1.0f / 60.0f);
}

Picture RenderSceneFixture::Shoot(int quality, const std::string& name)
{
    QualitySettings::SetQualityLevel(quality);
    RunFrames(2);
    std::string path = (std::filesystem::temp_directory_path() / ("kb_render_" + name + ".png")).string();
    Status written = WriteScreenshot(path);
    // EXPECT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(written.ok()) << written.error();
    return Picture::Load(path);
}

}  // namespace kb::test
