#pragma once

#include <cstddef>
#include <vector>

namespace kb {

/// A multicast event. Handlers are (object, member function) pairs and are identified by that
/// pair, so `Remove<&Foo::OnHit>(this)` removes exactly what `Add<&Foo::OnHit>(this)` added.
/// Adding the same pair twice adds it twice (and it runs twice), as with delegates.
/// Removing a handler from inside a handler is safe: the removed handler does not run later in
/// the same dispatch. Handlers added during a dispatch first run on the next one. Raising an
/// event with no handlers does nothing.
template <class... Args>
class Event
{
public:
    template <auto Method, class T>
    void Add(T* object)
    {
        m_handlers.push_back({object, &Thunk<Method, T>});
    }

    /// Removes the last matching registration; does nothing if there is none.
    template <auto Method, class T>
    void Remove(T* object)
    {
        Invoker invoker = &Thunk<Method, T>;
        for (std::size_t i = m_handlers.size(); i-- > 0;)
        {
            if (m_handlers[i].object == object && m_handlers[i].invoker == invoker)
            {
                if (m_dispatchDepth > 0)
                {
                    m_handlers[i].object = nullptr;
                    m_hasRemovedDuringDispatch = true;
                }
                else
                {
                    m_handlers.erase(m_handlers.begin() + std::ptrdiff_t(i));
                }
                return;
            }
        }
    }

    /// Removes every handler bound to `object`.
    void RemoveAll(const void* object)
    {
        for (auto& h : m_handlers)
            if (h.object == object)
                h.object = nullptr;
        m_hasRemovedDuringDispatch = true;
        if (m_dispatchDepth == 0)
            Compact();
    }

    void Clear()
    {
        for (auto& h : m_handlers)
            h.object = nullptr;
        m_hasRemovedDuringDispatch = true;
        if (m_dispatchDepth == 0)
            Compact();
    }

    template <auto Method, class T>
    bool Contains(const T* object) const
    {
        Invoker invoker = &Thunk<Method, T>;
        for (const auto& h : m_handlers)
            if (h.object == object && h.invoker == invoker)
                return true;
        return false;
    }

    std::size_t size() const
    {
        std::size_t n = 0;
        for (const auto& h : m_handlers)
            n += h.object != nullptr ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

    void Invoke(Args... args)
    {
        ++m_dispatchDepth;
        const std::size_t count = m_handlers.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            // Copy: a handler may add handlers and reallocate the list.
            Handler h = m_handlers[i];
            if (h.object != nullptr)
                h.invoker(h.object, args...);
        }
        if (--m_dispatchDepth == 0 && m_hasRemovedDuringDispatch)
            Compact();
    }

private:
    using Invoker = void (*)(void*, Args...);
    struct Handler
    {
        void* object;
        Invoker invoker;
    };

    template <auto Method, class T>
    static void Thunk(void* object, Args... args)
    {
        (static_cast<T*>(object)->*Method)(args...);
    }

    void Compact()
    {
        std::erase_if(m_handlers, [](const Handler& h) { return h.object == nullptr; });
        m_hasRemovedDuringDispatch = false;
    }

    std::vector<Handler> m_handlers;
    int m_dispatchDepth = 0;
    bool m_hasRemovedDuringDispatch = false;
};

}  // namespace kb
