/*
 * Picks the session that values are read from, the running engine's or a function-local fallback,
 * and numbers value types with a process-wide counter that Clear leaves alone.
 */
#include "platform/core/Session.h"

#include "platform/core/Engine.h"

namespace kb {
namespace {
Session& DetachedSession()
{
    static Session detached;
    return detached;
}
}  // namespace

Session& Session::Current()
{
    return Engine::HasCurrent() ? Engine::Current().session() : DetachedSession();
}

void Session::ClearDetached() { DetachedSession().Clear(); }

std::size_t Session::NextSlot()
{
    static std::size_t count = 0;
    return count++;
}

}  // namespace kb
