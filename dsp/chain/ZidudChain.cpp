#include "dsp/chain/ZidudChain.h"

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/CaptureBlock.h"
#include "dsp/chain/ChainStageHost.h"
#include "dsp/chain/DiffMonitor.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/SampleMath.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/chain/StereoFrameLayout.h"
#include "dsp/chain/VazurAzeRovede.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t kStride = kBlockChannelStride;
constexpr float kNoiseScale = 1.5258789e-14f;
constexpr float kInputCopyGain = 1.125f;
// The frame width the chain hands the stereo layout conversions (they do not read it).
constexpr int32_t kFrameWidth = 2;
// A sample set holds two whole channels and this many floats more: room for a third channel of
// the incoming copy while the block is no longer.
constexpr int32_t kCopyThirdChannelFrames = SampleSetPool::kSetFloats - 2 * kStride;

constexpr const char* kLabelPrEtc = "Zidud_OZ PC PR ETC";
constexpr const char* kLabelRurez = "Zidud_OZ PC RUREZ";
constexpr const char* kLabelNd = "Zidud_OZ PC ND";
constexpr const char* kLabelPe = "Zidud_OZ PC PE";
constexpr const char* kLabelIcn1 = "Zidud_OZ PC ICN1";
constexpr const char* kLabelAgc = "Zidud_OZ PC AG-C";
constexpr const char* kLabelBiyf0 = "Zidud_OZ PC BIYF0";
constexpr const char* kLabelHiyf0 = "Zidud_OZ PC HIYF0";
constexpr const char* kLabelMb3 = "Zidud_OZ PC MB3";
constexpr const char* kLabelBiyf2 = "Zidud_OZ PC BIYF2";
constexpr const char* kLabelHiyf2 = "Zidud_OZ PC HIYF2";
constexpr const char* kLabelLpEtc = "Zidud_OZ PC LP ETC";
constexpr const char* kLabelIldp = "Zidud_OZ PC ILDP";
constexpr const char* kLabelIcn3 = "Zidud_OZ PC ICN3";
constexpr const char* kLabelLp2Etc = "Zidud_OZ PC LP2 ETC";
constexpr const char* kLabelFc = "Zidud_OZ PC FC";
constexpr const char* kLabelCl = "Zidud_OZ PC C/L";
constexpr const char* kLabelEnd = "Zidud_OZ PC END";

// The noise generator of the input stage: the rand of the Microsoft C runtime, formula and all
// (s = s * 214013 + 2531011, bits 16 to 30 of the new s, 0..32767), with its state kept per
// thread and 1 when the thread starts, so a chain worker draws one unbroken run of the sequence,
// block after block. The C library's rand() is not called here: glibc's keeps one state for the
// whole process behind a lock, so a chain worker would wait on that lock without a time-out and
// the workers' draws would interleave (and its sequence is another generator's).
thread_local uint32_t noiseState = 1;

int32_t nextNoiseValue()
{
    noiseState = noiseState * 214013u + 2531011u;
    return static_cast<int32_t>((noiseState >> 16) & 0x7FFF);
}

} // namespace

