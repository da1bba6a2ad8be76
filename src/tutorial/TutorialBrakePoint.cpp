#include "tutorial/TutorialBrakePoint.h"

#include "parking/ParkingTags.h"
#include "tutorial/TutorialGame.h"

namespace kb {

void TutorialBrakePoint::OnTriggerEnter(Collider& other)
{
    // Several colliders of the car enter in the same step; the first one opens the step.
    if (hasFired || !IsPlayerCollider(other))
        return;
    hasFired = true;
    if (TutorialGame* tutorial = TutorialGame::instance())
        tutorial->Show_2();
    gameObject().SetActive(false);
}

}  // namespace kb
