/*
 * Moves the challenge on once per visit: an entry reported by the presence tracker spends the
 * armed flag, and a reported exit sets it again.
 */
#include "freedrive/CpObject.h"

#include "freedrive/GameManagerFree.h"

namespace kb {

void CpObject::OnTriggerEnter(Collider& other)
{
    if (!m_presence.Enter(other) || !once)
        return;
    once = false;
    if (GameManagerFree* manager = GameManagerFree::instance())
        manager->NextPoint();
}

void CpObject::OnTriggerExit(Collider& other)
{
    if (m_presence.Exit(other))
        once = true;
}

}  // namespace kb
