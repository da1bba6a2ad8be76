#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace kb::test {

/// True when the menu's state section (`State()["menu"]`) lists `panel` among those shown.
inline bool IsMenuPanelShown(const nlohmann::json& menu, std::string_view panel)
{
    if (!menu.contains("panels"))
        return false;
    for (const nlohmann::json& name : menu["panels"])
        if (name.is_string() && name.get<std::string_view>() == panel)
            return true;
    return false;
}

}  // namespace kb::test
