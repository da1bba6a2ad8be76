#pragma once

#include <memory>
#include <vector>

#include "platform/core/Sequence.h"

namespace kb {

class Component;

/// Runs the timed sequences of all components: resumes each one whose wait is over, in the
/// order they were started. Owned by the Engine.
class SequenceScheduler
{
public:
    SequenceScheduler();
    ~SequenceScheduler();

    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Component& owner);
    /// Resumes frame, scaled, unscaled and predicate waits that are over.
    void Tick();
    /// Resumes the sequences waiting for the end of the frame.
    void TickEndOfFrame();
    /// Destroys every sequence (engine shutdown).
    void Clear();

    std::size_t runningCount() const;

private:
    struct Entry
    {
        std::uint32_t id = 0;
        const Component* owner = nullptr;
        Sequence::Handle root;
        bool isRunning = false;
        bool isStopped = false;
    };

    void Resume(Entry& entry);
    bool IsReady(const Sequence::promise_type& waiting, bool endOfFrame) const;
    void Finish(Entry& entry);
    void Compact();
    void RunPass(bool endOfFrame);

    std::vector<std::unique_ptr<Entry>> m_entries;
    std::uint32_t m_nextId = 1;
    int m_passDepth = 0;
};

}  // namespace kb
