#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kb {

/// State that the game keeps class-wide for one engine run: the current gear selector, the
/// chosen game mode, the occupancy flags, and so on. Each class that needs such a value keeps
/// it in a small struct of its own and reaches it with `Session::Get<ThatStruct>()`; the
/// struct is value-initialised on first use and thrown away when the engine run ends, so a
/// second run in the same process (the tests boot many) starts clean without resetting
/// anything by hand. Without an engine, values live in a detached session that the next
/// engine's start clears.
class Session
{
public:
    template <class T>
    static T& Get()
    {
        static const std::size_t slot = NextSlot();
        Session& session = Current();
        if (slot >= session.m_slots.size())
            session.m_slots.resize(slot + 1);
        std::unique_ptr<SlotBase>& entry = session.m_slots[slot];
        if (entry == nullptr)
            entry = std::make_unique<Slot<T>>();
        return static_cast<Slot<T>*>(entry.get())->value;
    }

    /// Drops every value (the engine does this when a run starts and ends).
    void Clear() { m_slots.clear(); }

    /// The running engine's session, or the detached one.
    static Session& Current();
    /// Drops the values kept while no engine ran (a new engine starts with none).
    static void ClearDetached();

private:
    struct SlotBase
    {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Slot final : SlotBase
    {
        T value{};
    };

    static std::size_t NextSlot();

    std::vector<std::unique_ptr<SlotBase>> m_slots;
};

}  // namespace kb
