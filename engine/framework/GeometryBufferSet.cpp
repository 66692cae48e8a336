#include "engine/framework/GeometryBufferSet.h"

GeometryBufferSet GeometryBufferSet::spectral(bool compact)
{
    GeometryBufferSet set;
    const std::size_t n = compact ? 256 : 4096;
    const std::size_t channelFloats = 2 * n + kPad;
    const std::size_t bandFloats = n + kPad;
    set.frames_ = static_cast<int32_t>(n);
    set.areaFloats_ = kBands * bandFloats + 3 * channelFloats;
    // A failed area throws (after the allocation message) instead of leaving the buffer and its
    // channel and band pointers empty: a slot without its buffers cannot run a single block, so
    // its set-up fails whole and the slot is never put in use (the slot preparation reports it).
    set.data_ = allocateFloats(set.areaFloats_, true);
    float* area = set.data_.get();
    for (int c = 0; c < 3; ++c)
        set.buffers_[c] = area + static_cast<std::size_t>(c) * channelFloats;
    for (int k = 0; k < kBands; ++k)
        set.buffers_[3 + k] = area + 3 * channelFloats + static_cast<std::size_t>(k) * bandFloats;
    return set;
}

GeometryBufferSet GeometryBufferSet::quad(int32_t n)
{
    GeometryBufferSet set;
    const std::size_t bufferFloats = static_cast<std::size_t>(n) + kPad;
    set.quad_ = true;
    set.frames_ = n;
    set.areaFloats_ = 4 * bufferFloats;
    set.data_ = allocateFloats(set.areaFloats_, true);
    for (int c = 0; c < 4; ++c)
        set.buffers_[c] = set.data_.get() + static_cast<std::size_t>(c) * bufferFloats;
    return set;
}
