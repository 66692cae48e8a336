#include "engine/framework/SpectralBufferSet.h"

#include "platform/AlignedAlloc.h"

#include <cstring>
#include <new>

void SpectralBufferSet::Free::operator()(SpectralBufferSet* set) const
{
    if (set == nullptr)
        return;
    free_aligned(set->data);
    set->~SpectralBufferSet();
    free_aligned(set);
}

SpectralBufferSet::Ptr SpectralBufferSet::create(bool compact)
{
    void* block = malloc_aligned(kStorageBytes, kAlign64);
    if (block == nullptr)
        throw std::bad_alloc();
    Ptr set(new (block) SpectralBufferSet);
    if (!set->init(compact))
        throw std::bad_alloc();
    return set;
}

std::size_t SpectralBufferSet::areaFloats() const
{
    const std::size_t n = static_cast<std::size_t>(frames);
    return kBands * (n + kPad) + 3 * (2 * n + kPad);
}

bool SpectralBufferSet::init(bool compact)
{
    const std::size_t n = compact ? 256 : 4096;
    counter = 0;
    frames = static_cast<int32_t>(n);
    for (int32_t& p : positions)
        p = -1;
    flag = false;
    tailPositions[0] = tailPositions[1] = -1;
    const std::size_t bytes = areaBytes();
    auto* area = static_cast<float*>(malloc_aligned(bytes, kAlign64));
    if (area == nullptr)
        return false;
    std::memset(area, 0, bytes);
    const std::size_t channelFloats = 2 * n + kPad;
    const std::size_t bandFloats = n + kPad;
    data = area;
    channel0 = area;
    channel1 = area + channelFloats;
    channel2 = area + 2 * channelFloats;
    for (int k = 0; k < kBands; ++k)
        band[k] = area + 3 * channelFloats + static_cast<std::size_t>(k) * bandFloats;
    return true;
}
