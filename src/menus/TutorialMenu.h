#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/Math.h"

namespace kb {

class Canvas;
class GameObject;
class RectTransform;
class Text;

/// The guided tour of the menu on its first visit: the guide greets the player, then a
/// spotlight leads to the garage, its next button, the mode choice and the Industrial level
/// list, and the guide closes with a line about earning coins. It advances on taps (steps 2
/// and 7) and by watching which menu panels are open (steps 3 to 6); touches outside the
/// spotlight are blocked. "tutorial_menu" is stored at step 7, so the tour runs once per
/// installation; its canvas goes when the loading screen shows.
///
/// Steps: 1 greeting typed; 2 spotlight on the garage button; 3 the garage is open; 4 an owned
/// car is on show (the buy controls are hidden), spotlight on the garage's next button; 5 the
/// mode choice is open, spotlight on Industrial; 6 the Industrial list is open, the closing
/// line typed; 7 a held press after the prompt, spotlight on the play button, key stored.
class TutorialMenu : public Component
{
public:
    static constexpr int LAST_STEP = 7;
    /// The prompt's alpha when it appears; it pulses to 1 and back, 1 s each way.
    static constexpr float PROMPT_LOW_ALPHA = 0.23529412f;
    static constexpr float PROMPT_PULSE_SECONDS = 1.0f;
    /// Seconds after start before the greeting, and after step 6 before the closing line.
    static constexpr float STEP_DELAY = 0.5f;
    /// The guide's x while it speaks and when slid out to the right, interface units.
    static constexpr float GUIDE_SHOWN_X = 0.0f;
    static constexpr float GUIDE_HIDDEN_X = 600.0f;
    /// Spotlight scales: wide open while it travels, on its button, and on a map card.
    static constexpr float SPOTLIGHT_OPEN_SCALE = 6.0f;
    static inline const Vector3 SPOTLIGHT_ON_BUTTON{1.0f, 1.0f, 1.0f};
    static inline const Vector3 SPOTLIGHT_ON_CARD{2.0f, 2.0f, 1.0f};

    Text* menText = nullptr;                    ///< the guide's speech, typed into
    std::string contentText;                    ///< the sentence being typed
    float letterPause = 0.1f;                   ///< seconds per typed character
    Text* touchToContinue = nullptr;            ///< the pulsing tap-to-continue prompt
    RectTransform* backgroundImage = nullptr;   ///< dims and blocks the menu while the guide speaks
    RectTransform* menRect = nullptr;           ///< the guide and the speech panel, slid sideways
    /// Spotlight placements: [0] the garage (its next-car arrow), [1] the garage's next button,
    /// [2] the Industrial card (at half size: the spotlight ends there at scale 2).
    std::array<RectTransform*, 3> rectPositions{};
    /// The buttons the placements mark, in the same order; each placement is laid over its
    /// button's rectangle on screen when the spotlight goes there.
    std::array<RectTransform*, 3> rectTargets{};
    RectTransform* startTarget = nullptr;       ///< the spotlight's first button (the garage button)
    RectTransform* finalPosition = nullptr;     ///< the last placement, over finalTarget
    RectTransform* finalTarget = nullptr;       ///< the play button of the level list
    /// Touch blockers around the spotlight: around the garage button, the garage placement,
    /// the next button (and the play button at step 7), the Industrial card.
    std::array<RectTransform*, 4> outerMasks{};
    RectTransform* mask = nullptr;              ///< the spotlight: its hole shows, the rest is dimmed
    GameObject* maskShade = nullptr;            ///< the dimming around the hole; masking on = shown
    Canvas* tutorialCanvas = nullptr;           ///< the overlay's canvas (on this object)
    bool canTouchToContinue = false;            ///< the step watcher runs
    int tutorialIndex = 0;                      ///< current step, 0..7
    float scaleTime = 0.5f;                     ///< seconds of each spotlight scale tween

    /// True while a sentence is being typed.
    bool isTyping() const { return m_isTyping; }
    /// True while the spotlight's dimming is shown.
    bool isMasking() const;
    /// The button the spotlight marks now (null before step 2 and while masking is off).
    const RectTransform* spotlightTarget() const { return m_spotlightTarget; }

    /// The "tutorialMenu" section of the state snapshot.
    nlohmann::json StateJson() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Sequence FirstStepLater();
    Sequence ClosingLineLater();
    void WatchSteps();
    bool NextStepHolds() const;
    void RunNextStep();

    void Show1();
    void Show2();
    void Show3();
    void Show4();
    void Show5();
    void Show6();
    void Show7();
    void End();

    void TypeSentence(std::string sentence);
    void AdvanceTyping();
    void ShowPrompt();
    void HidePrompt();
    void SlideGuideIn();
    void SlideGuideOut();
    void SetMasking(bool isOn);
    void ShowOuterMask(std::size_t index, const RectTransform* around);
    void HideOuterMask(std::size_t index);
    /// Opens the spotlight wide, moves it onto `placement` laid over `target`, closes it to
    /// `endScale`, then turns the watcher on.
    void MoveSpotlight(RectTransform* placement, RectTransform* target, float sizeFactor, Vector3 endScale,
                       std::size_t outerMask);
    /// Lays `placement` over `target`'s rectangle on screen, times `sizeFactor`.
    void LayOver(RectTransform& placement, const RectTransform& target, float sizeFactor) const;

    bool m_isTyping = false;
    std::size_t m_typedBytes = 0;
    int m_typedLetters = 0;
    int m_letterCount = 0;
    float m_typingSeconds = 0.0f;
    bool m_isEnded = false;
    const RectTransform* m_spotlightTarget = nullptr;
};

}  // namespace kb