ZidudEntry ZidudEntry::decide(const ChainBlockSettings& s, float sampleRate, bool slotSkip)
{
    ZidudEntry e;
    const LowpassSettings& lp = s.bandLimit;
    e.mode = s.processingOff ? 6 : s.processMode;
    e.dualOutput = s.processingOff || s.processMode == 6
        || ((s.processMode == 4 || s.processMode == 5) && s.dualOutputAllowed);
    e.outputCopies = e.dualOutput ? 2 : 1;
    e.mainOutCopyWanted = e.mode == 5 || (e.mode == 3 && !s.separateOutputs);

    e.limitOn = s.bandLimitOn;
    e.limitCutoff = s.bandLimitOn ? lp.cutoffHz : ZidudChain::kNoCutoff;
    // One pass: the last cutoff in force wins; two passes: the largest, each C/L pass then
    // applies its own.
    if (s.cutoff2Used && lp.secondCutoffOn) {
        e.limitCutoff = e.outputCopies == 1 ? lp.secondCutoffHz : std::max(e.limitCutoff, lp.secondCutoffHz);
        e.limitOn = true;
    }
    if (s.cutoff3Used && lp.thirdCutoffOn) {
        e.limitCutoff = e.outputCopies == 1 ? lp.thirdCutoffHz : std::max(e.limitCutoff, lp.thirdCutoffHz);
        e.limitOn = true;
    }
    // A cutoff that is not a number leaves the overall low-pass at half the rate.
    const float overall = e.limitCutoff + 100.0f;
    const float half = 0.5f * sampleRate;
    e.overallCutoff = overall < half ? overall : half;

    // The incoming-copy gate: off for a skipped slot (framework A's capture skips every worker's
    // for good) and under the bypass; otherwise on for any request (a stage's, the deferred guard
    // pass, the further request) or for the block low-pass with its fractional edge.
    bool requested = s.guardLate || s.extraCopyRequest;
    for (bool r : s.inputCopyRequest)
        requested = requested || r;
    if (s.processingOff || slotSkip)
        e.inputCopyWanted = false;
    else if (requested)
        e.inputCopyWanted = true;
    else
        e.inputCopyWanted = e.limitOn && e.limitCutoff < ZidudChain::kNoCutoff && s.guardFractionalEdge;

    e.listenLowpassDiff = lp.listenLowpassDifference && e.limitCutoff < ZidudChain::kNoCutoff;
    e.listenHighpassDiff = lp.listenHighpassDifference && lp.highpassOn && s.bandLimitOn;
    e.listenDiff = e.listenLowpassDiff || e.listenHighpassDiff;
    return e;
}

ZidudChain::ZidudChain(ChainStageHost& host, const ZidudShared& shared, const ZidudSlot& slot,
                       const ChainBlockSettings& settings, ZidudBlock& block)
    : host_(host), shared_(shared), slot_(slot), settings_(settings), block_(block)
{
    // The block never reaches beyond its buffers, whatever its record says. A worker's block
    // buffers (and its taps) hold two planar channels of kStride floats each and no more, so the
    // per-channel steps, the input noise among them, take "every channel" as channels 0 and 1.
    frames_ = std::clamp(block.frames, 0, kStride);
    channels_ = std::clamp(block.channelCount, 0, 2);
    // The incoming copy takes the channels from 2 on straight from the block; the per-channel
    // passes keep to the first two.
    blockChannels_ = std::max(block.channelCount, 0);
    ownChannels_ = block.ownChannelCount >= 0 ? block.ownChannelCount : blockChannels_;
}

ZidudResults ZidudChain::run()
{
    return runAs(ProcessorBuild::current());
}

ZidudResults ZidudChain::runAs(ProcessorBuild::Build build)
{
    return build == ProcessorBuild::Build::Wide ? runWide() : runBaseline();
}

// The build changes the instructions only (vector width, the wide build's lanes): contraction
// stays off here as everywhere, so both builds give the same samples.
__attribute__((flatten)) ZidudResults ZidudChain::runBaseline()
{
    return runBody();
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) ZidudResults ZidudChain::runWide()
{
    return runBody();
}
#else
// No wide build on this processor family: the baseline stands in.
ZidudResults ZidudChain::runWide()
{
    return runBaseline();
}
#endif

inline ZidudResults ZidudChain::runBody()
{
    entry();
    inputStage();
    prEtcStage();
    rurezStages();
    icn1Stage();
    labelStages();
    lpEtcStage();
    ildpIcn3Stages();
    lp2EtcStage();
    fcStage();
    clStage();
    endStage();
    return results_;
}

void ZidudChain::label(const char* text)
{
    if (block_.stageText != nullptr)
        *block_.stageText = text;
    host_.labelled(text);
}

bool ZidudChain::sweepDown()
{
    const bool down = toggle_;
    toggle_ = !toggle_;
    return down;
}

