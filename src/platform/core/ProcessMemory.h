#pragma once

namespace kb {

/// Settings of the process's memory allocator, made once at start before any thread runs.
namespace ProcessMemory {
/// Every thread allocates from the one main heap instead of a heap per thread. The software
/// renderer's threads hardly allocate, but a picture decoded on a worker (the icon atlas) would
/// otherwise leave its freed pages in that worker's own heap, where nothing else reuses them.
/// Call before the first thread starts; does nothing where the C library has no such setting.
void UseOneHeapForAllThreads();
}  // namespace ProcessMemory

}  // namespace kb
