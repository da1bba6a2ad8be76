/*
 * Picks the folder that game data is read from, trying an override, an environment variable, a
 * folder beside the binary and a compiled-in path in turn. The first two are consulted on each
 * call, while the choice between the last two is made once and kept.
 */
#include "platform/storage/AssetDirectory.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace kb {

namespace {

namespace fs = std::filesystem;

fs::path& Override()
{
    static fs::path folder;
    return folder;
}

bool IsFolder(const fs::path& path)
{
    // With an error_code, a missing or unreadable path gives false instead of throwing.
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

fs::path AssetDirectory::Path()
{
    if (!Override().empty())
        return Override();
    if (const char* env = std::getenv("KB_ASSETS_DIR"); env != nullptr && env[0] != '\0')
        return env;
    // Looked up once: the binary does not move while it runs.
    static const fs::path chosen = [] {
        fs::path installed = InstalledDataFolder();
        fs::path folder = installed.empty() ? fs::path(KB_DEFAULT_ASSETS_DIR) : installed;
        Log::Debug("assets", "reading game data from " + folder.string());
        return folder;
    }();
    return chosen;
}

void AssetDirectory::SetPath(fs::path folder)
{
    Override() = std::move(folder);
}

fs::path AssetDirectory::InstalledDataFolder() { return InstalledDataFolderBeside(ExecutableFolder()); }

fs::path AssetDirectory::InstalledDataFolderBeside(const fs::path& binaryFolder)
{
    if (binaryFolder.empty())
        return {};
    // Folds ".." by text alone: /opt/game/bin/../share/kerbside becomes /opt/game/share/kerbside.
    fs::path folder = (binaryFolder / INSTALLED_DATA_FOLDER).lexically_normal();
    return IsFolder(folder) ? folder : fs::path();
}

fs::path AssetDirectory::ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace kb