void ZidudChain::scaleChannels(float* buffer, float gain)
{
    const bool down = sweepDown();
    for (int32_t k = 0; k < channels_; ++k) {
        float* s = buffer + (down ? channels_ - 1 - k : k) * kStride;
        for (int32_t i = 0; i < frames_; ++i)
            s[i] *= gain;
    }
}

void ZidudChain::copyChannels(const float* from, float* to, float* second)
{
    const bool down = sweepDown();
    for (int32_t k = 0; k < channels_; ++k) {
        const int32_t c = down ? channels_ - 1 - k : k;
        const float* src = from + c * kStride;
        std::memcpy(to + c * kStride, src, static_cast<std::size_t>(frames_) * sizeof(float));
        if (second != nullptr)
            std::memcpy(second + c * kStride, src, static_cast<std::size_t>(frames_) * sizeof(float));
    }
}

// --- entry and input stage ---------------------------------------------------------------------

void ZidudChain::entry()
{
    const float rate = block_.descriptor != nullptr ? block_.descriptor->sampleRate : 48000.0f;
    entry_ = ZidudEntry::decide(settings_, rate, slot_.skip);
    results_.twoPass = entry_.dualOutput;
    results_.lastLowpassCutoff = entry_.limitCutoff;
    host_.entered(entry_.dualOutput, entry_.limitCutoff);
    // Only the second tap's byte: the first is C/L's to set, from the block's pass decision,
    // before any stage reads it.
    block_.tapBValid = false;
    toggle_ = false;
    if (slot_.overallLowpass != nullptr)
        slot_.overallLowpass->settings->cutoffHz = entry_.overallCutoff;
    // The chain worker's own set-up of its difference monitor before the block (frames,
    // channels, switch), made here, where the block's clamped counts are known; the worker has
    // already given it the pool.
    if (slot_.diffMonitor != nullptr) {
        slot_.diffMonitor->blockFrames = frames_;
        slot_.diffMonitor->channelCount = channels_;
        slot_.diffMonitor->enabled = settings_.diffListening;
        slot_.diffMonitor->drop();
    }
    incoming_ = host_.claimSet("incoming");
    // A missing set (never with a freshly reset pool) costs the block its input copy and leaves
    // the block unconverted at ICN1, which is an identity anyway.
    if (incoming_ == nullptr)
        entry_.inputCopyWanted = false;
}

void ZidudChain::feedInputCaptures()
{
    if (block_.descriptor == nullptr)
        return;
    for (CaptureBlock* capture : shared_.inputCapture) {
        if (capture != nullptr)
            capture->writeExclusive(*block_.descriptor, block_.samples, block_.ringEntry);
    }
}

void ZidudChain::inputStage()
{
    const bool atEntry = settings_.captureAtInput
        || !(settings_.captureAtPrEtc || settings_.captureAtLp2);
    // Framework B's input stage feeds its input capture pair here, after the claim and before the
    // noise, so the captures hold the input without it. Framework A's context keeps no capture
    // blocks, so its blocks go from the claim straight to the noise.
    if (atEntry && block_.descriptor != nullptr) {
        // Switched-off processing keeps the first capture from being fed here, not the second.
        if (shared_.inputCapture[0] != nullptr && !settings_.processingOff)
            shared_.inputCapture[0]->writeExclusive(*block_.descriptor, block_.samples, block_.ringEntry);
        if (shared_.inputCapture[1] != nullptr)
            shared_.inputCapture[1]->writeExclusive(*block_.descriptor, block_.samples, block_.ringEntry);
    }
    // A tiny positive value per frame, the same on every channel, keeps the filters out of the
    // denormal range without reaching a channel difference.
    float* left = block_.samples;
    float* right = block_.samples + kStride;
    // One draw per frame, also for a block without channels, so the sequence does not depend on
    // the channel count.
    for (int32_t f = 0; f < frames_; ++f) {
        const float v = static_cast<float>(nextNoiseValue() & 0xFFFF) * kNoiseScale;
        if (channels_ >= 1)
            left[f] += v;
        if (channels_ == 2)
            right[f] += v;
    }
    host_.handOff(14);
}

