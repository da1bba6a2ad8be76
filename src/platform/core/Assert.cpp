/*
 * Keeps one process-wide handler for failed checks; without one, a failure is printed to stderr
 * and aborts.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace kb {
namespace {
AssertHandler& Handler()
{
    static AssertHandler handler;
    return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler)
{
    AssertHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void AssertFailed(const char* condition, const char* message, const char* file, int line)
{
    if (Handler())
    {
        // If the handler returns, so does this function, and the caller runs on past the failed
        // check.
        Handler()(condition, message, file, line);
        return;
    }
    std::fprintf(stderr, "[assert] %s:%d: %s (%s)\n", file, line, message, condition);
    std::abort();
}

}  // namespace kb
