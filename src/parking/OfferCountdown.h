#pragma once

namespace kb {

class GameObject;
class Image;

/// The countdown both offers share: a radial fill that drains in `seconds`, rearmed when the
/// offer is hidden.
struct OfferCountdown
{
    /// The fill to drain: `img` when set, else the fifth active image of the panel's hierarchy
    /// in hierarchy order (the panel's own image first); null if there is none.
    static Image* FindFill(GameObject& panel, Image* img);
    /// Drains the fill by this frame's share; true once it is empty (and `seconds` is then 0).
    static bool Drain(Image* img, float& seconds, float deltaTime);
    /// Full fill, `seconds` back to its default, scale (1, 0, 1) for the next pop-in.
    static void Rearm(GameObject& panel, Image* img, float& seconds, float defaultSeconds);
};

}  // namespace kb
