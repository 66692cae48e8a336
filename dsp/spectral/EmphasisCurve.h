#pragma once

#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"
#include "platform/ProcessorBuild.h"

// What the emphasis filter needs of an equaliser: its response in dB at the bins of a frame and
// the counters that tell whether that response changed. The chain's equaliser response curve
// implements it.
class EqResponseSource {
public:
    // The equaliser consumer slot that emphasis filters use.
    static constexpr int32_t kEmphasisConsumerSlot = 155;

    virtual ~EqResponseSource() = default;
    // Grows by one at every recomputation of the equaliser's response.
    virtual int32_t changeCount() const = 0;
    // A second counter kept beside it.
    virtual int32_t extraCount() const = 0;
    // Writes the gain in dB of bins 0 .. fftSize / 2 at sampleRate into out; false when the
    // consumer slot already held this request and out was left alone.
    virtual bool update(float sampleRate, int32_t fftSize, float* out, bool skipSlopeLimit,
                        int32_t consumerSlot, int32_t unused) = 0;
};

// The settings record of one emphasis filter (the head of a table block of the emphasis kind).
struct EmphasisSettings {
    // 0 = 50 us, 1 = 75 us, any other value = flat.
    int32_t emphasisChoice = 0;
    // Multiply the equaliser's response into the gain.
    bool equaliserOn = false;
};

// The emphasis filter of the composite output, applied in the spectrum: a real gain per bin
// (50 us, 75 us, the NRSC AM curve, a custom time constant or flat; pre- or de-emphasis; the
// shaped-mode factors; the equaliser; a cap at unity; a hold above a frequency) and, for a
// first-order emphasis with its filter response switched on, a complex response per bin that
// gives the emphasis the phase of a real filter.
//
// update recomputes the tables only when one of their inputs changed; it allocates nothing (the
// tables are part of the block). The output conversion binds the block, sets its geometry and
// calls update once per block; a block is updated and read by one thread at a time.
//
// With its tables the block is over half a megabyte: it lives on the heap (the framework makes
// its two with 64-byte alignment), never on a thread's stack.
class EmphasisCurve : public FftFrameBlock {
public:
    // Entries of the gain table: bins 0 .. 8239, frames up to order 14.
    static constexpr int32_t kGainTableFloats = 8240;
    // Entries of the equaliser table: bins 0 .. 2143, frames up to order 12.
    static constexpr int32_t kEqTableFloats = 2144;
    // Floats of the filter design's scratch and the complex response.
    static constexpr int32_t kResponseFloats = 131136;
    // Longest response the design makes: order 12.
    static constexpr int32_t kLongestDesignOrder = 12;

    // A block of order 11 reading settings: the custom time constant (25 us) not in use, the
    // filter response off, pre-emphasis, every shaping switch off, no hold; its owner switches
    // on what it uses. Not on the audio path.
    explicit EmphasisCurve(const EmphasisSettings* settings);

    // Switches back to the 25 us custom-free defaults; the tables and the record of the last
    // inputs stay.
    void reset() override;

    // Sets the frame geometry for the frames about to be shaped.
    void setFrameGeometry(int32_t order, float rate);

    // Brings the tables up to date for the block's geometry, settings and switches; recomputes
    // only on a change. eq: the equaliser of the block's settings (its response curve, seen
    // through the consumer interface), or null for none. No result: afterwards gainTable (and
    // filterResponse when filterActive) hold bins 0 .. halfLength. A geometry the tables cannot
    // hold (above order 14, above order 12 with the equaliser on, or a filter response for a
    // frame shorter than the process-wide design) is refused with one run-time check per change,
    // mending a write past the tables: tablesReady() is then false, or the response is left out
    // and filterActive is false. The chain slot's thread.
    // The argument is the curve section of the filter's settings record (the table block's
    // EqResponseCurve, the record right after the head this block reads), handed over through the
    // consumer interface: its owner keeps a CurveEqualiser over that section beside the block. The
    // interface keeps this block out of the curve record's layout and lets the tests give it a
    // response of their own; the values and counters it reads are the section's.
    void update(EqResponseSource* eq);
    // update in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
    // where ProcessorBuild::wideRuns()); update runs this processor's build. Both write the same
    // tables bit for bit.
    void updateAs(ProcessorBuild::Build build, EqResponseSource* eq);
    // Whether gainTable holds the bins of the last update's geometry: false before the first
    // update and after a refused one (the caller then leaves its frames unshaped).
    bool tablesReady() const { return tablesValid_; }

