#pragma once

#include "engine/framework/BlockConfiguration.h"

#include <cstdint>

class ModeFlags;

// The block plan of the processing: from the input rate and the block settings, the rates the
// processing runs at (a raised rate for the high-rate composite path, the decimated processing
// rate, an optional reduced rate for the spectral stages), the spectral frame geometry at the
// processing rate and at the reduced rate, and the latency figures. Framework B's block
// configuration is made from it. The searches (reduced rate, overlap) run again only when their
// inputs change, so a plan redone with the same inputs is cheap and gives the same geometry; what
// they are compared against is the caller's (RatePlan), not the plan's.
//
// Threads: the processing thread (the block set-up), or the attaching thread before the
// processing starts. No allocation.
class BlockPlan {
public:
    // What the plan is made from.
    struct Inputs {
        // Input sample rate of the blocks to come (Hz, > 0).
        float rate = 48000.0f;
        // Base-2 logarithm of the spectral frame length (block size setting) and the overlap
        // quality (1.0: 50 % overlap).
        int32_t order = 12;
        float quality = 1.0f;
        int32_t channels = 2;
        // "Ignore high frequencies": process the spectral stages at a reduced rate, its automatic
        // target (from the measured bandwidth) or the manual target bandwidth (Hz).
        bool reducedRateEnabled = false;
        bool reducedRateAutoTarget = true;
        int32_t reducedRateTarget = 19000;
        float measuredBandwidth = 0.0f;
        // The reduced-rate target keeps room for the composite stages.
        bool compositeTarget = false;
        // Only 38,400, 44,100 and 48,000 Hz are taken as reduced rates.
        bool standardReducedRates = false;
        // The high-rate composite path is in use.
        bool highRatePath = false;
        // Framework B's chain slots, and the delays the chain's stages add (samples; 0 when the
        // stage is off or bypassed). The plan applies the block-size limits itself, to the order
        // it plans (which may be lower than the setting): the short-block stage's delay counts
        // while that stage runs (stage15) below order 11, the long-block stage's from order 12 on.
        int32_t chainSlots = 1;
        bool stage15 = false;
        int32_t stageDelay = 0;
        int32_t longBlockDelay = 0;
        int32_t delayStageDelay = 0;
    };

    // What a plan leaves for the next one to compare against: the rate plan (the rate the
    // spectral stages run at and the frames of a block at it) with the inputs it was derived
    // from, the change memories of the frame plan, and the overlap plan (the overlap search's
    // inputs and the overlap it found). The processor keeps all of it between set-ups and hands
    // it to every one; the plan holds no copy, so the processor's values are the ones compared.
    // The start values (-1, false) equal no real input, so the first set-up derives everything.
    struct RatePlan {
        float rate = -1.0f;
        int32_t frames = -1;
        int32_t blockExponent = -1;
        float workingRate = -1.0f;
        float minimumRate = -1.0f;
        bool reduce = false;
        bool standardRates = false;
        // Change memories: the quality, order, channels and input rate of the last changed plan.
        float lastQuality = -1.0f;
        int32_t lastOrder = -1;
        int32_t lastChannels = -1;
        float lastInputRate = -1.0f;
        // Overlap plan: the search's start, the frame lengths at the processing and at the
        // reduced rate it ran for, and the aux overlap it found (kept while the three hold).
        int32_t cachedOverlapStart = -1;
        int32_t cachedOverlapBlock = -1;
        int32_t cachedOverlapAuxBlock = -1;
        int32_t auxOverlap = 0;
    };

    // Plans for the inputs; true when the frame plan changed (quality, order, channels,
    // reduced-rate switch or target, or input rate against the memories in ratePlan, which then
    // take the new values). The rate plan is derived anew, in ratePlan, only when one of its
    // inputs differs from those it holds, and the overlap search runs only when its inputs differ
    // from those ratePlan holds.
    bool prepare(const Inputs& in, RatePlan& ratePlan);

    // What the composite side of the plan is made from, besides the mode fields.
    struct CompositeInputs {
        // The instance's sample rate (Hz; the inputs' rate).
        int32_t sampleRate = 48000;
        // Subcarrier centres, their low-pass, and their levels (percent).
        float scaFrequency[2] = {67000.0f, 92000.0f};
        float scaLowpass = 7000.0f;
        float scaLevel[2] = {10.0f, 10.0f};
        // Setup B's RDS and pilot levels (percent); the pilot level ignored.
        float rdsLevel = 4.0f;
        float pilotLevel = 9.0f;
        bool pilotLevelIgnored = false;
        bool composite2StageEnabled = false;
        float mainBoost = 1.0f;
        // The FM output is in use with connection state 1, and its format (1: no high rate).
        bool fmOutputRunning = false;
        int32_t fmOutputFormat = 1;
        // The normal or the streaming output is in use.
        bool normalOrStreamingEnabled = false;
        bool multiCore = false;
        bool allowMulticore = true;
        bool pathGateA = true;
        bool stageSwitch13 = false;
        // Setup B's switch behind highPathFlag.
        bool stageSwitch42 = false;
        // The composite meter runs at the scaled rate, divided by meterDecimation.
        bool meterAtScaledRate = false;
        int32_t meterDecimation = 1;
    };
    // The composite side of the plan after prepare and the mode fields: the I/O rates, the SCA
    // band edges and rates, the stage rates, the main channel's share, the held and released
    // composite stages and the high-rate flags. Nothing in this edition generates the composite
    // signal; the values are kept for that path.
    void planComposite(const ModeFlags& modes, const CompositeInputs& in);

