/*
 * Turns each panel motion into one tween and hands its handle back. The public helpers switch the
 * object on when it has to be visible, then pass axis, target, hiding and clock to Move or Fade.
 * Both of those fetch the tween system, jump to the end state if there is none, and otherwise
 * start the tween and leave the hiding to its completion. The flash and the pop drive the scale
 * themselves with the same fallback. Completion callbacks hold plain pointers, which do not keep
 * an object alive.
 */
#include "menus/Utils.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Session.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {

/// Whether this run already said that it has no tween system (said once per run).
struct MissingTweensNotice
{
    bool hasWarned = false;
};

// Null is a normal answer here: the caller then has to apply the end state itself and return an
// empty handle.
TweenSystem* Tweens()
{
    TweenSystem* system = TweenSystem::Current();
    if (system == nullptr)
    {
        // A reference into the session's own record, so the assignment below is what silences
        // later calls.
        bool& hasWarned = Session::Get<MissingTweensNotice>().hasWarned;
        if (!hasWarned)
            Log::Warning("ui", "no tween system: motion helpers jump to their end state");
        hasWarned = true;
    }
    return system;
}

void Show(RectTransform& rect) { rect.gameObject().SetActive(true); }

// `axis` is 0 for x and 1 for y; the fallback uses it directly as an index, so no other value may
// be passed.
TweenHandle Move(RectTransform& rect, int axis, float to, bool hideAtEnd, bool unscaled)
{
    TweenSystem* tweens = Tweens();
    if (tweens == nullptr)
    {
        rect.anchoredPosition[axis] = to;
        if (hideAtEnd)
            rect.gameObject().SetActive(false);
        return {};
    }
    TweenHandle h = axis == 0 ? tweens->MoveX(rect, to, Utils::MOVE_SECONDS) : tweens->MoveY(rect, to, Utils::MOVE_SECONDS);
    // This ease runs a little past both ends: the part backs away before it sets off and
    // overshoots before it settles on `to`.
    h.SetEase(Ease::InOutBack);
    if (unscaled)
        h.SetUnscaledTime();
    if (hideAtEnd)
    {
        // The callback runs after this function has returned, so it captures the object's pointer
        // by value and not a reference to a local. Hiding any earlier would make the part vanish
        // before its slide is seen.
        GameObject* object = &rect.gameObject();
        h.SetOnComplete([object] { object->SetActive(false); });
    }
    return h;
}

TweenHandle Fade(RectTransform& rect, float to, float seconds, bool hideAtEnd, bool unscaled)
{
    TweenSystem* tweens = Tweens();
    if (tweens == nullptr)
    {
        rect.SetTweenValue(TweenProperty::Alpha, Vector4(to, 0.0f, 0.0f, 0.0f));
        if (hideAtEnd)
            rect.gameObject().SetActive(false);
        return {};
    }
    TweenHandle h = tweens->Alpha(rect, to, seconds);
    if (unscaled)
        h.SetUnscaledTime();
    if (hideAtEnd)
    {
        GameObject* object = &rect.gameObject();
        h.SetOnComplete([object] { object->SetActive(false); });
    }
    return h;
}

}  // namespace

TweenHandle Utils::MoveYIn(RectTransform& rect, float y)
{
    Show(rect);
    return Move(rect, 1, y, false, false);
}

// Does not activate the object, so a part that is already hidden is not brought back for its way
// out.
TweenHandle Utils::MoveYOut(RectTransform& rect, float y) { return Move(rect, 1, y, true, false); }

TweenHandle Utils::MoveXIn(RectTransform& rect, float x)
{
    Show(rect);
    return Move(rect, 0, x, false, false);
}

TweenHandle Utils::MoveXOut(RectTransform& rect, float x) { return Move(rect, 0, x, true, false); }

TweenHandle Utils::MoveYInTimeScaled(RectTransform& rect, float y)
{
    Show(rect);
    return Move(rect, 1, y, false, true);
}

void Utils::SwapRectTransform(RectTransform& oldRect, const RectTransform& newRect)
{
    oldRect.anchoredPosition = newRect.anchoredPosition;
    oldRect.anchorMin = newRect.anchorMin;
    oldRect.anchorMax = newRect.anchorMax;
    oldRect.pivot = newRect.pivot;
}

// Runs in two legs: the colour changes at once and the first tween enlarges the text; its
// completion restores white and starts the shrink. The returned handle belongs to the first leg
// only. White is a fixed resting colour, as the text's earlier colour is not kept.
TweenHandle Utils::MoneyFlash(Text& text, const Color& flash)
{
    text.color = flash;
    RectTransform& rect = text.rectTransform();
    TweenSystem* tweens = Tweens();
    if (tweens == nullptr)
    {
        text.color = Colors::white;
        rect.SetLocalScale(Vector3(1.0f));
        return {};
    }
    // Absolute targets: a flash that starts while the text is still enlarged goes to 1.1, not
    // 1.1 times 1.1.
    TweenHandle h = tweens->Scale(rect, Vector3(1.1f, 1.1f, 1.0f), MONEY_SECONDS);
    Text* label = &text;
    RectTransform* target = &rect;
    h.SetOnComplete([label, target] {
        label->color = Colors::white;
        // Looked up again and not captured, so if the system has gone by now the text still
        // returns to scale 1.
        if (TweenSystem* t = TweenSystem::Current())
            t->Scale(*target, Vector3(1.0f), MONEY_SECONDS);
        else
            target->SetLocalScale(Vector3(1.0f));
    });
    return h;
}

TweenHandle Utils::MoneyTextAnimUp(Text& text) { return MoneyFlash(text, MONEY_UP_COLOR); }
TweenHandle Utils::MoneyTextAnimDown(Text& text) { return MoneyFlash(text, MONEY_DOWN_COLOR); }

TweenHandle Utils::FadeInGameBackground(RectTransform& rect, Color32 color, float alpha)
{
    Show(rect);
    if (auto* image = rect.GetComponent<Image>())
        image->color = color.ToColor();
    else if (auto* graphic = rect.GetComponent<Graphic>())
        graphic->color = color.ToColor();
    return Fade(rect, alpha, BACKGROUND_SECONDS, false, false);
}

TweenHandle Utils::FadeInImage(RectTransform& rect) { return FadeInImage(rect, 0.9f); }

TweenHandle Utils::FadeInImage(RectTransform& rect, float to)
{
    Show(rect);
    return Fade(rect, to, IMAGE_FADE_SECONDS, false, false);
}

// On the scaled clock a panel closed at time scale 0 would never reach its completion and so would
// never be hidden.
TweenHandle Utils::AlphaRectOff(RectTransform& rect) { return Fade(rect, 0.0f, ALPHA_OFF_SECONDS, true, true); }

// The pop starts from the current scale, so a part already at 1 shows no motion; set a smaller
// scale beforehand.
TweenHandle Utils::PopUI(RectTransform& rect)
{
    Show(rect);
    TweenSystem* tweens = Tweens();
    if (tweens == nullptr)
    {
        rect.SetLocalScale(Vector3(1.0f));
        return {};
    }
    return tweens->Scale(rect, Vector3(1.0f), POP_SECONDS).SetEase(Ease::OutElastic);
}

}  // namespace kb