// --- PR ETC, RUREZ, ND, PE -----------------------------------------------------------------------

void ZidudChain::prEtcStage()
{
    // The stage writes the input captures and runs the PR ETC low-pass when their switches are
    // on, for both frameworks. No capture point is set in this edition, so the captures stay
    // off; the low-pass runs whenever the band limit is on, its own switch being on from the
    // instance's start (no page shows it). The second body runs the low-pass here as its own
    // stage account has it (captures, low-pass, the capture pairs fed after it, gain); the
    // shorter list of that body's middle stages, which names only the capture pairs and the gain
    // at this stage, does not hold against it: the pairs take the block after the low-pass.
    label(kLabelPrEtc);
    if (settings_.captureAtPrEtc)
        feedInputCaptures();
    FftLowpass* lowpass = shared_.prEtcLowpass;
    if (lowpass != nullptr && settings_.prEtcLowpassOn && host_.stageRuns(kLowpassElement)
        && !settings_.bandLimit.listenLowpassDifference && !settings_.processingOff && block_.descriptor != nullptr) {
        lowpass->prepareForBlock(*block_.descriptor);
        lowpass->settings->cutoffHz = std::max(16000.0f, entry_.limitCutoff + 250.0f);
        lowpass->processFrames(slot_.fftContext, block_.samples, channels_, &toggle_);
    }
    if (block_.descriptor != nullptr) {
        for (auto& pair : shared_.prEtcCapturePair) {
            if (pair[0] == nullptr)
                continue;
            pair[0]->write(*block_.descriptor, block_.samples, block_.ringEntry);
            if (pair[1] != nullptr)
                pair[1]->write(*block_.descriptor, block_.samples + kStride, block_.ringEntry);
        }
    }
    const float gain = settings_.prEtcGain;
    if (!(gain == 1.0f) && !settings_.processingOff)
        scaleChannels(block_.samples, gain);
    host_.handOff(15);
}

void ZidudChain::rurezStages()
{
    label(kLabelRurez);
    // Every block, processing off or not: the tone switch follows the input all the time.
    if (shared_.rurezSender != nullptr && block_.descriptor != nullptr)
        shared_.rurezSender->processBlock(slot_.spareFftContext, *block_.descriptor, block_.samples);
    label(kLabelNd);
    if (shared_.ndCapture != nullptr && block_.descriptor != nullptr)
        shared_.ndCapture->write(*block_.descriptor, block_.samples, block_.ringEntry);
    host_.handOff(16);
    label(kLabelPe);
    host_.handOff(17);
}

// --- ICN1 and the label stages ------------------------------------------------------------------

// ICN1 does work in both bodies: it joins the block through the "incoming" set the entry took
// and, when the block keeps an input copy, makes that copy (LP ETC filters it, ICN3 gives it
// back). Where the opening stretch is told as labels alone, ICN1's own, fuller account holds:
// the copy it makes is what the later stages of the second body read.
void ZidudChain::icn1Stage()
{
    if (incoming_ != nullptr)
        join_stereo_frames(block_.samples, incoming_, kFrameWidth, channels_, frames_);
    label(kLabelIcn1);
    if (entry_.inputCopyWanted) {
        inputCopy_ = host_.claimSet("incoming_copy");
        if (inputCopy_ == nullptr) {
            // Nothing later may write through a copy that was never had.
            entry_.inputCopyWanted = false;
        } else {
            float* left = inputCopy_;
            float* right = inputCopy_ + kStride;
            for (int32_t i = 0; i < frames_; ++i) {
                left[i] = kInputCopyGain * incoming_[2 * i];
                right[i] = kInputCopyGain * incoming_[2 * i + 1];
            }
            // Channels from 2 on, first to last whatever order the next per-channel pass takes.
            // Only a third channel of a block of up to 320 frames fits the set: a further channel,
            // or a third of a longer block, is left out of the copy rather than written beyond
            // its set.
            const int32_t copied = frames_ <= kCopyThirdChannelFrames ? std::min(blockChannels_, 3) : 2;
            for (int32_t c = 2; c < copied; ++c) {
                const float* from = block_.samples + static_cast<std::ptrdiff_t>(c) * kStride;
                float* to = inputCopy_ + static_cast<std::ptrdiff_t>(c) * kStride;
                for (int32_t i = 0; i < frames_; ++i)
                    to[i] = kInputCopyGain * from[i];
            }
            toggle_ = false;
        }
    }
    if (incoming_ != nullptr)
        split_stereo_frames(incoming_, block_.samples, kFrameWidth, channels_, frames_);
}

