#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenPath.h"
#include "platform/tween/TweenTarget.h"

namespace kb {

class GameObject;
class Transform;
class TweenSystem;

/// How a tween repeats once it reaches its end value.
enum class TweenLoop : std::uint8_t
{
    None,      ///< play once and complete
    PingPong,  ///< go to the end value and back again (one trip = 2 x duration)
    Restart,   ///< jump back to the start value and play again
};

/// A reference to one running tween. Setters configure it; they act only while the tween is
/// active and are meant for the moment it is created (before its first frame). Copies refer to
/// the same tween; a handle of a finished or cancelled tween is inactive and stays so even when
/// the pool slot is reused.
class TweenHandle
{
public:
    TweenHandle() = default;

    /// True while the tween waits for its delay or runs.
    bool isActive() const;

    /// Easing curve (Linear unless set).
    TweenHandle& SetEase(Ease ease);
    /// Seconds to wait before the tween begins, on the tween's own clock; the start value is
    /// read when the wait ends. 0 by default.
    TweenHandle& SetDelay(float seconds);
    /// There and back `trips` times (each trip takes 2 x duration), then complete at the start
    /// value; -1 goes there and back forever.
    TweenHandle& SetLoopPingPong(int trips = -1);
    /// Play `plays` times in all, jumping back to the start value between plays, then complete
    /// at the end value; -1 restarts forever.
    TweenHandle& SetLoopRestart(int plays = -1);
    /// Runs on the unscaled (real-time) clock, so it moves while the game is paused at time
    /// scale 0. Scaled by default.
    TweenHandle& SetUnscaledTime(bool unscaled = true);
    /// Called after every frame's write with the current value: for value tweens the tweened
    /// number, for property tweens the eased progress (0 = start value, 1 = end value).
    TweenHandle& SetOnUpdate(std::function<void(float)> onUpdate);
    /// Called once when the tween ends on its own (never for endless loops, never on cancel).
    /// It may start or cancel tweens, this tween's object's included.
    TweenHandle& SetOnComplete(std::function<void()> onComplete);
    /// Start value instead of the value read when the tween begins (channels as the tween's
    /// property; for rotations about an axis: the start angle in degrees in x).
    TweenHandle& SetFrom(const Vector4& from);
    TweenHandle& SetFrom(const Vector3& from);
    TweenHandle& SetFrom(float from);

