#pragma once

#include <cstdint>
#include <memory>

#include "dsp/chain/FftFrameBlock.h"
#include "platform/ProcessorBuild.h"

class Dft;
class DftSetupCache;
class EmphasisCurve;
class FftLowpass;
class MpxBandShaper;
struct StftGeometry;

// One output conversion of DftBlock::transformOutput: the four frame formats, the frame
// sets and the composite options. A plain conversion leaves filtered, the flags and the
// companions at their defaults.
//
// The conversion's fifteen values, in their order: the chain's geometry (0), the middle one (1),
// the scaled chain's (3) and the output's (the fourth); the source, the destination and the second
// destination; the enable flag of the composite path, the gain and the channel count; the first
// mode flag (band shaping) with the mode object it runs (the band shaper), the second mode flag
// (emphasis) with its two level targets (the emphasis curves). They travel as one record with
// named fields rather than fifteen positional arguments, so that a caller names every value it
// sets and a plain conversion names only its own.
struct OutputConversion {
    // The frames as the chain produced them: 2^order samples at the chain rate.
    const StftGeometry* chain = nullptr;
    // One chain frame's span at the device's rate divided by its power-of-two factor.
    const StftGeometry* middle = nullptr;
    // The chain format times the main output's oversampling factor; its window set's analysis
    // window shapes the test tone.
    const StftGeometry* scaledChain = nullptr;
    // The frames this call writes; its window set's synthesis window weights them.
    const StftGeometry* output = nullptr;
    // Input frames, two channels at kChainStride.
    const float* input = nullptr;
    // Work frames (the plain output), two channels at kFrameStride, weighted also when bandShape
    // or emphasis runs (the chain body's first ring takes them).
    float* work = nullptr;
    // Output of the emphasis filters and the band shaper, two channels at kFrameStride; needed
    // only with bandShape or emphasis.
    float* filtered = nullptr;
    // The composite path: power-of-two conversion ahead of a length change, single-channel mode
    // at four times oversampling, and the test tone.
    bool composite = false;
    // Multiplies both input channels into the work frames unless exactly 1, whatever channels.
    float inputGain = 1.0f;
    // Channels to process: 0, 1 or 2.
    int32_t channels = 2;
    // Run the band shaper into filtered.
    bool bandShape = false;
    // The band shaper and test-tone state; also read for the tone in composite mode.
    MpxBandShaper* bandShaper = nullptr;
    // Run the emphasis filters whose time constant is above 0 into filtered.
    bool emphasis = false;
    // A null curve runs no stage.
    EmphasisCurve* emphasisA = nullptr;
    EmphasisCurve* emphasisB = nullptr;
};

// The FFT-domain block of a chain slot. transformFrames brings the slot's input frames into the
// chain's frame format before the chain body runs (analysis window, power-of-two decimation by
// FFT, rational resampling by a real DFT, unity gain). transformOutput brings the processed
// frames into an output format afterwards (zero-padding oversampling, a length change by an
// inverse DFT, emphasis filters, the composite band shaper and test tone, synthesis window).
// A slot keeps one block for the input conversion and four for its output conversions. The one
// class is both the slot's FFT-domain work block and its composite spectral block: its
// transformOutput is the composite block's conversion (input gain, order enlargement, test tone,
// length change, emphasis, band shaping, synthesis weighting, replication), its record the
// composite block's (the DFT set-up and length, the DFT work buffer and its capacity, the
// resampler, the two input-frame areas, the context), and its destructor frees the work buffer
// and the resampler. The blocks are the slot's worker's: the worker makes them as it is made
// and binds them to its transform pair, and the chain step hands them to the body with each block.
//
// The transforms of orders 1 to 16 are the process-wide set-ups; the real-DFT set-ups of other
// lengths come from a set-up cache (the chain's shared one, or the block's own), and the block
// uses the one of the last length it met. Frames that the block cannot convert (a missing
// transform, a geometry beyond its areas) come out silent, never as a spectrum, and are reported
// once through the run-time check logger.
//
// The block's own memory is a low-pass block built with (-14, 1, 1, 0, 0) when the block is bound
// (or its areas are made), the resampler, and the DFT work buffer made beside it. The low-pass
// block keeps one spectrum for each conversion, so that neither disturbs what the other keeps:
// its extra buffer (present while its count is above 0) receives the input conversion's
// power-of-two spectra, and its first frame buffer is the output conversion's spectrum scratch,
// whose owner words 6 and 7 keep the bins the output conversion last cleared there. The
// zero-padded frame of the input conversion goes into the block's own inline scratch, never into
// the bound context's scratch area, which the slot's other frame blocks share and keep their work
// in: a chain slot binds its blocks to its transform pair, the slot's scratch area and transform
// work buffer.
//
// Threads: made and bound when the chain slot is set up (that allocates); afterwards used by the
// slot's thread only. The per-block calls allocate nothing for a length the cache holds. With the
// block's own cache a length it does not hold is set up in the call (planning and allocating);
// with a shared cache the block never plans: a length the cache lacks gives silence, and the
// block looks again at its next call, so the set-up its owner prepares elsewhere is taken up as
// soon as it exists.
class DftBlock : public FftFrameBlock {
public:
    // Floats per channel of the chain's frames, and of the frameworks' frame areas.
    static constexpr int32_t kChainStride = 4224;
    static constexpr int32_t kFrameStride = 25088;
    // Floats of the zero-padded frame of the input conversion (frames up to 2^15).
    static constexpr int32_t kScratchFloats = 33792;
    // Floats of the spectrum scratch (a forward transform of order 16).
    static constexpr int32_t kSpectrumFloats = 4 * 16384 + 8;
    // Channels the frame areas hold.
    static constexpr int32_t kMaxChannels = 2;

