#include "engine/framework/ChainContext.h"

#include "core/MessageChannel.h"
#include "core/StageGuard.h"
#include "dsp/chain/DiffMonitor.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/ChainFrameBlock.h"
#include "engine/framework/ChainStageRunner.h"
#include "platform/AlignedAlloc.h"
#include "platform/PerfCounter.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <iterator>

namespace {

// A low-pass block without buffers of its own (order 0), on 64-byte aligned storage; null, after
// the allocation message, when none can be had: the stage that would run it leaves its pass out.
FftLowpass* newLowpassBlock()
{
    return new_aligned<FftLowpass>(0, 0, 0, 0, 0);
}

void deleteLowpassBlock(FftLowpass* block)
{
    delete_aligned(block);
}

void deleteFrameBlock(ChainFrameBlock* block)
{
    delete_aligned(block);
}

void deleteDiffMonitor(DiffMonitor* monitor)
{
    delete_aligned(monitor);
}

} // namespace

void ChainContext::BlockFree::operator()(FftLowpass* block) const
{
    deleteLowpassBlock(block);
}

void ChainContext::BlockFree::operator()(VazurAzeRovede* block) const
{
    delete_aligned(block);
}

void ChainContext::BlockFree::operator()(DiffMonitor* monitor) const
{
    deleteDiffMonitor(monitor);
}

ChainStageControl* ChainContext::stageControl() const
{
    return setupB != nullptr ? &setupB->stageControl : nullptr;
}

ChainStageControl* ChainContext::setupLimitSwitch() const
{
    return writesSetupB_ ? stageControl() : nullptr;
}

std::atomic<bool>* ChainContext::setupModeFlag() const
{
    return writesSetupB_ && setupB != nullptr ? &setupB->modeFlag : nullptr;
}

