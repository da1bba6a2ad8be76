#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "platform/core/ProcessMemory.h"

namespace kb {
namespace {

#if defined(M_ARENA_MAX)
/// Heaps the allocator keeps, read from its own report.
int HeapCount()
{
    char* text = nullptr;
    std::size_t length = 0;
    FILE* report = open_memstream(&text, &length);
    malloc_info(0, report);
    std::fclose(report);
    const std::string xml(text, length);
    std::free(text);
    int count = 0;
    for (std::size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1))
        ++count;
    return count;
}
#endif

// A worker that allocates and frees a big picture (the icon atlas decode) must leave no heap
// of its own behind, whose freed pages nothing else would reuse.
TEST(ProcessMemory, AWorkerThreadAllocatesFromTheSharedHeap)
{
#if defined(M_ARENA_MAX)
    ProcessMemory::UseOneHeapForAllThreads();
    const int before = HeapCount();
    std::thread worker([] {
        // Below the size that goes straight to its own mapping, so it comes from a heap.
        void* block = std::malloc(64 * 1024);
        ASSERT_NE(block, nullptr);
        static_cast<volatile char*>(block)[0] = 1;
        std::free(block);
    });
    worker.join();
    EXPECT_EQ(HeapCount(), before);
#else
    GTEST_SKIP() << "the C library has no per-thread heaps to share";
#endif
}

}  // namespace
}  // namespace kb
