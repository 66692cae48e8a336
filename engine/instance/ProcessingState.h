#pragma once

#include "engine/framework/DelayBank.h"
#include "params/MeterHistory.h"

#include <atomic>
#include <cstdint>

class CaptureRing;
class ChainContext;
class IoHub;
class TimingStats;

// The instance's I/O and load monitor with its read-out histories, in one 64-byte aligned block
// made with the instance. The block driver stores the per-block inputs before the monitor runs;
// the monitor (the per-block I/O exchange) keeps its state from update to update and appends one
// entry to the histories it feeds; the GUI's meter read-outs look values up in the histories
// without a lock (each history publishes its entries whole, see MeterHistory).
class ProcessingState {
public:
    // The rings of the state block. The recording feeds the few listed below recordHistories;
    // the others stay as the reset left them.
    static constexpr int kHistories = 116;
    // The history of the Rurez page's level read-out: series A the detected tone level.
    static constexpr int kRurezLevelHistory = 86;
    // The history of framework B's level share, the factor the chain's final low-pass pass
    // reports for its last block (the main audio's share of the output, 1.0 while the second
    // output copy is allowed): series A that share times kChainShareScale (1/51200), series B to
    // D no value (-1.0). The ring beside the Rurez page's; no read-out is bound to it yet. The
    // recording's own account lists no such history; the accounts of the chain context have the
    // I/O exchange read the share once per block, scale it by 1/51200 and append it to a ring of
    // its own, which this is.
    static constexpr int kChainShareHistory = 87;
    static constexpr float kChainShareScale = 1.953125e-05f;
    // Sample rings the monitor measures.
    static constexpr int kRingRefs = 13;

    // A state with every ring empty and the inputs and monitor at their start values; null after
    // "Memory allocation of size %d failed.\n" when the block could not be had.
    static ProcessingState* create();
    static void destroy(ProcessingState* state);

    // Every ring to its empty state: all four tracks 0.0, write index and every read position 0,
    // seconds per entry 0.0, current value -1.0, display flag off. Inputs and monitor untouched.
    static void reset(MeterHistory (&histories)[kHistories]);

    // What the block driver and the block preparation store before the monitor runs (these
    // values hold until the first block). Their start values are set by create, after the rings
    // are reset.
    struct Inputs {
        // Processing sample rate in Hz (start -1.0); not positive: the monitor takes an update's
        // time as -1.
        float sampleRate;
        // The decimation of the recorded period (1, 2 or 4): the block driver writes it before
        // each history recording (start 1). Nothing reads it back yet.
        int32_t decimation;
        // Mode flags of the block driver; the first two switch on the aux level meters (rings 7, 8
        // and 13); the third says whether pre-emphasis is in force and the fourth carries the
        // second composite section's stage switch (nothing reads these two yet). All start off.
        bool blockModeFlags[5];
        // RMS level of the running power meter (the history records a quarter of it; start 0.0)
        // and its fill (start -1.0).
        float powerLevel;
        float powerFill;
        // Two counts of the header that nothing in this edition reads (start 0).
        int32_t spareCounts[2];
        // The processor's I/O hub and frame-timing record, stored by the block driver (start null).
        IoHub* ioHubRef;
        TimingStats* timingStats;
        // Set by the monitor each time it appends to its histories (start off).
        bool historyUpdated;
        // A count of the header that nothing in this edition reads (start 0).
        int32_t spareCount;
        // The sample rings the monitor measures, numbered 1..13 at index 0..12: the buffers of
        // captureBuffers as the per-block exchange wrote them (1, 2 the input before the input tilt
        // filter, 3, 4 after it, 7, 8 the main output, 9, 10 the normal output, 13 the FM output,
        // whose peak picks the output meters' range). Null (the start): level 0.
        CaptureRing* ringRefs[kRingRefs];
    };

    // The monitor's state from one update to the next, in the order of its fields; the start
    // values (after the rings' reset, set by create) are given with each. The warnings are read
    // by the settings side without a lock.
    struct Monitor {
        // The five detector flags (all start off). The low-level flag: raised when the slow input
        // level falls below 0.45, cleared when it is above 0.5.
        std::atomic<bool> lowInputWarning;
        // The high-load state.
        bool cpuOverload;
        // Three more detector flags that nothing in this edition raises.
        bool spareFlags[3];
        // Seconds of overload, 0..5 (start 0.0); highCpuWarning rises at 5 s and clears at 0.
        float cpuOverloadTime;
        std::atomic<bool> highCpuWarning;
        // Raised while silenceTime exceeds 60 s (start off).
        bool longSilence;
        // Seconds the input has been silent without a break (start 0.0): a recording period in
        // which the summed raw input level is 0 adds its time, any other clears it.
        float silenceTime;
        // Raised while normalOutputBufferTime exceeds 10 s (start off).
        std::atomic<bool> normalOutputBufferWarning;
        bool spareFlag;
        // Frames gathered toward the next update, one every 512 (start 0).
        int32_t pendingFrames;
        // The control-key warning shows while this exceeds 3; nothing counts it in this edition
        // (start 0).
        int32_t controlKeyCount;
        // Three levels of the detector that nothing in this edition keeps, then the peak hold of
        // the summed raw input level (falls by 0.9 per second); all start 0.0.
        float spareLevels[3];
        float inputPeak;
        // The slow average of inputPeak that the low-input watch compares (both entries carry the
        // same value); from their start of 2.0 it must fall below 0.45 before lowInputWarning can
        // rise.
        float slowInputLevels[2];
        float spareLevelPair[2];
        // Held input levels (histories 6 and 7, series A and B: gained A, raw A, gained B, raw B),
        // held output levels (histories 8 and 9: output A, aux A, output B, aux B) and eight more
        // values of the monitor that nothing in this edition keeps: sixteen values, all start 0.
        float levelPeaksA[4];
        float levelPeaksB[4];
        int32_t spareWords[8];
        // Held input gain references of the first and second input channel (start 1.0).
        float gainPeaks[2];
        // Seconds the normal output's buffer has been out of its range, then nine more values
        // that nothing in this edition keeps: all start 0.0.
        float normalOutputBufferTime;
        float spareValues[9];
        // Two more pairs nothing in this edition keeps: 1.0 and 1.0, 0.0 and 0.0.
        float spareGains[2];
        float spareTail[2];
    };

