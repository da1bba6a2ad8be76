/*
 * Turns touches into down, up, click and drag calls on UI components. PollInput matches the touch
 * list against a fixed set of pointer slots and sends each tracked finger through Press, Move and
 * Release, which find their targets with RaycastAt and call handlers through Deliver. The targets
 * chosen at press time stay in the slot's event data, so later steps reuse them instead of
 * searching again. The two teardown callbacks clear those raw pointers, and must run before the
 * objects go away.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"

namespace kb {
namespace {

UiSystem* g_current = nullptr;

// Clip area gathered on the way down the tree. While `active` is false nothing is cut, whatever
// `rect` holds; points exactly on an edge count as inside.
struct ClipBox
{
    bool active = false;
    Rect rect{};
    bool Contains(Vector2 p) const
    {
        return !active || (p.x >= rect.x && p.x <= rect.xMax() && p.y >= rect.y && p.y <= rect.yMax());
    }
};

// Takes the smallest and largest x and y of the four corners, so a turned rectangle yields its
// upright bounding box. Corners (5,0), (10,5), (5,10) and (0,5) give x 0, y 0 and size 10 by 10.
Rect BoundsOf(const RectLayout& layout)
{
    Vector2 c[4];
    layout.Corners(c);
    Vector2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    Vector2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A disabled group has no say; one enabled group with the flag off is enough to return false.
bool BlocksRaycasts(const GameObject& object)
{
    for (const auto& c : object.components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group != nullptr && group->enabled() &&
                                                                   !group->blocksRaycasts)
            return false;
    return true;
}

// Children draw over their parent and later siblings over earlier ones, so the top-most hit
// is found by walking the tree backwards.
GameObject* RaycastTree(GameObject& object, const RectLayout& layout, const ClipBox& clip, Vector2 p)
{
    // Returning before the children are visited takes the whole subtree out of the raycast, so a
    // non-blocking group also hides its descendants.
    if (!object.activeInHierarchy() || object.isDestroyed() || !BlocksRaycasts(object))
        return nullptr;
    // The object's own RectClip cuts only its children; its own graphics are tested against the
    // clip that came from above.
    ClipBox childClip = clip;
    if (auto* rc = object.GetComponent<RectClip>(); rc != nullptr && rc->enabled())
    {
        Rect b = BoundsOf(layout);
        // Nested clips can only narrow: a child must lie inside this box and the ones above it.
        childClip.rect = clip.active ? Rect::Intersect(clip.rect, b) : b;
        childClip.active = true;
    }
    const auto& children = object.transform().children();
    for (std::size_t i = children.size(); i-- > 0;)
    {
        GameObject& child = children[i]->gameObject();
        if (child.GetComponent<Canvas>() != nullptr)
            continue;  // drawn and hit as a canvas of its own
        const RectTransform* rt = child.GetComponent<RectTransform>();
        // A child without a RectTransform passes its parent's layout on, so UI below a plain
        // grouping object is still placed.
        RectLayout childLayout = rt != nullptr ? rt->ComputeLayout(layout) : layout;
        if (GameObject* hit = RaycastTree(child, childLayout, childClip, p))
            return hit;
    }
    // Tested after the children because they are drawn on top and win over this object's own
    // graphics.
    if (!clip.Contains(p))
        return nullptr;
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get());
            g != nullptr && g->raycastTarget && g->isActiveAndEnabled() && g->Raycast(p, layout))
            return &object;
    return nullptr;
}

// `bits` may hold several events; handling one of them is enough.
bool IsLiveHandler(const Component& c, std::uint32_t bits)
{
    if (!c.isActiveAndEnabled())
        return false;
    auto* handler = dynamic_cast<const PointerHandler*>(&c);
    return handler != nullptr && (handler->pointerEvents() & bits) != 0;
}

// Climbs from `start` itself towards the root, so a hit on a button's label finds the button. A
// null start gives null.
GameObject* FindHandlerObject(GameObject* start, std::uint32_t bits)
{
    for (Transform* t = start != nullptr ? &start->transform() : nullptr; t != nullptr; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (IsLiveHandler(*c, bits))
                return &t->gameObject();
    return nullptr;
}

// Calls each live handler on the object for one event. `bit` must be a single flag, since a
// combination matches no case. Liveness is checked per component, so one disabled by an earlier
// handler is skipped.
void Deliver(GameObject* object, std::uint32_t bit, PointerEventData& data)
{
    if (object == nullptr || object->isDestroyed())
        return;
    // By index: a handler may add components to its object.
    const auto& components = object->components();
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        Component* c = components[i].get();
        if (!IsLiveHandler(*c, bit))
            continue;
        auto* handler = dynamic_cast<PointerHandler*>(c);
        switch (bit)
        {
        case PointerHandler::Down: handler->OnPointerDown(data); break;
        case PointerHandler::Up: handler->OnPointerUp(data); break;
        case PointerHandler::Click: handler->OnPointerClick(data); break;
        case PointerHandler::InitializePotentialDrag: handler->OnInitializePotentialDrag(data); break;
        case PointerHandler::BeginDrag: handler->OnBeginDrag(data); break;
        case PointerHandler::Drag: handler->OnDrag(data); break;
        case PointerHandler::EndDrag: handler->OnEndDrag(data); break;
        default: break;
        }
    }
}

// Handling any one of the three makes an object the drag target.
constexpr std::uint32_t DRAG_BITS = PointerHandler::BeginDrag | PointerHandler::Drag | PointerHandler::EndDrag;

}  // namespace

namespace ui {
std::optional<Vector2> ScreenCenterOf(const GameObject& object)
{
    if (!object.activeInHierarchy() || object.isDestroyed())
        return std::nullopt;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (rt == nullptr || rt->canvas() == nullptr)
        return std::nullopt;
    return rt->screenCenter();
}
}  // namespace ui

// The old current system is saved in the initialiser, before the body overwrites it, so the
// destructor can put it back.
UiSystem::UiSystem() : m_previous(g_current)
{
    g_current = this;
    InputScriptPlayer::SetLocator(&ui::ScreenCenterOf);
}

UiSystem::~UiSystem()
{
    if (g_current == this)
        g_current = m_previous;
}

UiSystem* UiSystem::Current() { return g_current; }

GameObject* UiSystem::RaycastAt(Vector2 screen)
{
    const std::vector<Canvas*>& canvases = Canvas::all();
    for (std::size_t i = canvases.size(); i-- > 0;)
    {
        Canvas* canvas = canvases[i];
        const RectTransform* rt = canvas->GetComponent<RectTransform>();
        if (rt == nullptr || !canvas->isActiveAndEnabled())
            continue;
        if (GameObject* hit = RaycastTree(canvas->gameObject(), rt->ComputeLayout(), ClipBox{}, screen))
            return hit;
    }
    return nullptr;
}

// A finger in the live touch list is tested at its present position; otherwise the last position
// of a tracked pointer is used. An unknown id gives false.
bool UiSystem::IsPointerOverUI(int fingerId)
{
    for (int i = 0; i < Input::touchCount(); ++i)
    {
        const Touch& t = Input::GetTouch(i);
        if (t.fingerId == fingerId)
            return RaycastAt(t.position) != nullptr;
    }
    if (UiSystem* system = Current())
        if (Pointer* p = system->Find(fingerId))
            return RaycastAt(p->data.position) != nullptr;
    return false;
}

bool UiSystem::IsPointerOverUI()
{
    if (Input::touchCount() == 0)
        return RaycastAt(Input::mousePosition()) != nullptr;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (RaycastAt(Input::GetTouch(i).position) != nullptr)
            return true;
    return false;
}

// `inUse` must be checked too, because a free slot still holds some pointer id.
UiSystem::Pointer* UiSystem::Find(int fingerId)
{
    for (Pointer& p : m_pointers)
        if (p.inUse && p.data.pointerId == fingerId)
            return &p;
    return nullptr;
}

UiSystem::Pointer* UiSystem::Allocate(int fingerId)
{
    for (Pointer& p : m_pointers)
        if (!p.inUse)
        {
            // Starts from a blank slot, so no target or drag flag from an earlier finger carries
            // over.
            p = Pointer{};
            p.inUse = true;
            p.data.pointerId = fingerId;
            return &p;
        }
    return nullptr;  // more fingers than we track: the extra one is ignored
}

void UiSystem::PollInput()
{
    // Marks are cleared first and set again per touch below; a slot still unmarked at the end has
    // lost its finger.
    for (Pointer& p : m_pointers)
        p.seen = false;
    for (int i = 0; i < Input::touchCount(); ++i)
    {
        const Touch& touch = Input::GetTouch(i);
        Pointer* pointer = Find(touch.fingerId);
        // A Began for a finger already tracked does not press again; it falls through and is
        // treated as a move.
        if (touch.phase == TouchPhase::Began && pointer == nullptr)
        {
            pointer = Allocate(touch.fingerId);
            if (pointer == nullptr)
                continue;
            pointer->seen = true;
            Press(*pointer, touch.position);
            continue;
        }
        if (pointer == nullptr && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled))
        {
            // Down and up within one frame: still a tap.
            pointer = Allocate(touch.fingerId);
            if (pointer == nullptr)
                continue;
            Press(*pointer, touch.position);
        }
        if (pointer == nullptr)
            continue;  // a finger that went down where we did not see it begin
        pointer->seen = true;
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
            Release(*pointer, touch.position, touch.phase == TouchPhase::Canceled);
        else
            Move(*pointer, touch.position);
    }
    // A finger that vanished without an end (input reset) is cancelled.
    for (Pointer& p : m_pointers)
        if (p.inUse && !p.seen)
            Release(p, p.data.position, true);
}

void UiSystem::Press(Pointer& pointer, Vector2 position)
{
    PointerEventData& d = pointer.data;
    d.position = position;
    d.pressPosition = position;
    d.delta = Vector2(0.0f);
    d.dragging = false;
    // Set before the handlers run, so OnInitializePotentialDrag can turn it off for this press.
    d.useDragThreshold = true;
    d.pointerCurrentRaycast = RaycastAt(position);
    GameObject* hit = d.pointerCurrentRaycast;
    // Down is searched for up the whole parent chain before click is tried, so a down handler
    // further up wins over a nearer object that handles only click.
    d.pointerPress = FindHandlerObject(hit, PointerHandler::Down);
    if (d.pointerPress == nullptr)
        d.pointerPress = FindHandlerObject(hit, PointerHandler::Click);
    d.eligibleForClick = d.pointerPress != nullptr;
    // Searched separately from the press, so a button can take the down while a scroll view above
    // it takes the drag.
    d.pointerDrag = FindHandlerObject(hit, DRAG_BITS);
    Deliver(d.pointerPress, PointerHandler::Down, d);
    // Read again after the down call, as a teardown callback during it may have cleared the field.
    if (d.pointerDrag != nullptr)
        Deliver(d.pointerDrag, PointerHandler::InitializePotentialDrag, d);
}

void UiSystem::Move(Pointer& pointer, Vector2 position)
{
    PointerEventData& d = pointer.data;
    d.delta = position - d.position;
    d.position = position;
    bool moved = d.delta.x != 0.0f || d.delta.y != 0.0f;
    // A still finger keeps its earlier raycast result and sends no drag, even if the UI moves
    // beneath it.
    if (moved)
        d.pointerCurrentRaycast = RaycastAt(position);
    if (d.pointerDrag == nullptr || !moved)
        return;
    if (!d.dragging)
    {
        Vector2 travel = position - d.pressPosition;
        // Compares squared lengths, measured from the press point and not the last position. With
        // a threshold of 10, travel of (6, 8) gives 100 against 100 and begins the drag; (6, 7)
        // gives 85 and does not.
        bool past = !d.useDragThreshold || glm::dot(travel, travel) >= dragThresholdPixels * dragThresholdPixels;
        if (!past)
            return;
        d.dragging = true;
        Deliver(d.pointerDrag, PointerHandler::BeginDrag, d);
        if (d.pointerPress != nullptr && d.pointerPress != d.pointerDrag)
        {
            // Someone else (a scroll view above the button) took the gesture.
            Deliver(d.pointerPress, PointerHandler::Up, d);
            // Clearing the press here keeps Release from sending a second up. When press and drag
            // are the same object this is skipped, and a click can still follow the drag.
            d.pointerPress = nullptr;
            d.eligibleForClick = false;
        }
    }
    if (d.pointerDrag != nullptr)
        Deliver(d.pointerDrag, PointerHandler::Drag, d);
}

void UiSystem::Release(Pointer& pointer, Vector2 position, bool canceled)
{
    PointerEventData& d = pointer.data;
    // The last stretch of movement is played first, so it can still begin a drag and cancel the
    // press before up is sent.
    if (position != d.position)
        Move(pointer, position);
    d.pointerCurrentRaycast = canceled ? nullptr : RaycastAt(position);
    GameObject* press = d.pointerPress;
    if (press != nullptr)
        Deliver(press, PointerHandler::Up, d);
    if (press != nullptr && d.eligibleForClick && !canceled)
    {
        // Resolved through the parents as at press time, so down on a button's label and up on its
        // background still click. A press target that does not handle click never matches.
        GameObject* clickHere = FindHandlerObject(d.pointerCurrentRaycast, PointerHandler::Click);
        if (clickHere == press)
            Deliver(press, PointerHandler::Click, d);
    }
    if (d.dragging && d.pointerDrag != nullptr)
        Deliver(d.pointerDrag, PointerHandler::EndDrag, d);
    // Frees the slot last, because the handlers above receive a reference to its data.
    pointer = Pointer{};
}

// The slot stays in use: the finger is still followed, but events for the cleared target are
// dropped.
void UiSystem::OnObjectDestroyed(GameObject& object)
{
    for (Pointer& p : m_pointers)
    {
        if (p.data.pointerPress == &object)
            p.data.pointerPress = nullptr;
        if (p.data.pointerDrag == &object)
            p.data.pointerDrag = nullptr;
        if (p.data.pointerCurrentRaycast == &object)
            p.data.pointerCurrentRaycast = nullptr;
    }
}

void UiSystem::OnSceneUnloading(Scene& scene)
{
    (void)scene;
    // A finger held across the unload keeps its slot without targets, so it reaches nothing in the
    // next scene until it is lifted and pressed again.
    for (Pointer& p : m_pointers)
    {
        p.data.pointerPress = nullptr;
        p.data.pointerDrag = nullptr;
        p.data.pointerCurrentRaycast = nullptr;
    }
}

}  // namespace kb
