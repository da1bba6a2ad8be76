/*
 * Builds a small tree of panel, row and button with a second panel beside it, then checks when a
 * CanvasGroup switches the button off. Each table entry adds, closes, disables or moves something
 * in that tree, and the loop asks both the button and the static group check for the answer. The
 * tree is rebuilt before every entry, so no group carries over to the next one. A last test takes
 * a closed group away again and expects the button to come back.
 */
#include <functional>
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

// A panel with a row inside it and a button in the row, and a sibling panel beside it: groups
// placed around them decide whether the button may be used.
class CanvasGroupInteraction : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        panel = &MakeImage("Panel", {640, 360}, {600, 400}).gameObject();
        row = &MakeImage("Row", {300, 200}, {500, 100}, &panel->transform()).gameObject();
        button = &MakeImage("Button", {250, 50}, {100, 60}, &row->transform()).gameObject().AddComponent<Button>();
        sibling = &MakeImage("Sibling", {100, 100}, {100, 100}).gameObject();
    }

    // Plain pointers that SetUp overwrites on each run. Read them again after a rebuild, and keep
    // no copy across one.
    GameObject* panel = nullptr;
    GameObject* row = nullptr;
    Button* button = nullptr;
    GameObject* sibling = nullptr;
};

struct InteractionCase
{
    const char* name;
    // Receives the fixture, panel, row, button object and sibling in the order the loop passes
    // them.
    std::function<void(CanvasGroupInteraction&, GameObject& panel, GameObject& row, GameObject& buttonObject,
                       GameObject& sibling)>
        arrange;
    bool expectedInteractable;
};

TEST_F(CanvasGroupInteraction, NearestAndFarGroupsSwitchTheControlsBelowThem)
{
    using F = CanvasGroupInteraction;
    const InteractionCase cases[] = {
        {"no group anywhere", [](F&, GameObject&, GameObject&, GameObject&, GameObject&) {}, true},
        {"interactable group above", [](F&, GameObject& p, GameObject&, GameObject&, GameObject&) {
             p.AddComponent<CanvasGroup>();
         }, true},
        {"closed group on the control's own object", [](F&, GameObject&, GameObject&, GameObject& b, GameObject&) {
             b.AddComponent<CanvasGroup>().interactable = false;
         }, false},
        {"closed group two levels up", [](F&, GameObject& p, GameObject&, GameObject&, GameObject&) {
             p.AddComponent<CanvasGroup>().interactable = false;
         }, false},
        {"closed group far up under an open nearer one", [](F&, GameObject& p, GameObject& r, GameObject&, GameObject&) {
             p.AddComponent<CanvasGroup>().interactable = false;
             // The open group nearer to the button does not lift the ban of the closed one above
             // it.
             r.AddComponent<CanvasGroup>();
         }, false},
        {"closed group on a sibling panel only", [](F&, GameObject&, GameObject&, GameObject&, GameObject& s) {
             s.AddComponent<CanvasGroup>().interactable = false;
         }, true},
        {"closed group that is disabled", [](F&, GameObject&, GameObject& r, GameObject&, GameObject&) {
             auto& group = r.AddComponent<CanvasGroup>();
             group.interactable = false;
             // The group still says it is not interactable, but it no longer counts once it is
             // disabled.
             group.SetEnabled(false);
         }, true},
        {"closed group opened again", [](F&, GameObject&, GameObject& r, GameObject&, GameObject&) {
             auto& group = r.AddComponent<CanvasGroup>();
             group.interactable = false;
             group.interactable = true;
         }, true},
        {"second of two groups on one object closed", [](F&, GameObject& p, GameObject&, GameObject&, GameObject&) {
             p.AddComponent<CanvasGroup>();
             // Both groups on the object have to be looked at: stopping at the first, open one
             // would give true.
             p.AddComponent<CanvasGroup>().interactable = false;
         }, false},
        {"row moved under the closed sibling", [](F&, GameObject&, GameObject& r, GameObject&, GameObject& s) {
             s.AddComponent<CanvasGroup>().interactable = false;
             // The button goes along as the row's child, so the answer has to follow the present
             // parents, not those at creation.
             r.transform().SetParent(&s.transform());
         }, false},
    };
    for (const InteractionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the test body, so tearing down first
        // keeps the calls paired; its own final TearDown then matches the last SetUp here.
        TearDown();
        SetUp();
        c.arrange(*this, *panel, *row, button->gameObject(), *sibling);
        EXPECT_EQ(button->IsInteractable(), c.expectedInteractable);
        EXPECT_EQ(CanvasGroup::AllowsInteraction(button->gameObject()), c.expectedInteractable);
    }
}

TEST_F(CanvasGroupInteraction, ADestroyedClosedGroupNoLongerBlocks)
{
    auto& group = row->AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    // Idle() runs between the destroy and the second look, so the group need not stop counting at
    // the very moment of the call.
    scene().Destroy(*row->GetComponent<CanvasGroup>());
    Idle();
    EXPECT_TRUE(button->IsInteractable());
}

}  // namespace
}  // namespace kb::test
