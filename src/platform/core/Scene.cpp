/*
 * Owns a scene's objects and carries their components through registration, waking, frame passes
 * and destruction. CreateObject and RegisterComponent append to the scene's lists, and components
 * registered inside a build scope wait for EndBuild to wake them. RunPass walks one list per pass,
 * sorted by add order, and drops entries it has nothing left to call on; ListLiveComponent puts
 * them back when they become live again. Destroy only sets flags and queues, so pointers stay
 * valid until ProcessDestroys runs the hooks, cleans the lists and frees the memory.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace kb {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : m_engine(&engine), m_name(std::move(name)), m_buildIndex(buildIndex)
{
    m_components.reserve(256);
    for (auto& list : m_passComponents)
        list.reserve(256);
}

// Runs the destroy hooks while all members still exist, so a hook can still reach the scene and
// its extensions.
Scene::~Scene() { DestroyAll(); }

// The object lives on the heap behind a unique_ptr, so the returned reference survives growth of
// m_objects. A null parent makes it a root; otherwise it is appended as the parent's last child
// and takes over the parent's active state.
GameObject& Scene::CreateObject(std::string name, Transform* parent)
{
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    m_objects.push_back(std::move(object));
    if (parent != nullptr)
    {
        // Local pose zero under the parent, as a freshly made child.
        ref.m_transform.m_parent = parent;
        parent->m_children.push_back(&ref.m_transform);
        ref.m_activeInHierarchy = parent->gameObject().activeInHierarchy();
        ref.m_transform.MarkDirty();
    }
    else
    {
        m_roots.push_back(&ref);
    }
    return ref;
}

void Scene::AddRoot(GameObject& object)
{
    // Searched first so that an object is never listed twice; a second entry would make the
    // hierarchy walks visit its tree twice.
    if (std::find(m_roots.begin(), m_roots.end(), &object) == m_roots.end())
        m_roots.push_back(&object);
}

void Scene::RemoveRoot(GameObject& object)
{
    auto it = std::find(m_roots.begin(), m_roots.end(), &object);
    if (it != m_roots.end())
        m_roots.erase(it);
}

// Lists the component for all four passes before it is known whether it is live or which hooks it
// has; RunPass sorts that out when it reaches the entry. Add orders only grow, so appending keeps
// each list sorted.
void Scene::RegisterComponent(Component& component)
{
    m_components.push_back(&component);
    component.m_addOrder = m_nextAddOrder++;
    for (auto& list : m_passComponents)
        list.push_back({&component, component.m_addOrder});
    // One bit per pass, here 0b1111 for the four of them. The bits must match the lists, because
    // ListLiveComponent relies on them to avoid a second entry.
    component.m_listedPasses = std::uint8_t((1u << kPassCount) - 1);
    if (m_buildDepth > 0)
    {
        component.m_isAwakeDeferred = true;
        m_deferredAwake.push_back(&component);
    }
}

Scene::BuildScope::BuildScope(Scene& scene) : m_scene(scene) { ++m_scene.m_buildDepth; }

Scene::BuildScope::~BuildScope()
{
    // Scopes nest: with two open, closing the inner one takes the depth from 2 to 1 and wakes
    // nothing.
    if (--m_scene.m_buildDepth == 0)
        m_scene.EndBuild();
}

void Scene::EndBuild()
{
    // Swap out first: Awake of one component may instantiate another template.
    std::vector<Component*> deferred;
    deferred.swap(m_deferredAwake);
    // All flags are cleared before the first hook runs, so a component whose lifecycle is touched
    // by another one's Awake no longer counts as deferred.
    for (Component* c : deferred)
        c->m_isAwakeDeferred = false;
    // Nested: Awake may instantiate a template whose own scope ends here too.
    const bool wasWaking = m_isWakingBuild;
    m_isWakingBuild = true;
    for (Component* c : deferred)
        c->SyncLifecycle();
    // Restores the earlier value instead of false, so an inner build that ends during an outer
    // wake-up leaves isBuilding() true for the rest of the outer one.
    m_isWakingBuild = wasWaking;
}

// A second call on a marked object does nothing, so it is queued once. The descendants are only
// marked, not queued, since ProcessDestroys reaches them through this object.
void Scene::Destroy(GameObject& object)
{
    if (object.m_isDestroyed)
        return;
    // Mark the whole tree at once, so lookups and frame passes skip it for the rest of the
    // frame; the hooks run at the end of the frame.
    m_pendingObjectDestroys.push_back(&object);
    std::vector<GameObject*> stack{&object};
    while (!stack.empty())
    {
        GameObject* o = stack.back();
        stack.pop_back();
        o->m_isDestroyed = true;
        for (auto& c : o->m_components)
            c->m_isDestroyed = true;
        for (Transform* child : o->m_transform.children())
            stack.push_back(&child->gameObject());
    }
}

void Scene::Destroy(Component& component)
{
    if (component.m_isDestroyed)
        return;
    component.m_isDestroyed = true;
    m_pendingComponentDestroys.push_back(&component);
}

// Runs in two rounds, so every component of the object has had OnDisable before the first
// OnDestroy. Children follow their parent, and the engine is notified of an object after its
// children. The loops use indexes and read the size again each time because a hook may add
// components.
void Scene::RunDestroyHooks(GameObject& object)
{
    for (std::size_t i = 0; i < object.m_components.size(); ++i)
    {
        Component& c = *object.m_components[i];
        m_engine->sequences().StopAll(c);
        if (c.m_isLive)
        {
            // Cleared before the hook, as m_isAwake is below, so that reaching this component
            // again does not repeat the call.
            c.m_isLive = false;
            c.OnDisable();
        }
        c.DropConnections(true);
    }
    for (std::size_t i = 0; i < object.m_components.size(); ++i)
    {
        Component& c = *object.m_components[i];
        // Also catches components that a hook added after Destroy had marked the tree.
        c.m_isDestroyed = true;
        if (c.m_isAwake)
        {
            c.m_isAwake = false;
            c.OnDestroy();
        }
        c.DropConnections(false);
    }
    m_hasDestroyedComponents = true;
    const auto& children = object.m_transform.children();
    for (std::size_t i = 0; i < children.size(); ++i)
        RunDestroyHooks(children[i]->gameObject());
    m_engine->NotifyObjectDestroyed(object);
}

// Must not run while RunPass is walking a list of this scene, since it erases from those lists and
// the running indexes would no longer fit. The hooks of all queued items come first, then the raw
// pointers are removed, and the memory is freed last.
void Scene::ProcessDestroys()
{
    if (m_pendingObjectDestroys.empty() && m_pendingComponentDestroys.empty())
        return;
    // Hooks may destroy more: loop until nothing new was marked.
    std::vector<GameObject*> treeRoots;
    while (!m_pendingObjectDestroys.empty() || !m_pendingComponentDestroys.empty())
    {
        std::vector<Component*> components;
        // Swapped out so that a hook can queue further components without disturbing this loop;
        // the outer loop picks them up.
        components.swap(m_pendingComponentDestroys);
        for (Component* c : components)
        {
            if (c->m_owner->m_isDestroyed)
                continue;  // freed with its object below
            m_engine->sequences().StopAll(*c);
            if (c->m_isLive)
            {
                c->m_isLive = false;
                c->OnDisable();
            }
            if (c->m_isAwake)
            {
                c->m_isAwake = false;
                c->OnDestroy();
            }
            c->DropConnections(false);
            m_hasDestroyedComponents = true;
        }

        std::vector<GameObject*> objects;
        objects.swap(m_pendingObjectDestroys);
        for (GameObject* o : objects)
        {
            // Descendants of another destroyed object go with it.
            bool hasDestroyedAncestor = false;
            // If A and its child B are both queued, B is skipped here because A is marked, and
            // RunDestroyHooks(A) reaches B.
            for (Transform* p = o->m_transform.parent(); p != nullptr; p = p->parent())
                hasDestroyedAncestor |= p->gameObject().m_isDestroyed;
            if (hasDestroyedAncestor)
                continue;
            RunDestroyHooks(*o);
            treeRoots.push_back(o);
        }
    }

    if (m_hasDestroyedComponents)
    {
        // These lists hold raw pointers and the predicates read the flag through them, so they
        // have to be cleaned before the components are freed further down.
        std::erase_if(m_components, [](const Component* c) { return c->m_isDestroyed; });
        for (auto& list : m_passComponents)
            std::erase_if(list, [](const Listed& l) { return l.component == nullptr || l.component->m_isDestroyed; });
        std::erase_if(m_deferredAwake, [](const Component* c) { return c->m_isDestroyed; });
        m_hasDestroyedComponents = false;
    }
    for (GameObject* o : treeRoots)
    {
        // Detaching needs the parent, which may itself be about to go, so it happens while every
        // object is still allocated.
        o->m_transform.DetachFromParent();
        RemoveRoot(*o);
    }
    // Components destroyed on their own leave their object's list now.
    for (auto& object : m_objects)
    {
        if (object->m_isDestroyed)
            continue;
        // Frees the single components; those of destroyed objects are left to go with their object
        // in the next step.
        std::erase_if(object->m_components, [](const std::unique_ptr<Component>& c) { return c->m_isDestroyed; });
    }
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_isDestroyed; });
}

// Extensions are cleared last because OnDisable and OnDestroy, and the destructors of the
// components, may still use them.
void Scene::DestroyAll()
{
    for (GameObject* root : std::vector<GameObject*>(m_roots))
        Destroy(*root);
    ProcessDestroys();
    m_extensions.clear();
}

bool Scene::NeedsPass(const Component& component, Pass pass)
{
    if (pass == Pass::Start)
        return !component.m_hasStarted;
    return (component.m_emptyHooks & PassBit(pass)) == 0;
}

// Squeezes the list while walking it. With A, B, C listed and B not live, A stays in slot 0, C
// moves to slot 1, and slot 2 is erased at the end; a D added meanwhile slides from slot 3 to slot
// 2. There is one m_running per scene, so passes of the same scene must not nest.
void Scene::RunPass(Pass pass)
{
    // Components added during the pass are appended behind `count` and wait for the next
    // pass, as they always did; the ones the pass is done with, and the ones not live, are
    // squeezed out as it goes.
    std::vector<Listed>& list = m_passComponents[int(pass)];
    const std::uint8_t bit = PassBit(pass);
    m_running = {int(pass), 0, 0, list.size(), m_nextAddOrder};
    for (; m_running.index < m_running.count; ++m_running.index)
    {
        // Taken out as a pointer, since the hook may grow the list and move its entries.
        Component* c = list[m_running.index].component;
        if (c == nullptr)
            continue;
        // Only the component's own flags: destroying an object marks its components too.
        const bool live = c->m_isLive && !c->m_isDestroyed;
        if (live)
        {
            switch (pass)
            {
            case Pass::Start:
                if (!c->m_hasStarted)
                {
                    // Set before the call, so NeedsPass is false afterwards and the entry leaves
                    // the Start list.
                    c->m_hasStarted = true;
                    c->Start();
                }
                break;
            case Pass::FixedUpdate:
                // A component that is live but has not had Start yet is not called, but it stays
                // listed for a later pass.
                if (c->m_hasStarted)
                    c->FixedUpdate();
                break;
            case Pass::Update:
                if (c->m_hasStarted)
                    c->Update();
                break;
            case Pass::LateUpdate:
                if (c->m_hasStarted)
                    c->LateUpdate();
                break;
            }
        }
        // Moved to the other scene during its hook: that scene's list holds it now.
        if (c->m_owner->m_scene != this)
            continue;
        // Checked again because the hook may have changed the flags. A component that disables and
        // re-enables itself in its own hook still has its bit set, so it was not listed twice and
        // is simply kept here. Since kept never exceeds index, the write only touches slots
        // already walked.
        if (c->m_isLive && !c->m_isDestroyed && NeedsPass(*c, pass))
            list[m_running.kept++] = {c, c->m_addOrder};
        else
            c->m_listedPasses &= std::uint8_t(~bit);
    }
    // Closes the gap between the kept entries and those appended during the pass, which keeps the
    // order.
    list.erase(list.begin() + std::ptrdiff_t(m_running.kept), list.begin() + std::ptrdiff_t(m_running.count));
    m_running = {};
}

// Keeps the list sorted by add order and without duplicates: a pass whose bit is set is skipped.
// During that list's own pass, the slots from kept up to index are leftovers, so the search covers
// only the part before or after them.
void Scene::ListLiveComponent(Component& component)
{
    for (int pass = 0; pass < kPassCount; ++pass)
    {
        const std::uint8_t bit = PassBit(Pass(pass));
        if ((component.m_listedPasses & bit) != 0 || !NeedsPass(component, Pass(pass)))
            continue;
        component.m_listedPasses |= bit;
        std::vector<Listed>& list = m_passComponents[pass];
        const auto byOrder = [](const Listed& l, std::uint64_t order) { return l.addOrder < order; };
        const std::uint64_t order = component.m_addOrder;
        // The order is stored in the entry, so entries whose component has been set to null still
        // sort correctly.
        const Listed entry{&component, order};
        if (m_running.pass != pass)
        {
            list.insert(std::lower_bound(list.begin(), list.end(), order, byOrder), entry);
            continue;
        }
        // The list is being walked: a component placed after the one being called is still
        // reached in this pass when it was there when the pass began; one placed before it
        // waits for the next pass, as the flat walk did.
        if (order > list[m_running.index].addOrder)
        {
            auto from = list.begin() + std::ptrdiff_t(m_running.index + 1);
            list.insert(std::lower_bound(from, list.end(), order, byOrder), entry);
            // With order 5 being called and a limit of 10, order 7 raises count and is called in
            // this pass. Order 12 was added during the pass and stays behind count.
            if (order < m_running.orderLimit)
                ++m_running.count;
        }
        else
        {
            auto end = list.begin() + std::ptrdiff_t(m_running.kept);
            list.insert(std::lower_bound(list.begin(), end, order, byOrder), entry);
            // The insertion shifts everything behind it by one slot, so all three positions move
            // along. With kept 2, index 4 and count 8 they become 3, 5 and 9, and index still
            // points at the component being called.
            ++m_running.kept;
            ++m_running.index;
            ++m_running.count;
        }
    }
}

void Scene::DispatchApplicationPause(bool paused)
{
    // Fixed up front, so components added by a hook are not notified in this round.
    const std::size_t count = m_components.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = m_components[i];
        if (c->m_isLive && !c->m_isDestroyed)
            c->OnApplicationPause(paused);
    }
}

// Appends to `out` without clearing it. An inactive or destroyed object ends the search of its
// whole subtree.
void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const
{
    std::vector<const GameObject*> stack;
    // Pushed in reverse because the stack pops the last one first: roots A, B are pushed as B, A,
    // and A's children then land above B, which gives A, its subtree, then B.
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty())
    {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!o->m_activeInHierarchy || o->m_isDestroyed)
            continue;
        if (o->tag == tag)
            out.push_back(const_cast<GameObject*>(o));
        const auto& children = o->m_transform.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

namespace {
// Same depth-first walk as the tag search, stopping at the first match. Destroyed objects are
// skipped even when inactive ones are included.
GameObject* FindByName(const std::vector<GameObject*>& roots, std::string_view name, bool includeInactive)
{
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty())
    {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy()))
            continue;
        if (o->name == name)
            return o;
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name) const { return FindByName(m_roots, name, false); }
GameObject* Scene::FindIncludingInactive(std::string_view name) const { return FindByName(m_roots, name, true); }

// `root` must have no parent, and this scene must own every object of the tree, since the lookup
// in m_objects is used without a check. Objects keep their addresses; only ownership and list
// entries change. Moving to the same scene does nothing.
void Scene::MoveTreeTo(GameObject& root, Scene& target)
{
    if (&target == this)
        return;
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty())
    {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (Transform* child : o->m_transform.children())
            stack.push_back(&child->gameObject());
    }
    ++m_treesMovedOut;
    RemoveRoot(root);
    target.m_roots.push_back(&root);
    for (GameObject* o : tree)
    {
        auto it = std::find_if(m_objects.begin(), m_objects.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        target.m_objects.push_back(std::move(*it));
        m_objects.erase(it);
        o->m_scene = &target;
        for (auto& c : o->m_components)
        {
            auto ci = std::find(m_components.begin(), m_components.end(), c.get());
            if (ci != m_components.end())
                m_components.erase(ci);
            target.m_components.push_back(c.get());
            // Left as null here: this scene may be walking the list right now.
            c->m_addOrder = target.m_nextAddOrder++;
            for (int pass = 0; pass < kPassCount; ++pass)
            {
                auto& list = m_passComponents[pass];
                auto pi = std::find_if(list.begin(), list.end(), [&c](const Listed& l) { return l.component == c.get(); });
                if (pi == list.end())
                    continue;
                pi->component = nullptr;
                // The new add order is the target's highest so far, so appending keeps its list
                // sorted. Lists the component was absent from are left alone, so m_listedPasses
                // stays right without a change.
                target.m_passComponents[pass].push_back({c.get(), c->m_addOrder});
            }
            auto di = std::find(m_deferredAwake.begin(), m_deferredAwake.end(), c.get());
            if (di != m_deferredAwake.end())
            {
                m_deferredAwake.erase(di);
                // The target's EndBuild now wakes the component.
                target.m_deferredAwake.push_back(c.get());
            }
        }
        if (std::find(m_pendingObjectDestroys.begin(), m_pendingObjectDestroys.end(), o) !=
            m_pendingObjectDestroys.end())
        {
            // The scene that owns the object has to free it, so the pending destroy moves along.
            std::erase(m_pendingObjectDestroys, o);
            target.m_pendingObjectDestroys.push_back(o);
        }
    }
}

}  // namespace kb
