#pragma once

#include <cstdint>

class EngineTargetList;

// The last step of the audio road on the processing side: one processed block of one output I/O
// is written into the output rings of every target of that I/O, from which the devices play.
class OutputDelivery {
public:
    // Floats between the channels of a planar block, and the most frames of one block.
    static constexpr int kChannelStride = 25088;
    // Waits for room: at most this many waits of kWaitMs per call.
    static constexpr int kMaxWaits = 50;
    static constexpr int kWaitMs = 10;

    // Writes the block (planar, channel c at block + c x kChannelStride, 16-bit scale) into the
    // ring in use of every ready target of the list: frames frames committed from block frame 0
    // (through the target's drift resampler when it corrects drift), each channel times its gain
    // and 1/32768, limited to +-1.0 (not a number becomes 0); block frames up to endFrame are
    // written ahead as provisional samples where the ring keeps marks. writeOffset is added to the
    // ring's write position. A target whose ring waits for room is waited for up to 50 x 10 ms,
    // once per call. The caller holds the engine's device mutex. Runs on the processing's collect
    // threads: no allocation, no lock of its own.
    static void deliverToTargets(EngineTargetList& list, int instanceNumber, int slot, int channelCount,
                                 const float* block, int frames, int endFrame, const float gains[2],
                                 int writeOffset);
};
