#pragma once

#include <cstdint>

// Where a framework's collect step hands its output blocks: the instance's I/O hub. The block is
// planar (channel c starts 25,088 floats after channel c - 1) and may be changed in place.
class BlockDelivery {
public:
    virtual ~BlockDelivery() = default;
    // kind: I/O kind (0 FM output, 1 low latency output, 4 normal output, 5 streaming output);
    // commitFrames advance the output, the frames after them up to blockFrames are provisional (a
    // blockFrames not above commitFrames, 0 included, means none); rateShift thins the block by
    // 2^rateShift.
    virtual void deliverBlock(int32_t kind, int32_t channels, float* block, int32_t commitFrames,
                              int32_t blockFrames, int32_t writeOffset, int32_t reserved, int32_t rateShift) = 0;
};
