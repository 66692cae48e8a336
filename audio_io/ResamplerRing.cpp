#include "audio_io/ResamplerRing.h"

#include "platform/AlignedAlloc.h"

#include <cstring>
#include <new>

ResamplerRing::ResamplerRing(float* tables)
    : kernelTables(tables)
{
    std::memset(frames, 0, sizeof(frames));
}

void* ResamplerRing::operator new(std::size_t size)
{
    void* storage = malloc_aligned(size, kAlign64);
    if (storage == nullptr)
        throw std::bad_alloc();
    return storage;
}

void ResamplerRing::operator delete(void* p) noexcept
{
    free_aligned(p);
}
