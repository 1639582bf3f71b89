#include "base/heap_warm.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace base {

namespace {
// Well below the smallest size glibc's allocator gives pages of their own (128 KiB), so every block
// comes from the heap and goes back to it.
constexpr std::size_t block_bytes = 64 * 1024;
}  // namespace

void warm_heap(std::size_t bytes) noexcept {
    const std::size_t count = bytes / block_bytes;
    if (count == 0) return;
    std::vector<void*> blocks;
    try {
        blocks.reserve(count);
    } catch (...) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    bool populate = true;
    for (std::size_t i = 0; i < count; ++i) {
        void* block = std::malloc(block_bytes);
        if (block == nullptr) break;
        blocks.push_back(block);
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t from = (at + page - 1) & ~(page - 1), to = (at + block_bytes) & ~(page - 1);
        if (to <= from) continue;
        // One call for the block's pages; a kernel without it (before 5.14) has each page written.
        if (populate && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0) continue;
        populate = false;
        for (std::uintptr_t p = from; p < to; p += page) *reinterpret_cast<volatile char*>(p) = 0;
    }
    // Last first, so each joins the free space above it.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
}

}  // namespace base
