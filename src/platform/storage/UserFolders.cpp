#include "platform/storage/UserFolders.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace kb {

namespace {

constexpr const char* APP_FOLDER = "kerbside";

std::filesystem::path Home()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    // No home at all (a bare service account): the working folder is the only safe place left.
    return std::filesystem::current_path();
}

std::filesystem::path Resolve(const char* variable, const char* fallbackBelowHome)
{
    // The base-directory rules say relative values are invalid and must be ignored.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return std::filesystem::path(value) / APP_FOLDER;
    return Home() / fallbackBelowHome / APP_FOLDER;
}

}  // namespace

std::filesystem::path UserFolders::ConfigFolder()
{
    return Resolve("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path UserFolders::DataFolder()
{
    return Resolve("XDG_DATA_HOME", ".local/share");
}

}  // namespace kb
