#include "engine/framework/AlignedBuffer.h"

#include "platform/AlignedAlloc.h"

#include <cstring>
#include <new>

void AlignedFree::operator()(void* p) const
{
    free_aligned(p);
}

namespace {

void* allocateOrThrow(std::size_t bytes, bool clear)
{
    void* p = malloc_aligned(bytes, kAlign64);
    if (p == nullptr)
        throw std::bad_alloc();
    if (clear)
        std::memset(p, 0, bytes);
    return p;
}

} // namespace

AlignedFloats allocateFloats(std::size_t count, bool clear)
{
    return AlignedFloats(static_cast<float*>(allocateOrThrow(count * sizeof(float), clear)));
}

AlignedBytes allocateBytes(std::size_t count, bool clear)
{
    return AlignedBytes(static_cast<unsigned char*>(allocateOrThrow(count, clear)));
}
