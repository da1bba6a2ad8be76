#pragma once

#include <string_view>

namespace kb {

/// The menu's coin counter as the progress holder sees it. The menu's UI manager registers
/// one with SaveManager::SetMoneyTextHook while it exists and has its coin text, so a change
/// of coins refreshes the counter on screen; with none registered no text is touched.
class MoneyTextHook
{
public:
    virtual ~MoneyTextHook() = default;
    /// Shows the formatted amount ("4,000").
    virtual void SetMoneyText(std::string_view text) = 0;
    /// The green flash of a rise (or an unchanged amount).
    virtual void MoneyTextAnimUp() = 0;
    /// The red flash of a fall.
    virtual void MoneyTextAnimDown() = 0;
};

}  // namespace kb
