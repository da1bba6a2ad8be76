#pragma once

#include <algorithm>
#include <array>

#include "parking/ParkingTags.h"
#include "platform/core/Component.h"
#include "platform/core/Session.h"

namespace kb {

/// One of the finish marker's two trigger volumes (a half of the bay): `isColliding()` is true
/// while both probes of one end of the player's car stand inside it now. The trigger keeps the
/// set of "Player" colliders inside, kept right by every enter and exit (the physics world
/// reports an exit when a collider is disabled, destroyed or moved out, and an enter when it
/// is enabled or moved in), so the flag depends on where the probes are, never on the order
/// in which they crossed the lines. With the two halves side by side, both flags true means
/// all four corners of the car are in the bay, whichever way round it was parked. One flag per
/// kind of trigger for the whole engine run, false when the run starts.
template <class Kind>
class OccupancyTrigger : public Component
{
public:
    /// Probes a half holds when the car stands in it: the two corners of one end of the car.
    static constexpr int PROBES_PER_HALF = 2;

    static bool& isColliding() { return Session::Get<Flag>().isColliding; }

protected:
    void Start() override { Publish(); }
    void OnTriggerEnter(Collider& other) override
    {
        if (!IsPlayerCollider(other) || Contains(other))
            return;
        // More "Player" colliders than the car has probes are never inside at once; a stray
        // one beyond the room is left out rather than stored.
        if (m_insideCount < int(m_inside.size()))
            m_inside[std::size_t(m_insideCount++)] = &other;
        Publish();
    }
    void OnTriggerExit(Collider& other) override
    {
        const auto end = m_inside.begin() + m_insideCount;
        const auto found = std::find(m_inside.begin(), end, &other);
        if (found == end)
            return;
        *found = *(end - 1);
        --m_insideCount;
        Publish();
    }

private:
    struct Flag
    {
        bool isColliding = false;
    };

    bool Contains(const Collider& collider) const
    {
        const auto end = m_inside.begin() + m_insideCount;
        return std::find(m_inside.begin(), end, &collider) != end;
    }
    void Publish() { isColliding() = m_insideCount >= PROBES_PER_HALF; }

    std::array<const Collider*, 8> m_inside{};
    int m_insideCount = 0;
};

}  // namespace kb
