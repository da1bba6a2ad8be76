#pragma once

#include <string>

namespace kb::test {

/// What a run of the game binary gave back.
struct GameProcessResult
{
    int status = -1;  ///< exit status; -1 when it did not exit normally
    std::string out;  ///< what it wrote to standard output (and standard error when asked)
};

/// Runs the game binary with `arguments` and private data and config folders,
/// <temp>/<folders>-data and -config (a test run never touches the player's own save or
/// settings). `environment` goes before the command ("KB_ASSETS_DIR=/tmp/a"); standard error
/// is dropped unless `withStandardError`.
GameProcessResult RunGameProcess(const std::string& arguments, const std::string& environment = {},
                                 bool withStandardError = false, const std::string& folders = "kerbside-cli");

}  // namespace kb::test
