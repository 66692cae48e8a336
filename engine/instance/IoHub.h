#pragma once

#include "engine/framework/BlockDelivery.h"

#include <atomic>
#include <cstdint>

class EnginePort;
class IoTargetRecord;

// The processing side's table of an instance's six I/O connections, by kind: 0 "FM output",
// 1 "Low latency output", 2 "Input", 3 "Input 2", 4 "Normal output", 5 "Streaming output". The
// sound-card engine numbers the same connections by slot (kind 0..5 is engine slot 4, 3, 0, 1, 2,
// 5).
//
// What is here: the block delivery of the collect steps (fade-in ramp, delivery gain, thinning
// to a lower output rate, hand-over to the engine under its mutex), the buffer-fill status of an
// I/O, and the fields those read and the engine's device service writes. The rest of the hub
// (connection settings, defaults, the embedded input synchronisation) belongs to the instance
// construction and is not built yet.
class IoHub : public BlockDelivery {
public:
    static constexpr int kKinds = 6;
    static constexpr int kEngineSlotOfKind[kKinds] = {4, 3, 0, 1, 2, 5};
    static constexpr int kKindOfEngineSlot[kKinds] = {2, 3, 4, 1, 0, 5};
    // Frames per channel plane of a delivered block.
    static constexpr int32_t kPlaneFrames = 25088;
    // Wait for the engine mutex.
    static constexpr int kEngineWaitMs = 1000;

    IoHub();

    // The engine the hub delivers to (null: blocks are ramped and then dropped).
    void setEngine(EnginePort* engine) { engine_ = engine; }

    // The collect steps' delivery of one output block; see BlockDelivery. In this order: nothing
    // while a reconfiguration is pending; the kind's fade-in ramp on channels 0 and 1 (the
    // committed frames move the stored gain on, the tail after them is ramped from there without
    // storing); the slow-fade request ends once the gain is above 0.1; samples that are not
    // finite become 0; then, holding the engine mutex (at most 1000 ms; on a time-out the block is
    // dropped and counted), the block is thinned by 2^rateShift and handed to the engine slot of
    // the kind with the kind's delivery gain on both channels. A kind outside 0..5, a channel count
    // outside 1..2, frame counts outside 0..25,088 (or commit beyond block) and a shift outside
    // 0..2 are refused with a run-time check. Runs on a collect thread.
    void deliverBlock(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t blockFrames,
                      int32_t writeOffset, int32_t reserved, int32_t rateShift) override;

    // The status of the I/O behind a target record and, when its device answers, the fill of
    // the device's buffer for it (0..1 of two blocks); true when the fill was reported. status is
    // in and out (callers start it at 0): -1, -2, -7, -3 for an answering device by the kind's
    // applied connection type 0, 1, 2, 4 (other types keep the caller's code); 0 for an idle
    // device; -3 for a status text or an inactive stream, where the caller's -5 is kept.
    bool bufferFill(IoTargetRecord& record, float& fill, int32_t& status) const;

    // The engine's device service, when it (re)starts output kind: the fade-in starts from 0 and
    // takes one second at the kind's rate, ten while the slow fade is requested (a rate of 0 or
    // less counts as 1).
    void startFadeIn(int32_t kind, float sampleRate);

    // Blocks dropped because the engine mutex was not had in time.
    int64_t droppedBlocks() const { return dropped_.load(std::memory_order_relaxed); }

    // Set by the engine's I/O-settings step, cleared by its device service: no block goes out.
    std::atomic<bool> reconfigurePending{false};
    // Per kind: the fade-in gain (1.0 or more: no fade running) and its step per frame.
    std::atomic<float> fadeGain[kKinds];
    std::atomic<float> fadeStep[kKinds];
    // Start-up request for a ten-second fade (the settings file could not be loaded).
    std::atomic<bool> slowFadePending{false};
    // Gain the engine applies to both channels of a delivered kind (set with the connections).
    float deliveryGain[kKinds] = {0.707f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The applied connection type of each kind (the engine's I/O-settings step writes it).
    std::atomic<int32_t> ioState[kKinds];
    // Committed settings (InstanceProcessor::commitSettings writes them).
    std::atomic<bool> kindEnabled[kKinds];
    std::atomic<bool> firstFlag{false};
    std::atomic<int32_t> asioBlockSize{0};
    std::atomic<float> hubValue1{0.0f};
    std::atomic<float> diversityDelay{0.0f};
    std::atomic<float> hubValue3{0.0f};

private:
    EnginePort* engine_ = nullptr;
    std::atomic<int64_t> dropped_{0};
};
