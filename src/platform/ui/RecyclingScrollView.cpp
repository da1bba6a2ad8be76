/*
 * Shows a long list through a small pool of cells that are rebound as it scrolls. `m_position` is
 * the state everything turns on: the item index, with fractions, that sits at `scrollOffset` in
 * the view. Drags, inertia and animations change it, and Layout then hands items to cells and
 * places them. A released drag glides or snaps, and a finished snap selects its item. SetItemCount
 * only adjusts the numbers, so Refresh has to follow it for the cells to change.
 */
#include "platform/ui/RecyclingScrollView.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void RecyclingScrollCellBase::ApplyScrollPose(float position)
{
    auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr || m_view == nullptr)
        return;
    float length = m_view->viewLength();
    // Position 0.5 is the middle; at 0.75 a view 400 units long puts the cell 100 units to the
    // right. The vertical form is reversed because y points up, so later items go down.
    if (m_view->direction == RecyclingScrollViewBase::Direction::Horizontal)
        rect->anchoredPosition = Vector2((position - 0.5f) * length, 0.0f);
    else
        rect->anchoredPosition = Vector2(0.0f, (0.5f - position) * length);
    // Distance from the middle, reaching 1 at either edge and clamped beyond it. Halfway out, a
    // `poseMinScale` of 0.8 gives a scale of 0.9.
    float away = Mathf::Clamp01(std::fabs(position - 0.5f) * 2.0f);
    float scale = Mathf::Lerp(1.0f, m_view->poseMinScale, away);
    rect->SetLocalScale(Vector3(scale, scale, 1.0f));
    if (auto* group = GetComponent<CanvasGroup>())
        group->alpha = Mathf::Lerp(1.0f, m_view->poseMinAlpha, away);
}

float RecyclingScrollViewBase::viewLength() const
{
    const auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr)
        return 0.0f;
    Rect r = rect->rect();
    return direction == Direction::Horizontal ? r.width : r.height;
}

float RecyclingScrollViewBase::ViewLengthPixels() const
{
    const auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr)
        return 0.0f;
    RectLayout layout = rect->ComputeLayout();
    // Pointer moves come in pixels, so the length must too. The length of a matrix column is the
    // pixels per unit along that axis, with canvas scale, own scale and rotation counted in.
    const Matrix4& m = layout.toScreen;
    if (direction == Direction::Horizontal)
        return layout.rect.width * glm::length(Vector2(m[0].x, m[0].y));
    return layout.rect.height * glm::length(Vector2(m[1].x, m[1].y));
}

void RecyclingScrollViewBase::SetItemCount(int count)
{
    m_itemCount = std::max(0, count);
    if (m_itemCount > 0)
        m_position = Mathf::Clamp(m_position, 0.0f, float(m_itemCount - 1));
    else
        m_position = 0.0f;
}

void RecyclingScrollViewBase::Refresh() { Layout(true); }

