#pragma once

#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/Framework.h"
#include "engine/framework/LowLatencyOutput.h"

#include <atomic>
#include <cstdint>

class InstanceProcessingSetupB;

// Framework A: three chain slots and rings of 3,072 frames, for blocks of 128 or 256 frames (times
// the rate divisor at input rates above 64 kHz). It follows every rule of framework B with its own
// sizes; its slots are prepared when its feed first asks for them (FrameworkAFeed, off the audio
// path) or on the slot set-up thread. Its collect step overlap-adds each block into ring 3 and
// hands the newest frames of ring 3 to I/O connection 1, the "Low latency output", while that
// connection is enabled (LowLatencyOutput). A processing instance builds it only while the
// process-wide frameworkAEnabled is set (InstanceProcessor.h); the switch is off, so only code
// that builds it on purpose has one.
//
// Threads: as Framework. After the last fed block is collected its chain threads wait for work and
// its collect thread for the next block, without a time-out and without spinning, until stop().
//
// A slot's members are not members of this class but of the base both frameworks share: framework
// B's slots have the very same members (the result buffers, the two inputs, the four outputs, the
// five geometries, the DFT block and the four further ones, the FFT context, the thread record and
// thread), set up by a routine of the same shape with other window-object lengths, so one base
// holds them for both, with framework A's lengths where they differ. Where each one is:
//   chainResult, chainResultSpare, chainResultAlt1, chainResultAlt2: ChainWorker::scratch[0],
//     [1], [2], [3] (8,448 floats each, made in that order);
//   slotInput: ChainWorker::input1 and input2; chainOutputs: Framework::pathSource(k, slot);
//   geometry0 .. geometry4: ChainWorker::geometry[0 .. 4], with the slot's pool; records 1 to 4's
//     window objects are made with the worker (ChainWorker::recordWindows, L = kQuadFramesA),
//     record 0's is the chain body's banded block (BandedBigfBlock(1, 1, 1): L = 256), which
//     works on the slot's small table set (ChainWorker::tables, made right after the pool);
//   dftBlock and spectralBlocks: ChainWorker::dftBlock and mpxBlocks[0 .. 3], each 64-byte
//     aligned, made with the worker and bound to the slot's FFT context there;
//   fftContext: ChainWorker::fftScratch and fftWork (ChainWorker::transform());
//   threadRecord, chainThread, restartThread: the slot's ChainThreadRecord, thread and
//     threadNeedsStart in Framework's slot array;
//   workerCreated: slot s is created once s < slotsPrepared(), which the caller of the set-up
//     (prepareSlots) raises after the set-up of the slot (prepareSlot) has returned.
// The set-up itself is Framework::prepareSlot (startChainWorker: the worker, with the path
// sources after its input buffers, the five DFT blocks and their binding, the body's window
// objects, the thread record with its flag cleared and restartThread cleared, then the thread at
// above-normal priority). Its time is in submitBlock's comment.
class FrameworkA : public Framework {
public:
    // Its collect step assembles ring 3 alone and offers it to no self-test; its chain step marks
    // a block done once more before the block's output.
    static constexpr Shape kShape{3, 3072, 4, true, 1u << 3, false, true};

    // The block geometry of framework A for a requested order and overlap mode at a device rate.
    struct Geometry {
        int32_t order = 8;            // n, 7..8
        int32_t blockSize = 256;      // u = 2^n
        int32_t overlap = 192;        // g, by the overlap mode
        float overlapFactor = 1.5f;   // 2 g / u
        float rate = 48000.0f;        // processing rate: the device rate halved at most twice
        int32_t rateDivisor = 1;      // d: 1, 2 or 4
        int32_t hop = 64;             // u - g
        bool overlapAboveHalf = true; // g > u / 2
    };
    // n = orderSetting clamped to 7..8; g = u/2 (mode 0), 5(u/8) (mode 2), 11(u/16) (mode 3), else
    // 3(u/4); the rate is halved while above 64 kHz, at most twice.
    static Geometry geometryFor(int32_t orderSetting, int32_t overlapMode, float rate);
    // The block configuration of a geometry for frames supplied at inputRate: input blocks and
    // overlaps of u d and g d frames, every stage rate the processing rate, output factor 1, stereo.
    static BlockConfiguration configurationFor(const Geometry& geometry, float inputRate);

    explicit FrameworkA(Links links);
    ~FrameworkA() override;

    // The block submission: hands the block at the read position to the next slot (threaded, or
    // inline on this thread without chain threads), then moves the read position on by one hop
    // (not wrapped: the feed sets it anew before the next call). False when nothing was handed
    // over (stopping, or a block that does not fit).
    bool submitBlock();
    // The feed of one frame: queues it and, once a hop is queued, submits the block and waits for
    // the next slot's turn, then gives the frame back in out (two floats): with collect mode 2
    // the next frame of ring 3 from the taken read position times the delivery gain, the
    // position moving on round the ring. Until a collected block of the rotation's next slot is
    // there to read (the start of a series, a wider rotation) that frame is silence, as framework
    // B's block entry gives: the ring frames there are no block's final frames yet, or are being
    // written by the collect step. Collect mode 1 gives silence, any other mode leaves out as it
    // was. True when the framework is stopping; a stop seen after the wait for the next slot
    // leaves out as it was. side: the
    // frame's two side values (tags); out may be frame itself, which is read before out is
    // written.
    bool feedFrame(const float* frame, const float* side, float* out);
    // The same with side values of 0.
    bool feedFrame(const float* frame, float* out)
    {
        static constexpr float kNoSide[2] = {0.0f, 0.0f};
        return feedFrame(frame, kNoSide, out);
    }

    int32_t readPosition() const { return blockStart(); }
    void setReadPosition(int32_t frame) { setBlockStart(frame); }

    // --- the Low latency output (any thread) ---

    // The hub's enabled flag of connection 1, read once per collected slot (null: never enabled).
    void linkConnectionEnabled(const std::atomic<bool>* enabled) { output_.linkEnabled(enabled); }
    // Gain of every delivered sample (0.0 until the feed sets it).
    void setDeliveryGain(float gain) { output_.gain.store(gain, std::memory_order_relaxed); }
    float deliveryGain() const { return output_.gain.load(std::memory_order_relaxed); }
    // outputActive: whole blocks (hop frames, then the weighted, clamped overlap tail) instead
    // of hop frames (the feed writes it, the collect step reads it).
    void setOutputActive(bool on) { outputActive.store(on, std::memory_order_relaxed); }
    // Whether the auxiliary stage's latency counts in the level displays' delay that the collect
    // step gives (delayCounted of the instance's high-latency stage object; true as it starts).
    void setAuxStageDelayCounted(bool on) { output_.stageDelayCounted.store(on, std::memory_order_relaxed); }

    // The heavy processing block its feed fixes at every series (with the six block options all
    // clear: the framework's blockOptionFlags and heavyProcessingBlock), whatever the processor's
    // settings: the low-latency path never runs the heavy stages. Written on the feed's thread
    // before a series' first frame; framework A's chain and collect step have no use for them yet.
    static constexpr int32_t kHeavyProcessingBlock = 4;

    // Processing setup B as the chain and collect code read it: set by the instance that builds
    // the framework (InstanceProcessor::createFrameworkA), not owned.
    InstanceProcessingSetupB* setupBLink = nullptr;

private:
    LowLatencyOutput output_;
};
