/*
 * Moves an object along x in a two-state loop, where m_isWaiting decides whether Update slides it
 * or counts down the pause. X and SetX hide whether the position belongs to a UI rectangle or a
 * plain transform.
 */
#include "menus/LogoShineAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace kb {

float LogoShineAnimator::X() const
{
    if (auto* rect = GetComponent<RectTransform>())
        return rect->position().x;
    return transform().position().x;
}

void LogoShineAnimator::SetX(float x)
{
    if (auto* rect = GetComponent<RectTransform>())
    {
        rect->SetPosition(Vector2(x, rect->position().y));
        return;
    }
    Vector3 p = transform().position();
    transform().SetPosition(Vector3(x, p.y, p.z));
}

void LogoShineAnimator::Start()
{
    SetX(startX);
    m_isWaiting = false;
}

void LogoShineAnimator::Update()
{
    if (m_isWaiting)
    {
        m_waitLeft -= Time::deltaTime();
        if (m_waitLeft > 0.0f)
            return;
        m_isWaiting = false;
        SetX(startX);
        return;
    }
    float x = X();
    if (x < endX)
    {
        // The last step may pass endX; the next frame sees that and begins the pause.
        SetX(x + speed * Time::deltaTime());
        return;
    }
    m_isWaiting = true;
    m_waitLeft = delay;
}

}  // namespace kb
