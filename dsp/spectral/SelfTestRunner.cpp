#include "dsp/spectral/SelfTestRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "dsp/spectral/SelfTestSignal.h"
#include "dsp/spectral/SpectralBigfBlock.h"
#include "dsp/spectral/StftGeometry.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

namespace {

// Identification tones: entry k at k x 1500 Hz (the sender's tone of step code k). Entry 1 opens
// the sequence (its results start afresh), entry 12 closes it (its results go out); entries
// 2 .. 11 announce a test step.
constexpr float kIdentSpacingHz = SelfTestSignal::kToneSpacingHz;
constexpr int32_t kClearEntry = 1;
constexpr int32_t kFirstTestEntry = 2;
constexpr int32_t kLastTestEntry = 11;
constexpr int32_t kExportEntry = 12;
// An identification tone lasts a second after at least a second of silence, and the test signal
// follows it after half a second of silence; a tone is taken for one only when the silence
// before it and its own length fit, with room for blocks that straddle an edge. Test signals
// and the Rurez tone run far longer, and the silence before a test signal is shorter.
constexpr double kIdentSilenceBeforeSeconds = 0.7;
constexpr double kIdentLongestSeconds = 1.5;
constexpr double kTestGapLongestSeconds = 0.75;

constexpr int32_t kHistoryFrames = 1 << SelfTestRunner::kMaxOrder;
constexpr double kTwoPi = 6.283185307179586;

// The bins of one sent component and the power found in them.
struct ComponentBins {
    int32_t lo = 0;
    int32_t hi = -1;
    double power = 0.0;
};
// The most components a step sends: a square wave's odd harmonics, or the five-tone signal's
// tones.
constexpr int32_t kMaxComponents = std::max((SelfTestSignal::kSquareTopHarmonic + 1) / 2, SelfTestSignal::kMultiTones);

float* allocateFloats(std::size_t count)
{
    auto* p = static_cast<float*>(malloc_aligned(sizeof(float) * count));
    if (p != nullptr)
        std::memset(p, 0, sizeof(float) * count);
    return p;
}

}  // namespace

SelfTestRunner::SelfTestRunner(SelfTestSettings* settings, SelfTestEventQueue* events)
    : settings_(settings), events_(events)
{
    // A runner that is used before its first reset knows the programme too.
    loadProgramme(script, stepDuration);
}

void SelfTestRunner::loadProgramme(ScriptEntry (&entries)[kScriptEntries], float (&durations)[kStepCodes])
{
    loadScript(entries);
    loadDurations(durations);
}

void SelfTestRunner::loadScript(ScriptEntry (&entries)[kScriptEntries])
{
    const auto write = [&entries](int32_t entry, std::initializer_list<int32_t> steps) {
        ScriptEntry& e = entries[entry];
        e.count = static_cast<int32_t>(steps.size());
        int32_t i = 0;
        for (const int32_t step : steps)
            e.steps[i++] = step;
    };
    write(0, {0});
    write(1, {13, 1, 14});
    // Entries 2 .. 11 play a test signal between short silences.
    for (int32_t k = 2; k <= 11; ++k)
        write(k, {13, k, 14, k + 15, 15});
    write(12, {13, 12, 14});
    write(13, {});
}

void SelfTestRunner::loadDurations(float (&durations)[kStepCodes])
{
    for (int32_t s = 0; s < kStepCodes; ++s)
        durations[s] = SelfTestSignal::durationOf(s);
}

SelfTestRunner::~SelfTestRunner()
{
    free_aligned(history_);
    free_aligned(window_);
    free_aligned(frames_);
    free_aligned(spectrum_);
    free_aligned(stageFrames_);
}

