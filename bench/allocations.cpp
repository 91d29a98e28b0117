// Every allocation of the program goes through these: the C++ library's array and nothrow
// forms call the plain ones.
#include "bench/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Atomic because operator new may run on several threads; relaxed order is enough for a tally that
// guards no other data.
std::atomic<std::uint64_t> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken below for exhausted memory.
    if (size == 0) size = 1;
    // aligned_alloc is given a multiple of the alignment: 100 bytes at 64 become (100 + 63) / 64 *
    // 64 = 128.
    void* memory =
        alignment <= alignof(std::max_align_t)
            ? std::malloc(size)
            : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

std::uint64_t bench_allocations::Count() { return allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
// free releases the memory of malloc and aligned_alloc alike, so size and alignment can be
// ignored.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
