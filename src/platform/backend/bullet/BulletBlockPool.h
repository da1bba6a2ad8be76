#pragma once

// Private to the Bullet backend.

namespace kb::bullet {

/// Routes Bullet's memory through a pool of recycled blocks: a small block Bullet frees (the
/// child tables of the collision algorithm made for each new pair of overlapping objects, for
/// instance) is handed back out for the next request of its size instead of going back to the
/// C allocator, so a world in steady state allocates nothing even while objects start and stop
/// overlapping. Installed once, before main, by the backend itself.
void InstallBulletBlockPool();

}  // namespace kb::bullet