bool SelfTestRunner::prepare()
{
    if (history_ == nullptr)
        history_ = allocateFloats(2 * static_cast<std::size_t>(kHistoryFrames));
    if (frames_ == nullptr)
        frames_ = allocateFloats(static_cast<std::size_t>(kHistoryFrames));
    if (spectrum_ == nullptr)
        spectrum_ = allocateFloats(static_cast<std::size_t>(kHistoryFrames) + 2);
    if (stageFrames_ == nullptr)
        stageFrames_ = allocateFloats(2 * static_cast<std::size_t>(kPlaneFloats));
    if (window_ == nullptr) {
        window_ = allocateFloats(static_cast<std::size_t>(kHistoryFrames));
        // The four-term Blackman-Harris window: side lobes 92 dB down, so that a tone leaves
        // nothing measurable beyond its main lobe of four bins either side.
        for (int32_t i = 0; window_ != nullptr && i < kHistoryFrames; ++i) {
            const double x = kTwoPi * i / kHistoryFrames;
            window_[i] = static_cast<float>(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x)
                                            - 0.01168 * std::cos(3.0 * x));
        }
    }
    return history_ != nullptr && frames_ != nullptr && spectrum_ != nullptr && window_ != nullptr
        && stageFrames_ != nullptr;
}

int32_t SelfTestRunner::windowOrder(float sampleRate)
{
    int32_t order = 1;
    while (order < kMaxOrder && sampleRate / static_cast<float>(1 << order) > kWidestBinHz)
        ++order;
    return order;
}

void SelfTestRunner::reset()
{
    FftFrameBlock::reset();
    loadProgramme(script, stepDuration);
    restartCheck();
}

void SelfTestRunner::restartCheck()
{
    phase_ = Phase::WaitIdent;
    heardEntry_ = 0;
    step_ = 0;
    windows_ = 0;
    last_ = Measurement{};
    rate_ = 0.0f;
    channels_ = 0;
    written_ = 0;
    soundFrames_ = 0;
    silentFrames_ = 0;
    afterSilence_ = false;
    lastEnd_ = 0;
    pendingEnd_ = -1;
    runOpen_.store(false, std::memory_order_release);
    sinceProgress_ = 0;
}

int32_t SelfTestRunner::testStep(int32_t entry) const
{
    if (entry < 0 || entry >= kScriptEntries)
        return 0;
    const ScriptEntry& e = script[entry];
    return e.count > kTestPosition ? e.steps[kTestPosition] : 0;
}

float SelfTestRunner::testSeconds(int32_t entry) const
{
    const int32_t step = testStep(entry);
    return step >= 0 && step < kStepCodes ? stepDuration[step] : 0.0f;
}

void SelfTestRunner::processBlock(const FftContext& context, const StftGeometry& input,
                                  const StftGeometry* analysis, const StftGeometry* chain, int32_t channels,
                                  const float* buffer)
{
    processBlockAs(ProcessorBuild::current(), context, input, analysis, chain, channels, buffer);
}

void SelfTestRunner::processBlockAs(ProcessorBuild::Build build, const FftContext& context,
                                    const StftGeometry& input, const StftGeometry* analysis,
                                    const StftGeometry* chain, int32_t channels, const float* buffer)
{
    if (build == ProcessorBuild::Build::Wide)
        processBlockWide(context, input, analysis, chain, channels, buffer);
    else
        processBlockBaseline(context, input, analysis, chain, channels, buffer);
}

