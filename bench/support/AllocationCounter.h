#pragma once

#include <cstddef>

namespace kb::bench {

/// Heap allocations made by this process so far (counted by a replaced global operator new,
/// linked into every benchmark program that includes AllocationCounter.cpp).
std::size_t AllocationCount();

}  // namespace kb::bench