void RecyclingScrollViewBase::Layout(bool rebindAll)
{
    const float interval = std::max(cellInterval, 0.01f);
    // The visible range reaches one interval past each edge, which is at most this many items. An
    // interval of 0.25 needs 4 + 3 = 7 cells. The lower bound on `interval` keeps the division
    // finite and the pool limited.
    const int poolSize = int(std::ceil(1.0f / interval)) + 3;
    if (m_itemCount > 0 && int(m_cells.size()) < poolSize)
    {
        if (!cellFactory)
        {
            // The flag is shared by all views, so the warning is logged once per run.
            static bool warned = false;
            if (!warned)
                Log::Warning("ui", "scroll view '" + gameObject().name + "' has no cell factory; it shows nothing");
            warned = true;
            return;
        }
        while (int(m_cells.size()) < poolSize)
        {
            RecyclingScrollCellBase& cell = cellFactory(transform());
            cell.m_view = this;
            // An unbound, inactive cell is activated and filled by the loop below once an item
            // falls to its slot.
            cell.m_index = -1;
            if (auto* rt = cell.GetComponent<RectTransform>())
                rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
            if (cell.GetComponent<CanvasGroup>() == nullptr)
                cell.gameObject().AddComponent<CanvasGroup>();
            cell.gameObject().SetActive(false);
            m_cells.push_back(&cell);
        }
    }
    // These solve the cell position formula at the end of the loop for -interval and 1 + interval.
    // With an interval of 0.25, an offset of 0.5 and position 10, the items are 7 to 13. An empty
    // list gives last = -1, which hides the cells.
    int first = int(std::ceil(m_position + (-interval - scrollOffset) / interval));
    int last = int(std::floor(m_position + (1.0f + interval - scrollOffset) / interval));
    first = std::max(first, 0);
    last = std::min(last, m_itemCount - 1);
    const int pool = int(m_cells.size());
    // A cell keeps its item while the item stays in view (slot = index mod pool size).
    for (int slot = 0; slot < pool; ++slot)
    {
        RecyclingScrollCellBase* cell = m_cells[std::size_t(slot)];
        int index = -1;
        if (first <= last)
        {
            // Finds the first index from `first` on that equals the slot modulo the pool size; the
            // added `pool` makes up for negative remainders. With 7 cells and items 7 to 13, slot
            // 3 shows item 10. Moving on to 8 to 14 rebinds only slot 0, from 7 to 14.
            int candidate = first + ((slot - first) % pool + pool) % pool;
            if (candidate <= last)
                index = candidate;
        }
        if (index < 0)
        {
            if (cell->gameObject().activeSelf())
                cell->gameObject().SetActive(false);
            cell->m_index = -1;
            continue;
        }
        if (!cell->gameObject().activeSelf())
            cell->gameObject().SetActive(true);
        if (rebindAll || cell->m_index != index)
        {
            // Set before binding, so index() already names the new item while its content is
            // filled in.
            cell->m_index = index;
            BindContent(*cell, index);
        }
        cell->UpdatePosition((float(index) - m_position) * interval + scrollOffset);
    }
}

void RecyclingScrollViewBase::UpdateSelection(int index)
{
    if (index < 0 || index >= m_itemCount)
        return;
    ScrollTo(float(index), selectDuration);
    // The selection is reported right here, so the end of the scroll must not select again.
    m_animSelects = false;
    if (context.selectedIndex != index)
    {
        // Stored before the listeners run, so they see the new selection in `context`; the refresh
        // afterwards lets cells show it.
        context.selectedIndex = index;
        m_selectionChanged.Invoke(index);
    }
    Refresh();
}

void RecyclingScrollViewBase::ScrollTo(float position, float seconds)
{
    m_velocity = 0.0f;
    if (seconds <= 0.0f)
    {
        m_motion = Motion::None;
        m_position = position;
        Layout(false);
        return;
    }
    m_motion = Motion::Animate;
    m_animFrom = m_position;
    m_animTo = position;
    m_animTime = 0.0f;
    m_animDuration = seconds;
    m_animSelects = false;
}

void RecyclingScrollViewBase::Select(int index)
{
    if (index < 0 || index >= m_itemCount)
        return;
    if (context.selectedIndex != index)
    {
        context.selectedIndex = index;
        m_selectionChanged.Invoke(index);
    }
    Refresh();
}

void RecyclingScrollViewBase::StartSnap()
{
    m_velocity = 0.0f;
    if (m_itemCount == 0)
    {
        m_motion = Motion::None;
        return;
    }
    // Rounds to the nearest item and clamps to the list, so 2.6 goes to 3 and a list pulled to
    // -0.3 returns to 0.
    float target = Mathf::Clamp(std::round(m_position), 0.0f, float(m_itemCount - 1));
    if (std::fabs(target - m_position) < 1e-4f)
    {
        m_motion = Motion::None;
        m_position = target;
        Layout(false);
        Select(int(target));
        return;
    }
    m_motion = Motion::Animate;
    m_animFrom = m_position;
    m_animTo = target;
    m_animTime = 0.0f;
    m_animDuration = snapDuration;
    // Selection waits until the list comes to rest, when Update calls Select.
    m_animSelects = true;
}

float RecyclingScrollViewBase::RubberBand(float position) const
{
    // Past either end the list gives way less and less, at most half an item.
    float maxPos = float(std::max(m_itemCount - 1, 0));
    // Pulling one item too far shows 0.25 of an item and three show 0.375, approaching but never
    // reaching 0.5.
    if (position < 0.0f)
        return -0.5f * (-position) / (1.0f + -position);
    if (position > maxPos)
    {
        float over = position - maxPos;
        return maxPos + 0.5f * over / (1.0f + over);
    }
    return position;
}