    // One SCA band filter: its upper and lower edge (enabled, Hz) and rate; the SCA channel's
    // low-pass and rate.
    struct ScaBand {
        bool upperEnabled = false;
        float upperEdge = 0.0f;
        bool lowerEnabled = false;
        float lowerEdge = 0.0f;
        float rate = 0.0f;
        float channelLowpass = 0.0f;
        float channelRate = 0.0f;
    };

    // Framework B's block configuration of the plan for blocks of `channels` (1 or 2) at the
    // input rate.
    BlockConfiguration configuration() const;

    // --- results ---
    int32_t order = 12;
    bool shortBlocks = false;
    // 1, 2 or 4: the raised rate of the high-rate path is rateRaise x the input rate.
    int32_t rateRaise = 1;
    float raisedRate = 0.0f;
    // 1, 2 or 4: the processing rate is the input rate / rateDivisor.
    int32_t rateDivisor = 1;
    float processingRate = 0.0f;
    // min(rateRaise x rateDivisor, 4), and that times the processing rate.
    int32_t rateMultiplier = 1;
    float scaledRate = 0.0f;
    // The spectral stages' rate (the processing rate unless reduced).
    float reducedRate = 0.0f;
    // Frame geometry at the processing rate (base) and at the reduced rate (aux).
    // Each overlap is held twice, the second copy equal to the first.
    int32_t baseBlock = 4096;
    int32_t baseOverlap = 2048;
    int32_t baseOverlap2 = 2048;
    int32_t baseHop = 2048;
    int32_t auxBlock = 4096;
    int32_t auxOverlap = 2048;
    int32_t auxOverlap2 = 2048;
    int32_t auxHop = 2048;
    bool noRateReduction = true;
    // Samples of one hop over all channels at the processing rate (channels x baseHop), and at
    // the input rate (hopSamples x rateDivisor).
    int32_t hopSamples = 4096;
    int32_t hopInputSamples = 4096;
    // Input frames per launch, per channel: hopInputSamples / channels (baseHop x rateDivisor).
    // Framework B and the driver count frames, not interleaved samples.
    int32_t inputHop() const { return baseHop * rateDivisor; }
    // Latency of one block and of the whole pipeline, input samples (at least 2 each); the block
    // latency is held twice, the second copy equal to the first.
    int32_t latencySamples = 2;
    int32_t latencySamplesCopy = 2;
    int32_t blockLatency = 2;
    int32_t totalLatency = 2;
    float inputRate = 0.0f;
    int32_t channels = 2;

    // --- composite results (planComposite) ---
    bool parallelProcessing = false;
    bool fmOutputRaised = false;
    // Rate of each I/O kind (0 FM output .. 5 streaming output), set once planned.
    int32_t ioRate[6] = {};
    bool ioRatesSet = false;
    bool highPathFlag = false;
    // reducedRate / processingRate, and the raised rate scaled by it.
    float reducedRateRatio = 1.0f;
    float reducedHighPathRate = 0.0f;
    ScaBand scaBand[2];
    // The five rates the capture blocks take by their rate index 1..5: reduced, input, raised,
    // scaled, reduced.
    float stageRates[5] = {};
    float meterRate = 0.0f;
    bool stage13Suppressed = false;
    // The share of the composite signal left to the main channel (1.0 with nothing added).
    float mainShare = 1.0f;
    bool heldStageActive = false;
    bool forceReturnTarget = false;
    bool stageRelease = false;
    bool compositeHighRateAny = false;
    bool compositeHighRate = false;
    bool compositeHighRate4x = false;
    bool rdsAtHighRate = false;
    bool mainBoostOn = false;
    bool clearedStageFlag = false;
    int32_t rateMultiplierPerDivisor = 1;

    // The reduced-rate search: the first rate r from max(target, 2/3 p) on for which
    // 2^order x int(p) divides by r into a multiple of 32 (and, with standardRates, r is one of
    // the standard rates); the last rate tried when none up to int(p) + 1 fits. Returns the rate
    // (never above p) and the frame length at p that matches 2^order frames at it.
    static float searchReducedRate(int32_t order, float p, float target, bool standardRates, int32_t& baseBlockOut);
    // The overlap search: from h0 = 16 x int((N / 32) x quality) on in steps of 16, the first
    // overlap h for which L x h divides by 8 x N.
    static int32_t searchOverlap(int32_t auxBlock, int32_t baseBlockFrames, float quality);
};
