#pragma once

#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/BlockDelivery.h"
#include "engine/framework/OutputHubState.h"
#include "audio_io/DriftResampler.h"
#include "engine/instance/IoHubDefaults.h"
#include "platform/AlignedAlloc.h"
#include "platform/ThreadPlacement.h"

#include <atomic>
#include <cstdint>

class AsioDriverCatalog;
class EnginePort;
class SoundCardInstanceRecord;

// The instance's table of its six I/O connections, indexed by I/O position: 0 "FM output",
// 1 "Low latency output", 2 "Input", 3 "Input 2", 4 "Normal output", 5 "Streaming output". The
// sound-card engine numbers the same connections by slot (position 0..5 is engine slot 4, 3, 0,
// 1, 2, 5).
//
// Three sides meet here. The settings commit writes what each connection should be (the wanted
// values: device and its class, ASIO channels, block size, the normal output's gain, buffer size,
// latency overrides, auto-restart limits, the ASIO driver). The sound-card engine of this edition
// opens the devices from the settings side's copy of the same choices (the audio road hands them
// over) and reads here the switches, buffer sizes and watchdog values that the output stage
// shares; with each application the road, for the engine, fills in each connection's rate and
// latency, compares the wanted values with the applied copies and writes those back
// (applyConnection, applyAsioDriver), and a connection whose values differed starts its watchdog
// over. The processing hands processed blocks to deliverBlock and asks bufferFill for the fill of
// a device's buffer. The hub also embeds the normal output's drift resampler and
// the FM output's delay line.
//
// The output switches, the FM decimation and the tilt display scale are the OutputHubState part,
// which framework B's output stage reads, together with the watchdog arrays (below).
//
// Threads: fields that change while the instance runs and are read by another thread than their
// writer are atomics (commit -> engine, engine -> processing and collect, collect -> GUI); the
// other wanted values are written by the settings side between the engine's comparison passes.
// Construction and the resets run on the thread that builds the instance. The hub lives on 64-byte
// aligned storage (AlignedStorage64).
//
// The auto-restart switches and limits, the restart statistics and the applied buffer sizes are
// the hub's own arrays, at their places in its record (after the stream-output chains, and after
// the run-time state); the OutputHubState part names them by reference, so framework B's output
// stage reads and keeps them through that part whichever record it has (its own, or this hub's).
//
// The base's `enabled` is not a second wanted switch beside connectionEnabled: the block driver
// copies `active` (the connection is wanted and its device is in use) into it before every
// block, and it is the output stage's reading of which outputs it feeds.
class IoHub : public BlockDelivery, public OutputHubState, public AlignedStorage64 {
public:
    static constexpr int kKinds = 6;
    static constexpr int kEngineSlotOfKind[kKinds] = {4, 3, 0, 1, 2, 5};
    static constexpr int kKindOfEngineSlot[kKinds] = {2, 3, 4, 1, 0, 5};
    // Frames per channel plane of a delivered block.
    static constexpr int32_t kPlaneFrames = 25088;
    // Wait for the engine mutex.
    static constexpr int kEngineWaitMs = 1000;
    static constexpr int kHostApis = 4;  // MME, DirectSound, WASAPI, Kernel Streaming
    static constexpr int kChainChars = 1023;

    // A hub initialised for the instance (IoHub::init); the construction cannot fail. The
    // resampler and the delay line are inside the record, so only the hub's own storage can be
    // missing: a `new IoHub` that cannot have it writes the allocation message and throws
    // std::bad_alloc before the hub is built (AlignedStorage64).
    explicit IoHub(int32_t instanceNumber = 0);
    IoHub(const IoHub&) = delete;
    IoHub& operator=(const IoHub&) = delete;

    // The whole hub to its initial state for the instance: the output resampler reset, the
    // applied copies unknown (-1), the statistics and status cleared, the stream chains of the FM
    // and normal outputs set, then resetConnections, then the output resampler's kernel length 6.
    void init(int32_t instanceNumber);
    // The same with the ASIO driver list given (init itself reads the process's list, the ASIO
    // host's catalogue): the ASIO driver in use is 0 when the list holds a driver, else -1. Not
    // while the engine or a delivery may use the hub.
    void init(int32_t instanceNumber, const AsioDriverCatalog& asioDrivers);
    // The wanted configuration of the six connections back to its reset values, the FM channel
    // delay off and its line cleared, then resetConnectionDefaults.
    void resetConnections();
    // Default sample rates, ASIO channel pairs (2n, 2n + 1 for the instance n), device selections
    // and open flags; the streaming output's parameters; every applied copy unknown and a device
    // refresh requested, so that the engine's next comparison pass pushes every connection.
    void resetConnectionDefaults();

