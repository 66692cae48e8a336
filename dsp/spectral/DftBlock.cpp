#include "dsp/spectral/DftBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/RunTimeCheckLogger.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/spectral/DftSetupCache.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/SpectralBigfBlock.h"
#include "dsp/spectral/StftGeometry.h"
#include "platform/AlignedAlloc.h"
#include "platform/Dft.h"
#include "platform/RealFft.h"

namespace {

constexpr double kTwoPiFloat = 6.2831854820251465;
constexpr float kTwoPiStep = 6.2831855f;
constexpr double kFixedTonePhase = 0.7070000171661377;
constexpr double kToneAmplitude = 32767.0;

// 2^order for the orders of the process-wide transforms, 0 otherwise.
int32_t lengthOfOrder(int32_t order)
{
    return order >= RealFft::kMinOrder && order <= RealFft::kMaxOrder ? 1 << order : 0;
}

// True when a window set holds tables of at least length entries.
bool windowReady(const StftGeometry* geometry, int32_t length)
{
    return geometry != nullptr && geometry->block != nullptr && geometry->block->ready()
        && geometry->block->builtFrameLength() >= length;
}

// Visits channels 0 .. count - 1, downwards when descending.
template <class Visit>
void forEachChannel(int32_t count, bool descending, Visit&& visit)
{
    if (descending) {
        for (int32_t ch = count - 1; ch >= 0; --ch)
            visit(ch);
    } else {
        for (int32_t ch = 0; ch < count; ++ch)
            visit(ch);
    }
}

}  // namespace

// What one output conversion does, worked out and checked before anything is written.
struct DftBlock::ConversionPlan {
    int32_t Nc = 0;
    int32_t oc = 0;
    int32_t Nb = 0;
    int32_t Nu = 0;
    int32_t Vu = 0;
    int32_t No = 0;
    int32_t oo = 0;
    int32_t K = 0;
    // The power-of-two pass runs; lengthFlag: it runs because of the composite length change.
    bool powerOfTwo = false;
    bool lengthFlag = false;
    // Channel 0 alone is converted and copied to the others; the output is at half gain.
    bool singleChannel = false;
    bool tone = false;
    bool lengthChange = false;
    // Order of the length change's forward transform.
    int32_t lengthOrder = 0;
    bool emphasis = false;
    // Channels the length change and the weighting handle.
    int32_t converted = 0;
};

DftBlock::DftBlock() = default;

DftBlock::~DftBlock()
{
    // The DFT set-up is the cache's (see dft_); the work buffer and the resampler are the block's.
    dft_ = nullptr;
    if (dftWorkCapacity_ > 0)
        free_aligned(dftWorkBuffer_);
    dftWorkBuffer_ = nullptr;
    dftWorkCapacity_ = 0;
    delete_aligned(lowpass_);
    lowpass_ = nullptr;
    outputScratch_ = nullptr;
}

bool DftBlock::bind(const FftContext& context, DftSetupCache* shared)
{
    attachContext(context);
    if (shared != nullptr && shared != setups_) {
        setups_ = shared;
        dft_ = nullptr;
        dftLength_ = 0;
    }
    // Without a shared cache the block keeps its own, made here rather than in a block's call.
    setups();
    context_ = &context;
    return makeAreas();
}

bool DftBlock::makeAreas()
{
    if (lowpass_ == nullptr) {
        // Frame buffers of 2^14 pairs without the transform buffers of its own step: one extra
        // buffer and one frame buffer, zero-filled. The input conversion's spectra go into the
        // extra buffer, the output conversion's into the frame buffer.
        lowpass_ = new_aligned<FftLowpass>(-14, 1, 1, 0, 0);
        outputScratch_ = lowpass_ != nullptr && lowpass_->frameBufferCount > 0 ? lowpass_->frameBuffers[0] : nullptr;
    }
    static_assert(4 * (1 << 14) + 8 == kSpectrumFloats, "each low-pass buffer holds a spectrum of order 16");
    // The DFTs of every length a frame plane holds work in this buffer (a packed spectrum of the
    // longest), made here so that a new length met on the slot's thread never allocates.
    growDftWork(static_cast<int32_t>(sizeof(float)) * (kFrameStride + 2));
    return outputScratch_ != nullptr;
}

