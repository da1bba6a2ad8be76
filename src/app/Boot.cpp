#include "app/Boot.h"

#include "app/SceneList.h"
#include "app/WindowSettings.h"
#include "data/SettingsKeys.h"
#include "platform/backend/openal/InstallAudio.h"
#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/backend/sdl/SdlLinkOpener.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/ProcessMemory.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/AdServices.h"
#include "platform/services/Analytics.h"
#include "platform/services/LinkServices.h"
#include "platform/services/LocalAdProvider.h"
#include "platform/services/LocalRemoteConfig.h"
#include "platform/services/RecordingLinkOpener.h"
#include "platform/services/RemoteConfigSystem.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LongLivedServices.h"
#include "services/AdOverlay.h"
#include "services/AdsConfig.h"

namespace kb {
namespace {

/// The player's own gamepad mappings, in the config folder beside the stored settings.
constexpr const char* GAMEPAD_MAPPINGS_FILE = "gamecontrollerdb.txt";

}  // namespace

Status BootEngine(Engine& engine, const AppOptions& options)
{
    // Before the first thread: the atlas worker below is one.
    ProcessMemory::UseOneHeapForAllThreads();
    // The icon atlas is the largest file read at start: it decodes while the window opens;
    // headless, nothing draws it, so only its size is read.
    SpriteAtlas::PreloadShared(options.headless ? SpriteAtlas::Pixels::SizeOnly : SpriteAtlas::Pixels::Decoded);
    LaunchOptions& launch = LaunchOptions::Current();
    launch.headless = options.headless;
    launch.sceneName = options.sceneName;
    launch.level = options.level;
    launch.dataDir = options.dataDir;
    launch.configDir = options.configDir;

    StoredSettings::SetDirectory(options.configDir);
    SaveFileStore::SetDataDirectory(options.dataDir);
    Analytics::Reset();
    Analytics::SetSink(std::make_unique<JsonLinesAnalyticsSink>(SaveFileStore::DataDirectory() / "analytics.jsonl"));

    // Systems run in the order added within each stage of the frame (docs/FrameOrder.md).
    engine.AddSystem<InputFrameSystem>();
    if (!options.headless)
    {
        DesktopOptions desktop;
        WindowSettings::Apply(options, desktop);
        desktop.openGlEs = options.openGlEs;
        desktop.gamepadMappingsFile = StoredSettings::Directory() / GAMEPAD_MAPPINGS_FILE;
        if (!options.quality.empty())
            desktop.quality = QualitySettings::LevelFromName(options.quality);
        Status opened = InstallDesktopPlatform(engine, desktop);
        if (!opened)
            return opened;
        engine.AddSystem<UiRenderer>(*DesktopRenderSystem());
    }
    engine.AddSystem<InputScriptPlayer>();
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsSystem>();
    engine.AddSystem<TweenSystem>();
    InstallAudio(engine, options.headless);
    AdsConfig ads = AdsConfig::Load();
    // Without a screen the viewer watches every ad to its end; with one, the ad is on screen
    // and the player closes or skips it.
    std::unique_ptr<AdPresenter> presenter;
    if (!options.headless)
        presenter = std::make_unique<AdOverlay>();
    engine.AddSystem<AdServicesSystem>(std::make_unique<LocalAdProvider>(ads.provider, std::move(presenter)));
    // Nothing leaves the machine without a screen: headless runs only record their links.
    std::unique_ptr<LinkOpener> links;
    if (options.headless)
        links = std::make_unique<RecordingLinkOpener>();
    else
        links = std::make_unique<SdlLinkOpener>();
    engine.AddSystem<LinkServices>(std::move(links));
    // The remote configuration's "server" is a file named in the stored settings (none by
    // default); the values last served are remembered beside the save file.
    LocalRemoteConfig::Settings remote;
    remote.valuesFile = StoredSettings::GetString(SettingsKeys::REMOTE_CONFIG_FILE);
    remote.cacheFile = SaveFileStore::DataDirectory() / "remote_config_cache.json";
    engine.AddSystem<RemoteConfigSystem>(std::make_unique<LocalRemoteConfig>(remote));

    RegisterScenes(engine);
    CreateLongLivedServices();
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
