#include "platform/Image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>

namespace tessarium {

void AdviseLargePages(void* memory, size_t bytes) {
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    // Below a few large pages the faults saved do not pay for the advice.
    if (memory == nullptr || bytes < 4 * kLargePage) return;
    // Only whole large pages inside the block can be advised.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(memory) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) & ~(kLargePage - 1);
    // Advice only: a system without large pages simply says no, and the memory works as before.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void PopulateMemory(const void* memory, size_t bytes) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t start = (reinterpret_cast<uintptr_t>(memory) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) & ~(page - 1);
    // In steps, top down, so the rows a drawing reaches first are ready first.
    constexpr uintptr_t kStep = uintptr_t{8} << 20;
    while (start < end) {
        const uintptr_t length = std::min(kStep, end - start);
        if (madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE) != 0) return;
        start += length;
    }
}

}  // namespace tessarium
