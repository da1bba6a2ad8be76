#include "platform/storage/AssetDirectory.h"

#include <cstdlib>

namespace kb {

namespace {

std::filesystem::path& Override()
{
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

std::filesystem::path AssetDirectory::Path()
{
    if (!Override().empty())
        return Override();
    if (const char* env = std::getenv("KB_ASSETS_DIR"); env != nullptr && env[0] != '\0')
        return env;
    return KB_DEFAULT_ASSETS_DIR;
}

void AssetDirectory::SetPath(std::filesystem::path folder)
{
    Override() = std::move(folder);
}

}  // namespace kb
