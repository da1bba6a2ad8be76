#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kb {

namespace detail {
/// What a connection reaches its event through; it lives exactly as long as the event, so a
/// connection that outlives its event finds it gone instead of touching freed memory.
struct EventLink
{
    virtual ~EventLink() = default;
    virtual void Disconnect(std::uint64_t id) = 0;
    virtual bool IsConnected(std::uint64_t id) const = 0;
};
}  // namespace detail

/// One subscription to an Event, disconnected when the handle is destroyed, reassigned or
/// Disconnect()ed. Safe whichever of event and handle goes first. Move-only.
class [[nodiscard]] EventConnection
{
public:
    EventConnection() = default;
    EventConnection(std::weak_ptr<detail::EventLink> link, std::uint64_t id) : m_link(std::move(link)), m_id(id) {}
    EventConnection(EventConnection&& other) noexcept : m_link(std::move(other.m_link)), m_id(std::exchange(other.m_id, 0)) {}
    EventConnection& operator=(EventConnection&& other) noexcept
    {
        if (this != &other)
        {
            Disconnect();
            m_link = std::move(other.m_link);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    ~EventConnection() { Disconnect(); }

    void Disconnect()
    {
        if (m_id == 0)
            return;
        if (std::shared_ptr<detail::EventLink> link = m_link.lock())
            link->Disconnect(m_id);
        m_link.reset();
        m_id = 0;
    }
    /// The handler is still registered (false once either side let go).
    bool isConnected() const
    {
        std::shared_ptr<detail::EventLink> link = m_link.lock();
        return link != nullptr && link->IsConnected(m_id);
    }

private:
    std::weak_ptr<detail::EventLink> m_link;
    std::uint64_t m_id = 0;
};

/// A multicast event. Subscribe with `Connect<&Foo::OnHit>(this)`, which returns a handle that
/// removes the handler when it goes (components use ListenWhileEnabled/Listen, which keep the
/// handle for them). The lower-level Add/Remove pair identifies a handler by its (object,
/// member function) pair and must be balanced by hand; it is for handlers owned by the same
/// object tree as the event (a button and the panel that holds it).
/// Adding the same pair twice adds it twice (and it runs twice), as with delegates.
/// Removing a handler from inside a handler is safe: the removed handler does not run later in
/// the same dispatch. Handlers added during a dispatch first run on the next one. Raising an
/// event with no handlers does nothing.
template <class... Args>
class Event
{
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event()
    {
        if (m_link != nullptr)
            m_link->owner = nullptr;
    }

    template <auto Method, class T>
    EventConnection Connect(T* object)
    {
        if (m_link == nullptr)
            m_link = std::make_shared<Link>(this);
        const std::uint64_t id = ++m_lastConnectionId;
        m_handlers.push_back({object, &Thunk<Method, T>, id});
        return EventConnection(m_link, id);
    }

    template <auto Method, class T>
    void Add(T* object)
    {
        m_handlers.push_back({object, &Thunk<Method, T>, 0});
    }

    /// Removes the last matching registration made with Add; does nothing if there is none.
    template <auto Method, class T>
    void Remove(T* object)
    {
        Invoker invoker = &Thunk<Method, T>;
        for (std::size_t i = m_handlers.size(); i-- > 0;)
        {
            if (m_handlers[i].object == object && m_handlers[i].invoker == invoker && m_handlers[i].id == 0)
            {
                RemoveAt(i);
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
        std::uint64_t id;  // 0 for handlers added with Add
    };

    struct Link final : detail::EventLink
    {
        explicit Link(Event* e) : owner(e) {}
        void Disconnect(std::uint64_t id) override
        {
            if (owner != nullptr)
                owner->RemoveById(id);
        }
        bool IsConnected(std::uint64_t id) const override
        {
            if (owner == nullptr)
                return false;
            for (const auto& h : owner->m_handlers)
                if (h.id == id && h.object != nullptr)
                    return true;
            return false;
        }
        Event* owner;
    };

    template <auto Method, class T>
    static void Thunk(void* object, Args... args)
    {
        (static_cast<T*>(object)->*Method)(args...);
    }

    void RemoveById(std::uint64_t id)
    {
        for (std::size_t i = m_handlers.size(); i-- > 0;)
        {
            if (m_handlers[i].id == id)
            {
                RemoveAt(i);
                return;
            }
        }
    }

    void RemoveAt(std::size_t i)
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
    }

    void Compact()
    {
        std::erase_if(m_handlers, [](const Handler& h) { return h.object == nullptr; });
        m_hasRemovedDuringDispatch = false;
    }

    std::vector<Handler> m_handlers;
    std::shared_ptr<Link> m_link;
    std::uint64_t m_lastConnectionId = 0;
    int m_dispatchDepth = 0;
    bool m_hasRemovedDuringDispatch = false;
};

}  // namespace kb
