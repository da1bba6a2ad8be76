#pragma once

#include <algorithm>
#include <array>

#include "data/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace kb {

/// Which of the player's car colliders stand inside a trigger volume: the car has several
/// ("Player" body, cabin, wheels), and a volume must react once when the car comes in and
/// once when the last of them leaves.
class PlayerPresence
{
public:
    /// True when `other` is the first of the car's colliders to come in.
    bool Enter(const Collider& other)
    {
        if (!other.gameObject().CompareTag(Constants::PLAYER_TAG) || Contains(other))
            return false;
        if (m_count < int(m_inside.size()))
            m_inside[std::size_t(m_count++)] = &other;
        return m_count == 1;
    }
    /// True when `other` was the last of the car's colliders inside.
    bool Exit(const Collider& other)
    {
        const auto end = m_inside.begin() + m_count;
        const auto found = std::find(m_inside.begin(), end, &other);
        if (found == end)
            return false;
        *found = *(end - 1);
        --m_count;
        return m_count == 0;
    }
    bool inside() const { return m_count > 0; }
    void Clear() { m_count = 0; }

private:
    bool Contains(const Collider& collider) const
    {
        const auto end = m_inside.begin() + m_count;
        return std::find(m_inside.begin(), end, &collider) != end;
    }
    std::array<const Collider*, 16> m_inside{};
    int m_count = 0;
};

}  // namespace kb
