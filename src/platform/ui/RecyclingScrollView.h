#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RecyclingScrollCell.h"

namespace kb {

class Transform;

/// The state every cell of a list can see.
struct ScrollContext
{
    int selectedIndex = -1;   ///< selected item, 0-based; -1 before the first selection
};

/// A list that shows any number of items with a few recycled cells. The list's position is a
/// fractional item index: the item at `position` sits at `scrollOffset` across the view and
/// its neighbours `cellInterval` apart. Dragging moves it, a fling carries on with inertia,
/// and when it comes to rest it snaps to the nearest item, which becomes selected. Runs on the
/// unscaled clock (menus move while the game is paused). The view's object needs a
/// RectTransform and a raycast-target graphic (a clear Image) to catch drags.
class RecyclingScrollViewBase : public Component, public PointerHandler
{
public:
    enum class Direction : std::uint8_t { Horizontal, Vertical };

    Direction direction = Direction::Horizontal;
    float cellInterval = 0.2f;          ///< 0..1 of the view between neighbouring items
    float scrollOffset = 0.5f;          ///< 0..1: where the current item sits
    float poseMinScale = 0.7f;          ///< cell scale at the view's edges
    float poseMinAlpha = 0.4f;          ///< cell opacity at the view's edges
    float decelerationRate = 0.03f;     ///< fraction of fling speed left after one second
    float snapVelocityThreshold = 0.5f; ///< items per second under which a fling snaps
    float snapDuration = 0.3f;          ///< seconds of the snap to the nearest item
    float selectDuration = 0.4f;        ///< seconds of UpdateSelection's scroll
    /// Makes one cell object under `parent` (a template builder). Set before UpdateData.
    std::function<RecyclingScrollCellBase&(Transform& parent)> cellFactory;

    ScrollContext context;

    /// Calls `Method` on `object` with the new index whenever the selection changes.
    template <auto Method, class T>
    void OnSelectedIndexChanged(T* object) { m_selectionChanged.template Add<Method>(object); }
    Event<int>& selectionChanged() { return m_selectionChanged; }

    int itemCount() const { return m_itemCount; }
    /// Fractional item index of the item at scrollOffset.
    float position() const { return m_position; }
    bool isMoving() const { return m_motion != Motion::None || m_isDragging; }

    /// Ignored for an index outside 0..itemCount-1. Otherwise: scrolls to it over
    /// selectDuration, selects it (notifying on a change) and refreshes every visible cell.
    void UpdateSelection(int index);
    /// Scrolls to a (fractional) item index over `seconds` (0: at once), without selecting.
    void ScrollTo(float position, float seconds);
    /// Runs every visible cell's content update again.
    void Refresh();
    /// Length of the view along its direction, interface units.
    float viewLength() const;
    /// The cells made so far (active or not).
    const std::vector<RecyclingScrollCellBase*>& cells() const { return m_cells; }

    std::uint32_t pointerEvents() const override { return Down | Up | BeginDrag | Drag | EndDrag; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    /// Hands item `index` to the cell (UpdateContent of the typed cell).
    virtual void BindContent(RecyclingScrollCellBase& cell, int index) = 0;
    void SetItemCount(int count);
    void Update() override;

private:
    enum class Motion : std::uint8_t { None, Inertia, Animate };
    void Layout(bool rebindAll);
    void StartSnap();
    void Select(int index);
    float ViewLengthPixels() const;
    float RubberBand(float position) const;

    Event<int> m_selectionChanged;
    std::vector<RecyclingScrollCellBase*> m_cells;
    int m_itemCount = 0;
    float m_position = 0.0f;
    float m_velocity = 0.0f;        // items per second
    float m_dragStartPosition = 0.0f;
    float m_dragPixels = 0.0f;      // along the scroll axis since the drag began
    float m_prevPosition = 0.0f;
    bool m_isDragging = false;
    bool m_isHeld = false;
    Motion m_motion = Motion::None;
    float m_animFrom = 0.0f, m_animTo = 0.0f, m_animTime = 0.0f, m_animDuration = 0.0f;
    bool m_animSelects = false;     // a snap selects where it lands; UpdateSelection's scroll has
};

/// A RecyclingScrollView over items of type TItem; its cells derive from
/// RecyclingScrollCell<TItem>.
template <class TItem>
class RecyclingScrollView : public RecyclingScrollViewBase
{
public:
    /// Replaces the data, sets the item count and refreshes every visible cell.
    void UpdateData(std::vector<TItem> items)
    {
        m_items = std::move(items);
        SetItemCount(int(m_items.size()));
        Refresh();
    }
    const std::vector<TItem>& items() const { return m_items; }

protected:
    void BindContent(RecyclingScrollCellBase& cell, int index) override
    {
        static_cast<RecyclingScrollCell<TItem>&>(cell).UpdateContent(m_items[std::size_t(index)]);
    }

private:
    std::vector<TItem> m_items;
};

}  // namespace kb
