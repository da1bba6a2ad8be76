/*
 * Runs the menu's guided tour as a numbered sequence: each Show method sets up one step, and
 * Update watches for the condition that leads to the next. tutorialIndex is the step on display
 * and canTouchToContinue the gate that lets the watcher act; typing, closing text and spotlight
 * moves hold the gate shut until they finish. The spotlight is one mask rectangle laid over the
 * current target, with separate outer masks switched on around it. Show7 stores the tour as done,
 * and End only switches the canvas off.
 */
#include "menus/TutorialMenu.h"

#include <algorithm>
#include <cmath>

#include "data/SettingsKeys.h"
#include "menus/Garage.h"
#include "menus/UIManager.h"
#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/LocalizationService.h"

namespace kb {
namespace {

constexpr const char* KEY_HELLO = TextKey("helloDriver");
constexpr const char* KEY_EARN = TextKey("toEarnMoney");

// True only in the frame a touch begins, so a finger already resting on the screen does not
// dismiss the greeting.
bool WasPointerPressed()
{
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began)
            return true;
    return false;
}

// Looser than WasPointerPressed: a finger that went down earlier and is still on the screen counts
// too.
bool IsPointerHeld()
{
    for (int i = 0; i < Input::touchCount(); ++i)
    {
        const TouchPhase phase = Input::GetTouch(i).phase;
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled)
            return true;
    }
    return false;
}

// Looks at the object's own active flag, not its parents', and takes null as not shown.
bool IsShown(const GameObject* object) { return object != nullptr && object->activeSelf(); }
bool IsShown(const RectTransform* rect) { return rect != nullptr && rect->gameObject().activeSelf(); }

/// Bytes of the UTF-8 character that starts at `lead`: a typed character is a whole letter.
std::size_t Utf8Length(unsigned char lead)
{
    // The lead byte gives the length: "ü" starts with 0xC3 and takes 2 bytes, "€" starts with 0xE2
    // and takes 3. A stray continuation byte counts as 1, so a loop using this always moves
    // forward.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string LocalText(const char* key)
{
    LocalizationService* texts = LocalizationService::Instance();
    return texts != nullptr ? texts->GetTextByKey(key) : std::string(key);
}

}  // namespace

bool TutorialMenu::isMasking() const { return maskShade != nullptr && maskShade->activeSelf(); }

// The watcher stays shut until the greeting has been typed. At index 0 the step switch would fall
// to its default case, the end of the tour, so the gate must not open before Show1 has run.
void TutorialMenu::Start()
{
    tutorialIndex = 0;
    canTouchToContinue = false;
    if (tutorialCanvas == nullptr)
        tutorialCanvas = GetComponent<Canvas>();
    // The showroom's floor has no planar reflection, so there is none to switch off here.
    StateReport::AddSection(this, "tutorialMenu", [this](nlohmann::json& out) { out = StateJson(); });
    StartSequence(FirstStepLater());
}

void TutorialMenu::OnDestroy() { StateReport::RemoveSections(this); }

Sequence TutorialMenu::FirstStepLater()
{
    co_await Wait(STEP_DELAY);
    Show1();
}

// Typing goes first: the call that finishes a sentence opens the gate, and a touch in that same
// frame is then already seen by the watcher.
void TutorialMenu::Update()
{
    if (m_isTyping)
    {
        m_typingSeconds += Time::deltaTime();
        AdvanceTyping();
    }
    if (canTouchToContinue)
        WatchSteps();
}

// --- The step watcher ------------------------------------------------------------------------

void TutorialMenu::WatchSteps()
{
    if (NextStepHolds())
        RunNextStep();
}

// Each case is the condition for leaving the step on display, not for entering it: at step 2 the
// tour waits for the garage to be shown, and RunNextStep then calls Show3. The default serves step
// 7, which waits for the loading screen.
bool TutorialMenu::NextStepHolds() const
{
    UIManager* ui = UIManager::instance();
    switch (tutorialIndex)
    {
    case 1: return WasPointerPressed();
    case 2: return ui != nullptr && IsShown(ui->mainButtons[UIManager::GARAGE]);
    case 3:
    {
        const Garage* garage = Garage::instance();
        // Met when the garage's buy object is hidden, and also when there is none, since IsShown
        // is false for null.
        return garage != nullptr && !IsShown(garage->garageBuy);
    }
    case 4: return ui != nullptr && IsShown(ui->mainButtons[UIManager::MODE_CHOICE]);
    case 5: return ui != nullptr && IsShown(ui->levelSelectIndustrial());
    case 6: return IsPointerHeld();
    default: return ui != nullptr && IsShown(ui->loading);
    }
}

