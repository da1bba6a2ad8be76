// The UI builder: the tree its calls describe (names, order, rectangles on screen, pictures
// and who takes the pointer), its click wiring in both lifetimes, and finding a built control
// by name.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/core/Objects.h"
#include "platform/ui/Button.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

/// A scene object that handles clicks, as a level manager does for its panels' buttons.
class ClickListener : public Component
{
public:
    int clicks = 0;
    void OnClicked() { ++clicks; }
};

/// A small panel in the shape the game's screens take: a card with a title, a close button
/// with an icon on it and a row of two buttons, a backdrop, a bar along the bottom edge and a
/// round control placed by its centre.
class UiBuilderTest : public UiFixture
{
protected:
    void BuildPanel()
    {
        UiBuilder canvas(*canvasObject);
        canvas.Node("Card", UiPlace::Centered({0.0f, 100.0f}, {400.0f, 300.0f}))
            .Plate(Color(0.2f, 0.2f, 0.2f, 1.0f))
            .Children([&](UiBuilder& card) {
                card.Node("Title", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -10.0f}, {380.0f, 40.0f}))
                    .Label("Paused", {.fontSize = 30})
                    .Keep(title);
                card.Node("Close", UiPlace::At(UiAnchor::TOP_RIGHT, {-8.0f, -8.0f}, {40.0f, 40.0f}))
                    .Plate(Colors::white)
                    .Button()
                    .OnClick<&Recorder::OnClick>(closeClicks)
                    .Children([](UiBuilder& close) { close.Node("Icon", UiPlace::Stretch(8.0f)).Icon("close"); });
                card.Node("Row", UiPlace::At(UiAnchor::BOTTOM_CENTER, {0.0f, 20.0f}, {360.0f, 60.0f}))
                    .Children([&](UiBuilder& row) {
                        row.Node("Yes", UiPlace::At(UiAnchor::MIDDLE_LEFT, Vec::zero, {170.0f, 60.0f}))
                            .Plate(Colors::green)
                            .Button()
                            .Keep(yes);
                        row.Node("No", UiPlace::At(UiAnchor::MIDDLE_RIGHT, Vec::zero, {170.0f, 60.0f}))
                            .Plate(Colors::red)
                            .Button();
                    });
            });
        canvas.Node("Backdrop", UiPlace::Stretch(10.0f, 20.0f, 30.0f, 40.0f)).Plate(Colors::clear).RaycastTarget(false);
        canvas.Node("Bar", UiPlace::Span(UiAnchor::BOTTOM_LEFT, UiAnchor::BOTTOM_RIGHT, UiAnchor::BOTTOM_CENTER,
                                         {0.0f, 12.0f}, {-20.0f, 30.0f}));
        canvas.Node("Wheel", UiPlace::At(UiAnchor::BOTTOM_LEFT, UiAnchor::CENTER, {100.0f, 82.0f}, {156.0f, 156.0f}));
    }

    /// The built object's component T (null when the object or the component is missing).
    template <class T>
    T* Part(const char* name)
    {
        GameObject* object = canvasObject->FindInChildren(name);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    Recorder closeClicks;
    Text* title = nullptr;
    Button* yes = nullptr;
};

/// Names and component order, depth first, as `name: Component, Component, ...`.
void Describe(const GameObject& object, int depth, std::vector<std::string>& out)
{
    std::string line = std::string(std::size_t(depth) * 2, ' ') + object.name + ":";
    for (const auto& component : object.components())
    {
        if (dynamic_cast<const RectTransform*>(component.get()) != nullptr)
            line += " Rect";
        else if (dynamic_cast<const Image*>(component.get()) != nullptr)
            line += " Image";
        else if (dynamic_cast<const Text*>(component.get()) != nullptr)
            line += " Text";
        else if (dynamic_cast<const Button*>(component.get()) != nullptr)
            line += " Button";
        else
            line += " Other";  // none expected in these trees
    }
    out.push_back(line);
    for (const Transform* child : object.transform().children())
        Describe(child->gameObject(), depth + 1, out);
}