    // The engine's application of connection `kind` (settings side, between deliveries): compares
    // its wanted values (open: wanted and allowed; device id; sample rate; ASIO channels, the
    // alternative pair while alternativeChannelSet is set; block-size overrule and size; latency;
    // connection parameter; the two stream parameters; the stream chain) and the buffer it is
    // given (bufferSeconds) with the applied copies, and when any of them differs writes the
    // applied copies (appliedBufferSize among them). True when they differed: the connection is
    // reconfigured. A kind outside 0..5 is false.
    bool applyConnection(int kind, float bufferSeconds);
    // The same for the ASIO driver and block size: true when either differed from its applied
    // copy, which it then takes.
    bool applyAsioDriver();
    // The devices were let go (the engine's detach): what they were last given is unknown, so the
    // next application finds every connection changed.
    void forgetAppliedConnections();

    // The engine the hub delivers to (null: blocks are ramped and then dropped).
    // Set and cleared by the control side while the collect thread delivers. Clearing it waits
    // (at most 2 s, never on an audio thread) until a delivery already on its way to the old
    // engine has finished, so the engine may be taken down right after.
    void setEngine(EnginePort* engine);

    // The collect steps' delivery of one output block; see BlockDelivery. block is the two-plane
    // delivery block (planes kPlaneFrames apart). In this order: nothing while a reconfiguration
    // is pending; for the FM output its channel delay, then its write offset moved by its placement
    // (fmOutputOffset, whatever the shift); holding the engine mutex (at most 1000 ms;
    // on a time-out the block is ramped, then dropped and counted): the kind's fade-in ramp on planes 0 and 1
    // (both, also for a one-channel block; the committed frames move the stored gain on, the tail
    // after them is ramped from there without storing), the slow-fade request ends once the gain
    // is above 0.1, samples that are not finite become 0; with a rateShift above 0 the block is thinned by
    // 2^rateShift and the counts and the offset shifted right by it (arithmetic shifts); the block is handed to the
    // engine slot of the kind with its pair of gains (the delivery gain, then the second volume
    // while the kind's separate-gain switch is set, else the delivery gain again). A blockFrames
    // not above commitFrames (0 included) means a block without provisional frames. Without an
    // engine the block is ramped and dropped. A kind outside 0..5, a channel count outside 1..2,
    // frame counts outside 0..25,088 and a shift outside 0..2 are refused with a run-time check.
    // Runs on a collect thread.
    void deliverBlock(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t blockFrames,
                      int32_t writeOffset, int32_t reserved, int32_t rateShift) override;

    // The status of the I/O behind a target record and, when its device answers, the fill of
    // the device's buffer for it (0..1 of two blocks); true when the fill was reported. status is
    // in and out (callers start it at 0): -1, -2, -7, -3 for an answering device by the kind's
    // applied connection type 0, 1, 2, 4 (other types keep the caller's code); 0 for an idle
    // device; -3 for a status text or an inactive stream, where the caller's -5 is kept.
    bool bufferFill(SoundCardInstanceRecord& record, float& fill, int32_t& status) const;

    // The engine's device service, when it (re)starts output kind: the fade-in starts from 0 and
    // takes one second at the kind's rate, ten while the slow fade is requested (a rate of 0 or
    // less counts as 1).
    void startFadeIn(int32_t kind, float sampleRate);
    // The kind's fade-in held at silence until the next startFadeIn.
    void holdFadeIn(int32_t kind);
    // Whether the kind's fade-in is held at silence.
    bool fadeHeld(int32_t kind) const;

    // The settings pass to the engine: the low latency output is allowed while the condition for
    // it (lowLatencyAllowed) holds and the input is not on the -500000 device; the other
    // connections keep their allowed flags. Any thread but the audio path.
    void updateLowLatencyAllowed();

    // Blocks dropped because the engine mutex was not had in time.
    int64_t droppedBlocks() const { return dropped_.load(std::memory_order_relaxed); }

    // The hub's fields follow in the record's order: wanted values and the engine's applied copies
    // interleaved as the record has them, then the resampler, the run-time state, the remaining
    // applied copies, the FM delay line, the instance number and the status bytes.