ChainContext::ChainContext(int ringSize, int slots, const PlacementSource* placements)
    : threadPlacement(placements),
      ringSize_(std::clamp(ringSize, 2, kMaxRing)),
      slots_(std::clamp(slots, 1, kMaxSlots))
{
    const auto constructed = static_cast<int32_t>(processClockMs());
    for (int slot = 0; slot < kMaxSlots; ++slot)
        for (int entry = 0; entry < 2; ++entry) {
            ThreadEntry& e = threadEntries[slot][entry];
            e.entryIndex = entry;
            e.slotIndex = slot;
            std::fill(std::begin(e.failureTimes), std::end(e.failureTimes), constructed);
        }
    // Every counter unused, except the last slot's: the first block finds its predecessor done.
    for (int i = 0; i < kMaxRing; ++i)
        stages[i].store(-1, std::memory_order_relaxed);
    stages[ringSize_ - 1].store(kStageDone, std::memory_order_release);
    stageEvents[ringSize_ - 1].set();
    for (auto& ready : slotStarted)
        ready.store(false, std::memory_order_relaxed);
    for (int slot = 0; slot < kMaxSlots; ++slot) {
        slotResultA[slot].store(0, std::memory_order_relaxed);
        slotResultB[slot][0].store(0, std::memory_order_relaxed);
        slotResultB[slot][1].store(0, std::memory_order_relaxed);
    }
    lastResultA.store(slotResultA[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
    lastResultB.store(slotResultB[0][0].load(std::memory_order_relaxed), std::memory_order_relaxed);
    // The bodies read the BIYF place where they pass its points, as the settings publish left it.
    zidudShared_.biyfPlace = &biyfMode;
}

void ChainContext::storeSettingsMembers(const ChainSettings& s)
{
    constexpr auto r = std::memory_order_relaxed;
    hearAndDifferenceEnabled.store(s.diffListening, r);
    bypass.store(s.processingOff, r);
    tapInputAtEntry.store(s.captureAtInput, r);
    inputGain.store(s.prEtcGain, r);
    tapInputAfterPrEtc.store(s.captureAtPrEtc, r);
    prEtcLowpassOn.store(s.prEtcLowpassOn, r);
    biyfMode.store(s.biyfPosition, r);
    secondLowpassOn.store(s.guardOn, r);
    rollOffVariant.store(s.highpassHalfBinMode, r);
    secondLowpassAllowed.store(s.guardUsed, r);
    secondLowpassOptionA.store(s.guardFractionalEdge, r);
    secondLowpassOptionB.store(s.guardEdgeDown, r);
    secondLowpassLate.store(s.guardLate, r);
    secondLowpassEarly.store(s.guardEarly, r);
    tapInputAfterLp2Etc.store(s.captureAtLp2, r);
    midSideOutput.store(s.midSideOutput, r);
    cutoffSource1On.store(s.bandLimitOn, r);
    clFinalLowpassOn.store(s.transitionLowpassOn, r);
    outputGain.store(s.endGain, r);
    modeSixExtension.store(s.dualOutputAllowed, r);
    modeThreeSwitch.store(s.separateOutputs, r);
    endRoutingSwitch.store(s.altOutCopy, r);
    passOneReduction.store(s.levelOffset, r);
    processingMode.store(s.processMode, r);
    cutoffSource2On.store(s.cutoff2Used, r);
    cutoffSource3On.store(s.cutoff3Used, r);
}

void ChainContext::loadSettingsMembers(ChainSettings& s) const
{
    constexpr auto r = std::memory_order_relaxed;
    s.diffListening = hearAndDifferenceEnabled.load(r);
    s.processingOff = bypass.load(r);
    s.captureAtInput = tapInputAtEntry.load(r);
    s.prEtcGain = inputGain.load(r);
    s.captureAtPrEtc = tapInputAfterPrEtc.load(r);
    s.prEtcLowpassOn = prEtcLowpassOn.load(r);
    s.biyfPosition = biyfMode.load(r);
    s.guardOn = secondLowpassOn.load(r);
    s.highpassHalfBinMode = rollOffVariant.load(r);
    s.guardUsed = secondLowpassAllowed.load(r);
    s.guardFractionalEdge = secondLowpassOptionA.load(r);
    s.guardEdgeDown = secondLowpassOptionB.load(r);
    s.guardLate = secondLowpassLate.load(r);
    s.guardEarly = secondLowpassEarly.load(r);
    s.captureAtLp2 = tapInputAfterLp2Etc.load(r);
    s.midSideOutput = midSideOutput.load(r);
    s.bandLimitOn = cutoffSource1On.load(r);
    s.transitionLowpassOn = clFinalLowpassOn.load(r);
    s.endGain = outputGain.load(r);
    s.dualOutputAllowed = modeSixExtension.load(r);
    s.separateOutputs = modeThreeSwitch.load(r);
    s.altOutCopy = endRoutingSwitch.load(r);
    s.levelOffset = passOneReduction.load(r);
    s.processMode = processingMode.load(r);
    s.cutoff2Used = cutoffSource2On.load(r);
    s.cutoff3Used = cutoffSource3On.load(r);
}

ChainContext::~ChainContext()
{
    // In this order: no chain thread stays waiting for a stage and every second thread is gone
    // (stopLanes), then the slots' transform work storage goes, and last the blocks. The blocks
    // are deleted here, not left to the members' destructors, because the record's order puts the
    // RDS sender before the C/L low-passes and the difference monitors first: their destructors
    // would run the other way round.
    stopLanes();
    releaseFftWork();
    deleteBlocks();
}

void ChainContext::releaseFftWork()
{
    for (int slot = 0; slot < kMaxSlots; ++slot) {
        // The pairs first, so that none points at storage already given back.
        firstFftWork[slot][0] = firstFftWork[slot][1] = FftContext{};
        secondFftWork[slot][0] = secondFftWork[slot][1] = FftContext{};
        // The transform work buffers, then the scratch area. The work buffers came from the
        // aligned allocator (the transforms take the work they are handed and have no allocator
        // of their own), so they go back to it.
        SlotStorage& st = storage_[slot];
        st.workA.reset();
        st.workB.reset();
        st.workC.reset();
        st.workD.reset();
        st.scratch.reset();
    }
}

void ChainContext::deleteBlocks()
{
    // Nothing the chain bodies share keeps an address of a block deleted here.
    zidudShared_.prEtcLowpass = nullptr;
    zidudShared_.lpEtcLowpass = nullptr;
    zidudShared_.lpEtcSecondLowpass = nullptr;
    zidudShared_.lp2EtcLowpass = nullptr;
    zidudShared_.rurezSender = nullptr;
    // A slot that never started has none of its blocks: its resets delete nothing.
    for (auto& monitor : diffMonitors)
        monitor.reset();
    prEtcLowpass_.reset();
    lpEtcLowpass_.reset();
    for (int slot = 0; slot < kMaxSlots; ++slot) {
        clLowpass1[slot].reset();
        clLowpass2[slot].reset();
    }
    lpEtcLowpass2_.reset();
    lp2EtcLowpass_.reset();
    // The sender closes its socket as it goes.
    rdsSender_.reset();
}

std::unique_ptr<ChainContext> ChainContext::forFrameworkB(const PlacementSource* placements)
{
    // The context's storage is one aligned allocation (AlignedStorage64): a failed one writes
    // "Memory allocation of size %d failed.\n" with the context's size and gives null here. A
    // part the construction allocates itself throws instead, out of the instance's construction,
    // whose clean-up releases what was built.
    std::unique_ptr<ChainContext> context(new (std::nothrow) ChainContext(8, 7, placements));
    if (context == nullptr)
        return nullptr;
    context->startSecondThread(0);
    context->markSlotReady(0);
    return context;
}

std::unique_ptr<ChainContext> ChainContext::forFrameworkA(const PlacementSource* placements,
                                                         const FrameworkBLinks* links)
{
    auto context = std::make_unique<ChainContext>(4, 3, placements);
    if (links != nullptr)
        context->initFrameworkA(*links);
    return context;
}

void ChainContext::initFrameworkB(const FrameworkBLinks& links)
{
    buildChainParts(links, true);
}

void ChainContext::buildChainParts(const FrameworkBLinks& links, bool secondLowpasses)
{
    // One link to setup B and a second one to its low-pass settings; the sender gets one to its
    // Rurez settings. Nothing else inside the record is taken here.
    setupB = links.setupB;
    writesSetupB_ = true;
    lowpassSettings = setupB != nullptr ? &setupB->lowpassSettings : nullptr;
    // The shared low-pass blocks are those the context's own record lists: PR ETC and LP ETC, and
    // for framework B the second LP ETC block and the LP2 ETC block, four in all. A shorter list
    // of the context's fields counts three further blocks beside the first two; the record, which
    // gives each block its stage, has two, and the per-slot C/L blocks are the slot's own.
    prEtcLowpass_.reset(newLowpassBlock());
    lpEtcLowpass_.reset(newLowpassBlock());
    if (secondLowpasses) {
        lpEtcLowpass2_.reset(newLowpassBlock());
        lp2EtcLowpass_.reset(newLowpassBlock());
    }
    // The sender is built with no socket, nothing sent and its settings link, then reset here
    // (PI 0xFFFF, nothing remembered as sent) before the context stores it for the chain. Without
    // its storage (the allocation message says so) the context has no sender, and the stage
    // RUREZ is left out of every block. The message gives the size of this build's sender record
    // (its texts, socket and address), which is not the record size of another build.
    if (setupB != nullptr) {
        rdsSender_.reset(new_aligned<VazurAzeRovede>(setupB->rurez));
        if (rdsSender_ != nullptr)
            rdsSender_->reset();
    }
    keepCaptureBlocks(links);
    ZidudShared& z = zidudShared_;
    z.prEtcLowpass = prEtcLowpass_.get();
    z.lpEtcLowpass = lpEtcLowpass_.get();
    z.lpEtcSecondLowpass = lpEtcLowpass2_.get();
    z.lp2EtcLowpass = lp2EtcLowpass_.get();
    z.rurezSender = rdsSender_.get();
    z.ndCapture = ndTap;
    for (int c = 0; c < 2; ++c) {
        z.inputCapture[c] = inputTaps[c];
        z.outputCapture[c] = outputTaps[c];
        for (int p = 0; p < 3; ++p)
            z.prEtcCapturePair[p][c] = lowpassTaps[p][c];
    }
    z.endWithHandOff = true;
    z.clWaitsOnRequest = false;
    z.clMarksBeforeLabel = false;
    z.latchesHiyf = false;
    z.ildpTakesScratch = true;
}

void ChainContext::keepCaptureBlocks(const FrameworkBLinks& links)
{
    // The set's blocks, read through the slot addresses: a pair from each of the first seven, one
    // block from each of the last three. Without a first address there is no set to read, and
    // the later addresses are not looked at.
    CaptureBlock* set[kCaptureSetSlots] = {};
    if (links.setSlots[0] != nullptr) {
        for (int k = 0; k < static_cast<int>(std::size(kSetAddressSlots)); ++k) {
            BlockDelayBuffer* const* address = links.setSlots[k];
            if (address == nullptr)
                continue;
            const int slot = kSetAddressSlots[k];
            set[slot] = address[0];
            if (k < kSetAddressPairs)
                set[slot + 1] = address[1];
        }
    }
    ndTap = set[2];
    outputTaps[0] = set[16];
    outputTaps[1] = set[17];
    inputTaps[0] = set[20];
    inputTaps[1] = set[21];
    for (std::size_t k = 0; k < std::size(kFurtherSetSlots); ++k)
        furtherSetBlocks[k] = set[kFurtherSetSlots[k]];
    // The display record's three pairs, under the same rule for their first address.
    for (int p = 0; p < 3; ++p) {
        BlockDelayBuffer* const* address = links.displaySlots[0] != nullptr ? links.displaySlots[p] : nullptr;
        lowpassTaps[p][0] = address != nullptr ? address[0] : nullptr;
        lowpassTaps[p][1] = address != nullptr ? address[1] : nullptr;
    }
    spareBlock = links.spareBlock;
}

void ChainContext::initFrameworkA(const FrameworkBLinks& links)
{
    // Framework A's context makes the PR ETC and LP ETC low-pass blocks only: its settings never
    // switch the second LP ETC low-pass on, in either place, so it makes no blocks for them.
    FrameworkBLinks own;
    own.setupB = links.setupB;
    buildChainParts(own, false);
    writesSetupB_ = false;
    zidudShared_.endWithHandOff = false;
    // Framework A's C/L publishes 30 plainly unless the context's wait request asks otherwise.
    zidudShared_.clWaitsOnRequest = true;
    // Framework A's C/L writes the second-output byte before its label, framework B's after it.
    zidudShared_.clMarksBeforeLabel = true;
    // Framework A's body latches the HIYF value at its place; framework B's does no work there.
    zidudShared_.latchesHiyf = true;
    // Framework A's ILDP stores its text, then takes the set "outgoing" from the slot's pool and
    // gives it straight back: a pool with no free set at this point of the block is told through
    // the run-time check log. This follows the descriptions of the middle of chain A and of that
    // probe, whose subject the stage is; the description of the body's middle stages says that
    // nothing but the text happens at ILDP.
    zidudShared_.ildpTakesScratch = true;
    // Framework A's PR ETC stage low-passes the block with the context's block, as framework B's
    // does, under the same four conditions: this context is built with that block and its
    // snapshot carries the switch for it (on with the band limit and its "before processing"
    // choice), and the description of chain A's input stages runs it. The shorter account of
    // the stage as a gain alone would leave both without a user, so the low-pass stays. The
    // stage's display captures stay out here: this context keeps no capture blocks, so the pairs
    // after the low-pass and the input captures are null and the stage writes none.
}

void ChainContext::setBlockSlot(int thread, int ringSlot)
{
    ringPositions[thread] = ((ringSlot % ringSize_) + ringSize_) % ringSize_;
}

void ChainContext::waitForPrevious(int thread, int stage)
{
    const int q = previousSlot(ringPositions[thread]);
    while (stages[q].load(std::memory_order_acquire) <= stage) {
        if (stageStop_.load(std::memory_order_acquire))
            throw ChainStopped();
        stageEvents[q].wait();
    }
}

void ChainContext::waitThenPublish(int thread, int stage)
{
    waitForPrevious(thread, stage);
    // The thread's slot is read again after the wait, as at every hand-off: the body only reads
    // it, and the chain step, its writer, moves it only between blocks.
    const int p = ringPositions[thread];
    if (stage == kStageDone)
        stages[previousSlot(p)].store(0, std::memory_order_release);
    stages[p].store(stage, std::memory_order_release);
    stageEvents[p].set();
}

void ChainContext::publishStage(int thread, int stage)
{
    const int p = ringPositions[thread];
    if (stage == kStageDone)
        stages[previousSlot(p)].store(0, std::memory_order_release);
    stages[p].store(stage, std::memory_order_release);
    stageEvents[p].set();
}

void ChainContext::publishDoneAgain(int thread)
{
    const int p = ringPositions[thread];
    int32_t seen = stages[p].load(std::memory_order_acquire);
    while (seen != 0) {
        if (stages[p].compare_exchange_weak(seen, kStageDone, std::memory_order_acq_rel, std::memory_order_acquire)) {
            stages[previousSlot(p)].store(0, std::memory_order_release);
            stageEvents[p].set();
            return;
        }
    }
}

void ChainContext::runInputSection(int thread, const char*& label)
{
    label = kInputSectionLabel;
    SampleSetPool* pool = slotPools[thread];
    waitThenPublish(thread, 4);
    // Right after the pool's reset every set is free, so this claim always succeeds; the set
    // goes back on the freed stack and the body's own first claim gets it again.
    float* incoming = claim_ss_checked(pool, "incoming");
    inputStageWord[thread] = 0;
    waitThenPublish(thread, 6);
    waitThenPublish(thread, 7);
    waitThenPublish(thread, 10);
    waitThenPublish(thread, 11);
    release_ss(pool, incoming);
    waitThenPublish(thread, 12);
}

void ChainContext::runChainA(int slot, float* samples, float* outA, bool* resultInOutA, float* outB,
                             bool* outBWritten, const char** stageLabel)
{
    *outBWritten = false;
    ChainStageRunner* runner = stageRunner_.load(std::memory_order_acquire);
    if (slotBlockDescriptors[slot] != nullptr && runner != nullptr)
        runner->runStagesOf(*this, slot, slotBlockFrames[slot], channelCount.load(std::memory_order_relaxed), samples,
                            outA, resultInOutA, outB, outBWritten, stageLabel);
    publishStage(slot, kStageDone);
}

void ChainContext::runChainB(int slot, float* samples, float* tapA, bool* tapAValid, float* tapB, bool* tapBValid,
                             const char** stageText)
{
    // Only the second flag: the first is the output stage's to set, from the block's own pass
    // decision.
    *tapBValid = false;
    // Every block runs the stages, hand-offs 14 to 35: the body gives itself as the stage runner
    // when the launcher hands it the block, and the chain step gives the context the slot's
    // geometry record before it runs the block, so both are there whenever this runs.
    stageRunner_.load(std::memory_order_acquire)
        ->runStagesOf(*this, slot, slotBlockFrames[slot], channelCount.load(std::memory_order_relaxed), samples, tapA,
                      tapAValid, tapB, tapBValid, stageText);
}

void ChainContext::requestStageStop()
{
    // Mend of a fault: storing the done stage (99) into every ring slot releases each wait once,
    // but a block that goes on publishes its own lower stages over it, and the block after it
    // then waits again with nobody left to publish, so the teardown's join never returns. The
    // stop flag instead ends every wait from here on (ChainStopped), whatever the slots hold.
    stageStop_.store(true, std::memory_order_release);
    // One waiter per event: the thread of the block after the slot's block.
    for (int i = 0; i < ringSize_; ++i)
        stageEvents[i].set();
}

void ChainContext::startSecondThread(int slot)
{
    ThreadEntry& second = threadEntries[slot][1];
    if (second.threadHandle.isStarted())
        return;
    const std::size_t workBytes = std::max<std::size_t>(maxFftWorkBytes, 64);
    // The storage is made whole before any of it is kept: a scratch area or work buffer that
    // cannot be had leaves the slot as it was.
    SlotStorage fresh;
    fresh.scratch = allocateBytes(SlotStorage::kScratchBytes, true);
    fresh.workA = allocateBytes(workBytes, true);
    fresh.workB = allocateBytes(workBytes, true);
    fresh.workC = allocateBytes(workBytes, true);
    fresh.workD = allocateBytes(workBytes, true);
    fresh.small = allocateFloats(SlotStorage::kSmallFloats, true);
    fresh.small[SlotStorage::kSmallFloats - 1] = SlotStorage::kSmallMark;
    fresh.largeA = allocateFloats(SlotStorage::kLargeFloats, true);
    fresh.largeB = allocateFloats(SlotStorage::kLargeFloats, true);
    fresh.frameBlock = std::shared_ptr<ChainFrameBlock>(new_aligned<ChainFrameBlock>(), deleteFrameBlock);
    // The slot's difference monitor is made with the slot's blocks, after its frame block and
    // before its two C/L low-passes, as the worker start gives the context its per-slot blocks.
    std::unique_ptr<DiffMonitor, BlockFree> monitor(new_aligned<DiffMonitor>());
    std::unique_ptr<FftLowpass, BlockFree> cut(newLowpassBlock());
    std::unique_ptr<FftLowpass, BlockFree> edge(newLowpassBlock());
    std::fill(std::begin(fresh.values), std::end(fresh.values), 0);
    // The slot's third low-pass block, in the other buffer layout (2^14 frames) with two frame
    // buffers and no spectrum: made with every slot, after its six per-slot values are cleared.
    // Unlike the two C/L low-passes above, which the worker start builds with all arguments 0,
    // this one has its own layout, (-14, 0, 2, 0, 0); the worker start's storage of a slot is
    // laid out with it, so it is kept although no stage of this edition runs it yet.
    fresh.framedLowpass = std::shared_ptr<FftLowpass>(new_aligned<FftLowpass>(-14, 0, 2, 0, 0), deleteLowpassBlock);
    storage_[slot] = std::move(fresh);
    SlotStorage& st = storage_[slot];
    auto work = [](const AlignedBytes& buffer) { return reinterpret_cast<float*>(buffer.get()); };
    // The first transform record {scratch area, work buffer, null, work buffer} is the pair
    // firstFftWork[slot]; the two further records {null, work buffer} are secondFftWork[slot][0]
    // and [1] (see firstFftWork).
    firstFftWork[slot][0] = FftContext{st.scratch.get(), work(st.workA)};
    firstFftWork[slot][1] = FftContext{nullptr, work(st.workB)};
    secondFftWork[slot][0] = FftContext{nullptr, work(st.workC)};
    secondFftWork[slot][1] = FftContext{nullptr, work(st.workD)};
    diffMonitors[slot] = std::move(monitor);
    clLowpass1[slot] = std::move(cut);
    clLowpass2[slot] = std::move(edge);

    // The second thread's placement as the table holds it now, taken before the thread exists.
    CpuPlacement placement;
    const bool placed = secondaryPlacement(slot, placement);
    // The record as a new thread of the lane finds it: this context, lane 1 of the slot, no
    // failure; its wake event reset and no restart asked for.
    second.owner = this;
    second.entryIndex = 1;
    second.slotIndex = slot;
    second.crashed.store(false, std::memory_order_relaxed);
    second.wakeEvent.reset();
    laneRestart[slot][1].store(false, std::memory_order_relaxed);
    // A thread that cannot be had (the thread start reports it) leaves the slot with its storage
    // and without a second thread: the second thread only answers its wake event, and nothing
    // the chain step runs waits for it; the teardown waits only for threads that were started.
    startLaneThread(slot, 1, placed ? &placement : nullptr);
}

bool ChainContext::startLaneThread(int slot, int lane, const CpuPlacement* placement)
{
    ThreadEntry& entry = threadEntries[slot][lane];
    entry.running.store(true, std::memory_order_release);
    if (!createLaneThread(slot, lane)) {
        entry.running.store(false, std::memory_order_release);
        return false;
    }
    if (placement != nullptr) {
        const ThreadHandle handle = entry.threadHandle.handle();
        applyThreadCpuPlacement(&handle, *placement, affinityStates[slot][lane]);
    }
    return true;
}

int64_t ChainContext::failureClockMs() const
{
    return processClockMs();
}

bool ChainContext::createLaneThread(int slot, int lane)
{
    return threadEntries[slot][lane].threadHandle.start([this, slot, lane] { laneThread(slot, lane); },
                                                        "ProcessingChain", THREAD_PRIORITY_NORMAL);
}

void ChainContext::laneThread(int slot, int lane)
{
    // The thread runs as the slot's chain stage, so that a fault on it is recorded under that name.
    secondThreadText_[slot].store(kSecondThreadText, std::memory_order_release);
    StageScope stage(kSecondThreadText);
    try {
        runLane(slot, lane);
    } catch (...) {
        laneFailed(slot, lane);
    }
    threadEntries[slot][lane].running.store(false, std::memory_order_release);
}

void ChainContext::runLane(int slot, int lane)
{
    ThreadEntry& entry = threadEntries[slot][lane];
    while (!stopAll.load(std::memory_order_acquire)) {
        entry.wakeEvent.wait();
        if (stopAll.load(std::memory_order_acquire))
            break;
        entry.doneEvent.set();
    }
    // One more answer, so that a waiter that woke the thread on its way out is not left waiting.
    entry.doneEvent.set();
}

__attribute__((noinline)) void ChainContext::laneFailed(int slot, int lane)
{
    ThreadEntry& entry = threadEntries[slot][lane];
    MessageChannel& channel = MessageChannel::process();
    // The address reported is where the failure was caught.
    format_stage_exception(channel, kSecondThreadText, kCppExceptionCode,
                           reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
    entry.crashed.store(true, std::memory_order_release);
    entry.doneEvent.set();
    // The two oldest of the ten times the ring holds before this failure goes in: the one this
    // failure replaces and the one after it (for the first ten failures the oldest is the
    // construction's time).
    const int32_t oldest = entry.failureTimes[entry.failureIndex];
    const int32_t nextOldest = entry.failureTimes[(entry.failureIndex + 1) % ThreadEntry::kFailureTimes];
    entry.failureTimes[entry.failureIndex] = static_cast<int32_t>(failureClockMs());
    entry.failureIndex = (entry.failureIndex + 1) % ThreadEntry::kFailureTimes;
    ++entry.failureCount;
    const uint32_t span = static_cast<uint32_t>(nextOldest) - static_cast<uint32_t>(oldest);
    if (entry.failureCount >= ThreadEntry::kFailureTimes && span <= kFailureSpanMs)
        channel.markError();
    else
        channel.markWarning();
    // Last: the chain step that sees the request joins this thread, which has nothing left to do.
    laneRestart[slot][lane].store(true, std::memory_order_release);
}

void ChainContext::restartLanes(int slot, int channels)
{
    for (int lane = 1; lane < std::min(channels, 2); ++lane) {
        ThreadEntry& entry = threadEntries[slot][lane];
        if (!laneRestart[slot][lane].load(std::memory_order_acquire))
            continue;
        if (entry.threadHandle.isStarted()) {
            if (!entry.threadHandle.hasEnded())
                continue;
            entry.threadHandle.join();
        }
        // The lane's placement as it stands now, applied afresh: what the failed thread had applied
        // says nothing of the new one, which would otherwise keep "any processor" while the
        // record claims its placement applied.
        CpuPlacement placement;
        const bool placed = secondaryPlacement(slot, placement);
        affinityStates[slot][lane] = CpuPlacementState{};
        entry.owner = this;
        entry.entryIndex = lane;
        entry.slotIndex = slot;
        entry.crashed.store(false, std::memory_order_relaxed);
        entry.wakeEvent.reset();
        laneRestart[slot][lane].store(false, std::memory_order_relaxed);
        startLaneThread(slot, lane, placed ? &placement : nullptr);
    }
}

void ChainContext::stopLanes()
{
    // The lanes are told to stop first, so that a lane a released wait lets go sees the stop;
    // then no block waits for its predecessor from here on.
    stopAll.store(true, std::memory_order_release);
    for (int i = 0; i < ringSize_; ++i) {
        stages[i].store(kStageDone, std::memory_order_release);
        stageEvents[i].set();
    }
    for (int i = 0; i < kMaxSlots; ++i)
        threadEntries[i][1].wakeEvent.set();
    // A slot has a thread to wait for once its second thread was started (the slot is marked
    // ready only after that, and a lane restarted after a failure has a thread of its own).
    for (int i = 0; i < kMaxSlots; ++i) {
        ThreadEntry& entry = threadEntries[i][1];
        if (!entry.threadHandle.isStarted())
            continue;
        // The thread answers once more as it sees the stop. That answer alone cannot be waited
        // for without end: a thread that ended through a failure answered once and returned, and
        // a wake since (a ping) may have taken that answer, so that a wait for it would never
        // return and the teardown would hang. A thread still running is waited for without
        // limit; one that has returned ends the wait.
        while (!entry.doneEvent.wait(kLaneAnswerPollMs) && !entry.threadHandle.hasEnded()) {
        }
    }
    for (int i = 0; i < kMaxSlots; ++i) {
        if (threadEntries[i][1].threadHandle.isStarted())
            threadEntries[i][1].threadHandle.join();
    }
    // The events hold no system handle (each is one atomic word): there is nothing to close, and
    // they go with their records.
}

ThreadHandle ChainContext::secondThreadHandle(int slot) const
{
    return threadEntries[slot][1].threadHandle.handle();
}

bool ChainContext::pingSecondThread(int slot, int timeoutMs)
{
    if (!threadEntries[slot][1].threadHandle.isStarted())
        return false;
    threadEntries[slot][1].wakeEvent.set();
    return threadEntries[slot][1].doneEvent.wait(timeoutMs);
}

bool ChainContext::mainPlacement(int slot, CpuPlacement& out) const
{
    if (threadPlacement == nullptr) {
        out = CpuPlacement{};
        return true;
    }
    return threadPlacement->placement(2 * slot, out);
}

bool ChainContext::secondaryPlacement(int slot, CpuPlacement& out) const
{
    if (threadPlacement == nullptr) {
        out = CpuPlacement{};
        return true;
    }
    return threadPlacement->placement(2 * slot + 1, out);
}
