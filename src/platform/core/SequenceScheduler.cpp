/*
 * Runs the sequences that components start and resumes each one when its wait is over. Start runs
 * a sequence up to its first wait; Tick and TickEndOfFrame then check the innermost nested
 * sequence of each entry and resume it when ready. Stopping marks an entry at once, but it leaves
 * m_entries only in Compact or Clear, so indexes and references stay valid during a pass.
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace kb {
namespace {
// Clocks are summed frame by frame; a wait that should end exactly on a frame boundary must
// not slip a frame because of float rounding.
constexpr double CLOCK_TOLERANCE = 1e-5;

Sequence::Handle Innermost(Sequence::Handle h)
{
    while (h.promise().child)
        h = h.promise().child;
    return h;
}

// Children go first. Awaiting a sequence releases its handle into the parent's promise, so
// destroying the parent's frame alone would leak the child.
void DestroyChain(Sequence::Handle h)
{
    if (!h)
        return;
    DestroyChain(h.promise().child);
    h.promise().child = {};
    h.destroy();
}
}  // namespace

SequenceScheduler::SequenceScheduler() { m_entries.reserve(64); }
SequenceScheduler::~SequenceScheduler() { Clear(); }

// An empty sequence gives the invalid handle. The handle may also name a sequence that has already
// ended, if it never had to wait.
SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence)
{
    Sequence::Handle handle = sequence.Release();
    if (!handle)
        return {};
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->owner = &owner;
    entry->root = handle;
    Entry& ref = *entry;
    m_entries.push_back(std::move(entry));
    SequenceHandle result{ref.id};
    // Runs at once up to the first wait, like a direct call.
    ++m_passDepth;
    // Makes Stop only mark the entry while the coroutine runs, because a coroutine must be
    // suspended when it is destroyed; Finish follows once it returns.
    ref.isRunning = true;
    ref.root.resume();
    ref.isRunning = false;
    if (ref.root.done() || ref.isStopped)
        Finish(ref);
    --m_passDepth;
    return result;
}

void SequenceScheduler::Finish(Entry& entry)
{
    DestroyChain(entry.root);
    entry.root = {};
    entry.isStopped = true;
}

void SequenceScheduler::Stop(SequenceHandle handle)
{
    for (auto& e : m_entries)
    {
        if (e->id != handle.id || e->isStopped)
            continue;
        e->isStopped = true;
        if (!e->isRunning)
            Finish(*e);
        return;
    }
}

void SequenceScheduler::StopAll(const Component& owner)
{
    for (auto& e : m_entries)
    {
        if (e->owner != &owner || e->isStopped)
            continue;
        e->isStopped = true;
        if (!e->isRunning)
            Finish(*e);
    }
}

bool SequenceScheduler::IsReady(const Sequence::promise_type& w, bool endOfFrame) const
{
    using Kind = Sequence::WaitKind;
    if (endOfFrame)
        return w.waitKind == Kind::EndOfFrame;
    // A wait begun during frame 10 has waitFromFrame 10 and can end from frame 11 on. End-of-frame
    // waits are answered above, so they can end in the frame they began.
    if (w.waitKind == Kind::EndOfFrame || Time::frameCount() <= w.waitFromFrame)
        return false;
    switch (w.waitKind)
    {
    case Kind::None:
    case Kind::NextFrame: return true;
    case Kind::Scaled: return double(Time::time()) + CLOCK_TOLERANCE >= w.resumeAt;
    case Kind::Unscaled: return double(Time::unscaledTime()) + CLOCK_TOLERANCE >= w.resumeAt;
    case Kind::Until: return !w.predicate || w.predicate();
    case Kind::EndOfFrame: return false;
    }
    return false;
}

void SequenceScheduler::Resume(Entry& entry)
{
    entry.isRunning = true;
    for (;;)
    {
        Sequence::Handle inner = Innermost(entry.root);
        inner.promise().waitKind = Sequence::WaitKind::None;
        inner.promise().predicate = nullptr;
        inner.resume();
        if (entry.isStopped || !inner.done())
            break;
        // A nested sequence ended: its parent goes on in the same pass.
        if (inner == entry.root)
            break;
        // Promises know their child but not their parent, so the parent is found from the root. If
        // A awaits B and B awaits C, the end of C resumes B, and A follows in the same pass if B
        // ends too.
        Sequence::Handle parent = entry.root;
        while (parent.promise().child != inner)
            parent = parent.promise().child;
        inner.destroy();
        parent.promise().child = {};
    }
    entry.isRunning = false;
    if (entry.isStopped || entry.root.done())
        Finish(entry);
}

void SequenceScheduler::RunPass(bool endOfFrame)
{
    ++m_passDepth;
    // Sequences started during the pass lie behind count; they have already run to their first
    // wait.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Entry& e = *m_entries[i];
        if (e.isStopped || e.isRunning)
            continue;
        if (IsReady(Innermost(e.root).promise(), endOfFrame))
            Resume(e);
    }
    --m_passDepth;
    Compact();
}

void SequenceScheduler::Tick() { RunPass(false); }
void SequenceScheduler::TickEndOfFrame() { RunPass(true); }

void SequenceScheduler::Compact()
{
    // An outer pass or Start may still hold an entry, so only the outermost level erases.
    if (m_passDepth > 0)
        return;
    std::erase_if(m_entries, [](const std::unique_ptr<Entry>& e) { return e->isStopped && !e->isRunning; });
}

void SequenceScheduler::Clear()
{
    for (auto& e : m_entries)
        if (!e->isStopped)
            Finish(*e);
    m_entries.clear();
}

std::size_t SequenceScheduler::runningCount() const
{
    return std::size_t(std::count_if(m_entries.begin(), m_entries.end(),
                                     [](const std::unique_ptr<Entry>& e) { return !e->isStopped; }));
}

}  // namespace kb
