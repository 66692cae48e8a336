#include "engine/framework/SpectralGeometryWindows.h"

#include "dsp/chain/SampleSetPool.h"

#include <new>

SpectralGeometryWindows::SpectralGeometryWindows() : windows_(kCapacity)
{
    // A window set without tables would refuse every geometry: the slot is not to be had.
    if (windows_.capacity() != kCapacity)
        throw std::bad_alloc();
    format_.block = &windows_;
    format_.pool = &buffers_;
}

SpectralGeometryWindows::SpectralGeometryWindows(float* tables, int32_t capacity) : windows_(tables, capacity)
{
    if (tables == nullptr)
        throw std::bad_alloc();
    format_.block = &windows_;
    format_.pool = &buffers_;
}

float* SpectralGeometryWindows::PoolBuffers::claimbigf(int32_t b)
{
    return ::claimbigf(pool, b);
}

void SpectralGeometryWindows::PoolBuffers::releasebigf(int32_t b)
{
    ::releasebigf(pool, b);
}

StftGeometry& SpectralGeometryWindows::takeGeometry(const FrameGeometry& geometry)
{
    format_.frameLength = geometry.frameSize;
    format_.overlapLength = geometry.overlap;
    format_.tailLength = geometry.overlap2;
    format_.overlapFactor = geometry.overlapFactor;
    format_.fftOrder = geometry.order;
    format_.sampleRate = geometry.rate;
    format_.hopLength = format_.frameLength - format_.overlapLength;
    format_.wideOverlap = format_.overlapLength > format_.frameLength / 2;
    buffers_.pool = geometry.pool;
    // Without a pool (the slot's could not be had) the window set builds in its own tables.
    format_.pool = geometry.pool != nullptr ? &buffers_ : nullptr;
    return format_;
}

void SpectralGeometryWindows::rebuildWindows()
{
    format_.apply();
}

void SpectralGeometryWindows::updateWindows(const FrameGeometry& geometry)
{
    takeGeometry(geometry);
    rebuildWindows();
}

bool SpectralGeometryWindows::ready() const
{
    return windows_.ready() && windows_.builtFrameLength() == format_.frameLength;
}

const float* SpectralGeometryWindows::overlapNormalisation() const
{
    return ready() ? windows_.tailGain() : nullptr;
}
