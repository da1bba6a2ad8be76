#pragma once

namespace kb {

class CameraController;
class GameObject;

/// The driving camera as the driving scenes place it: a root rig "DrivingCamera" carrying the
/// CameraController, with the rendering camera (tagged "MainCamera", with the audio listener)
/// on its child "pivot".
struct DrivingCameraRig
{
    static constexpr float FIELD_OF_VIEW = 55.0f;  ///< degrees, vertical
    static constexpr float NEAR_CLIP = 0.3f;       ///< m
    static constexpr float FAR_CLIP = 800.0f;      ///< m

    /// Creates the rig in the active scene (or the scene being built).
    static CameraController& Create();
};

}  // namespace kb
