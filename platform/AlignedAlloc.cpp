#include "platform/AlignedAlloc.h"

#include <cstdio>
#include <cstdlib>

void* malloc_aligned(std::size_t size, std::size_t alignment)
{
    void* p = nullptr;
    // A request of 0 bytes still gets a unique block, as the runtime's aligned allocator gives.
    if (posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) {
        // %zu: the size is printed whole also where it does not fit in an int.
        std::fprintf(stderr, "Memory allocation of size %zu failed.\n", size);
        return nullptr;
    }
    return p;
}

void free_aligned(void* p)
{
    std::free(p);
}
