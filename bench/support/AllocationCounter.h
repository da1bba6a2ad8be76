#pragma once

#include <cstddef>

namespace kb::bench {

/// Heap allocations made by this process so far: every malloc, calloc, realloc and aligned
/// allocation (Bullet's own allocations among them) and every operator new, each counted once.
/// Counted by replacements of the C allocator and of global operator new, linked into every
/// program that includes AllocationCounter.cpp (the benchmarks, and the physics tests).
std::size_t AllocationCount();

/// False under the address sanitizer, which keeps its own C allocator: there only operator
/// new is counted.
bool CountsCAllocations();

}  // namespace kb::bench
