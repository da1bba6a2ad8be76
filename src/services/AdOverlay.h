#pragma once

#include "platform/core/Component.h"
#include "platform/services/AdPresenter.h"

namespace kb {

class Button;
class Text;

/// The placeholder ad on screen: a full-screen card over everything with the ad's title, a
/// countdown and, once it has run out, a close button ("adClose"); a rewarded ad also has a
/// skip button ("adSkip") that closes it unpaid. It swallows every touch while shown.
class AdOverlayView : public Component
{
public:
    Text* countdownText = nullptr;
    GameObject* closeButton = nullptr;
    GameObject* skipButton = nullptr;
    bool closePressed = false;
    bool skipPressed = false;

    void OnClose() { closePressed = true; }
    void OnSkip() { skipPressed = true; }
};

/// Shows ads of the local provider with AdOverlayView (windowed runs).
class AdOverlay : public AdPresenter
{
public:
    void Present(const std::string& title, bool isRewarded, float countdownSeconds) override;
    Outcome Update(float unscaledSeconds) override;
    void Dismiss() override;

private:
    AdOverlayView* m_view = nullptr;
    float m_remaining = 0.0f;
    int m_shownSeconds = -1;
};

}  // namespace kb
