#pragma once

namespace kb::test {

/// Heap allocations counted while counting is on: every malloc, calloc, realloc and aligned
/// allocation (Bullet allocates through malloc) and so every operator new.
void SetAllocationCounting(bool isOn);
int CountedAllocations();
/// False where the allocator cannot be replaced (under the address sanitizer).
bool IsCountingAllocations();

}  // namespace kb::test
