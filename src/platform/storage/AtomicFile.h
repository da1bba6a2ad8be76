#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace kb {

/// File operations the stores need to keep the player's data safe: whole-file reads, atomic
/// replacement, and moving a damaged file aside without ever overwriting an earlier one.
class AtomicFile
{
public:
    /// Reads the whole file. Fails with a message naming the path and what the system said
    /// ("Permission denied", "Is a directory"): such a file is unreadable, not damaged.
    static Result<std::string> Read(const std::filesystem::path& path);

    /// Writes `bytes` to a temporary file in the same folder, flushes it to disk, renames it
    /// over `path` and flushes the folder. Until the rename the old file stays complete; on any
    /// failure the temporary file is removed and `path` is untouched. Creates the folder.
    static Status Write(const std::filesystem::path& path, std::string_view bytes);

    /// Renames `path` to "<name>.damaged-<UTC yyyymmddThhmmssZ>" in the same folder (adding
    /// "-2", "-3"... when that name is taken). Returns the new path.
    static Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    /// Removes the temporaries "<name>.tmp-<pid>" that a write of `path` left behind when its
    /// process was killed before the rename (their process no longer runs; another running
    /// copy's temporary is left alone). Returns the names removed.
    static std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& path);

    /// Test seam: called at the named stage of Write ("write", "sync", "rename") or Read
    /// ("read"); returning true makes it fail there as if the disk or the process had failed
    /// (a read as if the system refused permission). Null: no faults.
    using FaultHook = std::function<bool(std::string_view stage)>;
    static void SetFaultHook(FaultHook hook);
};

}  // namespace kb
