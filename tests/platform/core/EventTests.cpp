/*
 * Checks how Event adds, removes and calls handlers, where a handler is the pair of an object and
 * a member function given as a template argument. Listener's counters show which handlers ran, and
 * two of its handlers remove an entry while Invoke is still running.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"

namespace kb {
namespace {

struct Listener
{
    // Must be set before a removing handler runs, since both of them dereference it.
    Event<>* event = nullptr;
    int hits = 0;
    int others = 0;
    void OnHit() { ++hits; }
    void OnOther() { ++others; }
    void RemoveSelfOnHit()
    {
        ++hits;
        event->Remove<&Listener::RemoveSelfOnHit>(this);
    }
    void RemoveOtherOnHit();
    Listener* victim = nullptr;
};

void Listener::RemoveOtherOnHit()
{
    ++hits;
    event->Remove<&Listener::OnHit>(victim);
}

TEST(Event, RaisingWithNoHandlerDoesNothing)
{
    Event<> e;
    e.Invoke();
    EXPECT_TRUE(e.empty());
}

TEST(Event, RemoveMatchesObjectAndMethod)
{
    Event<> e;
    Listener a, b;
    e.Add<&Listener::OnHit>(&a);
    e.Add<&Listener::OnOther>(&a);
    e.Add<&Listener::OnHit>(&b);
    e.Remove<&Listener::OnHit>(&a);
    e.Invoke();
    EXPECT_EQ(a.hits, 0);
    EXPECT_EQ(a.others, 1);
    EXPECT_EQ(b.hits, 1);
    e.Remove<&Listener::OnOther>(&b);  // never added: no effect
    // Three were added and one removed; the unmatched removal leaves the count at 2.
    EXPECT_EQ(e.size(), 2u);
}

TEST(Event, AHandlerCanRemoveItselfDuringDispatch)
{
    Event<> e;
    Listener a, b;
    a.event = &e;
    e.Add<&Listener::RemoveSelfOnHit>(&a);
    e.Add<&Listener::OnHit>(&b);
    e.Invoke();
    // The first call reaches both listeners, the second only b, giving 1 and 2.
    e.Invoke();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 2) << "later handlers still run in the dispatch that removed one";
}

TEST(Event, AHandlerRemovedByAnEarlierOneDoesNotRunInTheSameDispatch)
{
    Event<> e;
    Listener remover, victim;
    remover.event = &e;
    remover.victim = &victim;
    e.Add<&Listener::RemoveOtherOnHit>(&remover);
    e.Add<&Listener::OnHit>(&victim);
    e.Invoke();
    EXPECT_EQ(victim.hits, 0);
    // The remover itself stays subscribed.
    EXPECT_EQ(e.size(), 1u);
}

TEST(Event, ArgumentsReachEveryHandler)
{
    struct Sink
    {
        int total = 0;
        void Add(int amount) { total += amount; }
    } s1, s2;
    Event<int> e;
    e.Add<&Sink::Add>(&s1);
    e.Add<&Sink::Add>(&s2);
    e.Invoke(5);
    EXPECT_EQ(s1.total + s2.total, 10);
}

}  // namespace
}  // namespace kb
