#pragma once

#include <cstddef>

namespace kb::bench {

/// Heap allocations made by this process so far: every malloc, calloc, realloc and aligned
/// allocation (Bullet's own allocations among them) and every operator new, each counted once.
/// Counted by replacements of the C allocator and of global operator new, linked into every
/// benchmark program that includes AllocationCounter.cpp.
std::size_t AllocationCount();

}  // namespace kb::bench
