#pragma once

#include <cstdint>
#include <span>
#include "platform/ProcessorBuild.h"

// The parametric settings of one equaliser: ten bells, a low shelf, a high shelf and an LF slope
// shelf. The owner fills it from the equaliser's settings.
struct EqBandSet {
    static constexpr int kBands = 13;
    // Nonzero when the parametric settings are in use ("Use parametric equalizer").
    int32_t on = 0;
    // The legacy band shape ("Legacy parametric equalizer").
    bool legacy = false;
    // Per band: gain in dB, centre or corner frequency in Hz, Q. Bands 0..9 bells, 10 low shelf,
    // 11 high shelf, 12 LF slope shelf (its Q is lfSlope / 6; q[12] shapes nothing).
    float gainDb[kBands] = {};
    float frequencyHz[kBands] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 16, 16000, 10};
    float q[kBands] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0.5f, 1};
    // Slope of band 12 ("Parametric equalizer LF slope").
    float lfSlope = 6.0f;
};

// An equaliser's magnitude response in dB: computed on a 256-bin log-frequency grid from 10 Hz to
// 24 kHz only when the bands change, and resampled onto a caller's linear bin grid only when the
// curve, the caller's transform or its rate changed. Each caller keeps its own cache slot (the
// composite-signal block uses 155, the PEQ curve display 172).
//
// Threads: no lock. An object that two threads update must be serialised by its owner, and no
// update may run while the owner writes the band record. update allocates nothing.
class EqResponseCurve {
public:
    // Curve bins: bin j lies at 10 x 2400^(j / 256) Hz.
    static constexpr int32_t kCurveBins = 256;
    // Number of caller cache slots.
    static constexpr int32_t kCallerSlots = 236;

    // The state update() relies on: flat curve, revision 1 against a last revision of 0 (the first
    // update always maps), every slot unmapped, bands pointing at ownBands with its defaults.
    EqResponseCurve();
    EqResponseCurve(const EqResponseCurve&) = delete;
    EqResponseCurve& operator=(const EqResponseCurve&) = delete;

    // Back to the state of a new object, the bands pointed at ownBands with their defaults. Not
    // while another thread updates the object.
    void reset();

    // The size a caller slot's last mapping was made for (-1 after construction and reset, and
    // for a slot outside 0..235).
    int32_t callerSlotSize(int32_t callerSlot) const
    {
        return callerSlot >= 0 && callerSlot < kCallerSlots ? slotSize_[callerSlot] : -1;
    }

    // Writes n + 1 values into out, n = max(1, size / 2): the response in dB at i x (sampleRate / 2)
    // / n Hz for i < n, the last value repeated. With clampToFloor every value is at least floorDb;
    // otherwise neighbouring values differ by at most 2 (1 + 0.125 (4096 / size - 1)) dB. Returns
    // true when out was written, false when nothing changed for callerSlot since its last call
    // (out untouched). Also false, writing nothing, when callerSlot is outside 0..235 or out holds
    // fewer than n + 1 floats. callerWord is one more integer of the caller's (the emphasis curves
    // and the curve displays pass 0): kept for the callers, not read.
    bool update(float sampleRate, int32_t size, std::span<float> out, bool clampToFloor, int32_t callerSlot,
                int32_t callerWord);
    // update in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
    // where ProcessorBuild::wideRuns()); update runs this processor's build. Both give the same
    // curve bit for bit.
    bool updateAs(ProcessorBuild::Build build, float sampleRate, int32_t size, std::span<float> out,
                  bool clampToFloor, int32_t callerSlot);

    // Contribution in dB of a band of gain g at normalised distance x = 2 d / (band width) from its
    // centre, in the filter shape (not legacy).
    static float filterShapeDb(float gainDb, float x);

    // The response in dB on the log grid.
    float curveDb[kCurveBins] = {};
    // Incremented at every recomputation of curveDb.
    int32_t revision = 1;
    // Part of every slot key; the owner may change it to force a remap.
    int32_t ownerStamp = 0;
    // Owner fields that the update does not read.
    int32_t ownerValue = 12;
    bool ownerFlag = false;
    // Curve bins the mapping interpolates over; held to 2..256 at use.
    int32_t binCount = kCurveBins;
    // Lower limit of output values with clampToFloor, dB: the word after the length is this
    // level, which the mapping reads, not a word of the owner's.
    float floorDb = 0.0f;
    // How a point combines its centre value with its local average: -1 the smaller, 1 the larger,
    // otherwise the average.
    int32_t combineMode = -1;

private:
    // The change-test copy: the band record as seen at the last change test, field by field, and
    // the revision that test produced: the mode first, then the revision, the bands, the LF slope
    // and the shape. It starts "on" with everything else 0 (the slope 6), so the first update
    // sees a change.
    struct LastBands {
        int32_t on = 1;
        int32_t revision = 0;
        float gainDb[EqBandSet::kBands] = {};
        float frequencyHz[EqBandSet::kBands] = {};
        float q[EqBandSet::kBands] = {};
        float lfSlope = 6.0f;
        bool legacy = false;
    };
    LastBands lastBands_;
    // Per caller slot, what its last mapping was made for: size, sample rate, revision, object
    // and owner stamp, five tables side by side. The start values match no request.
    int32_t slotSize_[kCallerSlots];
    float slotSampleRate_[kCallerSlots];
    int32_t slotRevision_[kCallerSlots];
    const EqResponseCurve* slotObject_[kCallerSlots];
    int32_t slotOwnerStamp_[kCallerSlots];

public:
    // The equaliser's own bands, and the bands in use (ownBands after construction).
    EqBandSet ownBands;
    EqBandSet* bands = &ownBands;

private:
    bool bandsChanged(const EqBandSet& b) const;
    void keepBands(const EqBandSet& b);
    void computeCurve(const EqBandSet& b);
    void mapToSlot(float sampleRate, int32_t size, float* out, bool clampToFloor);

    bool updateBaseline(float sampleRate, int32_t size, std::span<float> out, bool clampToFloor, int32_t callerSlot);
    bool updateWide(float sampleRate, int32_t size, std::span<float> out, bool clampToFloor, int32_t callerSlot);
    bool updateBody(float sampleRate, int32_t size, std::span<float> out, bool clampToFloor, int32_t callerSlot);
};