    // When set, the engine takes each connection's ASIO channels from alternativeAsioChannels;
    // every settings commit clears it.
    std::atomic<bool> alternativeChannelSet{false};
    int32_t asioChannels[kKinds][2] = {};
    int32_t alternativeAsioChannels[kKinds][2] = {};
    // The connection is wanted (configured: the settings ask for it); the connection reset wants
    // the input and the normal output, the others not. The commit writes positions 0, 1, 3 and 4; the engine's application of the I/O settings writes
    // the input's (position 2) from its enable request. Whether it is in use is `active` below.
    std::atomic<bool> connectionEnabled[kKinds];
    // Use the connection's own block size, and that size in samples.
    int32_t blockSizeOverrule[kKinds] = {};
    int32_t blockSize[kKinds] = {};
    // Per host API (MME, DirectSound, WASAPI, Kernel Streaming): use the latency below.
    bool latencyOverrideOn[kHostApis] = {};
    float latencyOverride[kHostApis] = {};
    // Written by the engine per connection: the override of its host API, else 1.0.
    float currentLatency[kKinds] = {};
    int32_t connectionParameter[kKinds] = {};
    // The engine runs a wanted connection only while it is allowed (the FM and the low latency
    // output, whose wanted switch the engine takes from here; the settings side decides the others).
    std::atomic<bool> connectionAllowed[kKinds];
    // The connection is switched on (wanted and allowed) and has a device chosen to run on, the
    // ASIO driver counting as one, as the engine last applied its configuration: the audio road
    // writes it with every applied configuration (settings side); the block set-up reads it for
    // the provisional tail and publishes it as the output stage's switches (processing thread).
    // Four spare bytes follow.
    std::atomic<bool> active[kKinds];
    uint8_t activeSpare[4] = {};
    // The engine's copies of the connection parameter, block-size overrule, block size, latency,
    // ASIO driver and ASIO block size (-1: not applied yet).
    int32_t appliedConnectionParameter[kKinds] = {};
    int32_t appliedBlockSizeOverrule[kKinds] = {};
    int32_t appliedBlockSize[kKinds] = {};
    float appliedLatency[kKinds] = {};
    int32_t appliedAsioDevice = -1;
    int32_t appliedAsioBlockSize = -1;
    // The gain the engine applies to both channels of a delivered output, as a factor: 0.707 for
    // the FM output, 0.5 for the low-latency output and 1.0 for the normal and streaming outputs
    // after a connection reset. Position 4 is the normal output's volume: the settings commit
    // writes it from that output's volume setting (the delivery reads the field and has no other
    // writer of its own). The collect threads read it per block.
    std::atomic<float> deliveryGain[kKinds] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // A second output volume and a per-output switch for it, reset with the connections: while the
    // switch is set, deliverBlock gives the second channel this volume instead of deliveryGain.
    // Only the connections' reset writes them, before any delivery runs.
    float secondVolume[kKinds] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    bool separateGain[kKinds] = {};
    // Output buffer size in seconds; the commit writes positions 0, 4 and 1 (never negative).
    std::atomic<float> connectionBufferMs[kKinds];
    // The connection's stream parameters, which the engine compares with its applied copies: the
    // first group, the group the reset leaves alone, the second group (the reset gives every
    // float -1.0, integer -1, byte 0 and empties every text), and one more byte array.
    int32_t streamParam1[kKinds] = {};
    int32_t streamParam2[kKinds] = {};
    int32_t streamUntouchedA[kKinds] = {};
    uint8_t streamUntouchedFlag[kKinds] = {};
    int32_t streamUntouchedB[kKinds] = {};
    float streamLevel[kKinds] = {};
    int32_t streamParam3[kKinds] = {};
    int32_t streamParam4[kKinds] = {};
    char streamTextA[kKinds][65] = {};
    int32_t streamParam5[kKinds] = {};
    char streamTextB[kKinds][257] = {};
    char streamTextC[kKinds][65] = {};
    char streamTextD[kKinds][65] = {};
    bool streamFlagA[kKinds] = {};
    bool streamFlagB[kKinds] = {};
    char streamTextE[kKinds][129] = {};
    char streamTextF[kKinds][129] = {};
    uint8_t streamExtraFlag[kKinds] = {};
    // The engine opens a connection only while its open flag is set and it is in use.
    bool connectionOpen[kKinds] = {};
    // Class of the selected device id: 1 for -200000, 3 for -300000 .. -200001, 4 for -400000,
    // 5 for -500000, else 0.
    int32_t deviceClass[kKinds] = {};
    // The class with which the engine last opened each connection (bufferFill's status code).
    std::atomic<int32_t> ioState[kKinds];
    // The selected device: an entry of the device lists or a special id (-200000 "ASIO").
    int32_t deviceId[kKinds] = {};
    int32_t sampleRate[kKinds] = {};
    // The stream-output chains (VLC --sout strings), and the engine's applied copies of them.
    char streamChain[kKinds][kChainChars + 1] = {};
    char appliedStreamChain[kKinds][kChainChars + 1] = {};
    // The buffer-fill watchdogs (framework B's output stage reads and keeps them through the
    // OutputHubState part, which names these arrays): restart the connection when its fill stays
    // out of range, and the lower and upper fill thresholds (2.0, or anything from 1.9995 on: no
    // upper test); then the restart statistics, which only init clears: the out-of-range stretch
    // began too empty / too full, the seconds out of range, the progress (that time /
    // (appliedBufferSize + 10)), and whether the last restart came after an overflow / underflow.
    std::atomic<bool> autoRestart[kKinds];
    std::atomic<float> restartBelow[kKinds];
    std::atomic<float> restartAbove[kKinds];
    std::atomic<bool> belowLatched[kKinds];
    std::atomic<bool> aboveLatched[kKinds];
    std::atomic<float> outOfRangeSeconds[kKinds];
    std::atomic<float> restartProgress[kKinds];
    std::atomic<bool> restartedAfterOverflow[kKinds];
    std::atomic<bool> restartedAfterUnderflow[kKinds];
    // The ASIO driver in use (0 when the driver list has one, else -1) and the ASIO block size
    // the commit copies in.
    int32_t asioDevice = -1;
    std::atomic<int32_t> asioBlockSize{0};