void DftBlock::growDftWork(int32_t bytes)
{
    if (bytes <= dftWorkCapacity_)
        return;
    if (dftWorkCapacity_ > 0)
        free_aligned(dftWorkBuffer_);
    dftWorkCapacity_ = bytes;
    dftWorkBuffer_ = static_cast<float*>(malloc_aligned(static_cast<size_t>(bytes)));
}

float* DftBlock::dftWork() const
{
    const bool holds = dft_ != nullptr && dftWorkBuffer_ != nullptr
        && static_cast<int64_t>(dft_->workFloats()) * static_cast<int64_t>(sizeof(float)) <= dftWorkCapacity_;
    return holds ? dftWorkBuffer_ : nullptr;
}

int32_t DftBlock::firstClearedBin() const
{
    return lowpass_ != nullptr ? lowpass_->ownerWords[kFirstClearedWord] : 0;
}

int32_t DftBlock::lastClearedBin() const
{
    return lowpass_ != nullptr ? lowpass_->ownerWords[kLastClearedWord] : 0;
}

float* DftBlock::bindCompanion()
{
    // The companion holds the spectrum of the power-of-two passes; it must work in the buffers of
    // the slot this block serves now, not of whatever it was bound to before.
    return lowpass_->attachContext(*context_);
}

void DftBlock::setCleared(int32_t first, int32_t last)
{
    lowpass_->ownerWords[kFirstClearedWord] = first;
    lowpass_->ownerWords[kLastClearedWord] = last;
}

DftSetupCache& DftBlock::setups()
{
    if (setups_ == nullptr) {
        ownSetups_ = std::make_unique<DftSetupCache>();
        setups_ = ownSetups_.get();
    }
    return *setups_;
}

void DftBlock::rebuildDft(int32_t length)
{
    // Set before the attempt: a failed set-up is not tried again until the length changes, and
    // the cache reports it once.
    dftLength_ = length;
    DftSetupCache& cache = setups();
    dft_ = cache.find(length);
    awaitingSetup_ = false;
    if (dft_ != nullptr || cache.tried(length))
        return;
    if (setups_ != ownSetups_.get()) {
        // Mend of a fault: setting the length up here would allocate on the audio path. The
        // shared cache is filled off it instead; until it holds the length the frames come out
        // silent.
        awaitingSetup_ = true;
        return;
    }
    cache.prepare(length);
    dft_ = cache.find(length);
    // The block's own cache plans in the call (it allocates already); its work buffer grows with
    // it. A shared cache's lengths all fit the buffer made with the areas.
    if (dft_ != nullptr)
        growDftWork(static_cast<int32_t>(sizeof(float)) * dft_->workFloats());
}

bool DftBlock::needsRebuild(int32_t length) const
{
    return length != dftLength_ || awaitingSetup_;
}

void DftBlock::silence(float* frames, int32_t stride, int32_t channels, int32_t count) const
{
    count = std::clamp(count, 0, stride);
    for (int32_t k = 0; k < std::clamp(channels, 0, kMaxChannels); ++k)
        std::memset(frames + static_cast<size_t>(k) * stride, 0, sizeof(float) * static_cast<size_t>(count));
}

void DftBlock::reportRefusal(bool refused, const char* text)
{
    // One report when a run of refused frames begins, not one per block.
    if (refused && !refusing_)
        assert_log(false, text);
    refusing_ = refused;
}

bool DftBlock::transformFits(const StftGeometry& source, int32_t L, int32_t M, int32_t c2, int32_t K) const
{
    const int32_t n = source.frameLength;
    const int32_t c = source.fftOrder;
    if (K > kMaxChannels || n < 1 || n > kFrameStride || !windowReady(&source, n))
        return false;
    if (c2 > 12 || lengthOfOrder(c2) != M || M > kChainStride)
        return false;
    if (c != c2) {
        if (c < c2 || lengthOfOrder(c) == 0)
            return false;
        const bool padded = n != (1 << c);
        static_assert(kScratchFloats >= 1 << 15, "the scratch holds the padded frame");
        if (padded && (c + 1 > 15 || n > (1 << (c + 1)) || (1 << (c2 + 1)) > kFrameStride))
            return false;
    }
    if (L != M && (L < M || L + 2 > kFrameStride))
        return false;
    return true;
}

void DftBlock::transformFrames(const StftGeometry& source, const StftGeometry& middle,
                               const StftGeometry& destination, float* frames, int32_t channels, float* out)
{
    transformFramesAs(ProcessorBuild::current(), source, middle, destination, frames, channels, out);
}