void ZidudChain::labelStages()
{
    label(kLabelAgc);
    host_.handOff(20);
    if (biyfPlaceNow() == 0)
        label(kLabelBiyf0);
    label(kLabelHiyf0);
    latchHiyf(0);
    host_.handOff(21);
    label(kLabelMb3);
    host_.handOff(25);
    if (biyfPlaceNow() == 2)
        label(kLabelBiyf2);
    label(kLabelHiyf2);
    latchHiyf(2);
    host_.publish(26);
    host_.handOff(27);
}

int32_t ZidudChain::biyfPlaceNow() const
{
    return shared_.biyfPlace != nullptr ? shared_.biyfPlace->load(std::memory_order_relaxed) : settings_.biyfPosition;
}

void ZidudChain::latchHiyf(int32_t position)
{
    if (!shared_.latchesHiyf)
        return;
    // Position first: the stage control is asked only at the latch's own place.
    if (settings_.hiyfPosition != position)
        return;
    if (!host_.stageRuns(kHiyfElement))
        return;
    if (settings_.processingOff)
        return;
    shared_.hiyfCurrent = shared_.hiyfValues[position];
}

// --- LP ETC, ILDP, ICN3, LP2 ETC ----------------------------------------------------------------

void ZidudChain::lpEtcStage()
{
    label(kLabelLpEtc);
    const LowpassSettings& user = settings_.bandLimit;
    const ZidudEntry& e = entry_;
    const bool lowpassWanted = e.limitOn && e.limitCutoff < kNoCutoff;
    const BlockDescriptor* desc = block_.descriptor;

    FftLowpass* first = shared_.lpEtcLowpass;
    if (lowpassWanted && host_.stageRuns(kLowpassElement) && !settings_.processingOff && first != nullptr
        && desc != nullptr) {
        // Difference listening to either the cut or the low cut keeps the block as it enters;
        // listening to the low cut alone opens the cut so that only the low cut acts, and
        // listening to the cut alone keeps the low cut off. Both frameworks run the stage so, as
        // the chain body's account of it gives (the user's low cut and its difference with the
        // cut's); framework A's own account, which keeps the low cut off and listens to the cut's
        // difference alone, is not followed: framework A is never built in this edition.
        if (slot_.diffMonitor != nullptr)
            slot_.diffMonitor->capture(block_.samples, e.listenDiff);
        first->prepareForBlock(*desc);
        LowpassSettings& s = *first->settings;
        s.cutoffHz = e.listenDiff && !e.listenLowpassDiff ? kNoCutoff : e.limitCutoff;
        s.highpassHz = user.highpassHz;
        s.highpassOn = settings_.bandLimitOn && user.highpassOn && (!e.listenDiff || e.listenHighpassDiff);
        s.highpassHalfBin = settings_.highpassHalfBinMode;
        first->processFrames(slot_.fftContext, block_.samples, channels_, &toggle_);
        if (e.inputCopyWanted && !e.listenDiff) {
            s.highpassOn = false;
            bool ascending = false;
            first->processFrames(slot_.fftContext, inputCopy_, channels_, &ascending);
        }
        if (slot_.diffMonitor != nullptr)
            slot_.diffMonitor->apply(block_.samples);
    }

    secondPassPending_ = false;
    FftLowpass* second = shared_.lpEtcSecondLowpass;
    // The gates decide the pass; where it runs is this stage's own object in place, else the
    // late stage's, which takes it up whether or not this stage's object could be had.
    if (e.limitOn && settings_.guardUsed && settings_.guardOn && e.limitCutoff < kNoCutoff
        && host_.stageRuns(kLowpassElement) && !settings_.processingOff && desc != nullptr) {
        // The pass's object is set up and given its settings whether the pass runs here or in
        // the late stage: the settings stay in the block either way. That is the second body's
        // account of the stage, the body the program runs; the first body's account, whose
        // framework this edition does not build, has a deferred pass only mark itself.
        if (second != nullptr) {
            second->prepareForBlock(*desc);
            LowpassSettings& s = *second->settings;
            s.highpassOn = true;
            s.highpassHz = user.highpassHz;
            s.highpassHalfBin = settings_.highpassHalfBinMode;
            s.highpassExactEdge = !settings_.guardFractionalEdge;
            s.highpassEdgeDown = settings_.guardEdgeDown;
            s.cutoffHz = e.limitCutoff + 500.0f;
        }
        if (!(settings_.guardEarly && !settings_.guardLate)) {
            secondPassPending_ = true;
        } else if (second != nullptr) {
            second->processFrames(slot_.fftContext, block_.samples, channels_, &toggle_);
            if (e.inputCopyWanted) {
                bool ascending = false;
                second->processFrames(slot_.fftContext, inputCopy_, channels_, &ascending);
            }
        }
    }
    host_.handOff(28);
}

