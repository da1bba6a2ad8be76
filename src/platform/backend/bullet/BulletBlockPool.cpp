#include "platform/backend/bullet/BulletBlockPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

namespace kb::bullet {

namespace {

// Blocks up to 1 KiB are kept by size in 16-byte steps; larger ones (the big tables, made
// once and grown rarely) go straight to the C allocator. Each block starts with a 16-byte
// header naming its size class (0: a large block), which keeps the memory after it aligned
// as malloc's is.
constexpr std::size_t HEADER = 16;
constexpr std::size_t STEP = 16;
constexpr std::size_t CLASSES = 64;

struct FreeBlock
{
    FreeBlock* next;
};

// Plain arrays, constant-initialised: valid for the whole run, static destruction included
// (Bullet objects of other statics may be freed late).
FreeBlock* g_freeBlocks[CLASSES + 1] = {};
std::size_t g_blocksMade[CLASSES + 1] = {};
std::mutex g_mutex;

// When a size runs out, as many blocks of it are made at once as exist already (some dozens at
// first): a world whose pairs keep reaching new highs then finds its blocks made ahead instead
// of going to the C allocator for each one. Blocks of the pool are never given back.
constexpr std::size_t FIRST_REFILL = 32;

FreeBlock* Refill(std::size_t sizeClass)
{
    const std::size_t blockBytes = HEADER + sizeClass * STEP;
    const std::size_t count = std::max(FIRST_REFILL, g_blocksMade[sizeClass]);
    auto* chunk = static_cast<unsigned char*>(std::malloc(blockBytes * count));
    if (chunk == nullptr)
        return nullptr;
    g_blocksMade[sizeClass] += count;
    for (std::size_t i = count; i-- > 0;)
    {
        auto* free = reinterpret_cast<FreeBlock*>(chunk + i * blockBytes);
        free->next = g_freeBlocks[sizeClass];
        g_freeBlocks[sizeClass] = free;
    }
    return g_freeBlocks[sizeClass];
}

void* Allocate(std::size_t size)
{
    const std::size_t sizeClass = size <= CLASSES * STEP ? (size + STEP - 1) / STEP : 0;
    const std::size_t bytes = sizeClass > 0 ? sizeClass * STEP : size;
    unsigned char* block = nullptr;
    if (sizeClass > 0)
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        FreeBlock* free = g_freeBlocks[sizeClass];
        if (free == nullptr)
            free = Refill(sizeClass);
        if (free != nullptr)
        {
            g_freeBlocks[sizeClass] = free->next;
            block = reinterpret_cast<unsigned char*>(free);
        }
    }
    if (block == nullptr)
    {
        block = static_cast<unsigned char*>(std::malloc(HEADER + std::max<std::size_t>(bytes, 1)));
        if (block == nullptr)
            return nullptr;
    }
    std::memcpy(block, &sizeClass, sizeof sizeClass);
    // Bullet's own allocator hands out zeroed memory; a recycled block must look the same.
    std::memset(block + HEADER, 0, size);
    return block + HEADER;
}

void Release(void* memory)
{
    if (memory == nullptr)
        return;
    unsigned char* block = static_cast<unsigned char*>(memory) - HEADER;
    std::size_t sizeClass = 0;
    std::memcpy(&sizeClass, block, sizeof sizeClass);
    if (sizeClass == 0)
    {
        std::free(block);
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* free = reinterpret_cast<FreeBlock*>(block);
    free->next = g_freeBlocks[sizeClass];
    g_freeBlocks[sizeClass] = free;
}

}  // namespace

void InstallBulletBlockPool()
{
    // Bullet's aligned allocations go through these too (it over-allocates and aligns itself).
    btAlignedAllocSetCustom(&Allocate, &Release);
}

}  // namespace kb::bullet