void RecyclingScrollViewBase::Update()
{
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0.0f || m_itemCount == 0)
        return;
    const float before = m_position;
    if (m_isDragging)
    {
        // Velocity, in items per second, is sampled once per frame and smoothed. A finger that
        // stops before lifting feeds in zeros, so the speed fades and OnEndDrag snaps instead of
        // gliding. OnDrag has already laid out the cells.
        float newVelocity = (m_position - m_prevPosition) / dt;
        m_velocity = Mathf::Lerp(m_velocity, newVelocity, dt * 10.0f);
        m_prevPosition = m_position;
        return;
    }
    switch (m_motion)
    {
    case Motion::Inertia:
        // Raising the rate to the power of `dt` makes the slowdown independent of frame rate: at a
        // rate of 0.5, half the speed is left after one second, however many frames it took.
        m_velocity *= std::pow(Mathf::Clamp(decelerationRate, 0.0f, 1.0f), dt);
        m_position += m_velocity * dt;
        if (m_position < 0.0f || m_position > float(m_itemCount - 1) ||
            std::fabs(m_velocity) < snapVelocityThreshold)
            StartSnap();
        break;
    case Motion::Animate: {
        m_animTime += dt;
        float t = m_animDuration > 0.0f ? Mathf::Clamp01(m_animTime / m_animDuration) : 1.0f;
        m_position = Mathf::LerpUnclamped(m_animFrom, m_animTo, EaseValue(Ease::OutCubic, t));
        if (t >= 1.0f)
        {
            m_position = m_animTo;
            m_motion = Motion::None;
            if (m_animSelects)
            {
                // Cells are put in their final places before the listeners run; the return skips a
                // second layout.
                Layout(false);
                Select(int(std::lround(m_animTo)));
                return;
            }
        }
        break;
    }
    case Motion::None:
        break;
    }
    if (m_position != before)
        Layout(false);
}

void RecyclingScrollViewBase::OnPointerDown(PointerEventData& data)
{
    (void)data;
    m_isHeld = true;
    // Touching a moving list stops it at once; OnPointerUp or the end of a drag decides where it
    // settles.
    if (m_motion != Motion::None)
    {
        m_motion = Motion::None;
        m_velocity = 0.0f;
    }
}

void RecyclingScrollViewBase::OnPointerUp(PointerEventData& data)
{
    (void)data;
    m_isHeld = false;
    // A press that caught the list mid-flight lets it settle on an item.
    if (!m_isDragging && m_motion == Motion::None && std::fabs(m_position - std::round(m_position)) > 1e-4f)
        StartSnap();
}

void RecyclingScrollViewBase::OnBeginDrag(PointerEventData& data)
{
    (void)data;
    m_isDragging = true;
    m_motion = Motion::None;
    m_velocity = 0.0f;
    m_dragStartPosition = m_position;
    m_prevPosition = m_position;
    m_dragPixels = 0.0f;
}

void RecyclingScrollViewBase::OnDrag(PointerEventData& data)
{
    if (!m_isDragging)
        return;
    // Pixels per item: a 600 pixel view at an interval of 0.25 gives 150, so dragging 300 pixels
    // to the left advances two items.
    float length = ViewLengthPixels() * std::max(cellInterval, 0.01f);
    if (length <= 0.0f)
        return;
    // Dragging left (or up in a vertical list) brings later items in.
    m_dragPixels += direction == Direction::Horizontal ? -data.delta.x : data.delta.y;
    // The position is derived from the start and the total drag, not from the damped position, so
    // the damping is not applied again with each event.
    m_position = RubberBand(m_dragStartPosition + m_dragPixels / length);
    Layout(false);
}

void RecyclingScrollViewBase::OnEndDrag(PointerEventData& data)
{
    (void)data;
    m_isDragging = false;
    // Inertia only starts inside the list and above the threshold; otherwise the list heads
    // straight for the nearest item.
    if (m_position < 0.0f || m_position > float(m_itemCount - 1) || std::fabs(m_velocity) <= snapVelocityThreshold)
        StartSnap();
    else
        m_motion = Motion::Inertia;
}

}  // namespace kb
