#pragma once

#include <cstdint>

class EngineTargetList;

// The last step of the audio road on the processing side: one processed block of one output I/O
// is written into the output rings of every target of that I/O, from which the devices play.
class OutputDelivery {
public:
    // Floats between the channels of a planar block, and the most frames of one block.
    static constexpr int kChannelStride = 25088;
    // Waits for room are made in steps of at most kWaitMs, within one block's time per call;
    // kWaitMs is the whole time while the device's rate is not known.
    static constexpr int kWaitMs = 10;

    // Writes the block (planar, channel c at block + c x kChannelStride, 16-bit scale) into the
    // ring in use of every ready target of the list: frames frames committed from block frame 0
    // (through the target's drift resampler when it corrects drift), each channel times its gain
    // and 1/32768, limited to +-1.0 (not a number becomes 0, a mend named at the limit); block
    // frames up to endFrame are written ahead as provisional samples where the ring keeps marks.
    // writeOffset is added to the ring's write position. A target whose ring waits for room (a
    // synchronised ring that asks for it) and lacks it is waited for; all the waits of one call
    // together last at most the block's own time at the device's rate (waitBudgetMs), since the
    // caller holds the engine's device mutex meanwhile. A target still without room then loses
    // the block: nothing is written over what it has not played yet, and its ring counts the
    // dropped block (the faults this mends are named at the wait). A target without a device is
    // skipped; one whose device slot is not open or that has no current stream (no ring in use,
    // or one without size) is not ready. Returns 1 when every target with a device was ready,
    // else 0. A ready target that dropped the block was ready: the drops are counted apart, into
    // *dropped when given (the engine's lost-audio report counts them, SoundCardEngine::
    // droppedBlocks). Runs on the processing's collect threads: no allocation, no lock of its
    // own. Runs in the build processorBuild() chose as the program started.
    static int deliverToTargets(EngineTargetList& list, int instanceNumber, int slot, int channelCount,
                                const float* block, int frames, int endFrame, const float gains[2],
                                int writeOffset, int* dropped = nullptr);
    // The delivery exists in two builds that write the same samples bit for bit: a baseline one
    // for every processor and a wide one for processors with AVX2 and FMA.
    enum class Build : uint8_t { Baseline, Wide };
    // The build for a processor with or without AVX2 and FMA: Wide only with both.
    static Build buildFor(bool avx2, bool fma);
    // The build of this processor, from its feature word.
    static Build processorBuild();
    // deliverToTargets in a given build (tests and benchmarks compare them). Wide must only be
    // asked for where processorBuild() gives it.
    static int deliverToTargetsAs(Build build, EngineTargetList& list, int instanceNumber, int slot, int channelCount,
                                  const float* block, int frames, int endFrame, const float gains[2],
                                  int writeOffset, int* dropped = nullptr);
    // The longest time in ms one call waits for room: the time of `frames` frames at rate (at
    // least 1 ms, rounded up); kWaitMs while the rate is not known.
    static int waitBudgetMs(int frames, int32_t rate);
};
