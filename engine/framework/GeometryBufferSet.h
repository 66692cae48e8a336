#pragma once

#include "engine/framework/AlignedBuffer.h"

#include <cstddef>
#include <cstdint>

// The buffers of one spectral geometry record of a chain worker, all in one 64-byte aligned data
// area. Two layouts:
//  - spectral (record 1): three channel buffers of 2n + 320 floats, then 22 band buffers of
//    n + 320 floats; n = 4096, or 256 when compact;
//  - quad (records 2 to 5): four buffers of n + 320 floats.
// The spectral blocks that run on the record's geometry use the buffers; the state values are
// theirs as well and start as the worker set-up leaves them.
class GeometryBufferSet {
public:
    static constexpr int kBands = 22;
    static constexpr int kPad = 320;

    GeometryBufferSet() = default;

    // The spectral layout; throws std::bad_alloc (after the allocation message) when the area
    // cannot be had.
    static GeometryBufferSet spectral(bool compact);
    // The quad layout for n frames.
    static GeometryBufferSet quad(int32_t n);

    // Floats in the data area, and its size in bytes.
    std::size_t areaFloats() const { return areaFloats_; }
    std::size_t areaBytes() const { return areaFloats_ * sizeof(float); }
    float* data() const { return data_.get(); }
    int32_t frames() const { return frames_; }
    bool isQuad() const { return quad_; }

    // Spectral layout: channel c (0..2) and band k (0..21). Quad layout: buffer c (0..3) through
    // channel().
    float* channel(int c) const { return channels_[c]; }
    float* band(int k) const { return bands_[k]; }

    // State the spectral blocks keep with the buffers: a counter (0), four positions (-1), a flag
    // (false) and two more positions (-1).
    int32_t counter = 0;
    int32_t positions[4] = {-1, -1, -1, -1};
    bool flag = false;
    int32_t tailPositions[2] = {-1, -1};

private:
    AlignedFloats data_;
    std::size_t areaFloats_ = 0;
    int32_t frames_ = 0;
    bool quad_ = false;
    float* channels_[4] = {};
    float* bands_[kBands] = {};
};
