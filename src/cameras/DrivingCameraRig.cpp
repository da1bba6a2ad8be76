/*
 * Builds the two-level hierarchy the follow code relies on: the controller poses the root, while
 * the camera on the child can shift sideways in a lean. CameraController::Initialize later finds
 * that camera among the root's children.
 */
#include "cameras/DrivingCameraRig.h"

#include "cameras/CameraController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace kb {

CameraController& DrivingCameraRig::Create()
{
    GameObject& rig = GameObject::Create("DrivingCamera");
    CameraController& controller = rig.AddComponent<CameraController>();
    GameObject& pivot = GameObject::Create("pivot", &rig.transform());
    pivot.tag = "MainCamera";
    Camera& camera = pivot.AddComponent<Camera>();
    camera.fieldOfView = FIELD_OF_VIEW;
    camera.nearClipPlane = NEAR_CLIP;
    camera.farClipPlane = FAR_CLIP;
    pivot.AddComponent<AudioListener>();
    return controller;
}

}  // namespace kb