void ZidudChain::ildpIcn3Stages()
{
    // ILDP touches no sample. Both frameworks' bodies take a scratch set and give it straight
    // back, which moves only the pool's bookkeeping (the freed stack the later claims of the
    // block see); a body without ildpTakesScratch would only store its text.
    label(kLabelIldp);
    if (shared_.ildpTakesScratch)
        host_.releaseSet(host_.claimSet("outgoing"));
    // ICN3 ends the input copy's life; a block without a copy does nothing here and keeps ILDP's label.
    if (!entry_.inputCopyWanted)
        return;
    label(kLabelIcn3);
    if (!host_.stageRuns(kInputCopyElement))
        return;
    toggle_ = false;
    host_.releaseSet(inputCopy_);
    inputCopy_ = nullptr;
}

void ZidudChain::lp2EtcStage()
{
    label(kLabelLp2Etc);
    FftLowpass* lowpass = shared_.lp2EtcLowpass;
    const BlockDescriptor* desc = block_.descriptor;
    if (secondPassPending_ && !entry_.listenDiff && host_.stageRuns(kLowpassElement) && !settings_.processingOff
        && lowpass != nullptr && desc != nullptr) {
        lowpass->prepareForBlock(*desc);
        LowpassSettings& s = *lowpass->settings;
        s.cutoffHz = entry_.limitCutoff + 500.0f;
        s.highpassHz = settings_.bandLimit.highpassHz;
        s.highpassOn = settings_.guardOn && settings_.guardUsed;
        s.highpassHalfBin = settings_.highpassHalfBinMode;
        s.highpassExactEdge = !settings_.guardFractionalEdge;
        s.highpassEdgeDown = settings_.guardEdgeDown;
        lowpass->processFrames(slot_.fftContext, block_.samples, channels_, &toggle_);
    }
    if (settings_.captureAtLp2)
        feedInputCaptures();
    host_.handOff(29);
}

// --- FC, C/L, END -------------------------------------------------------------------------------