// Must stay in line with NextStepHolds: the same index picks the condition there and the step to
// run here.
void TutorialMenu::RunNextStep()
{
    switch (tutorialIndex)
    {
    case 1: Show2(); break;
    case 2: Show3(); break;
    case 3: Show4(); break;
    case 4: Show5(); break;
    case 5: Show6(); break;
    case 6: Show7(); break;
    default: End(); break;
    }
}

// --- Steps -----------------------------------------------------------------------------------

void TutorialMenu::Show1()
{
    tutorialIndex = 1;
    if (backgroundImage != nullptr)
        backgroundImage->gameObject().SetActive(true);
    SlideGuideIn();
    TypeSentence(LocalText(KEY_HELLO));
}

// The first spotlight does not go through MoveSpotlight. The mask is laid straight onto the start
// target and scaled from whatever size the scene gave it, with no widening first.
void TutorialMenu::Show2()
{
    tutorialIndex = 2;
    SlideGuideOut();
    if (backgroundImage != nullptr)
        backgroundImage->gameObject().SetActive(false);
    SetMasking(true);
    if (mask != nullptr && startTarget != nullptr)
    {
        LayOver(*mask, *startTarget, 1.0f);
        m_spotlightTarget = startTarget;
        if (TweenSystem* tweens = TweenSystem::Current())
            tweens->Scale(*mask, SPOTLIGHT_ON_BUTTON, scaleTime);
        else
            mask->SetLocalScale(SPOTLIGHT_ON_BUTTON);
    }
    ShowOuterMask(0, startTarget);
    HidePrompt();
    // On at once: a garage opened while the spotlight still closes in counts.
    canTouchToContinue = true;
}

// Steps 3 to 5 follow one pattern: hide the outer mask of the step before, then move to placement
// step - 3 with outer mask step - 2. Here that is placement 0 and mask 1.
void TutorialMenu::Show3()
{
    tutorialIndex = 3;
    HideOuterMask(0);
    MoveSpotlight(rectPositions[0], rectTargets[0], 1.0f, SPOTLIGHT_ON_BUTTON, 1);
}

void TutorialMenu::Show4()
{
    tutorialIndex = 4;
    HideOuterMask(1);
    MoveSpotlight(rectPositions[1], rectTargets[1], 1.0f, SPOTLIGHT_ON_BUTTON, 2);
}

void TutorialMenu::Show5()
{
    tutorialIndex = 5;
    HideOuterMask(2);
    // The placement is half the card: the spotlight ends on it at scale 2.
    MoveSpotlight(rectPositions[2], rectTargets[2], 0.5f, SPOTLIGHT_ON_CARD, 3);
}

// Shuts the gate because step 6 is left by a held finger: the touch that opened the level choice
// could otherwise skip the closing line. ShowPrompt opens it again once the line is typed. Outer
// mask 3 is left active here and is hidden by Show7.
void TutorialMenu::Show6()
{
    tutorialIndex = 6;
    canTouchToContinue = false;
    SetMasking(false);
    m_spotlightTarget = nullptr;
    HidePrompt();
    // TypeSentence appends to the text, so the greeting has to be cleared before the closing line
    // is typed.
    if (menText != nullptr)
        menText->text.clear();
    StartSequence(ClosingLineLater());
}

Sequence TutorialMenu::ClosingLineLater()
{
    co_await Wait(STEP_DELAY);
    if (backgroundImage != nullptr)
        backgroundImage->gameObject().SetActive(true);
    SlideGuideIn();
    TypeSentence(LocalText(KEY_EARN));
}

// The gate is still open from the prompt and stays so, which lets the watcher look for the loading
// screen from the next frame.
void TutorialMenu::Show7()
{
    tutorialIndex = 7;
    SlideGuideOut();
    if (backgroundImage != nullptr)
        backgroundImage->gameObject().SetActive(false);
    SetMasking(true);
    if (mask != nullptr && finalPosition != nullptr && finalTarget != nullptr)
    {
        // The placement must be laid over the target before the mask takes its values from it; the
        // size is then copied explicitly.
        LayOver(*finalPosition, *finalTarget, 1.0f);
        Utils::SwapRectTransform(*mask, *finalPosition);
        mask->sizeDelta = finalPosition->sizeDelta;
        m_spotlightTarget = finalTarget;
    }
    HideOuterMask(3);
    // Reuses outer mask 2, which Show5 switched off, and lays it over the final target.
    ShowOuterMask(2, finalTarget);
    HidePrompt();
    if (mask != nullptr)
    {
        TweenSystem* tweens = TweenSystem::Current();
        if (tweens != nullptr)
        {
            // Ends any scaling still running on the mask, so that two tweens do not pull at its
            // scale together.
            tweens->CancelAll(*mask);
            tweens->Scale(*mask, SPOTLIGHT_ON_BUTTON, scaleTime);
        }
        else
            mask->SetLocalScale(SPOTLIGHT_ON_BUTTON);
    }
    // Stored before the level starts: leaving the game from here on ends the tour for good.
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
}

