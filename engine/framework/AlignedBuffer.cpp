#include "engine/framework/AlignedBuffer.h"

#include "platform/AlignedAlloc.h"

#include <cstring>
#include <new>

void AlignedFree::operator()(void* p) const
{
    free_aligned(p);
}

namespace {

void* allocateOrNull(std::size_t bytes, bool clear)
{
    void* p = malloc_aligned(bytes, kAlign64);
    if (p != nullptr && clear)
        std::memset(p, 0, bytes);
    return p;
}

void* allocateOrThrow(std::size_t bytes, bool clear)
{
    void* p = allocateOrNull(bytes, clear);
    if (p == nullptr)
        throw std::bad_alloc();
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

AlignedBytes allocateBytesOrNull(std::size_t count, bool clear)
{
    return AlignedBytes(static_cast<unsigned char*>(allocateOrNull(count, clear)));
}

AlignedFloats allocateFloatsOrNull(std::size_t count, bool clear)
{
    return AlignedFloats(static_cast<float*>(allocateOrNull(count * sizeof(float), clear)));
}
