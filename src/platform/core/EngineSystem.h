#pragma once

namespace kb {

class GameObject;
class Scene;

/// A part of the engine layer called at fixed points of every frame (physics, input, tweens,
/// rendering, audio). Systems run in the order they were added to the Engine.
class EngineSystem
{
public:
    virtual ~EngineSystem() = default;

    /// First thing in a frame: read devices, inject scripted input.
    virtual void PollInput() {}
    /// After the FixedUpdate pass of each fixed step: step physics, deliver contacts.
    virtual void FixedStep(float stepSeconds) { (void)stepSeconds; }
    /// After Update and the sequence pass: tweens.
    virtual void AfterUpdate() {}
    /// After LateUpdate: draw 3D (mirror first), then UI.
    virtual void Render() {}
    /// After the end-of-frame sequences, before destroys.
    virtual void EndOfFrame() {}
    /// An object is about to be freed (its components already had OnDisable/OnDestroy).
    virtual void OnObjectDestroyed(GameObject& object) { (void)object; }
    virtual void OnSceneUnloading(Scene& scene) { (void)scene; }
    virtual void OnSceneLoaded(Scene& scene) { (void)scene; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
};

}  // namespace kb
