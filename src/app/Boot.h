#pragma once

#include "app/AppOptions.h"
#include "platform/core/Result.h"

namespace kb {

class Engine;

/// Installs the engine systems in frame order (input first, drawing last), fills the build
/// list and creates the long-lived services, as the start scene would. Shared by the game
/// binary and the test harness. Fails with one message when the window cannot be opened.
Status BootEngine(Engine& engine, const AppOptions& options);

/// Build index of the scene a run starts in: the named one, or the start scene.
/// -1 (with a message naming the known scenes) for an unknown name.
int ResolveStartScene(const Engine& engine, const AppOptions& options, std::string& error);

}  // namespace kb
