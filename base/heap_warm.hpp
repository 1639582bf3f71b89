#pragma once
// Making many small records in fresh memory takes one page fault for each page they fill. Where the
// number of bytes they will take is known ahead, the pages can be made ready in one step: the heap
// keeps what is freed back (the editor's heap keeps its whole top, see app/main.cpp), so the
// records that follow are made in pages already there.
#include <cstddef>

namespace base {

// Makes about `bytes` of the calling thread's heap ready for the allocations that follow: taken in
// blocks below the size the allocator maps apart, their pages made present at once, and freed.
void warm_heap(std::size_t bytes) noexcept;

}  // namespace base
