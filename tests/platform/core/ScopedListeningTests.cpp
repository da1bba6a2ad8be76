/*
 * Checks that an event subscription ends with whatever owns it, and that session values start
 * cleared in each engine run. The EventConnection tests hold the handle themselves, while the
 * component tests subscribe through ListenWhileEnabled or Listen and leave the unsubscribing to
 * the component's life cycle. Both component tests share g_longLived, which outlives their
 * engines, so each has to end with it empty or the other's counts would be off. The session test
 * builds its engines by hand, because it needs several in a row.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Session.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

struct Counter
{
    int hits = 0;
    void OnHit() { ++hits; }
};

TEST(EventConnection, DisconnectsWhenTheHandleGoesAndSurvivesTheEvent)
{
    Counter counter;
    // Held by pointer so that the event can be destroyed below while a handle to it is still
    // alive.
    auto event = std::make_unique<Event<>>();
    {
        EventConnection scoped = event->Connect<&Counter::OnHit>(&counter);
        event->Invoke();
        EXPECT_TRUE(scoped.isConnected());
    }
    event->Invoke();
    EXPECT_EQ(counter.hits, 1) << "a dropped handle must not be called";
    EXPECT_TRUE(event->empty());

    EventConnection outlives = event->Connect<&Counter::OnHit>(&counter);
    // The subscription travels with the move, so the end of the event has to show in the new
    // handle.
    EventConnection moved = std::move(outlives);
    event.reset();
    EXPECT_FALSE(moved.isConnected());
    moved.Disconnect();  // the event is gone: must not touch it
}

TEST(EventConnection, ReassigningAHandleDropsItsOldSubscription)
{
    Counter a, b;
    Event<> event;
    EventConnection handle = event.Connect<&Counter::OnHit>(&a);
    handle = event.Connect<&Counter::OnHit>(&b);
    event.Invoke();
    EXPECT_EQ(a.hits, 0);
    EXPECT_EQ(b.hits, 1);
}

TEST(EventConnection, DisconnectingDuringDispatchSkipsTheHandler)
{
    struct Pair
    {
        EventConnection* other = nullptr;
        int hits = 0;
        void DropOther()
        {
            ++hits;
            other->Disconnect();
        }
    };
    Counter victim;
    Pair dropper;
    Event<> event;
    EventConnection first = event.Connect<&Pair::DropOther>(&dropper);
    EventConnection second = event.Connect<&Counter::OnHit>(&victim);
    // Set only once both handles exist. The dropper connected first and is called first, so the
    // victim is still waiting for its turn when its handle is dropped.
    dropper.other = &second;
    event.Invoke();
    EXPECT_EQ(dropper.hits, 1);
    EXPECT_EQ(victim.hits, 0);
    EXPECT_EQ(event.size(), 1u);
}

Event<> g_longLived;

class HitListener : public Component
{
public:
    int hits = 0;
    void OnHit() { ++hits; }

protected:
    void OnEnable() override { ListenWhileEnabled<&HitListener::OnHit>(g_longLived); }
};

class LifetimeListener : public Component
{
public:
    // Points to a counter in the test, which can still be read after the scene load has destroyed
    // the component.
    int* hits = nullptr;
    void OnHit() { ++*hits; }

protected:
    void Awake() override { Listen<&LifetimeListener::OnHit>(g_longLived); }
};

using ScopedListening = test::EngineFixture;

TEST_F(ScopedListening, AComponentHearsALongLivedEventOnlyWhileEnabled)
{
    GameObject& object = GameObject::Create("listener");
    HitListener& listener = object.AddComponent<HitListener>();
    g_longLived.Invoke();
    listener.SetEnabled(false);
    g_longLived.Invoke();
    listener.SetEnabled(true);
    g_longLived.Invoke();
    object.SetActive(false);
    g_longLived.Invoke();
    // Two of the four calls land: the one before disabling and the one after enabling again. The
    // calls made while disabled and while inactive add nothing.
    EXPECT_EQ(listener.hits, 2);
    object.SetActive(true);
    EXPECT_EQ(g_longLived.size(), 1u) << "re-enabling subscribes once, not twice";
    Destroy(object);
    // Destruction is complete only after a frame has run, so the check for an empty event has to
    // wait for it.
    RunFrames(1);
    EXPECT_TRUE(g_longLived.empty()) << "a destroyed listener must not stay subscribed";
    g_longLived.Invoke();
}

TEST_F(ScopedListening, ALifetimeSubscriptionSurvivesDisablingButNotTheSceneLoad)
{
    int hits = 0;
    GameObject& object = GameObject::Create("listener");
    LifetimeListener& listener = object.AddComponent<LifetimeListener>();
    listener.hits = &hits;
    listener.SetEnabled(false);
    g_longLived.Invoke();
    EXPECT_EQ(hits, 1);
    engine->LoadSceneImmediate(0);
    g_longLived.Invoke();
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(g_longLived.empty());
}

struct GearShared
{
    int gear = 0;
    const char* name = nullptr;
};

TEST(Session, ValuesStartClearedInEveryEngineRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        // Ends with each pass of the loop. Without clearing, the second pass would find the gear 2
        // left by the first.
        Engine engine;
        GearShared& shared = Session::Get<GearShared>();
        EXPECT_EQ(shared.gear, 0);
        EXPECT_EQ(shared.name, nullptr);
        shared.gear = 2;
        EXPECT_EQ(Session::Get<GearShared>().gear, 2) << "one value per run, shared by all callers";
    }
    Session::Get<GearShared>().gear = 5;  // no engine: the detached session
    Engine next;
    EXPECT_EQ(Session::Get<GearShared>().gear, 0) << "a new engine starts without the detached values";
}

}  // namespace
}  // namespace kb
