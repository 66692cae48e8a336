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
    // channel(); it has no bands.
    float* channel(int c) const { return buffers_[c]; }
    float* band(int k) const { return quad_ ? nullptr : buffers_[3 + k]; }

private:
    // The record-order check of the tests.
    friend struct GeometryBufferSetLayout;

    // The record, in its order: the data area, the buffer references (spectral: the three
    // channels, then the 22 bands; quad: the four buffers; the first is the area itself), a
    // counter, the frame count, then the state below.
    AlignedFloats data_;
    float* buffers_[3 + kBands] = {};

public:
    // State the spectral blocks keep with the buffers: a counter (0), four positions (-1), a flag
    // (false) and two more positions (-1); the frame count sits between the counter and the
    // positions.
    int32_t counter = 0;

private:
    int32_t frames_ = 0;

public:
    int32_t positions[4] = {-1, -1, -1, -1};
    bool flag = false;
    int32_t tailPositions[2] = {-1, -1};

private:
    // The set's own bookkeeping, after the record.
    std::size_t areaFloats_ = 0;
    bool quad_ = false;
};
