/*
 * Records the canvases into a Batch2D and reads back vertices, colours and commands to check what
 * the interface would draw. Each test builds its objects through the fixture, calls Record and
 * compares the result with numbers worked out by hand. The cases cover drawing order, group alpha,
 * clipping, radial fill and text.
 */
#include <gtest/gtest.h>

#include "platform/render/Batch2D.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiRenderer.h"

namespace kb::test {
namespace {

// The UI's draws are recorded into the 2D batch without any window: what each graphic asks
// the renderer for can be checked headless.
class UiDraw : public UiFixture
{
protected:
    // Starts the member batch afresh and returns a reference to it, so a second call also changes
    // what an earlier reference shows.
    const Batch2D& Record()
    {
        batch.Begin(Vector2(1280.0f, 720.0f));
        UiRenderer::DrawCanvases(batch);
        return batch;
    }
    Batch2D batch;
};

TEST_F(UiDraw, ParentsBeforeChildrenAndCanvasesByOrder)
{
    Image& panel = MakeImage("Panel", {640, 360}, {400, 400});
    panel.color = Colors::red;
    // The second canvas and its image are made before the green child, so creation order alone
    // would give red, blue, green.
    GameObject& top = scene().CreateObject("Top");
    top.AddComponent<Canvas>().sortingOrder = 3;
    Image& overlay = MakeImage("Overlay", {100, 100}, {50, 50}, &top.transform());
    overlay.color = Colors::blue;
    Image& child = MakeImage("Child", {0, 0}, {10, 10}, &panel.transform());
    child.color = Colors::green;
    const Batch2D& b = Record();
    // Three plain images at four vertices each, which puts their first vertices at 0, 4 and 8.
    ASSERT_EQ(b.vertices().size(), 12u);
    EXPECT_EQ(b.vertices()[0].color, Color32::FromColor(Colors::red));    // base canvas: panel
    EXPECT_EQ(b.vertices()[4].color, Color32::FromColor(Colors::green));  // then its child
    EXPECT_EQ(b.vertices()[8].color, Color32::FromColor(Colors::blue));   // higher canvas last
}

TEST_F(UiDraw, GroupAlphaMultipliesDownAndHiddenObjectsDrawNothing)
{
    Image& panel = MakeImage("Panel", {640, 360}, {400, 400});
    panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& child = MakeImage("Child", {0, 0}, {10, 10}, &panel.transform());
    child.color.a = 0.5f;
    const Batch2D& b = Record();
    ASSERT_EQ(b.vertices().size(), 8u);
    // 0.5 x 255 is 127.5, stored as 128; the child's 0.25 x 255 is 63.75, stored as 64.
    EXPECT_EQ(b.vertices()[0].color.a, 128);   // 0.5
    EXPECT_EQ(b.vertices()[4].color.a, 64);    // 0.5 x 0.5
    child.gameObject().SetActive(false);
    EXPECT_EQ(Record().vertices().size(), 4u);
    // The panel is still active here; at zero alpha its four vertices are left out rather than
    // drawn invisibly.
    panel.gameObject().GetComponent<CanvasGroup>()->alpha = 0.0f;
    EXPECT_TRUE(Record().vertices().empty());
}

TEST_F(UiDraw, RectClipCutsChildrenToItsScreenRectangle)
{
    SetScreen(1920, 1080);
    Image& viewport = MakeImage("Viewport", {640, 360}, {200, 100});
    viewport.gameObject().AddComponent<RectClip>();
    MakeImage("Cell", {0, 0}, {500, 50}, &viewport.transform());
    const Batch2D& b = Record();
    ASSERT_EQ(b.commands().size(), 2u);
    EXPECT_FALSE(b.commands()[0].hasClip);   // the viewport itself is not cut
    ASSERT_TRUE(b.commands()[1].hasClip);
    const Rect& clip = b.commands()[1].clip;  // 200 x 100 units at scale 1.5, centred
    // The centre is at 960, 540 pixels and the clip measures 300 x 150, so its corner is 960 - 150
    // = 810 and 540 - 75 = 465.
    EXPECT_NEAR(clip.x, 810.0f, 0.01f);
    EXPECT_NEAR(clip.y, 465.0f, 0.01f);
    EXPECT_NEAR(clip.width, 300.0f, 0.01f);
    EXPECT_NEAR(clip.height, 150.0f, 0.01f);
}

TEST_F(UiDraw, RadialFillDrawsAFanAndTextDrawsItsGlyphs)
{
    Image& timer = MakeImage("Timer", {640, 360}, {100, 100});
    timer.type = Image::Type::Filled;
    // Counted from the middle of a side, the corners of a square lie at 45, 135, 225 and 315
    // degrees.
    timer.fillAmount = 0.45f;  // 162 degrees: past two corners
    RectTransform& label = MakeRect("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {300, 60});
    Text& text = label.gameObject().AddComponent<Text>();
    // In UTF-8 the second letter takes two bytes, so glyphs must be counted by character, not by
    // byte.
    text.text = "Ağ";
    const Batch2D& b = Record();
    ASSERT_EQ(b.commands().size(), 2u);
    EXPECT_EQ(b.commands()[0].indexCount, 3u * 3u);   // centre, start, 2 corners, end: 3 triangles
    EXPECT_EQ(b.commands()[1].indexCount, 2u * 6u);   // two glyphs
    EXPECT_EQ(b.commands()[1].texture, FontAtlas::Shared().texture().get());
}

}  // namespace
}  // namespace kb::test