    // The order and length of the designed filter response: fixed by the first design in the
    // process (the frame order, at most 12); -1 before it.
    static int32_t responseOrder();
    // Forgets the design order so that the next design fixes it again. Tests only, with no
    // block running.
    static void forgetResponseOrderForTests();

    const float* gainTable() const { return gainTable_; }
    const float* eqDbTable() const { return eqDbTable_; }
    // Bins 0 .. halfLength as (re, im) pairs while filterActive.
    const float* filterResponse() const { return filterResponse_; }

    // Gain from shaping factors instead of the emphasis magnitude; fixed for the block's life.
    bool shapedMode = false;
    bool highLift = false;
    bool lowRollOff = false;
    bool capAtUnity = false;
    bool divideByEmphasis = false;
    // The NRSC AM pre-emphasis; takes precedence over everything else.
    bool nrscMode = false;
    // Use timeConstant; takes precedence over the settings record.
    bool useCustomTau = false;
    // Custom time constant in microseconds; the block is applied only while it is above 0.
    float timeConstant = 25.0f;
    // Hold the gain constant above this frequency (Hz); negative = no hold.
    float holdFrequency = -1.0f;
    // Put a first-order emphasis into filterResponse.
    bool useFilterResponse = false;
    // Set when the last computation made the filter response; the caller then multiplies by it.
    bool filterActive = false;

    // The members keep the block's order: the switches above, the gain and equaliser tables, the
    // direction, the first part of the last inputs, the filter response, the last shaping
    // switches, the settings.
private:
    struct Coefficients {
        float A;
        float B;
        float fc;
    };
    // The inputs of the last computation: the coefficients, the rate, the equaliser's switch and
    // counters, the bin count, the hold and whether the filter response was wanted.
    struct LastInputs {
        float A = -1.0f;
        float B = -1.0f;
        float sampleRate = -1.0f;
        bool equaliserOn = false;
        int32_t eqChangeCount = 0;
        int32_t eqExtraCount = 0;
        int32_t binCount = -1;
        float holdFrequency = -1.0f;
        bool filterWanted = false;
    };
    // The shaping switches of the last computation.
    struct LastShaping {
        bool highLift = false;
        bool lowRollOff = false;
        bool capAtUnity = false;
        bool divideByEmphasis = false;
    };

    // The tables start on cache lines: the transforms run over the response in place.
    alignas(64) float gainTable_[kGainTableFloats] = {};
    alignas(64) float eqDbTable_[kEqTableFloats] = {};

public:
    // Pre-emphasis (gain H) when set, de-emphasis (gain 1/H) when clear; fixed for the block's life.
    bool emphasize = true;

private:
    LastInputs last_;
    alignas(64) float filterResponse_[kResponseFloats] = {};
    LastShaping lastShaping_;
    bool tablesValid_ = false;

public:
    // The block's settings record.
    const EmphasisSettings* settings = nullptr;
    // The equaliser whose response multiplies in while the settings' switch is on; null counts
    // as none. Its owner sets it beside the settings, before the block runs.
    EqResponseSource* equaliser = nullptr;

private:
    Coefficients coefficients() const;
    bool inputsChanged(const Coefficients& c, bool filterWanted, bool equaliserOn, const EqResponseSource* eq) const;
    void writeGainTable(const Coefficients& c, bool filter, bool equaliserOn);
    bool designFilterResponse(float fc);
    void applyHold();

    void updateBaseline(EqResponseSource* eq);
    void updateWide(EqResponseSource* eq);
    void updateBody(EqResponseSource* eq);
};