void DftBlock::transformFramesAs(ProcessorBuild::Build build, const StftGeometry& source, const StftGeometry& middle,
                                 const StftGeometry& destination, float* frames, int32_t channels, float* out)
{
    if (build == ProcessorBuild::Build::Wide)
        transformFramesWide(source, middle, destination, frames, channels, out);
    else
        transformFramesBaseline(source, middle, destination, frames, channels, out);
}

float* DftBlock::transformOutput(const OutputConversion& job)
{
    return transformOutputAs(ProcessorBuild::current(), job);
}

float* DftBlock::transformOutputAs(ProcessorBuild::Build build, const OutputConversion& job)
{
    return build == ProcessorBuild::Build::Wide ? transformOutputWide(job) : transformOutputBaseline(job);
}

// The build changes the instructions only: the transforms are the real-FFT and DFT libraries' in
// both, the filters' own passes choose their builds the same way, and contraction stays off here as
// everywhere, so the two convert to the same frames.
__attribute__((flatten)) void DftBlock::transformFramesBaseline(const StftGeometry& source,
                                                                const StftGeometry& middle,
                                                                const StftGeometry& destination, float* frames,
                                                                int32_t channels, float* out)
{
    transformFramesBody(source, middle, destination, frames, channels, out);
}

__attribute__((flatten)) float* DftBlock::transformOutputBaseline(const OutputConversion& job)
{
    return transformOutputBody(job);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void DftBlock::transformFramesWide(const StftGeometry& source,
                                                                                const StftGeometry& middle,
                                                                                const StftGeometry& destination,
                                                                                float* frames, int32_t channels,
                                                                                float* out)
{
    transformFramesBody(source, middle, destination, frames, channels, out);
}

__attribute__((target("avx2,fma"), flatten)) float* DftBlock::transformOutputWide(const OutputConversion& job)
{
    return transformOutputBody(job);
}
#else
// No wide build on this processor family: the baseline stands in.
void DftBlock::transformFramesWide(const StftGeometry& source, const StftGeometry& middle,
                                   const StftGeometry& destination, float* frames, int32_t channels, float* out)
{
    transformFramesBaseline(source, middle, destination, frames, channels, out);
}

float* DftBlock::transformOutputWide(const OutputConversion& job)
{
    return transformOutputBaseline(job);
}
#endif

inline void DftBlock::transformFramesBody(const StftGeometry& source, const StftGeometry& middle,
                                          const StftGeometry& destination, float* frames, int32_t channels,
                                          float* out)
{
    const int32_t K = channels;
    if (K <= 0)
        return;
    const int32_t n = source.frameLength;
    const int32_t c = source.fftOrder;
    const int32_t L = middle.frameLength;
    const int32_t M = destination.frameLength;
    const int32_t c2 = destination.fftOrder;
    const bool fits = transformFits(source, L, M, c2, K);
    reportRefusal(!fits, "DftBlock::transformFrames: frame formats within the frame areas");
    if (!fits) {
        silence(out, kChainStride, K, M);
        return;
    }
    // Mend of a fault: the rational stage's inverse would take the base part's work buffer, a
    // copy made when the block was bound, which still points at the old buffer once the slot puts
    // another in its context (and at freed memory once it frees the old one); it takes the work
    // buffer of the slot's context instead, the buffer the companion works in too. Until the slot
    // changes its context the two are the same buffer.
    float* work = context_->transformWork;
    const float* w = source.block->analysisWindow();
    for (int32_t k = 0; k < K; ++k) {
        float* frame = frames + static_cast<size_t>(k) * kFrameStride;
        for (int32_t i = 0; i < n; ++i)
            frame[i] *= w[i];
    }

    bool silent = false;
    if (c != c2) {
        const bool direct = n == (1 << c);
        const RealFft* forward = RealFft::forOrder(direct ? c : c + 1);
        const RealFft* inverse = RealFft::forOrder(direct ? c2 : c2 + 1);
        silent = forward == nullptr || inverse == nullptr;
        float* scratch = scratch_;
        for (int32_t k = 0; k < K && !silent; ++k) {
            // No low-pass block (its allocation failed when the areas were made) is a low-pass
            // block without a spectrum.
            if (lowpass_ == nullptr)
                continue;
            // The spectrum lives in the companion; it transforms with the slot's work buffer.
            float* companionWork = bindCompanion();
            // A companion without its spectrum (count 0, or a buffer that could not be had)
            // leaves the frame as it is: the frame goes on unconverted by this stage and is
            // still scaled at the output.
            float* spectrum = lowpass_->extraBufferCount > 0 ? lowpass_->extraBuffer : nullptr;
            if (spectrum == nullptr)
                continue;
            float* frame = frames + static_cast<size_t>(k) * kFrameStride;
            if (direct) {
                forward->forward(frame, spectrum, companionWork);
            } else {
                const int32_t padded = 1 << (c + 1);
                std::memcpy(scratch, frame, sizeof(float) * static_cast<size_t>(n));
                std::memset(scratch + n, 0, sizeof(float) * static_cast<size_t>(padded - n));
                forward->forward(scratch, spectrum, companionWork);
            }
            // The shorter inverse reads the lower bins only: what lies above the destination's
            // Nyquist frequency is dropped.
            const int32_t top = inverse->size();
            spectrum[top + 1] = 0.0f;
            inverse->inverse(spectrum, frame, companionWork);
        }
    }
    if (!silent && L != M) {
        if (needsRebuild(L))
            rebuildDft(L);
        const RealFft* inverse = RealFft::forOrder(c2);
        // A failed set-up gives silence: the spectrum must never reach the output as audio.
        silent = dft_ == nullptr || inverse == nullptr;
        for (int32_t k = 0; k < K && !silent; ++k) {
            float* frame = frames + static_cast<size_t>(k) * kFrameStride;
            dft_->forward(frame, dftWork());
            frame[M + 1] = 0.0f;
            inverse->inverse(frame, work);
        }
    }
    if (silent) {
        silence(out, kChainStride, K, M);
        return;
    }
    const float d = static_cast<float>(M) / static_cast<float>(n);
    for (int32_t k = 0; k < K; ++k) {
        const float* frame = frames + static_cast<size_t>(k) * kFrameStride;
        float* o = out + static_cast<size_t>(k) * kChainStride;
        for (int32_t i = 0; i < M; ++i)
            o[i] = d * frame[i];
    }
}

// Mend of a fault: every refusal below stands where the conversion would otherwise read or
// write past a frame area, a window or the table of transform set-ups, or through a null pointer
// (and a negative length would index before a frame). Nothing else refuses: a frame length of 0
// converts, and a missing emphasis object runs no stage of its own.
bool DftBlock::planConversion(const OutputConversion& job, ConversionPlan& plan) const
{
    if (job.chain == nullptr || job.middle == nullptr || job.scaledChain == nullptr || job.output == nullptr
        || job.input == nullptr || job.work == nullptr)
        return false;
    plan.Nc = job.chain->frameLength;
    plan.oc = job.chain->fftOrder;
    plan.Nb = job.middle->frameLength;
    plan.Nu = job.scaledChain->frameLength;
    plan.Vu = job.scaledChain->overlapLength;
    plan.No = job.output->frameLength;
    plan.oo = job.output->fftOrder;
    plan.K = job.channels;
    const ConversionPlan& p = plan;
    if (p.K > kMaxChannels || p.Nc < 0 || p.Nc > kChainStride || p.No < 0 || p.No + 2 > kFrameStride)
        return false;
    if (!windowReady(job.output, p.No))
        return false;

    plan.lengthFlag = job.composite && p.Nc != p.Nb;
    plan.powerOfTwo = p.lengthFlag || (p.Nc != p.No && p.Nc == p.Nb);
    // The power-of-two pass reads 2^oc input samples and writes 2^oo, never fewer; beyond order
    // 14 the output and its spectrum no longer fit a work frame.
    if (p.powerOfTwo
        && (lengthOfOrder(p.oc) == 0 || lengthOfOrder(p.oc) > kChainStride || p.oo < p.oc || p.oo > 14))
        return false;

    plan.singleChannel = job.composite && p.oo - job.middle->fftOrder == 2;
    plan.converted = p.singleChannel ? std::min(p.K, 1) : p.K;
    plan.tone = p.singleChannel && job.bandShaper != nullptr && job.bandShaper->settings != nullptr
        && job.bandShaper->settings->testMode != 0;
    // A tone frame of no samples (or a negative length) writes nothing and only restarts the
    // phase; its window is needed only when there are samples to shape.
    if (p.tone && p.Nu > 0 && (p.Nu > kFrameStride || !windowReady(job.scaledChain, p.Nu)))
        return false;

    plan.lengthChange = p.Nc != p.Nb;
    plan.lengthOrder = p.lengthFlag ? p.oo : p.oc;
    if (p.lengthChange) {
        const int32_t M = lengthOfOrder(p.lengthOrder);
        // Without the power-of-two pass the forward transform reads the input frames.
        if (M == 0 || M + 2 > kFrameStride || (!p.powerOfTwo && M > kChainStride))
            return false;
    }

    plan.emphasis = job.emphasis && p.No == p.Nu;
    const bool filters = job.bandShape || job.emphasis;
    if (filters && job.filtered == nullptr)
        return false;
    // The copy ahead of the filters reads Nb input samples.
    if (p.emphasis && p.Nb > kChainStride)
        return false;
    if ((p.emphasis || job.bandShape) && (lengthOfOrder(p.oo) == 0 || lengthOfOrder(p.oo) + 2 > kFrameStride))
        return false;
    if (job.bandShape && job.bandShaper == nullptr)
        return false;
    return true;
}

inline float* DftBlock::transformOutputBody(const OutputConversion& job)
{
    ConversionPlan plan;
    const bool fits = planConversion(job, plan);
    reportRefusal(!fits, "DftBlock::transformOutput: frame formats within the frame areas");
    const bool filters = job.bandShape || job.emphasis;
    float* result = filters ? job.filtered : job.work;
    if (!fits) {
        const int32_t count = job.output != nullptr ? job.output->frameLength : 0;
        if (job.work != nullptr)
            silence(job.work, kFrameStride, job.channels, count);
        if (job.filtered != nullptr)
            silence(job.filtered, kFrameStride, job.channels, count);
        return result;
    }
    const int32_t K = plan.K;
    const int32_t No = plan.No;
    float* work = context_->transformWork;
    auto workFrame = [&](int32_t ch) { return job.work + static_cast<size_t>(ch) * kFrameStride; };
    auto filteredFrame = [&](int32_t ch) { return job.filtered + static_cast<size_t>(ch) * kFrameStride; };
    auto inputFrame = [&](int32_t ch) { return job.input + static_cast<size_t>(ch) * kChainStride; };
    bool inWork = false;
    auto source = [&](int32_t ch) -> const float* { return inWork ? workFrame(ch) : inputFrame(ch); };
    // Channels that lost their transform come out silent, never as a spectrum.
    bool silent[kMaxChannels] = {false, false};
    // The per-channel passes alternate their order, so that the channel one pass touched last is
    // the first the next one touches, while its frames are still in the cache: the power-of-two
    // pass turns the order downwards, the copy ahead of the emphasis filters and each filter pass
    // run in the order they find and then turn it round, and the final weighting runs in the
    // order it finds. The gain, the tone, the length change and the fan-out always go upwards and
    // leave the order alone. Every call starts upwards. No result depends on the order.
    bool descending = false;

    // The gain scales the channels the call converts into their work frames; a work frame past
    // the channel count is left as it is, as every later pass leaves it.
    if (!(job.inputGain == 1.0f)) {
        for (int32_t ch = 0; ch < K; ++ch) {
            const float* in = inputFrame(ch);
            float* out = workFrame(ch);
            for (int32_t i = 0; i < plan.Nc; ++i)
                out[i] = in[i] * job.inputGain;
        }
        inWork = true;
    }

    if (plan.powerOfTwo) {
        const int32_t A = 1 << plan.oc;
        const int32_t B = 1 << plan.oo;
        const RealFft* forward = RealFft::forOrder(plan.oc);
        const RealFft* inverse = RealFft::forOrder(plan.oo);
        const int32_t lo = A / 2 - 1;
        const int32_t hi = B / 2;
        for (int32_t ch = 0; ch < K; ++ch) {
            if (forward == nullptr || inverse == nullptr) {
                silent[ch] = true;
                continue;
            }
            // A companion without a frame buffer has no room for the spectrum: the channel's
            // work frame is left as it is and the conversion goes on with the other channels and
            // passes, rather than the whole call being refused and every channel silenced.
            if (lowpass_ == nullptr)
                continue;
            float* companionWork = bindCompanion();
            float* spectrum = lowpass_->frameBufferCount > 0 ? lowpass_->frameBuffers[0] : nullptr;
            if (spectrum == nullptr)
                continue;
            forward->forward(source(ch), spectrum, companionWork);
            // The bins above the input's Nyquist stay clear between calls: only the two highest
            // input bins need clearing while the pair of orders stays the same.
            if (lo == firstClearedBin() && hi == lastClearedBin()) {
                std::memset(spectrum + 2 * lo, 0, sizeof(float) * 4);
            } else {
                setCleared(lo, hi);
                std::memset(spectrum + 2 * lo, 0, sizeof(float) * 2 * static_cast<size_t>(hi - lo + 1));
            }
            inverse->inverse(spectrum, workFrame(ch), companionWork);
        }
        inWork = true;
        descending = true;
    }

    if (plan.tone)
        writeTestTone(job, plan);

    if (plan.lengthChange) {
        const int32_t M = 1 << plan.lengthOrder;
        const RealFft* forward = RealFft::forOrder(plan.lengthOrder);
        for (int32_t ch = 0; ch < plan.converted; ++ch) {
            float* frame = workFrame(ch);
            if (forward == nullptr || silent[ch]) {
                silent[ch] = true;
                continue;
            }
            forward->forward(source(ch), frame, work);
            if (No >= M)
                std::memset(frame + M, 0, sizeof(float) * static_cast<size_t>(No - M + 1));
            // The inverse ignores the imaginary part of its Nyquist bin.
            if (No % 2 == 0)
                frame[No + 1] = 0.0f;
            if (needsRebuild(No))
                rebuildDft(No);
            // Mend of a fault: an inverse through a failed or missing set-up would read a plan
            // that is not there; the channel comes out silent instead.
            if (dft_ == nullptr) {
                silent[ch] = true;
                continue;
            }
            dft_->inverse(frame, dftWork());
        }
        inWork = true;
    }

    bool emphasisRan = false;
    if (plan.emphasis) {
        if (!inWork) {
            forEachChannel(K, descending, [&](int32_t ch) {
                std::memcpy(workFrame(ch), inputFrame(ch), sizeof(float) * static_cast<size_t>(plan.Nb));
            });
            inWork = true;
            descending = !descending;
        }
        if (job.emphasisA != nullptr && job.emphasisA->timeConstant > 0.0f) {
            runEmphasis(*job.emphasisA, job, plan, job.work, kFrameStride, descending);
            emphasisRan = true;
            descending = !descending;
        }
        if (job.emphasisB != nullptr && job.emphasisB->timeConstant > 0.0f) {
            runEmphasis(*job.emphasisB, job, plan, emphasisRan ? job.filtered : job.work, kFrameStride, descending);
            emphasisRan = true;
            descending = !descending;
        }
    }

    float g = static_cast<float>(No) / static_cast<float>(plan.Nc);
    if (plan.singleChannel)
        g *= 1.0f / 2.0f;
    const float* w = job.output->block->synthesisWindow();
    // Mend of a fault: the work frame is also the plain output, which the chain body takes for
    // the first ring after a treated call; left unweighted beside the treated frame (not even
    // filled when the band shaper ran alone), that ring carried no frame or an unwindowed one.
    // So the work frame gets the plain weighting as well, from the copy the shaper reads.
    if (job.bandShape && !inWork) {
        forEachChannel(plan.converted, descending, [&](int32_t ch) {
            std::memcpy(workFrame(ch), inputFrame(ch), sizeof(float) * static_cast<size_t>(plan.Nc));
        });
        inWork = true;
    }
    forEachChannel(plan.converted, descending, [&](int32_t ch) {
        float* out = workFrame(ch);
        if (silent[ch]) {
            std::memset(out, 0, sizeof(float) * static_cast<size_t>(No));
            if (filters)
                std::memset(filteredFrame(ch), 0, sizeof(float) * static_cast<size_t>(No));
            return;
        }
        if (job.bandShape) {
            // Mend of a fault: fed the work frame, the shaper would overwrite what the emphasis
            // filters wrote, their output would be lost and the signal would go on air without its
            // pre-emphasis; after an emphasis filter the shaper shapes the filter's output
            // instead, so neither is lost.
            const float* shaperSource = emphasisRan ? filteredFrame(ch) : source(ch);
            job.bandShaper->process(plan.oo, job.output->sampleRate, shaperSource, filteredFrame(ch));
        }
        if (filters) {
            float* f = filteredFrame(ch);
            for (int32_t i = 0; i < No; ++i)
                f[i] = f[i] * g * w[i];
        }
        const float* src = source(ch);
        for (int32_t i = 0; i < No; ++i)
            out[i] = src[i] * g * w[i];
    });

    if (plan.singleChannel) {
        for (int32_t ch = 1; ch < K; ++ch) {
            std::memcpy(workFrame(ch), workFrame(0), sizeof(float) * static_cast<size_t>(No));
            if (filters)
                std::memcpy(filteredFrame(ch), filteredFrame(0), sizeof(float) * static_cast<size_t>(No));
        }
    }
    return result;
}

void DftBlock::runEmphasis(EmphasisCurve& filter, const OutputConversion& job, const ConversionPlan& plan,
                           const float* source, int32_t sourceStride, bool descending)
{
    const int32_t order = plan.oo;
    filter.attachContext(*context_);
    filter.setFrameGeometry(order, job.output->sampleRate);
    filter.update(filter.equaliser);
    const bool ready = filter.tablesReady();
    const RealFft* fft = RealFft::forOrder(order);
    const int32_t N = 1 << order;
    const int32_t half = N / 2;
    float* work = context_->transformWork;
    // The pass runs in the order the conversion found; the conversion turns it round afterwards.
    forEachChannel(plan.K, descending, [&](int32_t ch) {
        const float* src = source + static_cast<size_t>(ch) * sourceStride;
        float* dst = job.filtered + static_cast<size_t>(ch) * kFrameStride;
        // A filter that cannot be made for this frame passes it unchanged.
        if (!ready || fft == nullptr) {
            if (src != dst)
                std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(N));
            return;
        }
        fft->forward(src, dst, work);
        const float* gain = filter.gainTable();
        for (int32_t k = 0; k < half; ++k) {
            dst[2 * k] *= gain[k];
            dst[2 * k + 1] *= gain[k];
        }
        if (filter.filterActive) {
            const float* h = filter.filterResponse();
            for (int32_t k = 0; k <= half; ++k) {
                const float xr = dst[2 * k];
                const float xi = dst[2 * k + 1];
                dst[2 * k] = xr * h[2 * k] - xi * h[2 * k + 1];
                dst[2 * k + 1] = xr * h[2 * k + 1] + xi * h[2 * k];
            }
        }
        fft->inverse(dst, work);
    });
}

