#pragma once

#include <optional>

#include "app/AppOptions.h"

namespace kb {

/// Parses the command line. Returns options to run with, or an exit status when the run ends
/// here (0 after --help/--version, 2 after a bad flag, with the message printed).
struct ParsedCommandLine
{
    AppOptions options;
    std::optional<int> exitStatus;
};

ParsedCommandLine ParseCommandLine(int argc, char** argv);

}  // namespace kb