    // The normal output's drift resampler (kept in step with the FM output by the engine). Only
    // its head is used: the sound-card engine copies its eight settings into the normal output
    // slot in every service cycle and writes the four read-outs and the active flag back (through
    // the audio road's drift exchange).
    DriftResampler outputResampler;

    // The run-time state of the engine and the block hand-over. The FM output's channel delay:
    // on, inverted, delay in samples (to the nearest whole sample, 1..383,999; 0 only with the
    // invert flag) and the delayed channel.
    bool fmChannelDelayOn = false;
    bool fmChannelInvert = false;
    float fmChannelDelay = 0.0f;
    int32_t fmDelayedChannel = 1;
    // The FM output's placement: deliverBlock moves the FM output's write offset on by the
    // offset times its scale, truncated toward zero. No setting of this system writes them (at
    // 0.0 the placement is the caller's); a writer sets them while no delivery runs.
    float fmOutputOffset = 0.0f;
    float fmOutputOffsetScale = 1.0f;
    // Reset with the connections; their users give them their meaning.
    uint8_t runFlags[12] = {};
    std::atomic<bool> mainInputInUse{false};
    std::atomic<bool> secondInputInUse{false};
    // Input 2's switch as the settings commit last wrote it (InstanceProcessor::commitSettings);
    // the engine's link reads it (AudioRoad::input2On). Off after construction.
    std::atomic<bool> input2On{false};
    // The devices are to be restarted: set by "Restart sound cards" and by a new rate of the
    // devices in a settings pass, taken (exchanged for false) by the sound-card engine's settings
    // pass, which then restarts every device of the instance. Cleared by the hub's reset.
    std::atomic<bool> restartRequest{false};
    // When set, the settings tree counts the normal output, or input 2, as active whatever its
    // switch says. Nothing in this program sets them.
    std::atomic<bool> normalOutputOverride{false};
    std::atomic<bool> input2Override{false};
    float runValues[12] = {};
    uint8_t runBytes[12] = {};
    int64_t runCounters[4] = {};
    float runFactors[4] = {};
    // The state init resets: a byte and a float no part of this program reads, the break-away
    // warning (raises PARAM_WARNING_BREAKAW while set), the request for a ten-second fade (the
    // settings file could not be loaded), a byte, the engine instance index, the link to the
    // processor's output-target records, and a word, a counter and a byte no part of this
    // program reads.
    uint8_t initByteA = 0;
    float initValueA = 0.0f;
    std::atomic<bool> breakAwayWarning{false};
    std::atomic<bool> slowFadePending{false};
    uint8_t initByteB = 1;
    // 0 from init; then the start record's channel word (-1 without a record) from the
    // processor's constructor, and 0 from the engine attach. Nothing reads it yet.
    int32_t engineInstanceIndex = 0;
    // The processor's output-target records: its table of the placements in force, twelve pairs
    // and one more record (null from init until the processor's constructor links it; the
    // processor owns the hub, so the table outlives the link). Entry kInputPlacementEntry is the
    // audio input thread's: the sound-card engine's hand-over thread reads it there at every
    // pass (the audio road hands it to the engine).
    const PlacementSource* outputTargets = nullptr;
    int32_t initWordA = -1;
    int64_t initCounterA = 0;
    uint8_t initByteC = 0;

