#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kb {

class Engine;

/// The run's snapshot: scene, clocks and every section game parts added to StateReport.
nlohmann::json BuildStateJson(Engine& engine);

}  // namespace kb
