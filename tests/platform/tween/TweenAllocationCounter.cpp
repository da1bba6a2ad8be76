/*
 * Replaces the global operator new and delete of the program it is linked into, so that a test can
 * count heap allocations over a chosen stretch of code.
 */
#include "TweenAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_isCounting{false};
std::atomic<int> g_allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (g_isCounting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new must not, so zero bytes become one.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kb::test {

void SetAllocationCounting(bool isOn)
{
    // Reset only when switching on, so the count can still be read after switching off.
    if (isOn)
        g_allocations = 0;
    g_isCounting = isOn;
}

int CountedAllocations() { return g_allocations.load(); }

}  // namespace kb::test
