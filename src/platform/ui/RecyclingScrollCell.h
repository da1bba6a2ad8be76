#pragma once

#include "platform/core/Component.h"

namespace kb {

class RecyclingScrollViewBase;

/// One recycled cell of a RecyclingScrollView: the view binds it to a data item (its `index`)
/// and moves it with UpdatePosition (0..1 across the view, 0.5 = the middle).
class RecyclingScrollCellBase : public Component
{
public:
    /// The data item shown, 0-based; -1 while unbound.
    int index() const { return m_index; }
    /// The view that owns the cell (null until it is taken into a view).
    RecyclingScrollViewBase* view() const { return m_view; }

    /// Called whenever the list moves. The default applies the view's scroll pose.
    virtual void UpdatePosition(float position) { ApplyScrollPose(position); }
    /// The "scroll" pose: placed along the view by position, smaller and fainter away from
    /// the middle (the view's poseMinScale / poseMinAlpha at the edges).
    void ApplyScrollPose(float position);

private:
    friend class RecyclingScrollViewBase;
    int m_index = -1;
    RecyclingScrollViewBase* m_view = nullptr;
};

/// A cell showing items of type TItem: UpdateContent runs when the cell is bound to an item and
/// whenever the view refreshes its contents.
template <class TItem>
class RecyclingScrollCell : public RecyclingScrollCellBase
{
public:
    virtual void UpdateContent(const TItem& item) = 0;
};

}  // namespace kb
