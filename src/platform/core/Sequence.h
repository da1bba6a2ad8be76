#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace kb {

class Component;

/// Identifies a started sequence so it can be stopped; 0 is "none".
struct SequenceHandle
{
    std::uint32_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

/// A timed sequence: a coroutine member function of a component,
///     Sequence Panel::SlideIn() { co_await Wait(0.4f); ... }
/// started with StartSequence(SlideIn()). It may await Wait, WaitUnscaled, NextFrame,
/// WaitEndOfFrame, WaitUntil and other sequences (which then run to their end first).
/// Write sequences as member functions, never as capturing lambdas: the coroutine frame
/// outlives the lambda object.
class Sequence
{
public:
    enum class WaitKind { None, NextFrame, Scaled, Unscaled, EndOfFrame, Until };

    struct promise_type
    {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0.0;     // scaled or unscaled clock, per waitKind
        int waitFromFrame = 0;     // never resume in the frame the wait began (but EndOfFrame)
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;  // nested sequence being awaited

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : m_handle(handle) {}
    Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Sequence() { Reset(); }

    /// Hands the coroutine over (to the scheduler).
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a sequence runs it at once to its first wait, then to its end, then resumes.
    bool await_ready() const noexcept { return !m_handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void Reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Awaitable that records what the sequence waits for.
struct SequenceWait
{
    Sequence::WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle);
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (frozen while the time scale is 0); at least one frame.
SequenceWait Wait(float seconds);
/// Waits `seconds` of real time, whatever the time scale; at least one frame.
SequenceWait WaitUnscaled(float seconds);
/// Resumes in the next frame's sequence pass.
SequenceWait NextFrame();
/// Resumes after this frame was drawn (before destroys and scene switches).
SequenceWait WaitEndOfFrame();
/// Resumes in the first sequence pass, from the next frame on, in which the predicate holds.
SequenceWait WaitUntil(std::function<bool()> predicate);

}  // namespace kb