void ZidudChain::fcStage()
{
    if (entry_.outputCopies == 1)
        return;
    // The copy's sweep turns the channel order also for a block without channels, but such a
    // block copies nothing and stores no FC text. The stage order gives FC its text in two-pass
    // blocks only; the FC stage itself turns the order first, leaves at once when the block has
    // no channel and stores its text only then, before the first channel is copied. Both bodies'
    // FC stages do so, and those are what each framework's watcher of the stage text is checked
    // against: a block without channels keeps the LP2 ETC text until C/L, as a one-copy block
    // does.
    const bool down = sweepDown();
    if (channels_ == 0)
        return;
    label(kLabelFc);
    for (int32_t k = 0; k < channels_; ++k) {
        const int32_t c = down ? channels_ - 1 - k : k;
        std::memcpy(block_.tapA + c * kStride, block_.samples + c * kStride,
                    static_cast<std::size_t>(frames_) * sizeof(float));
    }
}

void ZidudChain::clStage()
{
    // The block's own decision, never a context value a later block may have rewritten. With two
    // copies the main output comes from the tap, also for a block without channels, where FC
    // copied nothing: such a block has no channel to take from either buffer.
    if (shared_.clMarksBeforeLabel) {
        block_.tapAValid = entry_.dualOutput;
        label(kLabelCl);
    } else {
        label(kLabelCl);
        block_.tapAValid = entry_.dualOutput;
    }
    results_.multiPass = entry_.outputCopies > 1;
    // Before the publish of 30: the blocks' passes overlap after it, so an older block stating
    // its copies there could land after a newer one.
    host_.copiesDecided(results_.multiPass);
    // Framework B's body publishes 30 without waiting for the block before: the output passes
    // touch only the slot's own blocks, so they may overlap, and hand-off 34 puts the blocks back
    // in order. Framework A's waits only when its host asks (the request is taken, and so
    // cleared, by every block of that body either way). Such a wait cannot hold a block for
    // ever: the block before has passed 29, and nothing between its 29 and its 30 waits for a
    // later block.
    if (shared_.clWaitsOnRequest && host_.takeWaitRequest())
        host_.handOff(30);
    else
        host_.publish(30);
    // The output passes are gated by their own element alone; C/L's element 30 is not asked.
    if (host_.stageRuns(kOutputPassElement)) {
        for (int32_t pass = 0; pass < entry_.outputCopies; ++pass)
            outputPass(pass);
    }
    host_.resultsReady();
    host_.handOff(34);
}

void ZidudChain::outputPass(int32_t pass)
{
    const LowpassSettings& user = settings_.bandLimit;
    const float fmCutoff = user.secondCutoffOn ? user.secondCutoffHz : kNoCutoff;
    const float amCutoff = user.thirdCutoffOn ? user.thirdCutoffHz : kNoCutoff;
    const float blockCutoff = settings_.bandLimitOn ? user.cutoffHz : kNoCutoff;
    float* buffer = pass == 0 ? block_.samples : block_.tapA;
    float cutoff = blockCutoff;
    bool fromFmAm = false;
    bool midSide = false;
    if (pass == 0) {
        if (settings_.cutoff2Used) {
            cutoff = fmCutoff;
            fromFmAm = true;
        } else if (settings_.cutoff3Used) {
            cutoff = amCutoff;
            fromFmAm = true;
        }
        // Mid and side only for a stereo pair: a block of one or of three channels is left as it is.
        midSide = settings_.midSideOutput && ownChannels_ == 2;
    } else if ((settings_.processMode == 4 || settings_.processMode == 5) && settings_.cutoff2Used) {
        cutoff = fmCutoff;
        fromFmAm = true;
    }
    const BlockDescriptor* desc = block_.descriptor;
    const float blockLimit = entry_.limitCutoff;

    if (blockLimit > cutoff && slot_.passLowpass != nullptr && desc != nullptr) {
        slot_.passLowpass->prepareForBlock(*desc);
        // The pass's cutoff and no high-pass corner, as the final output low-pass's own steps
        // give its block's settings (a shorter account of the chain's end stages names only the
        // cutoff); the ramp stays automatic and the high-pass off, as the block was built (no
        // other stage uses the block).
        slot_.passLowpass->settings->cutoffHz = cutoff;
        slot_.passLowpass->settings->highpassHz = -1.0f;
        slot_.passLowpass->processFrames(slot_.fftContext, buffer, channels_, &toggle_);
    }
    const bool w = settings_.transitionLowpassOn && !entry_.listenDiff;
    const bool stepB = (w || (fromFmAm && blockLimit >= cutoff)) && (!settings_.processingOff || fromFmAm);
    if (stepB && slot_.overallLowpass != nullptr && desc != nullptr) {
        FftLowpass& overall = *slot_.overallLowpass;
        overall.prepareForBlock(*desc);
        overall.settings->rampStartHz = fromFmAm ? cutoff : overall.settings->cutoffHz;
        overall.processFrames(slot_.fftContext, buffer, channels_, &toggle_);
    }
    if (pass == 0)
        host_.levelReported(settings_.dualOutputAllowed ? 1.0f : 1.0f - settings_.levelOffset);
    if (midSide) {
        float* l = buffer;
        float* r = buffer + kStride;
        for (int32_t i = 0; i < frames_; ++i) {
            const float a = l[i];
            const float b = r[i];
            l[i] = (a + b) * 0.5f;
            r[i] = (a - b) * 0.5f;
        }
    }
    sanitize(buffer);
}

