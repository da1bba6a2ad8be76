#pragma once

namespace kb {

class Scene;

/// The free-drive map "Free": an open town with a ring road, a roundabout, a park, a plaza,
/// an industrial yard on the harbour, a stunt arena and a stunt park, with the run manager
/// that places the challenge areas.
void BuildFreeScene(Scene& scene);

}  // namespace kb
