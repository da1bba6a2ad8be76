/*
 * Gathers the state of a run into one JSON object, which WriteState prints or saves when the run
 * ends.
 */
#include "app/StateJson.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/input/InputScriptPlayer.h"

namespace kb {

nlohmann::json BuildStateJson(Engine& engine)
{
    nlohmann::json state;
    state["scene"] = {{"name", engine.activeScene().name()}, {"buildIndex", engine.activeScene().buildIndex()}};
    state["time"] = {
        {"gameTime", Time::time()},
        {"unscaledTime", Time::unscaledTime()},
        {"frameCount", Time::frameCount()},
        {"timeScale", Time::timeScale()},
    };
    // The "input" key is absent, not null, when the engine has no script player.
    if (const auto* player = engine.GetSystem<InputScriptPlayer>())
        state["input"] = {{"finished", player->isScriptFinished()}, {"failures", player->failureCount()}};
    // Game parts add their sections to the same object, after the keys above are set.
    StateReport::WriteSections(state);
    return state;
}

}  // namespace kb
