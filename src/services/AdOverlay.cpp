/*
 * Builds a full-screen placeholder ad and reports how it ends. Present creates a fresh object tree
 * with an AdOverlayView on its root, and the buttons only set flags on that view. Update, given
 * the elapsed time, runs the countdown, reads the flags and returns the outcome, but does not
 * remove the ad. That is left to Dismiss, which Present also calls first to drop an earlier
 * overlay.
 */
#include "services/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace kb {
namespace {

/// One of the ad's buttons: a coloured plate with a caption, its click going to the view.
template <auto Handler>
UiBuilder AdButton(UiBuilder& parent, AdOverlayView& view, const char* name, const char* text, Vector2 position,
                   Color color)
{
    return parent.Node(name, UiPlace::Centered(position, {220.0f, 70.0f}))
        .Plate(color)
        .Button()
        .OnClick<Handler>(view)
        .Children([&](UiBuilder& button) {
            button.Node("Label", UiPlace::Centered(Vec::zero, {200.0f, 60.0f})).Label(text, {.fontSize = 28});
        });
}

}  // namespace

void AdOverlay::Present(const std::string& title, bool isRewarded, float countdownSeconds)
{
    Dismiss();
    m_remaining = countdownSeconds;
    // No positive remainder rounds up to -1, so the first Update with time left writes the number.
    m_shownSeconds = -1;

    GameObject& root = GameObject::Create("AdOverlay");
    DontDestroyOnLoad(root);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = 1000;  // over every screen of the game
    // Created before the widgets, because the click handlers bind to it and Keep stores widget
    // pointers in its fields.
    m_view = &root.AddComponent<AdOverlayView>();
    UiBuilder overlay(root);

    overlay.Node("Shade", UiPlace::Stretch())
        .Plate(Color(0.02f, 0.03f, 0.05f, 0.96f));  // catches every touch under the ad

    overlay.Node("Card", UiPlace::Centered({0.0f, 20.0f}, {760.0f, 420.0f}))
        .Plate(Color::FromBytes(38, 92, 168))
        .Children([&](UiBuilder& card) {
            card.Node("Title", UiPlace::Centered({0.0f, 140.0f}, {700.0f, 70.0f})).Label(title, {.fontSize = 46});
            card.Node("Body", UiPlace::Centered({0.0f, 30.0f}, {700.0f, 120.0f}))
                .Label("Your ad could be here.\nThank you for supporting Kerbside!", {.fontSize = 30});
            card.Node("Countdown", UiPlace::Centered({0.0f, -110.0f}, {200.0f, 80.0f}))
                .Label("", {.fontSize = 60})
                .Keep(m_view->countdownText);
        });

    AdButton<&AdOverlayView::OnClose>(overlay, *m_view, "adClose", "Close", {0.0f, -260.0f},
                                      Color::FromBytes(60, 180, 90))
        .Keep(m_view->closeButton)
        .Inactive();
    if (isRewarded)
        AdButton<&AdOverlayView::OnSkip>(overlay, *m_view, "adSkip", "Skip", {480.0f, 300.0f},
                                         Color(0.3f, 0.3f, 0.34f, 0.9f))
            .Keep(m_view->skipButton);
}

AdPresenter::Outcome AdOverlay::Update(float unscaledSeconds)
{
    if (m_view == nullptr)
        return Outcome::Skipped;
    // Checked before the clock, so a skip counts even in the update where the countdown would end.
    if (m_view->skipPressed)
        return Outcome::Skipped;
    m_remaining -= unscaledSeconds;
    if (m_remaining > 0.0f)
    {
        // Rounds up: 2.1 seconds left shows 3, and 1 stays until the time is used up. The text is
        // rewritten only when the whole number changes.
        int seconds = int(std::ceil(m_remaining));
        if (seconds != m_shownSeconds && m_view->countdownText != nullptr)
        {
            m_shownSeconds = seconds;
            m_view->countdownText->text = std::to_string(seconds);
        }
        return Outcome::Showing;
    }
    // The close button's own active state is the latch, so this switch runs once, when the
    // countdown ends.
    if (!m_view->closeButton->activeSelf())
    {
        m_view->closeButton->SetActive(true);
        if (m_view->skipButton != nullptr)
            m_view->skipButton->SetActive(false);
        if (m_view->countdownText != nullptr)
            m_view->countdownText->text = "";
    }
    return m_view->closePressed ? Outcome::Watched : Outcome::Showing;
}

void AdOverlay::Dismiss()
{
    // The object may already have been destroyed elsewhere. The pointer is cleared either way, and
    // a later Update then returns Skipped.
    if (m_view != nullptr && !m_view->gameObject().isDestroyed())
        Destroy(m_view->gameObject());
    m_view = nullptr;
}

}  // namespace kb
