/*
 * Filters the car's contact starts by tag and passes them on through a static event.
 */
#include "parking/CarCollision.h"

#include "data/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"

namespace kb {

void CarCollision::OnCollisionEnter(const Collision& collision)
{
    if (collision.gameObject().CompareTag(Constants::OBSTACLE_TAG))
        OnHitAction();
}

}  // namespace kb