TEST_F(UiBuilderTest, TreeHasTheNamesOrderAndComponentsTheCallsSay)
{
    BuildPanel();
    std::vector<std::string> tree;
    for (const Transform* child : canvasObject->transform().children())
        Describe(child->gameObject(), 0, tree);
    const std::vector<std::string> expected = {
        "Card: Rect Image",
        "  Title: Rect Text",
        "  Close: Rect Image Button",
        "    Icon: Rect Image",
        "  Row: Rect",
        "    Yes: Rect Image Button",
        "    No: Rect Image Button",
        "Backdrop: Rect Image",
        "Bar: Rect",
        "Wheel: Rect",
    };
    EXPECT_EQ(tree, expected);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Paused");
    EXPECT_EQ(title, Part<Text>("Title"));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->targetGraphic, Part<Image>("Yes")) << "a button tints its own plate";
}

struct PlaceCase
{
    const char* name;
    Vector2 bottomLeft;  // pixels, on a 1280 x 720 screen at canvas scale 1
    Vector2 topRight;
};

// The placements above worked out by hand from the layout they describe.
const PlaceCase PLACE_CASES[] = {
    {"Card", {440.0f, 310.0f}, {840.0f, 610.0f}},     // centred, 100 units above the middle
    {"Title", {450.0f, 560.0f}, {830.0f, 600.0f}},    // hangs 10 units below the card's top edge
    {"Close", {792.0f, 562.0f}, {832.0f, 602.0f}},    // 8 units in from the card's top-right corner
    {"Icon", {800.0f, 570.0f}, {824.0f, 594.0f}},     // the close button inset by 8 on every side
    {"Yes", {460.0f, 330.0f}, {630.0f, 390.0f}},      // left end of the row, 20 above the card's bottom
    {"No", {650.0f, 330.0f}, {820.0f, 390.0f}},       // right end of the row
    {"Backdrop", {10.0f, 20.0f}, {1250.0f, 680.0f}},  // insets left 10, bottom 20, right 30, top 40
    {"Bar", {10.0f, 12.0f}, {1270.0f, 42.0f}},        // the bottom edge less 20, 12 units up
    {"Wheel", {22.0f, 4.0f}, {178.0f, 160.0f}},       // centre 100, 82 from the bottom-left corner
};

// Pixel tolerance: float rounding of sums of a few hundred units, far below a pixel.
constexpr float PIXEL_TOLERANCE = 0.01f;

TEST_F(UiBuilderTest, PlacementsPutRectanglesWhereTheLayoutSays)
{
    BuildPanel();
    for (const PlaceCase& c : PLACE_CASES)
    {
        SCOPED_TRACE(c.name);
        RectTransform* rect = Part<RectTransform>(c.name);
        ASSERT_NE(rect, nullptr);
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.bottomLeft.x, PIXEL_TOLERANCE);
        EXPECT_NEAR(corners[0].y, c.bottomLeft.y, PIXEL_TOLERANCE);
        EXPECT_NEAR(corners[2].x, c.topRight.x, PIXEL_TOLERANCE);
        EXPECT_NEAR(corners[2].y, c.topRight.y, PIXEL_TOLERANCE);
    }
}

TEST_F(UiBuilderTest, StretchMatchesTheRectanglesOwnStretch)
{
    // The call sites moved from RectTransform::Stretch to the builder: same numbers, or the
    // screens would shift.
    RectTransform& reference = MakeRect("Reference", nullptr, Vec::zero, Vec::zero, Vec::zero, Vec::zero, Vec::zero);
    reference.Stretch(4.0f, 10.0f, 6.0f, 9.5f);
    RectTransform* built = UiBuilder(*canvasObject)
                               .Node("Built", UiPlace::Stretch(4.0f, 10.0f, 6.0f, 9.5f))
                               .object()
                               .GetComponent<RectTransform>();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->anchorMin, reference.anchorMin);
    EXPECT_EQ(built->anchorMax, reference.anchorMax);
    EXPECT_EQ(built->pivot, reference.pivot);
    EXPECT_EQ(built->anchoredPosition, reference.anchoredPosition);
    EXPECT_EQ(built->sizeDelta, reference.sizeDelta);
}

