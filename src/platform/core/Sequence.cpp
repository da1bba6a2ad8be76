#include "platform/core/Sequence.h"

#include "platform/core/Time.h"

namespace kb {

bool Sequence::await_suspend(Handle parent)
{
    Handle child = Release();
    child.resume();
    if (child.done())
    {
        child.destroy();
        return false;
    }
    parent.promise().child = child;
    return true;
}

void SequenceWait::await_suspend(Sequence::Handle handle)
{
    Sequence::promise_type& p = handle.promise();
    p.waitKind = kind;
    // A wait begun between frames may end in the coming frame; one begun during a frame
    // never ends in that same frame (but an end-of-frame wait).
    p.waitFromFrame = Time::inFrame() ? Time::frameCount() : Time::frameCount() - 1;
    p.predicate = std::move(predicate);
    switch (kind)
    {
    case Sequence::WaitKind::Scaled: p.resumeAt = double(Time::time()) + seconds; break;
    case Sequence::WaitKind::Unscaled: p.resumeAt = double(Time::unscaledTime()) + seconds; break;
    default: p.resumeAt = 0.0; break;
    }
}

SequenceWait Wait(float seconds) { return {Sequence::WaitKind::Scaled, double(seconds), {}}; }
SequenceWait WaitUnscaled(float seconds) { return {Sequence::WaitKind::Unscaled, double(seconds), {}}; }
SequenceWait NextFrame() { return {Sequence::WaitKind::NextFrame, 0.0, {}}; }
SequenceWait WaitEndOfFrame() { return {Sequence::WaitKind::EndOfFrame, 0.0, {}}; }
SequenceWait WaitUntil(std::function<bool()> predicate)
{
    return {Sequence::WaitKind::Until, 0.0, std::move(predicate)};
}

}  // namespace kb
