#pragma once

#include <filesystem>

namespace kb {

/// The per-user folders the game keeps its files in (XDG base directories).
class UserFolders
{
public:
    /// $XDG_CONFIG_HOME/kerbside, else ~/.config/kerbside (relative XDG values are ignored).
    static std::filesystem::path ConfigFolder();
    /// $XDG_DATA_HOME/kerbside, else ~/.local/share/kerbside.
    static std::filesystem::path DataFolder();
};

}  // namespace kb