    // Seconds of each output's buffer as the engine applied it (-1.0: never applied), which the
    // watchdogs' progress divides by; the connection defaults reset it.
    std::atomic<float> appliedBufferSize[kKinds];

    // The sound-card engine's record of this instance (the engine the blocks go to); null while
    // none is linked. setEngine links it.
    EnginePort* engineRecord() const { return engineRecord_.load(std::memory_order_acquire); }

private:
    std::atomic<EnginePort*> engineRecord_{nullptr};

public:
    // The engine's further applied copies (device ids, rates, channel pairs, stream parameters,
    // open flags), all unknown after the defaults. Set by the defaults: the engine's next pass has
    // every open device republish its error.
    float appliedLevel[kKinds] = {};
    int32_t appliedDeviceId[kKinds] = {};
    int32_t appliedSampleRate[kKinds] = {};
    int32_t appliedAsioChannels[kKinds][2] = {};
    int32_t workingAsioChannels[kKinds][2] = {};
    int32_t appliedStreamParams[kKinds][2] = {};
    bool appliedOpen[kKinds] = {};
    std::atomic<bool> deviceRefreshRequest{false};
    // The delivery hold: set by the engine's I/O-settings step when it pushed changed I/O
    // settings, cleared by its next device step once that has taken them over (both under the
    // engine's device mutex, through the audio road): meanwhile no block goes out. Then a word and
    // two bytes no part of this program reads.
    std::atomic<bool> reconfigurePending{false};
    int32_t initWordB = 0;
    uint8_t initBytesD[2] = {};

    // The FM output's delay line (kDelayLineSamples, part of the hub) and its write position.
    float* delayLine() { return delayLine_; }

private:
    float delayLine_[IoHubDefaults::kDelayLineSamples];

public:
    int32_t delayWritePosition = 0;

    // The instance's number; the ASIO channel pair base.
    int32_t instanceNumber = 0;
    // The status bytes: a spare byte; set by the processor's teardown just before the hub goes;
    // raises the warning PARAM_WARNING_STRDS while set; makes the engine's I/O-settings step
    // return at once while set; the second condition of the low-latency output's
    // connection-allowed flag.
    uint8_t statusSpare = 0;
    std::atomic<bool> closing{false};
    std::atomic<bool> stereoRdsWarning{false};
    std::atomic<bool> applyHold{false};
    std::atomic<bool> lowLatencyAllowed{false};

    // --- beside the record ---

    // The audio input thread's entry of the output-target records (outputTargets): the first
    // record of pair 11.
    static constexpr int kInputPlacementEntry = 22;
    // The hub's own copy of that entry, {-1, 0, false} from init. Where the audio input thread can
    // be placed only as the input device's stream starts it, the device service compares the
    // entry with this copy and opens the input device again when they differ. On Linux a running
    // thread's placement is changed in place (pthread_setaffinity_np): the sound-card engine's
    // hand-over thread places itself from the entry at every pass and keeps what it applied in its
    // own state, so a new placement leaves the input device open and nothing compares this copy.
    CpuPlacement inputPlacementCopy{-1, 0, false};

    // --- the block set-up's rates ---

    // The rate (Hz) each kind's connection runs at, as the last block set-up planned it, and
    // whether a set-up has planned them yet.
    std::atomic<int32_t> ioRate[kKinds] = {};
    std::atomic<bool> ioRatesSet{false};
    // The signal format of each kind's connection; the FM output's 1 means its signal needs no
    // high rate, any other value asks the block set-up for the high-rate path and the raised rate
    // as the FM output's rate. No part of this program writes it (no device or setting gives a
    // connection another format), so every entry keeps the 1 of the hub's reset.
    std::atomic<int32_t> ioFormat[kKinds] = {1, 1, 1, 1, 1, 1};
    // Asks the next block set-up to restart the latency counter; the set-up takes the request.
    std::atomic<bool> rateResetRequest{false};

    // Per kind: the fade-in gain (1.0 or more: no fade running) and its step per frame.
    std::atomic<float> fadeGain[kKinds];
    std::atomic<float> fadeStep[kKinds];

private:
    // The kind's fade-in ramp and the clean-up of samples that are not finite, in the block.
    // The FM output's channel delay on the committed frames of the delayed channel, in place.
    void delayFmChannel(int32_t channels, float* block, int32_t commitFrames);
    // The FM output's write offset moved by fmOutputOffset times fmOutputOffsetScale.
    int32_t placeFmOutput(int32_t writeOffset) const;
    void rampFadeIn(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t blockFrames);

    // Deliveries between taking the engine link and letting go of it.
    std::atomic<int32_t> deliveriesInFlight_{0};
    std::atomic<int64_t> dropped_{0};
};