TEST_F(UiBuilderTest, AButtonsIconLetsTheTapThroughToTheButton)
{
    BuildPanel();
    Tap({812.0f, 582.0f});  // the middle of the close button's icon
    EXPECT_EQ(closeClicks.clicks, 1);
    Tap({640.0f, 450.0f});  // the card itself: no button there
    EXPECT_EQ(closeClicks.clicks, 1);
}

TEST_F(UiBuilderTest, IconOrColorFallsBackToAPlainRectangleWithoutTheIcon)
{
    ASSERT_TRUE(SpriteAtlas::Shared().Contains("close")) << "the build's atlas is needed here";
    UiBuilder canvas(*canvasObject);
    Image* present = nullptr;
    Image* missing = nullptr;
    canvas.Node("Present", UiPlace::Centered(Vec::zero, {40.0f, 40.0f}))
        .IconOrColor("close", Colors::red)
        .Keep(present);
    canvas.Node("Missing", UiPlace::Centered(Vec::zero, {40.0f, 40.0f}))
        .IconOrColor("no_such_icon", Colors::red)
        .Keep(missing);
    ASSERT_NE(present, nullptr);
    ASSERT_NE(missing, nullptr);

    EXPECT_TRUE(present->sprite.isValid());
    EXPECT_EQ(present->color, Colors::white) << "the icon's own colours, untinted";
    EXPECT_TRUE(present->preserveAspect);
    EXPECT_FALSE(missing->sprite.isValid());
    EXPECT_EQ(missing->color, Colors::red);
    EXPECT_FALSE(present->raycastTarget);
    EXPECT_FALSE(missing->raycastTarget);
}

TEST_F(UiBuilderTest, OffstageWaitsHiddenAtItsPositionAndChildrenStillBuild)
{
    UiBuilder panel = UiBuilder(*canvasObject)
                          .Node("Panel", UiPlace::At(UiAnchor::TOP_CENTER, Vec::zero, {800.0f, 120.0f}))
                          .Offstage({0.0f, 400.0f});
    GameObject& text = panel.Node("Text", UiPlace::Stretch()).Label("hello").object();

    RectTransform* rect = panel.object().GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_FALSE(panel.object().activeSelf());
    EXPECT_EQ(rect->anchoredPosition, Vector2(0.0f, 400.0f));
    EXPECT_TRUE(text.activeSelf());
    EXPECT_FALSE(text.activeInHierarchy());
}

TEST_F(UiBuilderTest, ListenedClicksEndWithTheListenerAndSurviveTheButtonGoingFirst)
{
    GameObject& managerObject = scene().CreateObject("Manager");
    ClickListener& manager = managerObject.AddComponent<ClickListener>();
    Button* button = nullptr;
    UiBuilder(*canvasObject)
        .Node("Restart", UiPlace::Centered(Vec::zero, {200.0f, 80.0f}))
        .Plate(Colors::white)
        .Button()
        .ListenClick<&ClickListener::OnClicked>(manager)
        .Keep(button);
    Tap({640.0f, 360.0f});
    EXPECT_EQ(manager.clicks, 1);

    Destroy(managerObject);
    Idle();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->onClick.empty()) << "the listener took its subscription with it";
    Tap({640.0f, 360.0f});  // must not reach the freed listener

    // The other way round: the button goes, the listener stays and later goes safely.
    ClickListener& survivor = scene().CreateObject("Survivor").AddComponent<ClickListener>();
    GameObject& second = UiBuilder(*canvasObject)
                             .Node("Menu", UiPlace::Centered(Vec::zero, {200.0f, 80.0f}))
                             .Plate(Colors::white)
                             .Button()
                             .ListenClick<&ClickListener::OnClicked>(survivor)
                             .object();
    Destroy(second);
    Idle();
    Destroy(survivor.gameObject());
    Idle();
    EXPECT_EQ(survivor.clicks, 0);
}

