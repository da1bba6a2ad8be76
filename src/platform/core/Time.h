#pragma once

namespace kb {

/// The game's clocks, advanced by the frame loop (docs/FrameOrder.md). Inside FixedUpdate and
/// physics callbacks deltaTime reads as the fixed step length.
class Time
{
public:
    /// Seconds of scaled game time this frame (the fixed step inside fixed steps).
    static float deltaTime();
    /// Real seconds this frame, after the clamp, not scaled.
    static float unscaledDeltaTime();
    /// Length of one physics step in seconds of game time (0.02).
    static float fixedDeltaTime();
    /// Game-time multiplier; 0 freezes scaled clocks, fixed steps and physics.
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Scaled seconds since start (at the start of this frame or fixed step).
    static float time();
    /// Scaled seconds of the last fixed step.
    static float fixedTime();
    /// Real seconds since start.
    static float unscaledTime();
    /// Frames completed since start.
    static int frameCount();
    /// True while fixed steps and physics callbacks run.
    static bool inFixedTimeStep();
    /// True from the start to the end of a frame (false for code run between frames).
    static bool inFrame();

    /// Frame deltas above this are clamped so a stall does not run many physics steps.
    static constexpr float MAX_FRAME_DELTA = 0.333f;
    static constexpr float FIXED_STEP = 0.02f;

    /// Back to zero clocks, scale 1 (a new engine, or a test).
    static void Reset();

private:
    friend class Engine;
    static void BeginFrame(float realDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void EndFrame();
};

}  // namespace kb
