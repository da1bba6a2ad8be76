#include "app/Boot.h"

#include "app/SceneList.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchOptions.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/input/InputScriptPlayer.h"

namespace kb {

Status BootEngine(Engine& engine, const AppOptions& options)
{
    LaunchOptions& launch = LaunchOptions::Current();
    launch.headless = options.headless;
    launch.sceneName = options.sceneName;
    launch.level = options.level;
    launch.dataDir = options.dataDir;
    launch.configDir = options.configDir;

    engine.AddSystem<InputFrameSystem>();
    engine.AddSystem<InputScriptPlayer>();
    RegisterScenes(engine);
    return Status::Ok();
}

int ResolveStartScene(const Engine& engine, const AppOptions& options, std::string& error)
{
    if (options.sceneName.empty())
    {
        int start = engine.SceneIndexOf("Start");
        return start >= 0 ? start : 0;
    }
    int index = engine.SceneIndexOf(options.sceneName);
    if (index < 0)
    {
        error = "unknown scene '" + options.sceneName + "'; known scenes:";
        for (int i = 0; i < engine.sceneCount(); ++i)
            error += " " + engine.SceneNameAt(i);
    }
    return index;
}

}  // namespace kb
