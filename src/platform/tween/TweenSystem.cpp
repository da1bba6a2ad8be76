/*
 * Runs tweens out of a pool of slots that handles address by index and generation. A start call
 * takes a free slot, fills it and appends its index to the active list. Each tick then walks that
 * list: a slot waits out its delay, captures its start value, turns elapsed time into a phase, and
 * writes the eased result to a transform, a target or a callback. Ending a tween only marks its
 * slot dead. The slot returns to the free list in a later compaction, which is held back during a
 * tick so that callbacks can start and cancel tweens freely.
 */
#include "platform/tween/TweenSystem.h"

#include <cmath>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace kb {
namespace {

// Head of a chain linked through m_previous: each new system puts itself here, and its destructor
// restores the one before it if it is still the head.
TweenSystem* g_current = nullptr;

// One bit per channel, x in bit 0 up to w in bit 3. Apply compares masks with this exact value to
// decide whether the current value has to be read back first.
constexpr std::uint8_t ALL_CHANNELS = 0x0F;
// Elapsed time is summed from float frame deltas: a 0.5 s tween at 60 fps must end on its
// 30th frame, not on the 31st because 30 additions of 1/60 came out a hair short.
constexpr float END_TOLERANCE = 1e-5f;

// Used for log text only. The switch has no default, so compilers that check enum switches can
// report a missing enumerator; the return after it covers values outside the enum.
const char* PropertyName(TweenProperty property)
{
    switch (property)
    {
    case TweenProperty::AnchoredPosition: return "anchored position";
    case TweenProperty::LocalPosition: return "local position";
    case TweenProperty::Position: return "position";
    case TweenProperty::Rotation: return "rotation";
    case TweenProperty::Scale: return "scale";
    case TweenProperty::Alpha: return "alpha";
    case TweenProperty::Color: return "colour";
    }
    return "property";
}

// Slots hold rotations as x, y, z, w, while the Quaternion constructor takes w first. Both
// conversions have to keep to that order, or rotations come out scrambled.
Vector4 ToVector4(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

Vector4 Mix(const Vector4& current, const Vector4& from, const Vector4& to, float t, std::uint8_t mask)
{
    Vector4 out = current;
    for (int c = 0; c < 4; ++c)
        if (mask & (1u << c))
            out[c] = from[c] + (to[c] - from[c]) * t;
    return out;
}

// Negative, infinite and NaN durations become 0 when execution continues past the assert. Step can
// therefore divide by any duration above 0 and needs only one special case.
float CheckedDuration(float duration)
{
    KB_ASSERT(std::isfinite(duration) && duration >= 0.0f, "tween duration must be a finite number >= 0");
    return std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TweenHandle

bool TweenHandle::isActive() const
{
    // Asks the pool each time instead of caching an answer, so every copy of the handle turns
    // inactive at the moment the tween is killed.
    return m_system != nullptr && m_system->Resolve(m_index, m_generation) != nullptr;
}

// All setters follow this pattern: resolve the slot, change it if the tween is still alive,
// otherwise do nothing, and return the handle for chaining. A default-constructed handle has no
// system and takes the same silent path.
TweenHandle& TweenHandle::SetEase(Ease ease)
{
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
        s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds)
{
    KB_ASSERT(std::isfinite(seconds) && seconds >= 0.0f, "tween delay must be a finite number >= 0");
    // The delay is only used up while the slot is Waiting, so once the tween has begun the call
    // changes nothing.
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
        if (s->state == TweenSystem::State::Waiting)
            s->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

// One slot has one loop mode, so this and SetLoopRestart replace each other and the last call
// wins. Counts that are not above 0 are stored as -1, the value Step tests for an endless loop.
TweenHandle& TweenHandle::SetLoopPingPong(int trips)
{
    KB_ASSERT(trips == -1 || trips > 0, "ping-pong trips must be -1 (forever) or above 0");
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
    {
        s->loop = TweenLoop::PingPong;
        s->loopCount = trips > 0 ? trips : -1;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoopRestart(int plays)
{
    KB_ASSERT(plays == -1 || plays > 0, "restart plays must be -1 (forever) or above 0");
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
    {
        s->loop = TweenLoop::Restart;
        s->loopCount = plays > 0 ? plays : -1;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled)
{
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
        s->isUnscaled = unscaled;
    return *this;
}

// There is one update callback per slot. On a tween made by Value this replaces the function that
// was passed in there.
TweenHandle& TweenHandle::SetOnUpdate(std::function<void(float)> onUpdate)
{
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
        s->onUpdate = std::move(onUpdate);
    return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> onComplete)
{
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
        s->onComplete = std::move(onComplete);
    return *this;
}

TweenHandle& TweenHandle::SetFrom(const Vector4& from)
{
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
    {
        s->from = from;
        // Keeps Begin from overwriting `from` with the value it reads when the delay ends.
        s->hasFrom = true;
    }
    return *this;
}

TweenHandle& TweenHandle::SetFrom(const Vector3& from) { return SetFrom(Vector4(from, 0.0f)); }

// The number goes into x, the channel used by alpha, plain values, moves along x and turns about
// an axis.
TweenHandle& TweenHandle::SetFrom(float from) { return SetFrom(Vector4(from, 0.0f, 0.0f, 0.0f)); }

// May be called from the tween's own callbacks: during a tick Compact returns at once, so the slot
// and the running function stay intact until the pass is over.
void TweenHandle::Cancel()
{
    if (auto* s = m_system ? m_system->Resolve(m_index, m_generation) : nullptr)
    {
        m_system->Kill(*s);
        m_system->Compact();
    }
}

// ---------------------------------------------------------------------------------------------
// TweenSystem: pool

TweenSystem::TweenSystem(int capacity)
{
    // At least one slot is needed, because Allocate grows by doubling and would never get away
    // from 0.
    Grow(std::size_t(capacity > 0 ? capacity : 1));
    m_previous = g_current;
    g_current = this;
}

TweenSystem::~TweenSystem()
{
    // Targets that outlive the system must not call back into it from their destructors.
    for (std::uint32_t index : m_active)
    {
        // Dead slots gave their count back in Kill, so only live ones are subtracted here. No
        // completion callbacks run.
        Slot& s = *m_slots[index];
        if (s.state != State::Dead && s.target != nullptr)
            --s.target->m_tweenCount;
    }
    if (g_current == this)
        g_current = m_previous;
}

TweenSystem* TweenSystem::Current() { return g_current; }

void TweenSystem::Grow(std::size_t newSize)
{
    const std::size_t oldSize = m_slots.size();
    m_slots.reserve(newSize);
    m_free.reserve(newSize);
    // Each slot index is in either the free or the active list, never twice, so with this room
    // neither list reallocates until the pool itself grows.
    m_active.reserve(newSize);
    for (std::size_t i = oldSize; i < newSize; ++i)
        m_slots.push_back(std::make_unique<Slot>());
    // Lowest index on top of the stack, so slots are reused in a stable order.
    for (std::size_t i = newSize; i-- > oldSize;)
        m_free.push_back(std::uint32_t(i));
}

// The one gate between handles and slots. Generations start at 1, so the 0 in an empty handle does
// not match a fresh slot. Kill raises the number: a handle with generation 1 fails as soon as its
// slot moves on to 2, even if a new tween already lives there.
TweenSystem::Slot* TweenSystem::Resolve(std::uint32_t index, std::uint32_t generation)
{
    if (index >= m_slots.size())
        return nullptr;
    Slot& s = *m_slots[index];
    if (s.generation != generation || s.state == State::Free || s.state == State::Dead)
        return nullptr;
    return &s;
}

const TweenSystem::Slot* TweenSystem::Resolve(std::uint32_t index, std::uint32_t generation) const
{
    // Shares the lookup above, which changes nothing, so casting const away has no side effect.
    return const_cast<TweenSystem*>(this)->Resolve(index, generation);
}

// Hands out a Waiting slot with default settings and appends it to the active list, which keeps
// start order. Nothing is read or written on the object yet; that happens in Begin and Apply. The
// pointer in `slot` stays valid when the pool grows, since each slot is its own heap object.
TweenHandle TweenSystem::Allocate(Kind kind, GameObject* object, float duration, Slot*& slot)
{
    if (m_free.empty())
    {
        Log::Warning("tween", "pool of " + std::to_string(m_slots.size()) +
                                  " tweens is full; growing it (raise the capacity of the TweenSystem)");
        Grow(m_slots.size() * 2);
    }
    const std::uint32_t index = m_free.back();
    m_free.pop_back();
    Slot& s = *m_slots[index];
    // The reset below would put the generation back to 1 and bring old handles to life again, so
    // it is carried over.
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.state = State::Waiting;
    s.kind = kind;
    s.object = object;
    s.duration = CheckedDuration(duration);
    m_active.push_back(index);
    slot = &s;
    return TweenHandle(this, index, generation);
}

// Ends a tween without running or clearing its callbacks. The early return makes a second call
// harmless, which keeps the target's tween count from being lowered twice. Raising the generation
// disables all handles right away, while the index stays in the active list until Compact.
void TweenSystem::Kill(Slot& slot)
{
    if (slot.state == State::Free || slot.state == State::Dead)
        return;
    slot.state = State::Dead;
    ++slot.generation;
    if (slot.target != nullptr)
        --slot.target->m_tweenCount;
    // Cleared so that the dead slot keeps no pointer to something that may be destroyed before
    // compaction.
    slot.target = nullptr;
    slot.transform = nullptr;
    slot.object = nullptr;
    m_hasDead = true;
}

void TweenSystem::Compact()
{
    // Dead slots keep their callbacks until here: one of them may be running right now.
    if (m_isTicking || !m_hasDead)
        return;
    // Closes the gaps in place: `kept` never passes `i`, and the survivors keep their start order,
    // which decides who writes last. With active slots 3, 5, 7 and 5 dead, the list becomes 3, 7
    // and slot 5 is free.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_active.size(); ++i)
    {
        const std::uint32_t index = m_active[i];
        Slot& s = *m_slots[index];
        if (s.state == State::Dead)
        {
            s.onUpdate = nullptr;
            s.onComplete = nullptr;
            s.state = State::Free;
            m_free.push_back(index);
        }
        else
        {
            m_active[kept++] = index;
        }
    }
    m_active.resize(kept);
    m_hasDead = false;
}

// ---------------------------------------------------------------------------------------------
// Start operations

TweenHandle TweenSystem::StartTransform(Transform& transform, TweenProperty property, Motion motion,
                                        const Vector4& to, std::uint8_t mask, float duration)
{
    Slot* s = nullptr;
    TweenHandle handle = Allocate(Kind::TransformProperty, &transform.gameObject(), duration, s);
    s->transform = &transform;
    s->property = property;
    s->motion = motion;
    s->to = to;
    s->channelMask = mask;
    return handle;
}

TweenHandle TweenSystem::StartTarget(TweenTarget& target, TweenProperty property, Motion motion,
                                     const Vector4& to, std::uint8_t mask, float duration)
{
    // A trial read checks that the target has the property before a slot is taken. On failure the
    // caller gets an inactive handle, on which setters and Cancel do nothing.
    Vector4 probe{0.0f};
    if (!target.GetTweenValue(property, probe))
    {
        GameObject* object = target.tweenObject();
        Log::Warning("tween", std::string("'") + (object ? object->name : std::string("(no object)")) +
                                  "' has no " + PropertyName(property) + " to tween; tween not started");
        return {};
    }
    Slot* s = nullptr;
    TweenHandle handle = Allocate(Kind::TargetProperty, target.tweenObject(), duration, s);
    s->target = &target;
    // Paired with the decrement in Kill or in the destructor; every path that ends a target tween
    // has to go through one of them.
    ++target.m_tweenCount;
    s->property = property;
    s->motion = motion;
    s->to = to;
    s->channelMask = mask;
    return handle;
}

// Mask 0x07 covers x, y and z. The fourth channel is only padding, since WriteValue cuts the
// vector back to three.
TweenHandle TweenSystem::Move(Transform& transform, const Vector3& to, float duration)
{
    return StartTransform(transform, TweenProperty::Position, Motion::Lerp, Vector4(to, 0.0f), 0x07, duration);
}

TweenHandle TweenSystem::MoveLocal(Transform& transform, const Vector3& to, float duration)
{
    return StartTransform(transform, TweenProperty::LocalPosition, Motion::Lerp, Vector4(to, 0.0f), 0x07,
                          duration);
}

// With only x in the mask, Apply reads y and z back each frame, so tweens on different axes of one
// transform can run side by side.
TweenHandle TweenSystem::MoveLocalX(Transform& transform, float to, float duration)
{
    return StartTransform(transform, TweenProperty::LocalPosition, Motion::Lerp, Vector4(to, 0.0f, 0.0f, 0.0f),
                          0x01, duration);
}

TweenHandle TweenSystem::MoveLocalY(Transform& transform, float to, float duration)
{
    return StartTransform(transform, TweenProperty::LocalPosition, Motion::Lerp, Vector4(0.0f, to, 0.0f, 0.0f),
                          0x02, duration);
}

TweenHandle TweenSystem::MoveLocalZ(Transform& transform, float to, float duration)
{
    return StartTransform(transform, TweenProperty::LocalPosition, Motion::Lerp, Vector4(0.0f, 0.0f, to, 0.0f),
                          0x04, duration);
}

// The end value 1 only stands for full progress; Apply feeds the eased phase to the path directly.
// Evaluate clamps it, so curves that overshoot rest at the end points instead of leaving the path.
TweenHandle TweenSystem::MovePath(Transform& transform, const TweenPath& path, float duration)
{
    TweenHandle handle = StartTransform(transform, TweenProperty::Position, Motion::Path,
                                        Vector4(1.0f, 0.0f, 0.0f, 0.0f), 0x01, duration);
    if (Slot* s = Resolve(handle.m_index, handle.m_generation))
    {
        s->path = path;
        s->hasFrom = true;  // the path itself is the start: progress 0 .. 1
    }
    return handle;
}

TweenHandle TweenSystem::Scale(Transform& transform, const Vector3& to, float duration)
{
    return StartTransform(transform, TweenProperty::Scale, Motion::Lerp, Vector4(to, 0.0f), 0x07, duration);
}

TweenHandle TweenSystem::Rotate(Transform& transform, const Quaternion& to, float duration)
{
    return StartTransform(transform, TweenProperty::Rotation, Motion::Slerp, ToVector4(to), ALL_CHANNELS, duration);
}

// Tweens an angle rather than a target rotation. Slerp would reduce 720 degrees to no turn at all,
// while an angle running from 0 to 720 gives two full turns.
TweenHandle TweenSystem::RotateAround(Transform& transform, const Vector3& axis, float degrees, float duration)
{
    TweenHandle handle = StartTransform(transform, TweenProperty::Rotation, Motion::AxisAngle,
                                        Vector4(degrees, 0.0f, 0.0f, 0.0f), 0x01, duration);
    // The axis has to have length 1 for angleAxis to give a pure rotation.
    if (Slot* s = Resolve(handle.m_index, handle.m_generation))
        s->axis = Vec::Normalized(axis);
    return handle;
}

TweenHandle TweenSystem::RotateAroundLocal(Transform& transform, const Vector3& axis, float degrees, float duration)
{
    TweenHandle handle = StartTransform(transform, TweenProperty::Rotation, Motion::LocalAxisAngle,
                                        Vector4(degrees, 0.0f, 0.0f, 0.0f), 0x01, duration);
    if (Slot* s = Resolve(handle.m_index, handle.m_generation))
        s->axis = Vec::Normalized(axis);
    return handle;
}

// Only x and y are in the mask; a z the target may have is read back and written unchanged.
TweenHandle TweenSystem::Move(TweenTarget& target, const Vector2& to, float duration)
{
    return StartTarget(target, TweenProperty::AnchoredPosition, Motion::Lerp, Vector4(to, 0.0f, 0.0f), 0x03,
                       duration);
}

TweenHandle TweenSystem::MoveX(TweenTarget& target, float to, float duration)
{
    return StartTarget(target, TweenProperty::AnchoredPosition, Motion::Lerp, Vector4(to, 0.0f, 0.0f, 0.0f), 0x01,
                       duration);
}

TweenHandle TweenSystem::MoveY(TweenTarget& target, float to, float duration)
{
    return StartTarget(target, TweenProperty::AnchoredPosition, Motion::Lerp, Vector4(0.0f, to, 0.0f, 0.0f), 0x02,
                       duration);
}

TweenHandle TweenSystem::Scale(TweenTarget& target, const Vector3& to, float duration)
{
    return StartTarget(target, TweenProperty::Scale, Motion::Lerp, Vector4(to, 0.0f), 0x07, duration);
}

TweenHandle TweenSystem::Rotate(TweenTarget& target, const Quaternion& to, float duration)
{
    return StartTarget(target, TweenProperty::Rotation, Motion::Slerp, ToVector4(to), ALL_CHANNELS, duration);
}

TweenHandle TweenSystem::RotateAround(TweenTarget& target, const Vector3& axis, float degrees, float duration)
{
    TweenHandle handle = StartTarget(target, TweenProperty::Rotation, Motion::AxisAngle,
                                     Vector4(degrees, 0.0f, 0.0f, 0.0f), 0x01, duration);
    // Finds nothing when StartTarget refused the tween, because the empty handle resolves to no
    // slot.
    if (Slot* s = Resolve(handle.m_index, handle.m_generation))
        s->axis = Vec::Normalized(axis);
    return handle;
}

TweenHandle TweenSystem::RotateAroundLocal(TweenTarget& target, const Vector3& axis, float degrees, float duration)
{
    TweenHandle handle = StartTarget(target, TweenProperty::Rotation, Motion::LocalAxisAngle,
                                     Vector4(degrees, 0.0f, 0.0f, 0.0f), 0x01, duration);
    if (Slot* s = Resolve(handle.m_index, handle.m_generation))
        s->axis = Vec::Normalized(axis);
    return handle;
}

TweenHandle TweenSystem::Alpha(TweenTarget& target, float to, float duration)
{
    return StartTarget(target, TweenProperty::Alpha, Motion::Lerp, Vector4(to, 0.0f, 0.0f, 0.0f), 0x01, duration);
}

TweenHandle TweenSystem::Color(TweenTarget& target, const Vector4& to, float duration)
{
    return StartTarget(target, TweenProperty::Color, Motion::Lerp, to, ALL_CHANNELS, duration);
}

// A rotation ignores the given mask, since single quaternion channels can't be blended on their
// own; `to` is then read as x, y, z, w. For other properties bits above the fourth are dropped, so
// 0xFF becomes 0x0F and matches ALL_CHANNELS in Apply.
TweenHandle TweenSystem::Property(TweenTarget& target, TweenProperty property, const Vector4& to,
                                  std::uint8_t channelMask, float duration)
{
    if (property == TweenProperty::Rotation)
        return StartTarget(target, property, Motion::Slerp, to, ALL_CHANNELS, duration);
    return StartTarget(target, property, Motion::Lerp, to, std::uint8_t(channelMask & ALL_CHANNELS), duration);
}

TweenHandle TweenSystem::Value(GameObject* owner, float from, float to, float duration,
                               std::function<void(float)> onUpdate)
{
    Slot* s = nullptr;
    TweenHandle handle = Allocate(Kind::Value, owner, duration, s);
    s->from = Vector4(from, 0.0f, 0.0f, 0.0f);
    s->to = Vector4(to, 0.0f, 0.0f, 0.0f);
    // The start is known here, and Begin reads nothing for this kind.
    s->hasFrom = true;
    s->channelMask = 0x01;
    s->onUpdate = std::move(onUpdate);
    return handle;
}

// A tween of zero length whose delay is the waiting time. Once the delay is used up, Step finishes
// it at once and runs `action` as its completion callback. Even with 0 seconds the call comes from
// a tick, never from inside this function.
TweenHandle TweenSystem::DelayedCall(GameObject* owner, float seconds, std::function<void()> action)
{
    Slot* s = nullptr;
    TweenHandle handle = Allocate(Kind::Call, owner, 0.0f, s);
    s->onComplete = std::move(action);
    handle.SetDelay(seconds);
    return handle;
}

// ---------------------------------------------------------------------------------------------
// Cancellation

int TweenSystem::CancelAll(const GameObject& object)
{
    int count = 0;
    // Kill leaves the active list alone, so the loop can run over it; the indices are removed
    // together by Compact afterwards.
    for (std::uint32_t index : m_active)
    {
        Slot& s = *m_slots[index];
        if (s.state != State::Dead && s.object == &object)
        {
            Kill(s);
            ++count;
        }
    }
    Compact();
    return count;
}

// Only target tweens have a non-null target, so transform tweens, values and delayed calls are
// untouched even if they share the same object.
int TweenSystem::CancelAll(const TweenTarget& target)
{
    int count = 0;
    for (std::uint32_t index : m_active)
    {
        Slot& s = *m_slots[index];
        if (s.state != State::Dead && s.target == &target)
        {
            Kill(s);
            ++count;
        }
    }
    Compact();
    return count;
}

int TweenSystem::CancelAll()
{
    int count = 0;
    for (std::uint32_t index : m_active)
    {
        Slot& s = *m_slots[index];
        if (s.state != State::Dead)
        {
            Kill(s);
            ++count;
        }
    }
    Compact();
    return count;
}

// Waiting tweens count too. Dead slots are skipped, so the answer is right even in the middle of a
// tick.
bool TweenSystem::IsTweening(const GameObject& object) const
{
    for (std::uint32_t index : m_active)
    {
        const Slot& s = *m_slots[index];
        if (s.state != State::Dead && s.object == &object)
            return true;
    }
    return false;
}

// Slots hold raw pointers to the object and its transform, so they have to be dropped before the
// next step could use them.
void TweenSystem::OnObjectDestroyed(GameObject& object) { CancelAll(object); }

// ---------------------------------------------------------------------------------------------
// Running

bool TweenSystem::ReadValue(const Slot& slot, Vector4& value) const
{
    if (slot.kind == Kind::TargetProperty)
        return slot.target->GetTweenValue(slot.property, value);
    const Transform& t = *slot.transform;
    switch (slot.property)
    {
    case TweenProperty::Position: value = Vector4(t.position(), 0.0f); return true;
    case TweenProperty::LocalPosition: value = Vector4(t.localPosition(), 0.0f); return true;
    case TweenProperty::Scale: value = Vector4(t.localScale(), 0.0f); return true;
    case TweenProperty::Rotation:
        // Rotations about a world axis compose with the world rotation; all others are local.
        value = ToVector4(slot.motion == Motion::AxisAngle ? t.rotation() : t.localRotation());
        return true;
    default: return false;
    }
}

void TweenSystem::WriteValue(Slot& slot, const Vector4& value)
{
    if (slot.kind == Kind::TargetProperty)
    {
        slot.target->SetTweenValue(slot.property, value);
        return;
    }
    Transform& t = *slot.transform;
    switch (slot.property)
    {
    case TweenProperty::Position: t.SetPosition(Vector3(value)); break;
    case TweenProperty::LocalPosition: t.SetLocalPosition(Vector3(value)); break;
    case TweenProperty::Scale: t.SetLocalScale(Vector3(value)); break;
    case TweenProperty::Rotation:
        if (slot.motion == Motion::AxisAngle)
            t.SetRotation(ToQuaternion(value));
        else
            t.SetLocalRotation(ToQuaternion(value));
        break;
    default: break;
    }
}

// Runs once, when the delay is over. It may kill the slot if the property can't be read any more,
// so Step checks the state right after the call.
void TweenSystem::Begin(Slot& slot)
{
    slot.state = State::Running;
    slot.elapsed = 0.0f;
    if (slot.kind != Kind::TransformProperty && slot.kind != Kind::TargetProperty)
        return;
    Vector4 current{0.0f};
    if (!ReadValue(slot, current))
    {
        Log::Warning("tween", std::string("target lost its ") + PropertyName(slot.property) + "; tween cancelled");
        Kill(slot);
        return;
    }
    switch (slot.motion)
    {
    case Motion::Lerp:
        if (!slot.hasFrom)
            slot.from = current;
        break;
    case Motion::Slerp:
        if (!slot.hasFrom)
            slot.from = current;
        break;
    case Motion::AxisAngle:
    case Motion::LocalAxisAngle:
        // The turn is later applied to this fixed rotation, not to last frame's result, so
        // rounding errors don't build up.
        slot.baseRotation = ToQuaternion(current);
        if (!slot.hasFrom)
            slot.from = Vector4(0.0f);
        break;
    case Motion::Path: break;
    }
}

// Writes the value for one phase and then reports it. For Value tweens the callback gets the
// number itself and the function returns early, so the shared callback at the end is not called a
// second time.
void TweenSystem::Apply(Slot& slot, float phase, bool isReturning)
{
    (void)isReturning;
    const float eased = EaseValue(slot.ease, phase);
    switch (slot.kind)
    {
    case Kind::Call: return;
    case Kind::Value:
        if (slot.onUpdate)
            slot.onUpdate(slot.from.x + (slot.to.x - slot.from.x) * eased);
        return;
    case Kind::TransformProperty:
    case Kind::TargetProperty: break;
    }

    switch (slot.motion)
    {
    case Motion::Lerp:
    {
        // With a full mask nothing of the current value survives, so the read is skipped.
        // Otherwise it is read afresh each frame, which lets other code or tweens change the
        // channels outside the mask.
        Vector4 current = slot.from;
        if (slot.channelMask != ALL_CHANNELS)
            ReadValue(slot, current);
        WriteValue(slot, Mix(current, slot.from, slot.to, eased, slot.channelMask));
        break;
    }
    case Motion::Slerp:
    {
        // glm's slerp takes the shorter arc but may blend linearly between nearly equal rotations,
        // so the result is normalised.
        Quaternion q = glm::slerp(ToQuaternion(slot.from), ToQuaternion(slot.to), eased);
        WriteValue(slot, ToVector4(glm::normalize(q)));
        break;
    }
    case Motion::AxisAngle:
    case Motion::LocalAxisAngle:
    {
        const float degrees = slot.from.x + (slot.to.x - slot.from.x) * eased;
        const Quaternion turn = glm::angleAxis(degrees * Mathf::Deg2Rad, slot.axis);
        // Multiplying from the left turns about an outer axis, from the right about the object's
        // own axis.
        const Quaternion q = slot.motion == Motion::AxisAngle ? turn * slot.baseRotation : slot.baseRotation * turn;
        WriteValue(slot, ToVector4(glm::normalize(q)));
        break;
    }
    case Motion::Path: WriteValue(slot, Vector4(slot.path.Evaluate(eased), 0.0f)); break;
    }
    // The write may have destroyed the slot's target in a rare target implementation; the
    // slot itself stays put (slots never move), so reading its callback is safe.
    if (slot.onUpdate)
        slot.onUpdate(eased);
}

// Advances one slot by one frame. `s` stays valid through the callbacks, even if they grow the
// pool, because slots don't move and aren't freed during a tick.
void TweenSystem::Step(std::uint32_t index, float delta)
{
    if (delta <= 0.0f)
        return;  // a stopped clock: nothing moves, nothing is written, nothing begins
    Slot* s = m_slots[index].get();
    if (s->state == State::Waiting)
    {
        // With a delay of 0.05 and frames of 0.02, two frames leave 0.01; the third begins the
        // tween and moves it on by the remaining 0.01. A delay of 0 begins on the first step with
        // the whole delta.
        if (s->delay > delta)
        {
            s->delay -= delta;
            return;
        }
        // Time left over after the delay moves the tween on in this same frame.
        delta -= s->delay;
        s->delay = 0.0f;
        Begin(*s);
        if (s->state != State::Running)
            return;
    }

    s->elapsed += delta;
    const float d = s->duration;
    bool isFinished = false;
    float phase = 1.0f;
    bool isReturning = false;
    if (d <= 0.0f)
    {
        // Avoids dividing by zero. A ping-pong ends where it started, hence phase 0.
        isFinished = true;
        phase = s->loop == TweenLoop::PingPong ? 0.0f : 1.0f;
    }
    else
    {
        switch (s->loop)
        {
        case TweenLoop::None:
            isFinished = s->elapsed + END_TOLERANCE >= d;
            phase = isFinished ? 1.0f : s->elapsed / d;
            break;
        case TweenLoop::Restart:
            // With d = 0.5 and three plays the end is at 1.5. At 1.2 the remainder is 0.2, so the
            // phase is 0.4. Counted loops keep the full elapsed time because it is compared with
            // that total.
            if (s->loopCount > 0 && s->elapsed + END_TOLERANCE >= d * float(s->loopCount))
            {
                isFinished = true;
                phase = 1.0f;
            }
            else
            {
                if (s->loopCount < 0)
                    s->elapsed = std::fmod(s->elapsed, d);  // keeps precision over hours
                phase = std::fmod(s->elapsed, d) / d;
            }
            break;
        case TweenLoop::PingPong:
        {
            // With d = 0.5 a trip lasts 1.0. At 0.7 the way back has begun and the phase is 0.3 /
            // 0.5 = 0.6.
            const float trip = 2.0f * d;
            if (s->loopCount > 0 && s->elapsed + END_TOLERANCE >= trip * float(s->loopCount))
            {
                isFinished = true;
                phase = 0.0f;
            }
            else
            {
                if (s->loopCount < 0)
                    s->elapsed = std::fmod(s->elapsed, trip);
                const float local = std::fmod(s->elapsed, trip);
                isReturning = local > d;
                phase = isReturning ? (trip - local) / d : local / d;
            }
            break;
        }
        }
    }

    // The last value is written before the end is handled, so completion callbacks see the final
    // state. The update callback may have cancelled the tween, and then completion must not run.
    Apply(*s, phase, isReturning);
    if (!isFinished || s->state != State::Running)
        return;
    // Moved out first: the callback may cancel or reuse things, and a new tween it starts may
    // take this very slot once it is free.
    std::function<void()> onComplete = std::move(s->onComplete);
    s->onComplete = nullptr;
    // Done before the callback, so inside it the tween already counts as ended and its handle is
    // inactive.
    Kill(*s);
    if (onComplete)
        onComplete();
}

void TweenSystem::Tick(float scaledDelta, float unscaledDelta)
{
    // A callback may call Tick again. The inner call then leaves the flag set and doesn't compact,
    // which keeps the outer loop's positions valid.
    const bool wasTicking = m_isTicking;
    m_isTicking = true;
    // Tweens started by callbacks during this pass are appended and take their first step in
    // the next pass; indices stay valid because compaction waits until the pass is over.
    const std::size_t count = m_active.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t index = m_active[i];
        const Slot& s = *m_slots[index];
        // Slots killed earlier in this pass are still in the list and are passed over.
        if (s.state != State::Waiting && s.state != State::Running)
            continue;
        Step(index, s.isUnscaled ? unscaledDelta : scaledDelta);
    }
    m_isTicking = wasTicking;
    Compact();
}

void TweenSystem::AfterUpdate() { Tick(Time::deltaTime(), Time::unscaledDeltaTime()); }

}  // namespace kb