// The build changes the instructions only: the transforms are the real-FFT library's in both and
// contraction stays off here as everywhere, so the two take the same stage frame and measure the
// same levels.
__attribute__((flatten)) void SelfTestRunner::processBlockBaseline(const FftContext& context,
                                                                   const StftGeometry& input,
                                                                   const StftGeometry* analysis,
                                                                   const StftGeometry* chain, int32_t channels,
                                                                   const float* buffer)
{
    processBlockBody(context, input, analysis, chain, channels, buffer);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void SelfTestRunner::processBlockWide(const FftContext& context,
                                                                                   const StftGeometry& input,
                                                                                   const StftGeometry* analysis,
                                                                                   const StftGeometry* chain,
                                                                                   int32_t channels,
                                                                                   const float* buffer)
{
    processBlockBody(context, input, analysis, chain, channels, buffer);
}
#else
// No wide build on this processor family: the baseline stands in.
void SelfTestRunner::processBlockWide(const FftContext& context, const StftGeometry& input,
                                      const StftGeometry* analysis, const StftGeometry* chain, int32_t channels,
                                      const float* buffer)
{
    processBlockBaseline(context, input, analysis, chain, channels, buffer);
}
#endif

// The frames step measures with its own transform: the slot's context is not needed.
inline void SelfTestRunner::processBlockBody([[maybe_unused]] const FftContext& context,
                                             const StftGeometry& input, const StftGeometry* analysis,
                                             const StftGeometry* chain, int32_t channels, const float* buffer)
{
    if (settings_ == nullptr || !settings_->check.load(std::memory_order_relaxed))
        return;
    if (buffer == nullptr || channels < 1 || channels > 2)
        return;
    if (!testRunning) {
        // The control asks for a test: a new run of the check gets a report of its own and
        // listens from the start.
        testRunning = true;
        restartCheck();
        if (events_ != nullptr) {
            SelfTestEvent event;
            event.kind = SelfTestEvent::Kind::Reset;
            events_->push(event);
        }
    }
    const int32_t blockFrames = std::min(input.frameLength, kPlaneFloats);
    if (blockFrames < 1)
        return;
    // The stage frame: the analysis geometry's when the chain step gives one, else the chain
    // geometry's.
    const StftGeometry* stage = analysis != nullptr ? analysis : chain;
    stageLength_ = 0;
    stagePeak_[0] = 0.0f;
    stagePeak_[1] = 0.0f;
    if (stage != nullptr && stageFrames_ != nullptr && stage->frameLength > 0 && stage->frameLength <= blockFrames) {
        const int32_t n = stage->frameLength;
        const SpectralBigfBlock* windows = stage->block;
        const float* window =
            windows != nullptr && windows->ready() && windows->builtFrameLength() == n ? windows->analysisWindow() : nullptr;
        for (int32_t ch = 0; ch < channels; ++ch) {
            const float* x = buffer + static_cast<std::size_t>(ch) * kPlaneFloats + (blockFrames - n);
            float* y = stageFrames_ + static_cast<std::size_t>(ch) * kPlaneFloats;
            float peak = 0.0f;
            for (int32_t i = 0; i < n; ++i) {
                y[i] = window != nullptr ? x[i] * window[i] : x[i];
                peak = std::max(peak, std::fabs(x[i]));
            }
            stagePeak_[ch] = peak;
        }
        stageLength_ = n;
    }
    // The measurement proper follows the sequence over the frames each block adds.
    const int32_t overlap = std::clamp(input.overlapLength, 0, blockFrames);
    processBlock(buffer + overlap, kPlaneFloats, channels, blockFrames - overlap, input.sampleRate);
}

void SelfTestRunner::processBlock(const float* frames, int32_t stride, int32_t channels, int32_t count,
                                  float sampleRate)
{
    if (settings_ == nullptr || !settings_->check.load(std::memory_order_relaxed))
        return;
    if (history_ == nullptr || frames == nullptr || count < 1 || channels < 1 || channels > 2 || !(sampleRate > 0.0f))
        return;
    if (sampleRate != rate_ || channels != channels_) {
        // What the history holds was sampled otherwise: it starts afresh, where the runner is in
        // the sequence stays.
        rate_ = sampleRate;
        channels_ = channels;
        order_ = windowOrder(sampleRate);
        written_ = 0;
        soundFrames_ = 0;
        silentFrames_ = 0;
        afterSilence_ = false;
        lastEnd_ = 0;
        pendingEnd_ = -1;
    }
    if (count > kHistoryFrames) {
        frames += count - kHistoryFrames;
        count = kHistoryFrames;
    }
    bool silent = true;
    for (int32_t ch = 0; ch < channels; ++ch) {
        const float* x = frames + static_cast<std::size_t>(ch) * stride;
        for (int32_t i = 0; i < count && silent; ++i)
            silent = std::fabs(x[i]) < kSilenceLevel;
    }
    // The window that waited for this block: sound here means the step's signal went on past
    // its end, so it holds no cut-off.
    if (pendingEnd_ >= 0 && phase_ == Phase::InTest && !silent) {
        const SelfTestSignal signal = SelfTestSignal::ofStep(testStep(heardEntry_));
        measure(pendingEnd_, &signal);
        report();
    }
    pendingEnd_ = -1;
    append(frames, stride, count);
    sinceProgress_ += count;
    follow(silent, count);
    if (sinceProgress_ > static_cast<int64_t>(kCutShortSeconds * rate_) && closeRun()) {
        SelfTestEvent event;
        event.kind = SelfTestEvent::Kind::CutShort;
        event.cutShort = SelfTestEvent::CutShortReason::NoSequence;
        event.step = step_;
        event.time = std::time(nullptr);
        if (events_ != nullptr)
            events_->push(event);
    }
}

void SelfTestRunner::append(const float* frames, int32_t stride, int32_t count)
{
    const int32_t at = static_cast<int32_t>(written_ & (kHistoryFrames - 1));
    const int32_t first = std::min(count, kHistoryFrames - at);
    for (int32_t ch = 0; ch < channels_; ++ch) {
        const float* x = frames + static_cast<std::size_t>(ch) * stride;
        float* ring = history_ + static_cast<std::size_t>(ch) * kHistoryFrames;
        std::memcpy(ring + at, x, sizeof(float) * static_cast<std::size_t>(first));
        std::memcpy(ring, x + first, sizeof(float) * static_cast<std::size_t>(count - first));
    }
    written_ += count;
}

void SelfTestRunner::follow(bool silent, int32_t count)
{
    const int64_t length = int64_t{1} << order_;
    const auto frames = [this](double seconds) { return static_cast<int64_t>(seconds * rate_); };
    switch (phase_) {
    case Phase::WaitIdent: {
        if (silent) {
            soundFrames_ = 0;
            silentFrames_ += count;
            return;
        }
        // Only a sound that begins after a second's silence may be an identification tone: the
        // middle of a test signal (a check switched on late) or the Rurez tone is none.
        if (soundFrames_ == 0)
            afterSilence_ = silentFrames_ >= frames(kIdentSilenceBeforeSeconds);
        silentFrames_ = 0;
        soundFrames_ += count;
        if (!afterSilence_ || soundFrames_ > frames(kIdentLongestSeconds)) {
            afterSilence_ = false;
            return;
        }
        // Half a window of the tone is plenty to tell its frequency.
        if (soundFrames_ < length / 2 || written_ < length || written_ - lastEnd_ < length / 2)
            return;
        measure(written_, nullptr);
        lastEnd_ = written_;
        const float entry = last_.frequency[0] / kIdentSpacingHz;
        const int32_t nearest = static_cast<int32_t>(std::lround(entry));
        // An identification tone lies within a few per cent of its frequency.
        if (nearest >= kClearEntry && nearest <= kExportEntry && std::fabs(entry - static_cast<float>(nearest)) < 0.05f) {
            heardEntry_ = nearest;
            phase_ = Phase::HeardIdent;
            sinceProgress_ = 0;
        }
        return;
    }
    case Phase::HeardIdent:
        if (!silent) {
            soundFrames_ += count;
            // Too long for an identification tone: what was heard is something else.
            if (soundFrames_ > frames(kIdentLongestSeconds)) {
                phase_ = Phase::WaitIdent;
                afterSilence_ = false;
            }
            return;
        }
        soundFrames_ = 0;
        silentFrames_ = count;
        step_ = heardEntry_;
        if (heardEntry_ >= kFirstTestEntry && heardEntry_ <= kLastTestEntry) {
            phase_ = Phase::WaitTest;
            return;
        }
        // The opening and the closing entry have no test signal: the report starts afresh
        // before the one and goes out after the other.
        phase_ = Phase::WaitIdent;
        if (heardEntry_ == kClearEntry) {
            flushReport();
            pushStepEvent(SelfTestEvent::Kind::Reset);
        }
        pushStepEvent(SelfTestEvent::Kind::StepStart);
        if (heardEntry_ == kClearEntry)
            runOpen_.store(true, std::memory_order_release);
        if (heardEntry_ == kExportEntry) {
            runOpen_.store(false, std::memory_order_release);
            flushReport();
        }
        return;
    case Phase::WaitTest:
        if (silent) {
            silentFrames_ += count;
            // The test signal did not come (the channel it plays on brings nothing back): the
            // step is told as failed, and the check listens for the next identification tone,
            // this silence counting as the one before it.
            if (silentFrames_ > frames(kTestGapLongestSeconds)) {
                phase_ = Phase::WaitIdent;
                pushStepEvent(SelfTestEvent::Kind::NoSignal);
            }
            return;
        }
        // The signal began somewhere in this block: the windows start after it.
        phase_ = Phase::InTest;
        soundFrames_ = 0;
        silentFrames_ = 0;
        sinceProgress_ = 0;
        lastEnd_ = written_ - length;
        pushStepEvent(SelfTestEvent::Kind::StepStart);
        return;
    case Phase::InTest:
        if (silent) {
            phase_ = Phase::WaitIdent;
            soundFrames_ = 0;
            silentFrames_ = count;
            pushStepEvent(SelfTestEvent::Kind::StepEnd);
            return;
        }
        soundFrames_ += count;
        if (soundFrames_ >= length && written_ - lastEnd_ >= length / 2) {
            pendingEnd_ = written_;
            lastEnd_ = written_;
        }
        return;
    }
}

void SelfTestRunner::measure(int64_t end, const SelfTestSignal* signal)
{
    const RealFft* fft = RealFft::forOrder(order_);
    if (fft == nullptr)
        return;
    const int32_t n = 1 << order_;
    const int32_t windowStep = 1 << (kMaxOrder - order_);
    const float binHz = rate_ / static_cast<float>(n);
    const int32_t top = std::min(n / 2, static_cast<int32_t>(kBandTopHz / binHz));
    // A band without a bin beyond the DC's (a rate of a few hertz) has nothing to measure.
    if (top <= kLobeBins)
        return;
    const int32_t start = static_cast<int32_t>((end - n) & (kHistoryFrames - 1));
    ++windows_;
    last_ = Measurement{};
    last_.count = channels_;
    for (int32_t ch = 0; ch < channels_; ++ch) {
        const float* ring = history_ + static_cast<std::size_t>(ch) * kHistoryFrames;
        float peak = 0.0f;
        for (int32_t i = 0; i < n; ++i) {
            const float x = ring[(start + i) & (kHistoryFrames - 1)];
            peak = std::max(peak, std::fabs(x));
            frames_[i] = x * window_[static_cast<std::size_t>(i) * windowStep];
        }
        fft->forward(frames_, spectrum_);
        auto power = [this](int32_t k) {
            return static_cast<double>(spectrum_[2 * k]) * spectrum_[2 * k]
                + static_cast<double>(spectrum_[2 * k + 1]) * spectrum_[2 * k + 1];
        };
        // The DC and its main lobe are no part of the band.
        int32_t strongest = kLobeBins + 1;
        for (int32_t k = kLobeBins + 1; k <= top; ++k)
            if (power(k) > power(strongest))
                strongest = k;
        const float strongestHz = static_cast<float>(strongest) * binHz;
        last_.frequency[ch] = strongestHz;
        last_.peak[ch] = peak;
        // Without a step signal the look is for an identification tone, which needs only its
        // frequency: nothing of it is reported, so the rest of the spectrum is not summed.
        if (signal == nullptr) {
            last_.fundamental[ch] = static_cast<float>(std::sqrt(power(strongest)));
            continue;
        }

        // The bins of what the step sends.
        ComponentBins components[kMaxComponents];
        int32_t count = 0;
        auto add = [&](float low, float high) {
            ComponentBins& c = components[count++];
            c.lo = static_cast<int32_t>(std::floor(low * (1.0f - kClockTolerance) / binHz)) - kLobeBins;
            c.hi = static_cast<int32_t>(std::ceil(high * (1.0f + kClockTolerance) / binHz)) + kLobeBins;
        };
        switch (signal->shape) {
        case SelfTestSignal::Shape::Silence:
            break;
        case SelfTestSignal::Shape::Tone:
        case SelfTestSignal::Shape::MultiTone:
            // Each tone is its own component: what lies between them (noise, and the sums and
            // differences a bent path makes of them) counts.
            for (int32_t t = 0; t < signal->toneCount(); ++t)
                add(signal->toneFrequency(t), signal->toneFrequency(t));
            break;
        case SelfTestSignal::Shape::SineSweep:
        case SelfTestSignal::Shape::SquareSweep: {
            // Within one window the sweep moves by this factor; the strongest bin lies inside
            // that span, so the span either side of it holds the whole of it.
            const float seconds = testSeconds(heardEntry_);
            const float span = seconds > 0.0f
                ? std::pow(signal->f1 / signal->f0, static_cast<float>(n) / rate_ / seconds)
                : 1.0f;
            const int32_t topHarmonic =
                signal->shape == SelfTestSignal::Shape::SquareSweep ? SelfTestSignal::kSquareTopHarmonic : 1;
            for (int32_t h = 1; h <= topHarmonic; h += 2)
                add(static_cast<float>(h) * strongestHz / span, static_cast<float>(h) * strongestHz * span);
            break;
        }
        }
        double rest = 0.0;
        for (int32_t k = kLobeBins + 1; k <= top; ++k) {
            const double p = power(k);
            ComponentBins* owner = nullptr;
            for (int32_t c = 0; c < count && owner == nullptr; ++c)
                if (k >= components[c].lo && k <= components[c].hi)
                    owner = &components[c];
            if (owner != nullptr)
                owner->power += p;
            else
                rest += p;
        }
        double fundamental = 0.0;
        double sent = 0.0;
        for (int32_t c = 0; c < count; ++c) {
            fundamental = std::max(fundamental, components[c].power);
            sent += components[c].power;
        }
        last_.fundamental[ch] = static_cast<float>(std::sqrt(fundamental));
        last_.harmonics[ch] = static_cast<float>(std::sqrt(rest));
        // A channel the step keeps silent has nothing of its own to measure against: all it
        // carries (what leaks over from the other channel, and noise) counts.
        if (!signal->carries(ch))
            last_.harmonics[ch] = static_cast<float>(std::sqrt(rest + sent));
    }
    // ... and it counts against the level of the channel that carries the signal.
    for (int32_t ch = 0; signal != nullptr && channels_ == 2 && ch < 2; ++ch)
        if (!signal->carries(ch) && signal->carries(1 - ch))
            last_.fundamental[ch] = last_.fundamental[1 - ch];
    // A channel that the step sends on but that brings back silence while the other one brings
    // the signal has lost all of it: 100 % of the signal is wrong there. (Measured on its own,
    // nothing against nothing would read as no distortion, and a dead channel as a pass.)
    for (int32_t ch = 0; signal != nullptr && channels_ == 2 && ch < 2; ++ch)
        if (signal->carries(ch) && last_.peak[ch] < kSilenceLevel && last_.peak[1 - ch] >= kSilenceLevel) {
            last_.fundamental[ch] = last_.fundamental[1 - ch];
            last_.harmonics[ch] = last_.fundamental[1 - ch];
        }
}

void SelfTestRunner::flushReport()
{
    if (events_ == nullptr)
        return;
    SelfTestEvent event;
    event.kind = SelfTestEvent::Kind::Flush;
    events_->push(event);
}

void SelfTestRunner::pushStepEvent(SelfTestEvent::Kind kind)
{
    if (events_ == nullptr)
        return;
    SelfTestEvent event;
    event.kind = kind;
    event.step = step_;
    event.time = std::time(nullptr);
    events_->push(event);
}

void SelfTestRunner::report()
{
    if (events_ == nullptr)
        return;
    SelfTestEvent event;
    event.kind = settings_->logLines.load(std::memory_order_relaxed) ? SelfTestEvent::Kind::Measurement
                                                                     : SelfTestEvent::Kind::TableMeasurement;
    event.time = std::time(nullptr);
    event.count = last_.count;
    for (int32_t ch = 0; ch < last_.count; ++ch) {
        event.frequency[ch] = last_.frequency[ch];
        event.fundamental[ch] = last_.fundamental[ch];
        event.harmonics[ch] = last_.harmonics[ch];
        event.peak[ch] = last_.peak[ch];
    }
    events_->push(event);
}
