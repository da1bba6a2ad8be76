/*
 * Forwards scene loading and scene queries to the engine that Engine::Current() returns at the
 * moment of the call. It holds no state, so results and failures come straight from that engine,
 * and a change of the current engine takes effect with the next call.
 */
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/Engine.h"

namespace kb {

/// Static access to the scene list and loading of the current Engine.
class SceneManager
{
public:
    static bool LoadScene(int buildIndex) { return Engine::Current().LoadScene(buildIndex); }
    static bool LoadScene(std::string_view name) { return Engine::Current().LoadScene(name); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name)
    {
        return Engine::Current().LoadSceneAsync(name);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex)
    {
        return Engine::Current().LoadSceneAsync(buildIndex);
    }
    static Scene& GetActiveScene() { return Engine::Current().activeScene(); }
    static int sceneCountInBuildSettings() { return Engine::Current().sceneCount(); }
};

}  // namespace kb
