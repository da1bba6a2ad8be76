/*
 * Turns a camera's settings into view and projection matrices and maps between world points and
 * screen pixels. Both mappings use the same matrices and viewport offset, so one undoes the other
 * in front of the camera. Sizes come from the target texture if there is one, else from a single
 * screen size shared by the cameras. Enabling a camera puts it in the registry that main()
 * searches.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Registry.h"

namespace kb {
namespace {
Vector2 g_screenSize{1280.0f, 720.0f};
}

Vector2 Camera::screenSize() { return g_screenSize; }
void Camera::SetScreenSize(Vector2 size) { g_screenSize = glm::max(size, Vector2(1.0f)); }

Vector2 Camera::pixelSize() const
{
    Vector2 full = targetTexture ? Vector2(float(targetTexture->width()), float(targetTexture->height())) : g_screenSize;
    // An empty viewport still counts as one pixel, so aspect() never divides by zero.
    return glm::max(Vector2(full.x * viewportRect.z, full.y * viewportRect.w), Vector2(1.0f));
}

float Camera::aspect() const
{
    Vector2 size = pixelSize();
    return size.x / size.y;
}

Matrix4 Camera::worldToCameraMatrix() const
{
    // Scale is ignored: a camera sees the world at its true size whatever its parents' scale.
    Matrix4 pose = glm::translate(Matrix4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // Forward stays +z in camera space, as the left-handed projections below expect.
    return glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix() const
{
    float nearPlane = std::max(nearClipPlane, 0.001f);
    // Keeps the depth range from collapsing: near 0.3 with far 0.1 gives far 0.31.
    float farPlane = std::max(farClipPlane, nearPlane + 0.01f);
    Matrix4 projection;
    if (orthographic)
    {
        float h = std::max(orthographicSize, 0.001f);
        float w = h * aspect();
        projection = glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    else
    {
        float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad;
        projection = glm::perspectiveLH_NO(fov, aspect(), nearPlane, farPlane);
    }
    // Negating clip x also reverses the winding of triangles on screen, which face culling has to
    // allow for.
    if (mirrorHorizontally)
        projection = glm::scale(Matrix4(1.0f), Vector3(-1.0f, 1.0f, 1.0f)) * projection;
    return projection;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    Matrix4 view = worldToCameraMatrix();
    Vector4 viewPoint = view * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * viewPoint;
    Vector2 size = pixelSize();
    Vector2 full = targetTexture ? Vector2(float(targetTexture->width()), float(targetTexture->height())) : g_screenSize;
    // In perspective w is the depth: behind the camera it is negative and x, y come out flipped,
    // so callers should check z first.
    float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    Vector2 ndc = Vector2(clip) / w;
    return Vector3(full.x * viewportRect.x + (ndc.x * 0.5f + 0.5f) * size.x,
                   full.y * viewportRect.y + (ndc.y * 0.5f + 0.5f) * size.y, viewPoint.z);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const
{
    Vector2 size = pixelSize();
    Vector2 full = targetTexture ? Vector2(float(targetTexture->width()), float(targetTexture->height())) : g_screenSize;
    Vector2 ndc = ((screen - Vector2(full.x * viewportRect.x, full.y * viewportRect.y)) / size) * 2.0f - 1.0f;
    Matrix4 inverse = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Clip z -1 is the near plane, so the ray starts there and not at the camera's position.
    Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    Vector3 a = Vector3(nearPoint) / nearPoint.w;
    Vector3 b = Vector3(farPoint) / farPoint.w;
    return Ray{a, Vec::Normalized(b - a)};
}

Camera* Camera::main()
{
    Camera* firstScreen = nullptr;
    for (Camera* camera : all())
    {
        // A tagged camera wins wherever it stands in the list, even one drawing into a texture.
        if (camera->gameObject().CompareTag("MainCamera"))
            return camera;
        if (firstScreen == nullptr && !camera->targetTexture)
            firstScreen = camera;
    }
    return firstScreen;
}

const std::vector<Camera*>& Camera::all() { return Registry<Camera>::list(); }
void Camera::OnEnable() { Registry<Camera>::Add(this); }
void Camera::OnDisable() { Registry<Camera>::Remove(this); }

}  // namespace kb