void ZidudChain::sanitize(float* buffer)
{
    const bool down = sweepDown();
    for (int32_t k = 0; k < channels_; ++k) {
        float* s = buffer + (down ? channels_ - 1 - k : k) * kStride;
        for (int32_t i = 0; i < frames_; ++i)
            s[i] = sanitizeSample(s[i]);
    }
}

void ZidudChain::endStage()
{
    label(kLabelEnd);
    const float gain = settings_.endGain;
    if (!(gain == 1.0f))
        scaleChannels(block_.samples, gain);
    if (block_.descriptor != nullptr) {
        if (shared_.outputCapture[0] != nullptr)
            shared_.outputCapture[0]->write(*block_.descriptor, block_.samples, block_.ringEntry);
        if (shared_.outputCapture[1] != nullptr)
            shared_.outputCapture[1]->write(*block_.descriptor, block_.samples + kStride, block_.ringEntry);
    }
    // A tap is marked valid only when this block wrote it (with two copies FC wrote the first, every
    // channel the block has). With separate outputs the second tap takes the block (while
    // altOutCopy asks for it), in mode 4 both taps do, and that is all: a single-pass block that
    // went to the second tap leaves the first unwritten and unmarked, in mode 5 as in mode 3. The
    // main copy into the first tap is made only without separate outputs, in both frameworks. This
    // is how each body's own END routes the taps, and what each framework's chain step is built to
    // receive; the shared account of the closing stages, which would also let a mode-5 block with
    // separate outputs copy into the first tap after the second, only summarises them and gives way.
    const bool mainCopy = entry_.mainOutCopyWanted && !settings_.separateOutputs;
    if (settings_.separateOutputs) {
        if (entry_.dualOutput) {
            block_.tapAValid = true;
            if (settings_.altOutCopy) {
                copyChannels(block_.samples, block_.tapB, nullptr);
                block_.tapBValid = true;
            }
        } else if (entry_.mode == 4) {
            block_.tapBValid = true;
            copyChannels(block_.samples, block_.tapA, block_.tapB);
            block_.tapAValid = true;
        } else if (settings_.altOutCopy) {
            block_.tapAValid = false;
            block_.tapBValid = true;
            copyChannels(block_.samples, block_.tapB, nullptr);
        }
    }
    if (mainCopy && !block_.tapAValid) {
        copyChannels(block_.samples, block_.tapA, nullptr);
        block_.tapAValid = true;
    }
    host_.releaseSet(incoming_);
    incoming_ = nullptr;
    if (shared_.endWithHandOff)
        host_.handOff(35);
}