// The index stays at 7, so closing the gate is what keeps this from running again every frame
// while the loading screen is up.
void TutorialMenu::End()
{
    m_isEnded = true;
    canTouchToContinue = false;
    if (tutorialCanvas != nullptr)
        tutorialCanvas->SetEnabled(false);
}

// --- The spotlight -----------------------------------------------------------------------------

void TutorialMenu::MoveSpotlight(RectTransform* placement, RectTransform* target, float sizeFactor, Vector3 endScale,
                                 std::size_t outerMask)
{
    // The next step is watched only once the spotlight has arrived: one step's tweens at a
    // time move the one spotlight (an owned car on show satisfies step 4 as the garage opens).
    canTouchToContinue = false;
    // Put in place at once so the blocker is up during the move, and laid again on arrival because
    // the target's panel may still be sliding.
    ShowOuterMask(outerMask, target);
    // With nothing to move the gate opens straight away, so a missing rectangle costs the
    // spotlight but does not stall the tour.
    if (mask == nullptr || placement == nullptr || target == nullptr)
    {
        canTouchToContinue = true;
        return;
    }
    m_spotlightTarget = target;
    // Captures its arguments by value because it normally runs from a tween's callback, after this
    // method has returned. The pointers must still be valid by then.
    auto arrive = [this, placement, target, sizeFactor, endScale, outerMask] {
        // Laid over the button once its panel has slid into place.
        LayOver(*placement, *target, sizeFactor);
        Utils::SwapRectTransform(*mask, *placement);
        mask->sizeDelta = placement->sizeDelta;
        ShowOuterMask(outerMask, target);
        TweenSystem* tweens = TweenSystem::Current();
        if (tweens == nullptr)
        {
            mask->SetLocalScale(endScale);
            canTouchToContinue = true;
            return;
        }
        tweens->Scale(*mask, endScale, scaleTime).SetOnComplete([this] { canTouchToContinue = true; });
    };
    TweenSystem* tweens = TweenSystem::Current();
    // Without tweens the widening is skipped and the arrival runs at once, opening the gate before
    // this method returns.
    if (tweens == nullptr)
    {
        arrive();
        return;
    }
    // Earlier tweens go first, along with any scaling left from step 2. The mask then widens,
    // jumps to the new target while open, and closes on it.
    tweens->CancelAll(*mask);
    tweens->Scale(*mask, Vector3(SPOTLIGHT_OPEN_SCALE), scaleTime).SetOnComplete(arrive);
}

void TutorialMenu::LayOver(RectTransform& placement, const RectTransform& target, float sizeFactor) const
{
    Vector3 corners[4];
    target.GetWorldCorners(corners);
    const float scale = tutorialCanvas != nullptr ? tutorialCanvas->scaleFactor() : 1.0f;
    // Taking the smaller and larger of two opposite corners keeps the size positive even when the
    // target is mirrored by a negative scale.
    const Vector2 low{std::fmin(corners[0].x, corners[2].x), std::fmin(corners[0].y, corners[2].y)};
    const Vector2 high{std::fmax(corners[0].x, corners[2].x), std::fmax(corners[0].y, corners[2].y)};
    // Anchored at the canvas's bottom-left, which is the screen's: units are pixels / scale.
    placement.SetAnchors(Vector2(0.0f), Vector2(0.0f));
    placement.pivot = Vector2(0.5f);
    placement.anchoredPosition = (low + high) * 0.5f / scale;
    placement.sizeDelta = (high - low) / scale * sizeFactor;
}

void TutorialMenu::SetMasking(bool isOn)
{
    if (maskShade != nullptr)
        maskShade->SetActive(isOn);
}

// With no target the blocker is still switched on, at the place it last had.
void TutorialMenu::ShowOuterMask(std::size_t index, const RectTransform* around)
{
    RectTransform* blocker = outerMasks[index];
    if (blocker == nullptr)
        return;
    if (around != nullptr)
        LayOver(*blocker, *around, 1.0f);
    blocker->gameObject().SetActive(true);
}

void TutorialMenu::HideOuterMask(std::size_t index)
{
    if (RectTransform* blocker = outerMasks[index])
        blocker->gameObject().SetActive(false);
}

// --- The guide and the typed text ----------------------------------------------------------------

void TutorialMenu::SlideGuideIn()
{
    // Both slides cancel what is running on the guide first, so a quick change of step cannot
    // leave an inward and an outward slide competing.
    if (menRect == nullptr)
        return;
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(*menRect);
    Utils::MoveXIn(*menRect, GUIDE_SHOWN_X);
}

