/*
 * Exercises a recycling list through a simulated finger and through direct calls to the view.
 * SetUp builds a view of 25 strings whose factory makes LevelCells; each cell notes the content
 * and position the view last gave it, and SelectionLog notes the reported indices in order. A test
 * then drags, taps or calls UpdateSelection, lets frames pass with Idle so the motion can finish,
 * and compares position, selected index, log and cells.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

/// Records what the view asks of it, like a level cell.
class LevelCell : public RecyclingScrollCell<std::string>
{
public:
    void UpdateContent(const std::string& item) override
    {
        shown = item;
        ++contentUpdates;
    }
    void UpdatePosition(float p) override
    {
        position = p;
        ApplyScrollPose(p);
    }
    std::string shown;
    int contentUpdates = 0;
    float position = -1.0f;
};

struct SelectionLog
{
    std::vector<int> changes;
    void OnChanged(int index) { changes.push_back(index); }
};

// The view is 1000 units wide; cells 0.2 apart, so one item is 200 px at 1280x720.
constexpr float ITEM_PIXELS = 200.0f;

class ScrollView : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Image& viewport = MakeImage("LevelList", {640, 360}, {1000, 200});
        viewport.color = Colors::clear;
        view = &viewport.gameObject().AddComponent<RecyclingScrollView<std::string>>();
        // The factory must be in place before UpdateData, which is when the view first has items
        // to show. It returns LevelCells only, and the cast in CellShowing relies on that.
        view->cellFactory = [this](Transform& parent) -> RecyclingScrollCellBase& {
            GameObject& go = scene().CreateObject("Cell", &parent);
            go.AddComponent<RectTransform>().sizeDelta = Vector2(150.0f, 150.0f);
            go.AddComponent<Image>();
            return go.AddComponent<LevelCell>();
        };
        view->OnSelectedIndexChanged<&SelectionLog::OnChanged>(&log);
        std::vector<std::string> data;
        for (int i = 1; i <= 25; ++i)
            data.push_back(std::to_string(i));
        view->UpdateData(data);
    }
    // Finds the active cell bound to an item, or null when the item has none. Switched-off cells
    // are skipped because an idle cell may still carry an old index.
    LevelCell* CellShowing(int index)
    {
        for (RecyclingScrollCellBase* c : view->cells())
            if (c->gameObject().activeSelf() && c->index() == index)
                return static_cast<LevelCell*>(c);
        return nullptr;
    }
    /// Drags over `frames` frames, then holds the finger still `holdFrames` before lifting.
    void DragBy(float pixels, int frames, int holdFrames = 0)
    {
        Vector2 p(640.0f, 360.0f);
        Down(0, p);
        // i runs up to frames itself, so the last move lands on the full distance: -280 px over 40
        // frames is 7 px a frame. Up then lifts at that same point and adds no travel.
        for (int i = 1; i <= frames; ++i)
            MoveTo(0, p + Vector2(pixels * float(i) / float(frames), 0.0f));
        Idle(holdFrames);
        Up(0, p + Vector2(pixels, 0.0f));
    }

    RecyclingScrollView<std::string>* view = nullptr;
    SelectionLog log;
};

TEST_F(ScrollView, CellsShowTheirItemsAtTheirPlaces)
{
    EXPECT_EQ(view->context.selectedIndex, -1);
    LevelCell* first = CellShowing(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shown, "1");
    // 0.5 is the middle and each item adds 0.2, so item 2 belongs at 0.5 + 2 x 0.2 = 0.9, and item
    // 10 would be at 2.5.
    EXPECT_FLOAT_EQ(first->position, 0.5f);
    ASSERT_NE(CellShowing(2), nullptr);
    EXPECT_EQ(CellShowing(2)->shown, "3");
    EXPECT_FLOAT_EQ(CellShowing(2)->position, 0.9f);
    EXPECT_EQ(CellShowing(10), nullptr);   // far outside the view: no cell
    // The pose: the middle cell full size, the outer ones smaller.
    EXPECT_FLOAT_EQ(first->GetComponent<RectTransform>()->localScale().x, 1.0f);
    EXPECT_LT(CellShowing(2)->GetComponent<RectTransform>()->localScale().x, 1.0f);
    // Few cells serve all 25 items.
    EXPECT_LE(view->cells().size(), 8u);
}

TEST_F(ScrollView, UpdateSelectionScrollsSelectsAndIgnoresBadIndices)
{
    for (int bad : {-1, 25, 100})
    {
        SCOPED_TRACE(bad);
        view->UpdateSelection(bad);
        EXPECT_EQ(view->context.selectedIndex, -1);
        EXPECT_FALSE(view->isMoving());
    }
    EXPECT_TRUE(log.changes.empty());

    view->UpdateSelection(6);
    EXPECT_EQ(view->context.selectedIndex, 6);
    EXPECT_EQ(log.changes, std::vector<int>{6});
    // 18 frames here and 8 more below make 26, about 0.43 s at 60 frames a second, so the scroll
    // has to end between the two position checks.
    Idle(int(0.3f * 60.0f));
    EXPECT_GT(view->position(), 1.0f);
    EXPECT_LT(view->position(), 6.0f);     // still on its way at 0.3 s
    Idle(int(0.1f * 60.0f) + 2);
    EXPECT_FLOAT_EQ(view->position(), 6.0f);
    ASSERT_NE(CellShowing(6), nullptr);
    EXPECT_EQ(CellShowing(6)->shown, "7");
    EXPECT_FLOAT_EQ(CellShowing(6)->position, 0.5f);

    // Read after the scroll has ended, so that updates made while cells were recycled are not
    // counted.
    int updatesBefore = CellShowing(6)->contentUpdates;
    view->UpdateSelection(6);              // same index: no notification, cells refreshed
    EXPECT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(CellShowing(6)->contentUpdates, updatesBefore + 1);
    view->UpdateSelection(24);             // the last item is allowed
    Idle(30);
    EXPECT_FLOAT_EQ(view->position(), 24.0f);
}

TEST_F(ScrollView, SlowDragSnapsToTheNearestItemAndSelectsIt)
{
    // 1.4 is nearest to item 1; the second drag starts from 1 and reaches 1.6, which is nearest to
    // 2. The 20 still frames keep the release from counting as a fling.
    DragBy(-1.4f * ITEM_PIXELS, 40, 20);   // left by 1.4 items, then held still
    Idle(30);
    EXPECT_FLOAT_EQ(view->position(), 1.0f);
    EXPECT_EQ(view->context.selectedIndex, 1);
    EXPECT_EQ(log.changes, std::vector<int>{1});
    DragBy(-0.6f * ITEM_PIXELS, 40, 20);   // past the half-way point: the next one
    Idle(30);
    EXPECT_FLOAT_EQ(view->position(), 2.0f);
    EXPECT_EQ(view->context.selectedIndex, 2);
}

TEST_F(ScrollView, FlingCarriesOnAndComesToRestOnAnItem)
{
    DragBy(-1.5f * ITEM_PIXELS, 4);        // quick flick
    float released = view->position();
    Idle(120);
    EXPECT_FALSE(view->isMoving());
    // Snapping to the nearest item moves at most half an item, so going further shows that the
    // release speed carried the list on.
    EXPECT_GT(view->position(), released + 0.5f);
    EXPECT_FLOAT_EQ(view->position(), std::round(view->position()));
    EXPECT_EQ(view->context.selectedIndex, int(view->position()));
}

TEST_F(ScrollView, DraggingPastAnEndSpringsBackToIt)
{
    DragBy(2.0f * ITEM_PIXELS, 40);        // right from the first item: nothing there
    EXPECT_LT(view->position(), 0.0f);
    EXPECT_GT(view->position(), -0.5f);    // it gives, but less than the finger moved
    Idle(30);
    EXPECT_FLOAT_EQ(view->position(), 0.0f);
    EXPECT_EQ(view->context.selectedIndex, 0);
}

TEST_F(ScrollView, TappingACellChangesNothing)
{
    view->UpdateSelection(3);
    Idle(30);
    // Drops the entry logged by UpdateSelection(3), so anything found later comes from the tap.
    log.changes.clear();
    Tap({640.0f + ITEM_PIXELS, 360.0f});   // the neighbour's cell
    Idle(30);
    EXPECT_EQ(view->context.selectedIndex, 3);
    EXPECT_TRUE(log.changes.empty());
    EXPECT_FLOAT_EQ(view->position(), 3.0f);
}

TEST_F(ScrollView, UpdateDataRefreshesEveryVisibleCell)
{
    LevelCell* cell = CellShowing(0);
    ASSERT_NE(cell, nullptr);
    // The same cell object keeps item 0 across the new data, so its counter must rise by exactly
    // one.
    int before = cell->contentUpdates;
    std::vector<std::string> data;
    for (int i = 1; i <= 20; ++i)
        data.push_back("L" + std::to_string(i));
    view->UpdateData(data);
    EXPECT_EQ(view->itemCount(), 20);
    EXPECT_EQ(cell->contentUpdates, before + 1);
    EXPECT_EQ(cell->shown, "L1");
}

}  // namespace
}  // namespace kb::test
