/*
 * Runs the game binary through a shell, collects its output until the pipe closes, then turns the
 * wait status into an exit status.
 */
#include "app/GameProcess.h"

#include <sys/wait.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace kb::test {

GameProcessResult RunGameProcess(const std::string& arguments, const std::string& environment, bool withStandardError,
                                 const std::string& folders)
{
    GameProcessResult result;
    // TempDir ends with a path separator, so the folder name follows it directly.
    const std::string folderOptions = " --data-dir " + testing::TempDir() + folders + "-data --config-dir " +
                                      testing::TempDir() + folders + "-config";
    const std::string command = environment + " " + KB_KERBSIDE_BIN + " " + arguments + folderOptions +
                                (withStandardError ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    // The result still holds status -1, so a failed start cannot look like a clean exit.
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

}  // namespace kb::test
