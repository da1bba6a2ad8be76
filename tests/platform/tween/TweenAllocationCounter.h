#pragma once

namespace kb::test {

/// Heap allocations counted while counting is on (a replaced global operator new).
void SetAllocationCounting(bool isOn);
int CountedAllocations();

}  // namespace kb::test
