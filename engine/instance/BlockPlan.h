#pragma once

#include "engine/framework/BlockConfiguration.h"

#include <cstdint>

// The block plan of the processing: from the input rate and the block settings, the rates the
// processing runs at (a raised rate for the high-rate composite path, the decimated processing
// rate, an optional reduced rate for the spectral stages), the spectral frame geometry at the
// processing rate and at the reduced rate, and the latency figures. Framework B's block
// configuration is made from it. The searches (reduced rate, overlap) run again only when their
// inputs change, so a plan redone with the same inputs is cheap and gives the same geometry.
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
        // Framework B's chain slots, the bypass, and the delays the chain's stages add (samples;
        // 0 when the stage is off).
        int32_t chainSlots = 1;
        int32_t stageDelay = 0;
        int32_t longBlockDelay = 0;
        int32_t delayStageDelay = 0;
    };

    // Plans for the inputs; true when the frame plan changed (quality, order, channels,
    // reduced-rate switch or target, or input rate).
    bool prepare(const Inputs& in);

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
    int32_t baseBlock = 4096;
    int32_t baseOverlap = 2048;
    int32_t baseHop = 2048;
    int32_t auxBlock = 4096;
    int32_t auxOverlap = 2048;
    int32_t auxHop = 2048;
    bool noRateReduction = true;
    // Input frames per launch: baseHop x rateDivisor.
    int32_t inputHop() const { return baseHop * rateDivisor; }
    // Latency of one block and of the whole pipeline, input samples (at least 2 each).
    int32_t latencySamples = 2;
    int32_t blockLatency = 2;
    int32_t totalLatency = 2;
    float inputRate = 0.0f;
    int32_t channels = 2;

    // The reduced-rate search: the first rate r from max(target, 2/3 p) on for which
    // 2^order x int(p) divides by r into a multiple of 32 (and, with standardRates, r is one of
    // the standard rates); the last rate tried when none up to int(p) + 1 fits. Returns the rate
    // (never above p) and the frame length at p that matches 2^order frames at it.
    static float searchReducedRate(int32_t order, float p, float target, bool standardRates, int32_t& baseBlockOut);
    // The overlap search: from h0 = 16 x int((N / 32) x quality) on in steps of 16, the first
    // overlap h for which L x h divides by 8 x N.
    static int32_t searchOverlap(int32_t auxBlock, int32_t baseBlockFrames, float quality);

private:
    // Change memories (-1 / NaN match nothing real).
    float lastQuality_ = -1.0f;
    int32_t lastOrder_ = -1;
    int32_t lastChannels_ = -1;
    float lastInputRate_ = -1.0f;
    // Reduced-rate plan cache.
    bool cachedReduced_ = false;
    int32_t cachedOrder_ = -1;
    float cachedProcessingRate_ = -1.0f;
    float cachedTarget_ = -1.0f;
    bool cachedStandard_ = false;
    float cachedReducedRate_ = 0.0f;
    int32_t cachedBaseBlock_ = 0;
    // Overlap plan cache.
    int32_t cachedOverlapStart_ = -1;
    int32_t cachedOverlapBlock_ = -1;
    int32_t cachedOverlapAuxBlock_ = -1;
};
