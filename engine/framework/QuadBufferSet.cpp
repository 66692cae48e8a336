#include "engine/framework/QuadBufferSet.h"

#include "platform/AlignedAlloc.h"

#include <cstring>
#include <new>

void QuadBufferSet::Free::operator()(QuadBufferSet* set) const
{
    if (set == nullptr)
        return;
    free_aligned(set->data);
    set->~QuadBufferSet();
    free_aligned(set);
}

QuadBufferSet::Ptr QuadBufferSet::create(int32_t n)
{
    void* block = malloc_aligned(kStorageBytes, kAlign64);
    if (block == nullptr)
        throw std::bad_alloc();
    Ptr set(new (block) QuadBufferSet);
    set->frames = n;
    const std::size_t bytes = set->areaBytes();
    auto* area = static_cast<float*>(malloc_aligned(bytes, kAlign64));
    if (area == nullptr)
        throw std::bad_alloc();
    std::memset(area, 0, bytes);
    const std::size_t bufferFloats = static_cast<std::size_t>(n) + kPad;
    set->data = area;
    set->buffer0 = area;
    set->buffer1 = area + bufferFloats;
    set->buffer2 = area + 2 * bufferFloats;
    set->buffer3 = area + 3 * bufferFloats;
    return set;
}
