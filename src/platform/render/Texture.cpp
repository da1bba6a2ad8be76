#include "platform/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTexture.h"

namespace kb {
namespace {
constexpr int MAX_TEXTURE_SIZE = 8192;
}

Texture::Texture(int width, int height, Filter filter, Wrap wrap)
    : m_width(width), m_height(height), m_filter(filter), m_wrap(wrap)
{
}

Texture::~Texture()
{
    if (RenderDevice* device = RenderDevice::Current(); device != nullptr && (backendHandle != 0))
        device->ReleaseTexture(*this);
}

Result<std::shared_ptr<Texture>> Texture::Create(int width, int height, const std::vector<std::uint8_t>& rgba,
                                                 Filter filter, Wrap wrap)
{
    if (width < 1 || height < 1 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
        return Result<std::shared_ptr<Texture>>::Fail("texture size " + std::to_string(width) + "x" +
                                                      std::to_string(height) + " is outside 1..8192");
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return Result<std::shared_ptr<Texture>>::Fail("texture of " + std::to_string(width) + "x" +
                                                      std::to_string(height) + " needs " +
                                                      std::to_string(width * height * 4) + " bytes, got " +
                                                      std::to_string(rgba.size()));
    std::shared_ptr<Texture> texture(new Texture(width, height, filter, wrap));
    texture->m_pixels = rgba;
    return Result<std::shared_ptr<Texture>>::Ok(std::move(texture));
}

std::shared_ptr<Texture> Texture::Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return Create(1, 1, {r, g, b, a}, Filter::Nearest).value();
}

Result<std::shared_ptr<Texture>> Texture::LoadPng(const std::string& path, Filter filter, Wrap wrap)
{
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr)
        return Result<std::shared_ptr<Texture>>::Fail(path + ": cannot read the picture (" +
                                                      std::string(stbi_failure_reason()) + ")");
    std::vector<std::uint8_t> pixels(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    auto made = Create(w, h, pixels, filter, wrap);
    if (!made)
        return Result<std::shared_ptr<Texture>>::Fail(path + ": " + made.error());
    return made;
}

bool Texture::SetPixels(const std::vector<std::uint8_t>& rgba)
{
    if (isRenderTarget() || rgba.size() != std::size_t(m_width) * std::size_t(m_height) * 4)
        return false;
    m_pixels = rgba;
    ++m_version;
    return true;
}

bool Texture::SetPixels(int x, int y, int width, int height, const std::uint8_t* rgba)
{
    if (isRenderTarget() || x < 0 || y < 0 || width < 0 || height < 0 || x + width > m_width ||
        y + height > m_height || rgba == nullptr)
        return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(&m_pixels[(std::size_t(y + row) * std::size_t(m_width) + std::size_t(x)) * 4],
                    rgba + std::size_t(row) * std::size_t(width) * 4, std::size_t(width) * 4);
    ++m_version;
    return true;
}

void Texture::Resize(int width, int height)
{
    m_width = std::clamp(width, 1, MAX_TEXTURE_SIZE);
    m_height = std::clamp(height, 1, MAX_TEXTURE_SIZE);
    if (!isRenderTarget())
        m_pixels.assign(std::size_t(m_width) * std::size_t(m_height) * 4, 0);
    ++m_version;
}

RenderTexture::RenderTexture(int width, int height) : Texture(width, height, Filter::Linear, Wrap::Clamp) {}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height)
{
    return std::shared_ptr<RenderTexture>(new RenderTexture(std::clamp(width, 1, 4096), std::clamp(height, 1, 4096)));
}

}  // namespace kb
