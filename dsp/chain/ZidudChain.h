#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/chain/ChainBlockSettings.h"
#include "dsp/chain/FftContext.h"
#include "platform/ProcessorBuild.h"

class CaptureBlock;
class ChainStageHost;
class DiffMonitor;
class FftLowpass;
class VazurAzeRovede;
struct BlockDescriptor;

// The objects of a framework's chain context that every slot's body shares. The stage hand-offs
// serialise their users: each is touched by one block at a time, in block order. Null blocks and
// captures are skipped.
struct ZidudShared {
    FftLowpass* prEtcLowpass = nullptr;
    FftLowpass* lpEtcLowpass = nullptr;
    FftLowpass* lpEtcSecondLowpass = nullptr;
    FftLowpass* lp2EtcLowpass = nullptr;
    // The tone detector and RDS sender of the stage RUREZ.
    VazurAzeRovede* rurezSender = nullptr;
    // Display captures: the input pair, three stereo pairs after the PR ETC low-pass, the ND
    // stage's, and END's pair of outputs.
    CaptureBlock* inputCapture[2] = {};
    CaptureBlock* prEtcCapturePair[3][2] = {};
    CaptureBlock* ndCapture = nullptr;
    CaptureBlock* outputCapture[2] = {};
    // True for a body whose last stage waits for the previous block to be done (hand-off 35);
    // false for one that only publishes its end.
    bool endWithHandOff = true;
    // True for a body whose C/L waits for the previous block to pass 30 before it publishes 30
    // when its host asks for it (framework A's, ChainStageHost::takeWaitRequest, which also
    // clears the request); false for one whose C/L publishes 30 without waiting in every block
    // and leaves the request alone (framework B's).
    bool clWaitsOnRequest = false;
    // True for a body whose C/L writes the block's second-output byte before it stores its label
    // (framework A's); false for one that stores the label first (framework B's). Only the label
    // slot's readers can tell the two apart.
    bool clMarksBeforeLabel = false;
    // True for a body whose ILDP stage takes a scratch set "outgoing" and gives it straight back
    // (both frameworks' bodies); false for one whose ILDP only stores its text.
    bool ildpTakesScratch = true;
    // The HIYF latch, run by a body with latchesHiyf only (framework A's: framework B's stretch
    // from AG-C to HIYF2 keeps no state and does no work but its labels and hand-offs): at the
    // stage HIYF0 (position 0) or HIYF2 (position 2), the block's hiyfPosition
    // (ChainBlockSettings), the body copies that position's value into hiyfCurrent; any other
    // position latches nothing. The 32 bits are copied as they are. hiyfCurrent is written by the
    // chain threads one block after another (each latch lies between two hand-offs), so it needs
    // no lock.
    bool latchesHiyf = false;
    uint32_t hiyfValues[3] = {};
    mutable uint32_t hiyfCurrent = 0;
    // The BIYF place in force (0: the BIYF0 point, 2: BIYF2, else neither), which the settings
    // publish rewrites for the next blocks: the body reads it at each of its two points, after
    // hand-offs 20 and 25, and takes the value standing at that moment, not the block's launch
    // copy. Null (a body without a context): the block's biyfPosition.
    const std::atomic<int32_t>* biyfPlace = nullptr;
};

// The objects of one chain slot, used only by the slot's thread.
struct ZidudSlot {
    // The transform context of the slot's low-pass passes, and the one of the tone detector.
    FftContext fftContext;
    FftContext spareFftContext;
    // The C/L stage's two low-pass blocks.
    FftLowpass* passLowpass = nullptr;
    FftLowpass* overallLowpass = nullptr;
    DiffMonitor* diffMonitor = nullptr;
    // The slot's own skip byte for this block: a skipped slot takes no incoming copy.
    bool skip = false;
};

// One block as the body sees it: planar channels 4224 floats apart, processed in place.
// The values of one run of the body are held in three records by what they belong to (the block
// handed in, the slot's objects, the entry's decisions), as both frameworks run this one body, not
// as the one record of framework A's middle stages. Each of that record's values maps here: the
// block and its taps, frames, descriptor (geometry, rate, order), ring entry and stage label in
// ZidudBlock; the worker's transform contexts, low-pass blocks, difference monitor and skip byte in
// ZidudSlot; the cutoffs, pass count, dual output and listening flags in ZidudEntry; the worker's
// sample-set pool and its index through the host, whose sets the stages claim.
struct ZidudBlock {
    float* samples = nullptr;
    // The first tap (same layout) and the second tap (channel stride 4224 floats as well).
    float* tapA = nullptr;
    float* tapB = nullptr;
    // Frames 0..frames - 1 of channels 0..channelCount - 1 are valid (frames <= 4224). The
    // stages work on the first one or two channels (the body clamps the rest away); only the
    // incoming copy also takes a third channel, from samples, while the block has at most 320
    // frames. The chain bodies hand over at most two channels, whose buffers hold no more.
    int32_t frames = 0;
    int32_t channelCount = 2;
    // The block's own channel count, before a body clamped it to the two channels its buffers
    // hold (negative: channelCount). Only the mid/side choice reads it: a block of three
    // channels is no stereo pair, even though its first two channels are processed.
    int32_t ownChannelCount = -1;
    // The block's geometry and windows (its frames, order, rate, hop and windows), and the
    // block's entry of the stage ring (the capture rings record their positions by it).
    const BlockDescriptor* descriptor = nullptr;
    int32_t ringEntry = 0;
    // Receives the label of each stage as it starts (may be null).
    const char** stageText = nullptr;
    // On return: the taps hold the signal their user takes instead of samples.
    bool tapAValid = false;
    bool tapBValid = false;
};

