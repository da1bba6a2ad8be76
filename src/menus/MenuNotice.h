#pragma once

#include <string>

#include "platform/core/Component.h"

namespace kb {

class GameObject;
class Text;

/// A one-line message for the player that waits for the menu: posted where something went
/// wrong outside the menu (a level that could not be built sends the player back), shown once
/// by the menu's banner, then gone.
class MenuNotice : public Component
{
public:
    /// Keeps `message` for the next menu (a later post replaces an unshown one).
    static void Post(std::string message);
    /// The waiting message, which is cleared; empty when there is none.
    static std::string Take();

    Text* label = nullptr;         ///< the banner's text, on the plate that is the banner
    float showSeconds = 8.0f;      ///< how long the banner stays

protected:
    void Start() override;

private:
    GameObject& Banner() const;
    Sequence HideLater();
};

}  // namespace kb
