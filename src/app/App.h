#pragma once

namespace kb {

/// The whole program: parse the command line, boot, run frames until the window closes or a
/// limit is reached, write the requested snapshot. Returns the exit status (0 ok, 2 for a bad
/// command line, unknown scene, bad input script or no display).
int RunApp(int argc, char** argv);

}  // namespace kb
