#pragma once

#include <string>

namespace kb {

/// What the configuration service asks of the menu's promotion panel (CrossUIManager, which
/// lives with the menus): the service sits below the menus and reaches the panel only through
/// this, while the menu scene registers it.
class CrossConfigPanel
{
public:
    virtual ~CrossConfigPanel() = default;
    /// The promoted game's identifier, for its stored key and its store link.
    virtual void SetGameId(const std::string& gameId) = 0;
    /// Shows the letter button on the menu.
    virtual void EnableCrossPromo() = 0;
    /// Uses picture 3 from now on and shows it.
    virtual void OverrideLastImage() = 0;
};

}  // namespace kb
