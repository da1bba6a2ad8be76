/*
 * Tells the run manager when the car's first collider enters the zone and when its last one
 * leaves, so body and wheels cause no repeats.
 */
#include "freedrive/StuntFinish.h"

#include "freedrive/GameManagerFree.h"

namespace kb {

void StuntFinish::OnTriggerEnter(Collider& other)
{
    if (m_presence.Enter(other))
        if (GameManagerFree* manager = GameManagerFree::instance())
            manager->SetIsFinishTrigger(true);
}

void StuntFinish::OnTriggerExit(Collider& other)
{
    if (m_presence.Exit(other))
        if (GameManagerFree* manager = GameManagerFree::instance())
            manager->SetIsFinishTrigger(false);
}

}  // namespace kb
