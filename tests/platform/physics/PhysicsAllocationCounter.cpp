#include "PhysicsAllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KB_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KB_UNDER_ADDRESS_SANITIZER 1
#endif

namespace {
std::atomic<bool> g_isCounting{false};
std::atomic<int> g_allocations{0};

[[maybe_unused]] void Count()
{
    if (g_isCounting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if !defined(KB_UNDER_ADDRESS_SANITIZER)
// The C allocator is replaced in this test program, so Bullet's own allocations count too;
// each replacement hands the call to the C library's allocator. (The address sanitizer brings
// its own allocator, so there nothing is replaced and nothing counted.)
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;
}

extern "C" {

void* malloc(std::size_t size) noexcept
{
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept
{
    Count();
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    Count();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void free(void* p) noexcept { __libc_free(p); }

}  // extern "C"
#endif

namespace kb::test {

void SetAllocationCounting(bool isOn)
{
    if (isOn)
        g_allocations = 0;
    g_isCounting = isOn;
}

int CountedAllocations() { return g_allocations.load(); }

bool IsCountingAllocations()
{
#if defined(KB_UNDER_ADDRESS_SANITIZER)
    return false;
#else
    return true;
#endif
}

}  // namespace kb::test