    Inputs inputs;
    // The thirteen delay buffers the monitor measures: written by framework B's output stage after
    // every sub-block and by the block driver before each exchange, with the same buffers.
    CaptureBufferTable captureBuffers;
    MeterHistory histories[kHistories];
    Monitor monitor;
    // The frames the recorder counts toward its next period, handed over by the stream layer:
    // where in a 512-frame block the processing stands after a flush of the runner's ring (from
    // the dropped frames and framework B's gathered frames), or 0 when the streams open again.
    // -1 while no hand-over waits. Any thread stores it (requestBlockPhase); the processing
    // thread takes it before its period gate, so the count is never written from two threads.
    std::atomic<int32_t> blockPhase{-1};

    // Hands the recorder a new count of pending frames (0 .. 511). Any thread; never waits.
    void requestBlockPhase(int32_t frames) { blockPhase.store(frames, std::memory_order_release); }
    // The handed-over count, or -1 when there is none; the hand-over is used up. Processing thread.
    int32_t takeBlockPhase() { return blockPhase.exchange(-1, std::memory_order_acq_rel); }

    // Appends one entry to history h: the four values at the write position, the seconds per
    // entry, then the position moves on (back to 0 after the last entry). The processing thread.
    void append(int h, float a, float b, float c, float d, float secondsPerEntry);

    // Histories are recorded at most once per this many processing frames.
    static constexpr int32_t kRecordPeriodFrames = 512;
    // Seconds of unbroken input silence beyond which the monitor counts a long silence.
    static constexpr float kLongSilenceSeconds = 60.0f;
    // The history indices the recording writes.
    // Input, Input 2 and the normal output: histories 0, 1 and 2.
    static constexpr int kIoStatusHistory = 0;
    static constexpr int kInputLevelHistory = 6;
    static constexpr int kOutputLevelHistory = 8;
    static constexpr int kMpxPowerHistory = 23;
    static constexpr int kCpuHistory = 34;
    static constexpr int kThreadHistory = 35;
    static constexpr int kGuiHistory = 47;

    // One recording step of the levels and states the user interface shows, after the block
    // driver has filled the inputs (the head: decimation, mode flags, composite power and fill,
    // I/O hub, GUI timing, the measured rings). frames input frames (at least 1) count toward the
    // period; nothing more happens until 512 processing frames are pending. Then, in this order:
    // the input levels with the low-input watch (histories 6, 7) against the gain references
    // (inputGains of the main and second input, or inputGain twice while the second input feeds
    // the processing), the composite power (23), the I/O status of Input, Input 2 and the normal
    // output with its buffer watch (0, 1, 2), the output levels (8, 9; the range by the FM
    // output's peak times outputScale), framework B's loads with the high-load watch (34, 35..41:
    // cpuTotal, cpuTotalHistory and seven entries each of threadLoads and threadLoadHistories),
    // the GUI thread's load (47), the Rurez level of chainContext's tone detector (86) and, last,
    // chainContext's level share (87). No other history is written. channels 2 or more switch on
    // the second meter channel. The processing thread; allocates nothing.
    void recordHistories(int32_t frames, int32_t channels, ChainContext& chainContext, float cpuTotal,
                         float cpuTotalHistory, const float* threadLoads, const float* threadLoadHistories,
                         float outputScale, const float* inputGains, float inputGain);
    // The last step of a recording: the Rurez sender's detected level (chainContext's tone
    // detector; 0 without one) appended to the Rurez page's level history, secondsPerEntry its
    // period. The processing thread.
    void recordRurezLevel(const ChainContext& chainContext, float secondsPerEntry);
    // The entry after the Rurez level: chainContext's level share (passOneLevel, read without a
    // lock as the chain threads store it) times kChainShareScale into the level share's history,
    // secondsPerEntry its period. The processing thread.
    void recordChainShare(const ChainContext& chainContext, float secondsPerEntry);
    // Periods recorded so far (any thread).
    int64_t recordedPeriods() const { return recordedPeriods_.load(std::memory_order_relaxed); }

    // The status and buffer fill of Input (0) or Input 2 (1) for its history: status 0, fill
    // -1 while the connection is off; -3 without an engine, with a status text, or when the
    // device did not answer (0 when it had nothing to report); else the fill and -1, -2, -7 for
    // the connection states 0, 1, 2 (0 for any other state).
    static void inputStatus(const IoHub& hub, int input, float& fill, int32_t& status);
    // The buffer fill and status of output kind `kind` for its history: status 0, fill -1 while
    // the connection is off; -3 without a slot table; else what the hub's slot table answers
    // (true when the device measured a fill).
    static bool outputStatus(const IoHub& hub, int kind, float& fill, int32_t& status);

private:
    ProcessingState() = default;
    void recordInputLevels(int32_t frames, float period, float decay, bool stereo, const float* inputGains,
                           float inputGain);
    void recordIoStatus(float period);
    void recordOutputLevels(int32_t frames, float decay, float period, bool stereo, float outputScale);

    std::atomic<int64_t> recordedPeriods_{0};
    // The start values of the inputs and the monitor, given once the rings are reset.
    void setStartValues();
};