    DftBlock();
    // Frees the work buffer, the resampler and the low-pass block.
    ~DftBlock() override;
    // The block keeps the base's reset: the run state is all a reset of this block clears, since
    // nothing of its own (the kept context, the low-pass block, the set-up and its length) is run
    // state. A replacement would only repeat the base's four stores.

    // Binds the block to the slot's context and makes its low-pass block when it has none. The
    // block keeps the context itself, not a copy of it: the context must outlive the block (or
    // its next bind), and what the slot puts in it later (another scratch area or transform work
    // buffer) is what the block's next conversion works in. False when the low-pass block or its
    // output spectrum scratch could not be had (after "Memory allocation of size %d failed.");
    // the output conversion then gives silence wherever it needs the power-of-two pass, and the
    // input conversion skips its power-of-two stage (as it does for a low-pass block without its
    // spectrum). shared: the chain's set-up cache, which must outlive the block (null: the
    // block's own). Allocates only what the block lacks: not on the audio path.
    bool bind(const FftContext& context, DftSetupCache* shared = nullptr);
    // A context that ends with the call cannot be kept.
    bool bind(const FftContext&& context, DftSetupCache* shared = nullptr) = delete;

    // Makes the low-pass block when the block has none, so that a later bind allocates nothing.
    // False when it (or its buffers) could not be had. Not on the audio path.
    bool makeAreas();

    // The block's low-pass block (null before the areas are made, or when it could not be had).
    const FftLowpass* lowpass() const { return lowpass_; }

    // Converts K channels of input frames (frames: channel k at k x kFrameStride, windowed and
    // transformed in place) into the chain's format (out: channel k at k x kChainStride, M
    // samples). source: the input frames' length n, order c and window set; middle: the length L
    // after the power-of-two stage; destination: length M = 2^c2 and order c2. K <= 0 touches
    // nothing. The power-of-two stage keeps its spectra in the low-pass block's extra buffer; a
    // low-pass block without it leaves the frames to the later stages, which still scale them by
    // M / n. The slot's thread.
    void transformFrames(const StftGeometry& source, const StftGeometry& middle,
                         const StftGeometry& destination, float* frames, int32_t channels, float* out);

    // Converts the chain's frames into the output format (see OutputConversion). Returns the
    // frame set that holds the result: filtered with bandShape or emphasis, else work.
    // The slot's thread; calls that share a band shaper or emphasis filters come one at a time,
    // in block order.
    float* transformOutput(const OutputConversion& job);

    // Both conversions exist in the two builds of ProcessorBuild, the windowing, the weighting,
    // the filters and the copies compiled into each; transformFrames and transformOutput run this
    // processor's build, the As forms the build they are given (tests compare them; Wide must
    // only be asked for where ProcessorBuild::wideRuns()). Both builds give the same frames bit
    // for bit.
    void transformFramesAs(ProcessorBuild::Build build, const StftGeometry& source, const StftGeometry& middle,
                           const StftGeometry& destination, float* frames, int32_t channels, float* out);
    float* transformOutputAs(ProcessorBuild::Build build, const OutputConversion& job);

    // The DFT length of the current set-up (0 before the first); the set-up may have failed.
    int32_t dftLength() const { return dftLength_; }
    // True when a DFT set-up exists for dftLength().
    bool hasDft() const { return dft_ != nullptr; }
    // The bins the output conversion last cleared in its spectrum scratch.
    int32_t firstClearedBin() const;
    int32_t lastClearedBin() const;

private:
    struct ConversionPlan;