    /// Ends the tween where it is, without calling its completion callback.
    void Cancel();

private:
    friend class TweenSystem;
    TweenHandle(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : m_system(system), m_index(index), m_generation(generation) {}

    TweenSystem* m_system = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

/// The tween scheduler: animates positions, rotations, scales, opacity and plain numbers of
/// scene objects (through their Transform) and of any TweenTarget (UI widgets), with easing,
/// delays, loops, scaled or unscaled time, update and completion callbacks, and cancellation
/// per object. Runs in the AfterUpdate pass of the frame (after Update and the sequences,
/// before LateUpdate; docs/FrameOrder.md). Tweens live in a pool made up front: starting,
/// running and finishing tweens allocate nothing in steady state (callbacks that capture no
/// more than two pointers stay allocation-free). Tweens of an object end when it is destroyed.
///
/// Every start operation begins the tween at once and returns its handle; the first value is
/// written in the next AfterUpdate pass. A tween of zero duration jumps to its end value there.
/// While a tween's clock stands still (scaled tweens at time scale 0) it does nothing at all:
/// its delay does not run down, it is not written, it does not begin or end.
/// Two tweens of the same property both write it; the one started later writes last.
class TweenSystem : public EngineSystem
{
public:
    /// `capacity` tweens fit without allocating; more grow the pool (with a warning).
    explicit TweenSystem(int capacity = 256);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The engine's tween system (the most recently created one still alive); null if none.
    static TweenSystem* Current();

    // Scene objects, through their Transform.
    /// World position to `to`, metres.
    TweenHandle Move(Transform& transform, const Vector3& to, float duration);
    /// Local position to `to`, metres.
    TweenHandle MoveLocal(Transform& transform, const Vector3& to, float duration);
    /// One axis of the local position; the other two keep whatever they are.
    TweenHandle MoveLocalX(Transform& transform, float to, float duration);
    TweenHandle MoveLocalY(Transform& transform, float to, float duration);
    TweenHandle MoveLocalZ(Transform& transform, float to, float duration);
    /// World position along a four-point path, from its first to its last point.
    TweenHandle MovePath(Transform& transform, const TweenPath& path, float duration);
    /// Local scale to `to`.
    TweenHandle Scale(Transform& transform, const Vector3& to, float duration);
    /// Local rotation to `to`, at an even angular speed along the shorter arc.
    TweenHandle Rotate(Transform& transform, const Quaternion& to, float duration);
    /// Turns by `degrees` about a world axis from the rotation at the start; 360 and more work.
    TweenHandle RotateAround(Transform& transform, const Vector3& axis, float degrees, float duration);
    /// Turns by `degrees` about one of the object's own axes (e.g. its local up).
    TweenHandle RotateAroundLocal(Transform& transform, const Vector3& axis, float degrees, float duration);

    // Any target (widgets).
    /// Anchored position to `to` (x and y; z too when the target has it).
    TweenHandle Move(TweenTarget& target, const Vector2& to, float duration);
    /// Anchored x only; y keeps whatever it is.
    TweenHandle MoveX(TweenTarget& target, float to, float duration);
    /// Anchored y only; x keeps whatever it is.
    TweenHandle MoveY(TweenTarget& target, float to, float duration);
    TweenHandle Scale(TweenTarget& target, const Vector3& to, float duration);
    TweenHandle Rotate(TweenTarget& target, const Quaternion& to, float duration);
    /// Turns by `degrees` about an axis of the parent (for widgets of a canvas: the screen's
    /// axes; forward points into the screen).
    TweenHandle RotateAround(TweenTarget& target, const Vector3& axis, float degrees, float duration);
    /// Turns by `degrees` about one of the target's own axes.
    TweenHandle RotateAroundLocal(TweenTarget& target, const Vector3& axis, float degrees, float duration);
    /// Opacity to `to`, 0..1.
    TweenHandle Alpha(TweenTarget& target, float to, float duration);
    /// Colour (r, g, b, a; 0..1) to `to`.
    TweenHandle Color(TweenTarget& target, const Vector4& to, float duration);
    /// Any property: channels set in `channelMask` (bit 0 = x ... bit 3 = w) move to `to`, the
    /// others keep whatever they are. Rotation must use all four channels.
    TweenHandle Property(TweenTarget& target, TweenProperty property, const Vector4& to,
                         std::uint8_t channelMask, float duration);

    // Plain values.
    /// A number from `from` to `to`, handed to `onUpdate` every frame. `owner` is the object
    /// whose cancellation or destruction ends the tween; scene code should pass one, because a
    /// tween without an owner (null) outlives scene loads together with its callbacks.
    TweenHandle Value(GameObject* owner, float from, float to, float duration,
                      std::function<void(float)> onUpdate);
    /// Calls `action` once after `seconds` (scaled clock unless set otherwise).
    TweenHandle DelayedCall(GameObject* owner, float seconds, std::function<void()> action);

    // Cancellation and queries.
    /// Ends every tween of `object` (targets that belong to it, its Transform, values it owns)
    /// without completion callbacks; returns how many ended. Children are not included.
    int CancelAll(const GameObject& object);
    /// Ends every tween aimed at `target`.
    int CancelAll(const TweenTarget& target);
    /// Ends every tween there is.
    int CancelAll();
    /// True while `object` has an active tween.
    bool IsTweening(const GameObject& object) const;
    /// Tweens waiting or running.
    int activeCount() const { return int(m_active.size()); }
    /// Tweens the pool holds without growing.
    int capacity() const { return int(m_slots.size()); }

    /// Advances every tween: scaled ones by `scaledDelta`, unscaled ones by `unscaledDelta`
    /// (seconds). AfterUpdate calls it with the frame's deltas.
    void Tick(float scaledDelta, float unscaledDelta);

protected:
    void AfterUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    friend class TweenHandle;
    friend class TweenTarget;

    enum class Kind : std::uint8_t { TransformProperty, TargetProperty, Value, Call };
    enum class Motion : std::uint8_t { Lerp, Slerp, AxisAngle, LocalAxisAngle, Path };
    enum class State : std::uint8_t { Free, Waiting, Running, Dead };

    struct Slot
    {
        std::uint32_t generation = 1;
        State state = State::Free;
        Kind kind = Kind::Value;
        Motion motion = Motion::Lerp;
        TweenProperty property = TweenProperty::Position;
        Ease ease = Ease::Linear;
        TweenLoop loop = TweenLoop::None;
        bool isUnscaled = false;
        bool hasFrom = false;
        std::uint8_t channelMask = 0;
        int loopCount = 0;           // trips or plays; -1 forever
        float duration = 0.0f;
        float delay = 0.0f;
        float elapsed = 0.0f;        // seconds since the delay ended
        GameObject* object = nullptr;
        Transform* transform = nullptr;
        TweenTarget* target = nullptr;
        Vector4 from{0.0f};
        Vector4 to{0.0f};
        Quaternion baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 axis{0.0f, 1.0f, 0.0f};
        TweenPath path;
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
    };

    Slot* Resolve(std::uint32_t index, std::uint32_t generation);
    const Slot* Resolve(std::uint32_t index, std::uint32_t generation) const;
    TweenHandle Allocate(Kind kind, GameObject* object, float duration, Slot*& slot);
    TweenHandle StartTransform(Transform& transform, TweenProperty property, Motion motion,
                               const Vector4& to, std::uint8_t mask, float duration);
    TweenHandle StartTarget(TweenTarget& target, TweenProperty property, Motion motion,
                            const Vector4& to, std::uint8_t mask, float duration);
    bool ReadValue(const Slot& slot, Vector4& value) const;
    void WriteValue(Slot& slot, const Vector4& value);
    void Begin(Slot& slot);
    void Apply(Slot& slot, float phase, bool isReturning);
    void Step(std::uint32_t index, float delta);
    void Kill(Slot& slot);
    void Compact();
    void Grow(std::size_t newSize);

    // Slots never move: a callback may start tweens (growing the pool) while its own slot runs.
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<std::uint32_t> m_free;    // free slot indices, last = next used
    std::vector<std::uint32_t> m_active;  // waiting and running slots, in start order
    bool m_isTicking = false;
    bool m_hasDead = false;
    TweenSystem* m_previous = nullptr;
};

}  // namespace kb