void TutorialMenu::SlideGuideOut()
{
    if (menRect == nullptr)
        return;
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(*menRect);
    Utils::MoveXOut(*menRect, GUIDE_HIDDEN_X);
}

// Starts a sentence by resetting all typing counters together. Letters and bytes are counted
// apart: timing goes by letters, copying by bytes, and the two differ as soon as a letter takes
// more than one byte.
void TutorialMenu::TypeSentence(std::string sentence)
{
    contentText = std::move(sentence);
    if (menText != nullptr)
        menText->text.reserve(menText->text.size() + contentText.size());
    m_letterCount = 0;
    for (std::size_t i = 0; i < contentText.size(); i += Utf8Length(static_cast<unsigned char>(contentText[i])))
        ++m_letterCount;
    m_typedBytes = 0;
    m_typedLetters = 0;
    m_typingSeconds = 0.0f;
    m_isTyping = true;
    // Called once at time 0, so the first letter appears now and not a frame later; an empty
    // sentence brings up the prompt at once.
    AdvanceTyping();
}

void TutorialMenu::AdvanceTyping()
{
    // Letter k shows at k x letterPause and the prompt at letters x letterPause, counted from
    // the sentence's start, so the total is exact whatever the frame length.
    constexpr float EPSILON = 1e-4f;  // seconds: float sums of frame steps land just short
    const float pause = std::fmax(letterPause, 0.0f);
    // With a pause of 0.05 s, 0.12 s of typing gives floor(2.4) + 1 = 3 letters due. The loop
    // below adds however many are missing, so a long frame catches up. A pause of 0 makes all
    // letters due and avoids the division.
    const int due = pause > 0.0f ? std::min(m_letterCount, int(std::floor(m_typingSeconds / pause + EPSILON)) + 1)
                                 : m_letterCount;
    while (m_typedLetters < due && m_typedBytes < contentText.size())
    {
        // Limited to the bytes that remain, in case the text ends in the middle of a character.
        const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(contentText[m_typedBytes])),
                                            contentText.size() - m_typedBytes);
        if (menText != nullptr)
            menText->text.append(contentText, m_typedBytes, length);
        m_typedBytes += length;
        ++m_typedLetters;
    }
    // Comes one pause after the last letter: 20 letters at 0.05 s finish at 0.95 s and the prompt
    // follows at 1.0 s.
    if (m_typingSeconds + EPSILON >= float(m_letterCount) * pause)
    {
        m_isTyping = false;
        ShowPrompt();
    }
}

void TutorialMenu::ShowPrompt()
{
    if (touchToContinue != nullptr)
    {
        touchToContinue->gameObject().SetActive(true);
        // Its own tint (dark on the white speech panel), from the low alpha.
        const Color tint = touchToContinue->color;
        touchToContinue->color = Color(tint.r, tint.g, tint.b, PROMPT_LOW_ALPHA);
        if (TweenSystem* tweens = TweenSystem::Current())
        {
            tweens->CancelAll(*touchToContinue);
            tweens->Alpha(*touchToContinue, 1.0f, PROMPT_PULSE_SECONDS).SetLoopPingPong(-1);
        }
    }
    // Set even without a prompt object, since the watcher depends on this flag and not on the text
    // being visible.
    canTouchToContinue = true;
}

void TutorialMenu::HidePrompt()
{
    if (touchToContinue == nullptr)
        return;
    // The pulse repeats without end, so it has to be cancelled; hiding the object is a separate
    // matter.
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(*touchToContinue);
    touchToContinue->gameObject().SetActive(false);
}

// --- State -------------------------------------------------------------------------------------

nlohmann::json TutorialMenu::StateJson() const
{
    nlohmann::json out;
    out["step"] = tutorialIndex;
    out["typing"] = m_isTyping;
    out["watching"] = canTouchToContinue;
    out["prompt"] = touchToContinue != nullptr && touchToContinue->gameObject().activeInHierarchy();
    out["masking"] = isMasking();
    out["text"] = menText != nullptr ? menText->text : std::string();
    // Named only while the shade is on, whereas the target's corners further down are written as
    // long as a target is set.
    out["spotlightTarget"] = m_spotlightTarget != nullptr && isMasking() ? m_spotlightTarget->gameObject().name : std::string();
    if (mask != nullptr)
    {
        Vector3 corners[4];
        mask->GetWorldCorners(corners);
        out["spotlightPixels"] = {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }
    if (m_spotlightTarget != nullptr)
    {
        Vector3 corners[4];
        m_spotlightTarget->GetWorldCorners(corners);
        out["targetPixels"] = {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }
    out["canvasShown"] = tutorialCanvas != nullptr && tutorialCanvas->enabled() && !m_isEnded;
    out["stored"] = StoredSettings::HasKey(SettingsKeys::TUTORIAL_MENU);
    return out;
}

}  // namespace kb