    // Makes the set-up of length the current one, setting it up when the cache lacks it.
    void rebuildDft(int32_t length);
    bool needsRebuild(int32_t length) const;
    DftSetupCache& setups();
    bool transformFits(const StftGeometry& source, int32_t L, int32_t M, int32_t c2, int32_t K) const;
    bool planConversion(const OutputConversion& job, ConversionPlan& plan) const;
    void transformFramesBaseline(const StftGeometry& source, const StftGeometry& middle,
                                 const StftGeometry& destination, float* frames, int32_t channels, float* out);
    void transformFramesWide(const StftGeometry& source, const StftGeometry& middle,
                             const StftGeometry& destination, float* frames, int32_t channels, float* out);
    void transformFramesBody(const StftGeometry& source, const StftGeometry& middle,
                             const StftGeometry& destination, float* frames, int32_t channels, float* out);
    float* transformOutputBaseline(const OutputConversion& job);
    float* transformOutputWide(const OutputConversion& job);
    float* transformOutputBody(const OutputConversion& job);
    void silence(float* frames, int32_t stride, int32_t channels, int32_t count) const;
    void reportRefusal(bool refused, const char* text);
    void writeTestTone(const OutputConversion& job, const ConversionPlan& plan);
    // One filter pass over the channels, downwards when descending.
    void runEmphasis(EmphasisCurve& filter, const OutputConversion& job, const ConversionPlan& plan,
                     const float* source, int32_t sourceStride, bool descending);

    // Grows the DFT work buffer to bytes (it never shrinks). The capacity is set first: when the
    // allocation fails it holds the new size over a null buffer, and the transforms then run on
    // the set-up's own scratch until a larger size is asked for. Not on the audio path.
    void growDftWork(int32_t bytes);
    // The DFT work buffer when it holds the current set-up's work, else null (the set-up's own
    // scratch).
    float* dftWork() const;

    // Owner words of the low-pass block that keep the cleared bins.
    static constexpr int kFirstClearedWord = 6;
    static constexpr int kLastClearedWord = 7;
    void setCleared(int32_t first, int32_t last);
    // Binds the low-pass block to the context this block keeps; returns its transform work buffer.
    float* bindCompanion();

    friend struct DftBlockLayout;

    // What an unbound block works with: no scratch area, no transform work buffer.
    static constexpr FftContext kUnbound{};

    // The block's record in its order: the inline scratch, the DFT set-up and its length, the DFT
    // work buffer's capacity and the buffer, the low-pass block (the resampler) and the context;
    // then what this implementation keeps beside them. That is the order of the transform block's
    // own account, the one that gives its conversions. The account of framework A's slot set-up,
    // which only builds the block, lists the set-up, the work buffer and the resampler first and
    // two cleared input frames of 4,224 floats before the context; those frames are the start of
    // the scratch here, so the one record keeps the order of the account that defines the block.
    //
    // The zero-padded frame of the input conversion (frames up to 2^15 samples); what it holds
    // between calls means nothing. It starts cleared. Its first 2 x 4,224 floats are the block's
    // two cleared input-frame areas of one chain frame each: the inline area is made longer so
    // that the padded frame of an input longer than the chain's frame fits in it as well.
    alignas(64) float scratch_[kScratchFloats] = {};
    // The DFT set-up of the last length (null before the first, or when it failed). It is the set-up
    // cache's, not the block's own: a set-up is an FFT library plan, and planning takes the
    // library's planner lock and allocates, which the chain thread must never do; so the chain's
    // shared cache has its lengths planned by the low-priority preparer off the chain thread, and a
    // set-up may serve every block of that length. The block therefore lets go of it without freeing
    // it, and the cache frees it with itself.
    const Dft* dft_ = nullptr;
    int32_t dftLength_ = 0;
    // Bytes of dftWorkBuffer_ (0 while there is none).
    int32_t dftWorkCapacity_ = 0;
    // The work buffer of the DFTs, grown only. The block grows it to the longest frame a plane
    // holds when its areas are made, so that no length change on the slot's thread allocates.
    float* dftWorkBuffer_ = nullptr;
    // The resampler: the low-pass block built with (-14, 1, 1, 0, 0) when the areas are made.
    FftLowpass* lowpass_ = nullptr;
    // The slot's context the block was bound to (kUnbound before the first bind); not owned.
    const FftContext* context_ = &kUnbound;
    // The low-pass block's first frame buffer as the areas were made: binding succeeds only with
    // it. The output conversion looks at the block's frame buffers anew on every channel.
    float* outputScratch_ = nullptr;
    std::unique_ptr<DftSetupCache> ownSetups_;
    DftSetupCache* setups_ = nullptr;
    // Set while dft_ is missing because the shared cache lacked the length: looked up again.
    bool awaitingSetup_ = false;
    bool refusing_ = false;
};
