/*
 * Reads, replaces and sets aside whole files through POSIX calls. Write fills a temporary named
 * after the process id and renames it into place, and RemoveStaleTemporaries parses that id back
 * out to tell leftovers from a running copy's file. Failures come back as results carrying the
 * system's error text, and one process-wide hook can make chosen stages fail.
 */
#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <charconv>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace kb {

namespace {

AtomicFile::FaultHook& Hook()
{
    static AtomicFile::FaultHook hook;
    return hook;
}

// Sets errno as a failed system call would, so callers report a simulated failure through their
// ordinary error path.
bool Faulted(std::string_view stage, int error = EIO)
{
    if (!Hook() || !Hook()(stage))
        return false;
    errno = error;
    return true;
}

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

// A single write may take only part of the data: if it accepts 4096 of 10000 bytes, the loop
// continues with the remaining 5904.
bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0)
    {
        ssize_t n = ::write(fd, p, left);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder)
{
    // Makes the rename itself durable; a failure here loses nothing already renamed.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Write and RemoveStaleTemporaries must share this mark, or leftovers would not be recognised.
constexpr const char* TEMPORARY_MARK = ".tmp-";

/// A process that no longer runs; ours counts too, as it writes nothing while it looks.
bool IsGone(int pid)
{
    // Signal 0 delivers nothing and only tests whether the process exists. Any error other than
    // ESRCH, such as EPERM for another user's process, counts as still running.
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

std::string UtcStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

}  // namespace

void AtomicFile::SetFaultHook(FaultHook hook)
{
    Hook() = std::move(hook);
}

Result<std::string> AtomicFile::Read(const std::filesystem::path& path)
{
    using R = Result<std::string>;
    int fd = Faulted("read", EACCES) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return R::Fail(path.string() + ": cannot open for reading: " + ErrnoText(errno));
    std::string content;
    char buffer[16384];
    for (;;)
    {
        // A folder can be opened read-only on Linux, so it is this call that fails with "Is a
        // directory".
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // Saved first because close may change errno.
            int error = errno;
            ::close(fd);
            return R::Fail(path.string() + ": cannot read: " + ErrnoText(error));
        }
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return R::Ok(std::move(content));
}

Status AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return Status::Fail(folder.string() + ": cannot create folder: " + ec.message());

    // A per-process name keeps two running copies of the game from writing into one temporary.
    std::filesystem::path temp = path;
    // For save.dat and process 1234 this gives save.dat.tmp-1234. Staying in the same folder keeps
    // both names on one file system, which rename requires.
    temp += TEMPORARY_MARK + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Status::Fail(temp.string() + ": cannot create: " + ErrnoText(errno));

    // Only for failures while fd is still open. The error code arrives by value, so the cleanup
    // cannot alter what is reported.
    auto fail = [&](const std::string& what, int error) {
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return Status::Fail(temp.string() + ": " + what + (error != 0 ? ": " + ErrnoText(error) : std::string()));
    };
    if (Faulted("write") || !WriteAll(fd, bytes))
        return fail("write failed", errno);
    // The data must reach the disk before the rename, or a power cut could leave the real name on
    // an incomplete file.
    if (Faulted("sync") || ::fsync(fd) != 0)
        return fail("flush to disk failed", errno);
    // Handled apart from fail, which would close the descriptor a second time.
    if (::close(fd) != 0)
    {
        int error = errno;
        std::filesystem::remove(temp, ec);
        return Status::Fail(temp.string() + ": close failed: " + ErrnoText(error));
    }
    if (Faulted("rename") || ::rename(temp.c_str(), path.c_str()) != 0)
    {
        int error = errno;
        std::filesystem::remove(temp, ec);
        return Status::Fail(path.string() + ": cannot replace with the new file: " + ErrnoText(error));
    }
    SyncFolder(folder);
    return Status::Ok();
}

std::vector<std::string> AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& path)
{
    std::vector<std::string> removed;
    std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const std::string prefix = path.filename().string() + TEMPORARY_MARK;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        int pid = 0;
        const char* digits = name.data() + prefix.size();
        auto [stop, error] = std::from_chars(digits, name.data() + name.size(), pid);
        // Everything after the mark must be a positive number, so "12x" and "0" are skipped. The
        // sign check matters because kill treats zero and negative ids as process groups.
        if (error != std::errc() || stop != name.data() + name.size() || pid <= 0 || !IsGone(pid))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            removed.push_back(name);
    }
    return removed;
}

Result<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path)
{
    using R = Result<std::filesystem::path>;
    std::filesystem::path base = path;
    base += ".damaged-" + UtcStamp();
    std::filesystem::path target = base;
    // The first pass tries the bare stamped name; each pass that finds its name taken prepares the
    // suffix for the next, starting with "-2".
    for (int n = 2; n < 1000; ++n)
    {
        // link() refuses an existing name, so an earlier damaged copy is never replaced even if
        // two moves race; the original name is removed only once the new one exists.
        if (::link(path.c_str(), target.c_str()) == 0)
        {
            ::unlink(path.c_str());
            SyncFolder(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
            return R::Ok(target);
        }
        if (errno != EEXIST)
        {
            // File systems without hard links: fall back to a checked rename.
            std::error_code ec;
            if (!std::filesystem::exists(target, ec) && ::rename(path.c_str(), target.c_str()) == 0)
                return R::Ok(target);
            if (errno != EEXIST && !std::filesystem::exists(target, ec))
                return R::Fail(path.string() + ": cannot move aside: " + ErrnoText(errno));
        }
        target = base;
        target += "-" + std::to_string(n);
    }
    return R::Fail(path.string() + ": cannot move aside: too many damaged copies");
}

}  // namespace kb
