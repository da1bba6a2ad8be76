#pragma once

#include <functional>

namespace kb {

/// Handler called when a programmer-error check fails. The default logs and aborts;
/// tests install one that fails the running test instead.
using AssertHandler = std::function<void(const char* condition, const char* message, const char* file, int line)>;

/// Replaces the handler; returns the previous one so callers can restore it.
AssertHandler SetAssertHandler(AssertHandler handler);

void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace kb

/// Checks a programmer invariant (never bad input: that gets a result with a message).
#define KB_ASSERT(cond, message)                                         \
    do {                                                                 \
        if (!(cond)) ::kb::AssertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (false)