// What a block leaves for the rest of the instance.
struct ZidudResults {
    // The block's overall low-pass cutoff (100000: none); the next block's set-up reads it.
    float lastLowpassCutoff = 100000.0f;
    bool twoPass = false;
    bool multiPass = false;
};

// The decisions the body takes at its entry, from the block's own settings.
struct ZidudEntry {
    int32_t mode = 6;
    bool dualOutput = true;
    int32_t outputCopies = 2;
    bool mainOutCopyWanted = false;
    float limitCutoff = 100000.0f;
    bool limitOn = false;
    // Cutoff of the C/L stage's overall low-pass: min(limitCutoff + 100, rate / 2).
    float overallCutoff = 50000.0f;
    bool inputCopyWanted = false;
    bool listenLowpassDiff = false;
    bool listenHighpassDiff = false;
    bool listenDiff = false;

    // slotSkip: the running slot's skip byte.
    static ZidudEntry decide(const ChainBlockSettings& s, float sampleRate, bool slotSkip = false);
};

// The Zidud_OZ chain body: carries one block through the stages "Zidud_OZ PC IN" (its tail)
// to "END" in a fixed order, with the stage hand-offs between them (14, 15, 16, 17, 20, 21, 25,
// 26, 27, 28, 29, 30, 34, 35; 26 and 30 plain publishes, 30 a hand-off only when the host asks
// for one, ChainStageHost::takeWaitRequest). After RUREZ the first two channels hold the
// sender's regenerated tone; every later stage, capture and tap carries that signal.
//
// The body knows its framework only through the host (stage ring, sets, stage selection) and the
// records it is given, so each framework runs the same stages with its own context.
//
// Threads: one object per block run, on the slot's chain thread; allocates nothing, takes no lock.
class ZidudChain {
public:
    // Stage numbers the body asks the stage selection about. C/L runs its output passes only
    // while their element 63 runs.
    static constexpr int32_t kLowpassElement = 56;
    static constexpr int32_t kInputCopyElement = 61;
    static constexpr int32_t kHiyfElement = 34;
    static constexpr int32_t kOutputPassElement = 63;
    // A cutoff that means "no low-pass".
    static constexpr float kNoCutoff = 100000.0f;

    ZidudChain(ChainStageHost& host, const ZidudShared& shared, const ZidudSlot& slot,
               const ChainBlockSettings& settings, ZidudBlock& block);

    // Runs every stage; the results of the block. The body exists in the two builds of
    // ProcessorBuild, which make the same calls with the same stage numbers in the same order and
    // give the same samples; run() takes this processor's build at every call.
    ZidudResults run();
    // run() in a given build (tests compare them). Wide must only be asked for where
    // ProcessorBuild::wideRuns().
    ZidudResults runAs(ProcessorBuild::Build build);

    // The stages, in their order (run() calls them; a second body may call them one by one).
    void entry();
    void inputStage();
    void prEtcStage();
    void rurezStages();
    void icn1Stage();
    void labelStages();
    // The HIYF latch at the given position, for a body that latches (ZidudShared::latchesHiyf).
    void latchHiyf(int32_t position);
    void lpEtcStage();
    void ildpIcn3Stages();
    void lp2EtcStage();
    void fcStage();
    void clStage();
    void endStage();

    const ZidudEntry& decisions() const { return entry_; }
    const ZidudResults& results() const { return results_; }

private:
    // The two builds of run(), each with the stages compiled into it, over one body.
    ZidudResults runBaseline();
    ZidudResults runWide();
    ZidudResults runBody();
    void label(const char* text);
    // The BIYF place in force now (ZidudShared::biyfPlace, else the block's own).
    int32_t biyfPlaceNow() const;
    void feedInputCaptures();
    // The next per-channel sweep's direction (true: last channel first); flips the toggle.
    bool sweepDown();
    void scaleChannels(float* buffer, float gain);
    void copyChannels(const float* from, float* to, float* second);
    void outputPass(int32_t pass);
    void sanitize(float* buffer);

    ChainStageHost& host_;
    const ZidudShared& shared_;
    const ZidudSlot& slot_;
    const ChainBlockSettings& settings_;
    ZidudBlock& block_;
    ZidudEntry entry_;
    ZidudResults results_;
    int32_t frames_ = 0;
    int32_t channels_ = 0;
    int32_t blockChannels_ = 0;
    int32_t ownChannels_ = 0;
    bool toggle_ = false;
    float* incoming_ = nullptr;
    float* inputCopy_ = nullptr;
    bool secondPassPending_ = false;
};