TEST_F(UiBuilderTest, ACallNeedingAMissingComponentNamesTheCallAndTheObject)
{
    std::string message;
    AssertHandler previous = SetAssertHandler([&](const char*, const char* text, const char*, int) { message = text; });
    Button* button = nullptr;
    UiBuilder(*canvasObject).Node("Caption", UiPlace::Stretch()).Label("no button here").Keep(button);
    SetAssertHandler(previous);

    EXPECT_EQ(button, nullptr);
    EXPECT_NE(message.find("Keep"), std::string::npos) << message;
    EXPECT_NE(message.find("'Caption'"), std::string::npos) << message;
}

struct FindCase
{
    const char* name;
    const char* from;
    const char* wanted;
    const char* expectedParent;  // parent of the object found; nullptr: nothing found
};

// Root ─ A ─ B ─ Target (deep, first depth first)
//      └ C ─ Target (shallow, later)
//      └ Hidden (inactive) ─ Lamp
const FindCase FIND_CASES[] = {
    {"depth first takes the deep first match over a shallower later one", "Root", "Target", "B"},
    {"from a subtree only that subtree is searched", "C", "Target", "C"},
    {"inactive objects are found", "Root", "Lamp", "Hidden"},
    {"the object itself counts", "B", "B", "A"},
    {"a missing name finds nothing", "Root", "Nobody", nullptr},
};

TEST_F(UiBuilderTest, FindInChildrenSearchesDepthFirstAndIncludesInactiveObjects)
{
    UiBuilder root = UiBuilder(*canvasObject).Node("Root", UiPlace::Stretch());
    root.Node("A", UiPlace::Stretch()).Children([](UiBuilder& a) {
        a.Node("B", UiPlace::Stretch()).Children([](UiBuilder& b) { b.Node("Target", UiPlace::Stretch()); });
    });
    root.Node("C", UiPlace::Stretch()).Children([](UiBuilder& c) { c.Node("Target", UiPlace::Stretch()); });
    root.Node("Hidden", UiPlace::Stretch())
        .Children([](UiBuilder& hidden) { hidden.Node("Lamp", UiPlace::Stretch()); })
        .Inactive();

    for (const FindCase& c : FIND_CASES)
    {
        SCOPED_TRACE(c.name);
        GameObject* from = root.object().FindInChildren(c.from);
        ASSERT_NE(from, nullptr);
        const GameObject* found = std::as_const(*from).FindInChildren(c.wanted);
        if (c.expectedParent == nullptr)
        {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, c.wanted);
        ASSERT_NE(found->transform().parent(), nullptr);
        EXPECT_EQ(found->transform().parent()->gameObject().name, c.expectedParent);
    }
}

TEST_F(UiBuilderTest, FindInChildrenSkipsATreeBeingDestroyed)
{
    UiBuilder root = UiBuilder(*canvasObject).Node("Root", UiPlace::Stretch());
    GameObject& doomed = root.Node("Doomed", UiPlace::Stretch())
                             .Children([](UiBuilder& d) { d.Node("Target", UiPlace::Stretch()); })
                             .object();
    GameObject& kept = root.Node("Kept", UiPlace::Stretch())
                           .Children([](UiBuilder& k) { k.Node("Target", UiPlace::Stretch()); })
                           .object();
    Destroy(doomed);  // freed at the end of the frame, gone for lookups at once

    GameObject* found = root.object().FindInChildren("Target");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(&found->transform().parent()->gameObject(), &kept);
}

}  // namespace
}  // namespace kb::test