void DftBlock::writeTestTone(const OutputConversion& job, const ConversionPlan& plan)
{
    MpxBandShaper& shaper = *job.bandShaper;
    const int32_t mode = shaper.settings->testMode;
    const float t = (job.chain->sampleRate / job.scaledChain->sampleRate) * (1.0f - shaper.toneAttenuation);
    float f = MpxBandShaper::pointFrequency(shaper.settings->testBand);
    // Except in mode 1 a tone in the subcarrier's region is written at its distance from 38 kHz.
    if (mode != 1 && f >= 23000.0f && f <= 53000.0f)
        f = std::fabs(38000.0f - f);
    // The rate is the shaper's, from its last run. Before its first run that rate is unset (0),
    // so no band lies below half of it and the frame takes the fixed phase, a window-shaped
    // constant, until the shaper has run once; the division by the rate is never reached then.
    const float r = shaper.sampleRate;
    const float* T = plan.Nu > 0 ? job.scaledChain->block->analysisWindow() : nullptr;
    float* out = job.work;
    double phase = shaper.tonePhase;
    double next = 0.0;
    const int32_t hop = plan.Nu - plan.Vu;
    for (int32_t i = 0; i < plan.Nu; ++i) {
        // The next frame begins hop samples later: it continues the tone from here.
        if (i == hop)
            next = phase;
        if (plan.K <= 0 || mode == -1)
            continue;
        if (f < 0.5f * r) {
            phase += static_cast<double>(f * kTwoPiStep / r);
            if (phase > kTwoPiFloat)
                phase -= kTwoPiFloat;
        } else {
            phase = kFixedTonePhase;
        }
        const float s = static_cast<float>(std::sin(phase) * kToneAmplitude);
        out[i] = (t * T[i]) * s;
    }
    shaper.tonePhase = next;
}
