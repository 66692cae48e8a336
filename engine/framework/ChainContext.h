#pragma once

#include "dsp/chain/ChainBlockSettings.h"
#include "core/SeqlockValue.h"
#include "dsp/chain/FftContext.h"
#include "dsp/chain/ZidudChain.h"
#include "engine/framework/AlignedBuffer.h"
#include "platform/AlignedAlloc.h"
#include "platform/CSimpleThread.h"
#include "platform/Event.h"
#include "platform/ThreadPlacement.h"

#include <atomic>
#include <cstdint>
#include <memory>

class BlockDelayBuffer;
class CaptureBlock;
class DiffMonitor;
class ChainFrameBlock;
class FrameGeometry;
class ChainStageControl;
class ChainStageRunner;
class FftLowpass;
class InstanceProcessingSetupB;
class SampleSetPool;
class VazurAzeRovede;
struct LowpassSettings;

// Thrown out of a stage wait when the framework is being stopped while a block waits for its
// predecessor: the chain step leaves the block without outputs. Never a failure to report.
class ChainStopped {};

// A framework's chain context: what the chain threads of one framework share while several
// blocks are in the chain at once.
//
// The stage ring keeps the blocks in order: block k takes ring slot k mod R (R = 8 for framework
// B, 4 for framework A: one more than the framework's chain threads) and publishes the number of
// each chain section it enters; before entering a section that carries state from block to block
// it waits until the previous block's counter has gone beyond that number. Counters are published
// with release ordering and read with acquire ordering, each followed by a signal of the slot's
// auto-reset event, so a waiter that wakes always sees the counter that woke it.
//
// Per chain slot the context also holds the slot's chain-side work storage and its second thread
// (started when the framework prepares the slot, before its first block), and the slot's two
// thread placements.
//
// Thread rules: each chain thread writes only the counter of its own block's slot (and clears the
// previous one when it publishes 99) and reads only the previous slot's; the per-slot storage
// belongs to the slot's chain thread. Construction, startSecondThread for slot 0 and destruction
// run on the thread that builds or tears down the instance; startSecondThread for the other slots
// on the framework's slot set-up side, before the slot takes a block. A context lives on 64-byte
// aligned storage (AlignedStorage64).
class ChainContext : public AlignedStorage64 {
public:
    static constexpr int kMaxSlots = 7;
    static constexpr int kMaxRing = 8;
    // The stage that marks a block done; never waited for.
    static constexpr int32_t kStageDone = 99;
    // Label of the input section.
    static constexpr const char* kInputSectionLabel = "Zidud_OZ PC IN";

    // The owned work storage of one chain slot that stands beside the record: the scratch area and
    // the four transform work buffers behind the slot's FFT work pairs (firstFftWork,
    // secondFftWork), and the slot's further buffers and blocks (bytes and floats as the chain
    // bodies expect them).
    // The slot's work buffers of 0x8400 bytes (small) and twice 0x40000 bytes (largeA, largeB)
    // are these further buffers; the four transform work buffers are of the process-wide FFT work
    // size (maxFftWorkBytes, 262,152 bytes), which a transform of order 16 writes whole, so none of
    // them could be one of the 0x40000-byte buffers.
    struct SlotStorage {
        static constexpr std::size_t kScratchBytes = 1052800;
        static constexpr std::size_t kSmallFloats = 8448;   // 0x8400 bytes
        static constexpr std::size_t kLargeFloats = 65536;  // 0x40000 bytes
        static constexpr float kSmallMark = 9029.0f;

        AlignedBytes scratch;         // cleared; the first pair's first context's scratch area
        AlignedBytes workA, workB;    // the transform work buffers of the first pair
        AlignedBytes workC, workD;    // those of the second pair
        AlignedFloats small;          // cleared, its last float 9029.0
        AlignedFloats largeA, largeB; // cleared
        // The slot's FFT-frame block of the chain body; the chain step gives it the slot's pool and
        // the block's shape before every block.
        std::shared_ptr<ChainFrameBlock> frameBlock;
        // A low-pass block with two frame buffers of its own for frames up to 2^14 (no stage of
        // this edition runs it); null when its storage could not be had.
        std::shared_ptr<FftLowpass> framedLowpass;
        int32_t values[6] = {};
    };

    // The aligned release of the blocks the context owns.
    struct BlockFree {
        void operator()(FftLowpass* block) const;
        void operator()(VazurAzeRovede* block) const;
        void operator()(DiffMonitor* monitor) const;
    };

    // What framework B's chain context links to (initFrameworkB). Every pointer must outlive the
    // context.
    struct FrameworkBLinks {
        // Processing setup B: the context keeps this link, a second one to the record's low-pass
        // settings, and gives the RDS sender a link to its Rurez settings; it takes no other
        // address inside the record (its stage control and mode byte it reaches through this
        // link). Null: no low-pass settings, no sender, no stage selection, no mode byte.
        InstanceProcessingSetupB* setupB = nullptr;
        // The addresses of the display record's capture-set slots kSetAddressSlots (0, 2, 8, 10,
        // 12, 14, 16, 18, 20, 21): the first seven each give the blocks of their slot and the
        // next (slots 0..3 and 8..17), the last three one block each (18, 20, 21). An empty
        // first address (the record has no set) keeps no set block at all; an empty later one
        // keeps none of its own slots.
        BlockDelayBuffer* const* setSlots[10] = {};
        // The addresses of the display record's capture slots 24, 26 and 28, each giving the
        // blocks of its slot and the next (24..29). An empty first address keeps no display
        // block at all; an empty later one keeps none of its own pair.
        BlockDelayBuffer* const* displaySlots[3] = {};
        // The value of the display record's capture slot 19 (always empty): the spare link.
        CaptureBlock* spareBlock = nullptr;
    };
    // The capture-set slots whose addresses FrameworkBLinks::setSlots holds, and how many of
    // them give a pair.
    static constexpr int kSetAddressSlots[10] = {0, 2, 8, 10, 12, 14, 16, 18, 20, 21};
    static constexpr int kSetAddressPairs = 7;
    // The slots of the display record's capture set.
    static constexpr int kCaptureSetSlots = 22;
    // The display capture slots whose addresses FrameworkBLinks::displaySlots holds.
    static constexpr int kDisplayAddressSlots[3] = {24, 26, 28};
    // The set entries beside the taps whose blocks the context keeps (with the taps' 2, 16, 17,
    // 20 and 21: every entry but 4..7 and 19).
    static constexpr int kFurtherSetSlots[12] = {0, 1, 3, 8, 9, 10, 11, 12, 13, 14, 15, 18};

    // The chain's settings for a block: the configuration snapshot publishes them before the
    // block is launched, the launcher copies them into the block's slot (one whole snapshot,
    // never a mix).
    using ChainSettings = ChainBlockSettings;

    // ringSize: R (2..8); slots: chain slots (1..7); placements: the instance's committed table
    // (pair w = records 2w and 2w + 1: the chain thread's and the second thread's), may be null
    // (every thread keeps "any processor"). It must outlive the context.
    ChainContext(int ringSize, int slots, const PlacementSource* placements);
    // The teardown: stopLanes, then the release of the slots' FFT work pairs (the transform work
    // buffers, then the scratch areas), then the blocks, each when present: the difference
    // monitors, the PR ETC and LP ETC low-passes, the C/L low-passes, the second LP ETC and the
    // LP2 ETC low-passes and the RDS sender.
    virtual ~ChainContext();
    ChainContext(const ChainContext&) = delete;
    ChainContext& operator=(const ChainContext&) = delete;

    // The context of framework B (ring 8, seven slots), slot 0's storage and second thread
    // started; null (after the allocation message) when the context's storage cannot be had. An
    // exception of its construction still releases the storage and passes on.
    static std::unique_ptr<ChainContext> forFrameworkB(const PlacementSource* placements);
    // The context of framework A (ring 4, three slots). With links, its construction also makes
    // its own chain parts on them (initFrameworkA: the low-pass blocks and the RDS sender), so
    // the context is whole when it is handed out.
    static std::unique_ptr<ChainContext> forFrameworkA(const PlacementSource* placements,
                                                       const FrameworkBLinks* links = nullptr);

    int ringSize() const { return ringSize_; }
    int slots() const { return slots_; }

    // --- stage ring (chain threads) ---

    // The ring slot of the block the thread works on now.
    void setBlockSlot(int thread, int ringSlot);
    int blockSlot(int thread) const { return ringPositions[thread]; }
    // The last stage published in a ring slot (-1 never used, 0 free, 1..98 a section, 99 done).
    int32_t stageCounter(int ringSlot) const { return stages[ringSlot].load(std::memory_order_acquire); }
    // Waits without time-out until the previous block's counter is greater than stage (strictly),
    // then publishes stage. Throws ChainStopped when a stop is requested while it waits.
    void waitThenPublish(int thread, int stage);
    // Waits as waitThenPublish does and publishes nothing.
    void waitForPrevious(int thread, int stage);
    // Publishes stage without waiting; 99 also frees the previous block's counter (0).
    void publishStage(int thread, int stage);
    // Marks the thread's block done once more (99, the previous block's counter freed), unless
    // the next block has freed this block's counter already: a mark put back there would let a
    // block that comes later to the next ring slot run ahead of the block that takes this one.
    void publishDoneAgain(int thread);
    // The pool of the thread's chain worker; the chain step stores it at the start of every block.
    void setThreadPool(int thread, SampleSetPool* pool) { slotPools[thread] = pool; }
    SampleSetPool* threadPool(int thread) const { return slotPools[thread]; }
    // The chain's input section: stages 4, 6, 7, 10, 11 and 12 in order, holding the set
    // "incoming" from the thread's pool between 4 and 11. label names the section the block is in.
    void runInputSection(int thread, const char*& label);
    // Framework A's block on the slot's chain thread, after runInputSection and after the chain
    // step gave the context the slot's geometry record, frames, ring entry and buffers: clears
    // outBWritten, runs the stages of the runner the context was given (its blocks' body) over
    // samples (processed in place), outA and outB (each two channels 4,224 floats apart;
    // resultInOutA set when the block ends in outA, outBWritten when outB holds a copy),
    // stageLabel receiving each stage's text, then publishes 99 for the slot. Without a geometry
    // record or a runner no stage runs and the block is still done.
    void runChainA(int slot, float* samples, float* outA, bool* resultInOutA, float* outB, bool* outBWritten,
                   const char** stageLabel);
    // Framework B's block on the slot's chain thread, after runInputSection and after the chain
    // step gave the context the slot's geometry record, frames, pool, ring entry and channels:
    // clears tapBValid (its second flag) at its start, then runs the stages of the runner the
    // context was given (its blocks' body) over samples (processed in place), tapA and tapB (each
    // two channels 4,224 floats apart): tapAValid is set when the block's result for the second
    // output is in tapA, tapBValid when the one for the third output is in tapB, else the result
    // is in samples; stageText receives each stage's text. The chain step marks the block done
    // once its outputs are taken, so this publishes no end. Without a geometry record or a runner
    // no stage runs.
    void runChainB(int slot, float* samples, float* tapA, bool* tapAValid, float* tapB, bool* tapBValid,
                   const char** stageText);
    // The body whose stages runChainA and runChainB run; the body gives itself as it launches a
    // block, so the chain threads see it before the block they run it for. Null: none yet.
    void setStageRunner(ChainStageRunner* runner) { stageRunner_.store(runner, std::memory_order_release); }

    // Wakes every stage wait for a stop: from then on the waits throw ChainStopped (a stopped
    // framework does not run again).
    void requestStageStop();
    bool stageStopRequested() const { return stageStop_.load(std::memory_order_acquire); }

    // --- per-slot storage and second thread ---

    // Whether the slot's storage exists and its second thread runs.
    bool slotReady(int slot) const { return slotStarted[slot].load(std::memory_order_acquire); }
    // Builds the slot's storage and fills its FFT work pairs, its difference monitor and its two
    // C/L low-pass blocks, then takes the slot's secondary placement from the table, fills the
    // second thread's record, starts the thread (normal priority) and applies the placement to
    // it. Allocates: off the audio path, when the framework prepares the slot. Its frame block,
    // difference monitor and three low-pass blocks are left null when they cannot be had (the
    // stages that use them leave their work out). Its work storage is not: a scratch area or work
    // buffer that cannot be had throws std::bad_alloc (after the allocation message) rather than
    // leave a null in the FFT work pairs, which every block hands to its transforms without a
    // test, so that the slot's chain thread would fault on its first transform; the slot is then
    // left as it was. A thread that cannot be had leaves the slot with its storage and without a
    // second thread (secondThreadHandle invalid).
    void startSecondThread(int slot);
    // Marks the slot's storage ready (the framework's slot preparation does after
    // startSecondThread).
    void markSlotReady(int slot) { slotStarted[slot].store(true, std::memory_order_release); }
    SlotStorage& slotStorage(int slot) { return storage_[slot]; }
    // A thread entry of the slot: 0 its chain thread, 1 its second thread.
    struct ThreadEntry;
    const ThreadEntry& threadEntry(int slot, int entry) const { return threadEntries[slot][entry]; }
    // The slot's second thread (an invalid handle while none runs).
    ThreadHandle secondThreadHandle(int slot) const;
    // Wakes the slot's second thread and waits at most timeoutMs for its answer; true when it
    // answered.
    bool pingSecondThread(int slot, int timeoutMs);
    // The stage text the slot's second thread runs under (null before it first ran).
    const char* secondThreadText(int slot) const { return secondThreadText_[slot].load(std::memory_order_acquire); }
    static constexpr const char* kSecondThreadText = "ProcessingChain Thread";
    // The chain step's re-creation of the slot's second threads that ended through a failure,
    // for lanes 1 .. channels - 1 (two entries per slot: at most lane 1): each lane whose
    // laneRestart is set gets its record filled again (this context, the lane, the slot, crashed
    // clear), its wake event reset and laneRestart cleared, then a new thread, to which the
    // lane's secondary placement, as it stands now, is applied. A thread that cannot be had
    // leaves the lane without one (its request already cleared: no retry). A failed thread that
    // has not yet returned from its body is left for the slot's next block: the new one may only
    // take its record once the old one is joined, and the chain thread waits for no thread.
    // Allocates (a new thread): only on the block after a second thread failed. The slot's chain
    // thread.
    void restartLanes(int slot, int channels);
    // The teardown of the lanes (the destructor runs it; later calls change nothing more), in
    // this order: publishes 99 in every ring entry and signals its event, so that no block waits
    // for a predecessor any more; sets the stop and wakes every second thread; waits for each
    // started thread's answer, then joins each: a thread here is joined, not only answered for by
    // its done event, so that it is gone with its context. A lane that ended through a failure
    // has set its done event and returned already, so its join only releases it. Not from a
    // chain or second thread.
    void stopLanes();

    // The slot's placements in force (any processor when the context has no table); false when
    // none could be read now. And the state of what was last applied to each of its two threads.
    bool mainPlacement(int slot, CpuPlacement& out) const;
    bool secondaryPlacement(int slot, CpuPlacement& out) const;
    CpuPlacementState& mainPlacementState(int slot) { return affinityStates[slot][0]; }
    CpuPlacementState& secondaryPlacementState(int slot) { return affinityStates[slot][1]; }



    // --- framework B's links, shared blocks and published values ---

    // Links the context to processing setup B (setupB, and lowpassSettings to its low-pass
    // settings) and the display capture's taps, and makes the blocks all slots share: the four
    // low-pass blocks of the stages PR ETC, LP ETC (two) and LP2 ETC and the Rurez RDS sender on
    // setup B's Rurez settings, reset (no sender without a setup B). Run once, while the instance
    // is built, before any block. A block whose storage cannot be had is left null after the
    // allocation message, and the stage that would run it leaves its work out; the set-up goes
    // on.
    void initFrameworkB(const FrameworkBLinks& links);
    // Framework A's counterpart: its own PR ETC and LP ETC low-passes and RDS sender on the same
    // settings, no display captures (they show framework B's blocks), and a chain body whose last
    // stage only publishes the block's end. A block that cannot be had is left null as in
    // initFrameworkB.
    void initFrameworkA(const FrameworkBLinks& links);

    FftLowpass* prEtcLowpass() const { return prEtcLowpass_.get(); }
    FftLowpass* lpEtcLowpass() const { return lpEtcLowpass_.get(); }
    FftLowpass* lpEtcLowpass2() const { return lpEtcLowpass2_.get(); }
    FftLowpass* lp2EtcLowpass() const { return lp2EtcLowpass_.get(); }
    // The Rurez switch's tone detector and RDS sender, run by the stage RUREZ; its read-outs
    // (level, last PI code, status) may be read from any thread. Null before initFrameworkB.
    VazurAzeRovede* rdsSender() const { return rdsSender_.get(); }
    // What every slot's chain body shares: the four stage low-passes, the sender and the capture
    // taps (filled by initFrameworkB; all null before).
    const ZidudShared& zidudShared() const { return zidudShared_; }

    // The snapshot side stores the chain settings of the next blocks: the record's settings
    // members (below) and, beside them, the rest of a block's settings (its copy of the user's
    // low-pass record, the copy requests, the skip bytes, the block configuration). Framework B's
    // block set-up stores them before every block, framework A's settings capture when its feed
    // sets a series up. The launcher takes them for a block when it hands the block over: the
    // rest as stored (out unchanged in the rare case that stores kept overlapping the copy: the
    // step keeps its last copy), the settings members from the record; false in that rare case.
    // The chain body reads the block's own copy, so that a block in flight never sees the values
    // of a later block, which the processing thread stores while earlier blocks still run.
    void publishSettings(const ChainSettings& settings)
    {
        storeSettingsMembers(settings);
        settings_.store(settings);
    }
    bool readSettings(ChainSettings& out) const
    {
        const bool whole = settings_.tryLoad(out);
        loadSettingsMembers(out);
        return whole;
    }

    // The C/L stage of the slot's block: the first of the slot's slotResultB pair into lastResultB
    // and the slot's slotResultA into lastResultA. The blocks' output stages overlap, so the last
    // block to store wins.
    void publishSlotResults(int slot)
    {
        lastResultB.store(slotResultB[slot][0].load(std::memory_order_relaxed), std::memory_order_relaxed);
        lastResultA.store(slotResultA[slot].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }

    // Where the frames queued for the next block came from: the submitting thread notes every
    // frame (captured by a device, or the substitute of an input without a working device), and
    // the launcher takes the result for the block it hands over. Both on the submitting thread.
    // A context nobody notes frames for has only captured blocks.
    void noteFrameSource(bool fromDevice) { substituteNoted_ = substituteNoted_ || !fromDevice; }
    // True when any frame noted since the last call was a substitute; clears the notes. The
    // block that an outage cuts in two completes with the substitute's frames only after the
    // outage was noticed: it must not decide on the captured frames before them.
    bool takeAnySubstitute()
    {
        const bool any = substituteNoted_;
        substituteNoted_ = false;
        return any;
    }


private:
    // A block waits for its predecessor's stages by sleeping on the event: a chain thread that
    // spun would take the processor from the thread it waits for.
    struct StageEvent : Event {
        StageEvent() : Event(Event::Reset::Auto, false, Event::Wait::Sleep) {}
    };

    int previousSlot(int ringSlot) const { return ringSlot == 0 ? ringSize_ - 1 : ringSlot - 1; }
    void storeSettingsMembers(const ChainSettings& s);
    void loadSettingsMembers(ChainSettings& s) const;
    // The start routine of a second thread (lane 1 of a slot): names the slot's stage, runs
    // runLane and, when an exception escapes it, laneFailed; ends either way.
    void laneThread(int slot, int lane);
    // The failure of a lane's thread: the report under the thread's name, the record's crashed
    // byte and done event, the failure time in the lane's ring of ten and its count, the mark
    // (a counted message, or, from the tenth failure on, an error when the two oldest of the ten
    // times held before this failure lie at most kFailureSpanMs apart), and last the lane's
    // laneRestart request.
    void laneFailed(int slot, int lane);
    // Starts the lane's thread on its filled record and applies the placement to it; false when
    // no thread could be had.
    bool startLaneThread(int slot, int lane, const CpuPlacement* placement);
    // The teardown's steps after stopLanes: the slots' transform work buffers and scratch areas
    // (the FFT work pairs cleared first), then the blocks the context owns, in the teardown's
    // order.
    void releaseFftWork();
    void deleteBlocks();
    // How often the teardown looks whether a second thread whose answer it waits for has ended.
    static constexpr int kLaneAnswerPollMs = 10;

protected:
    // The time of a lane's failure (ms): the process clock, whose value at the construction
    // seeds every lane's ring (a test context may give times of its own). The failing thread.
    virtual int64_t failureClockMs() const;
    // Creates the lane's thread on its filled record (lane's loop, normal priority); false when
    // the system gives no thread (a test context may refuse it).
    virtual bool createLaneThread(int slot, int lane);
    // A lane's loop, run by its thread: until laneStop is set it waits without time-out for the
    // record's wake event and, unless laneStop is set now, answers with the done event; on
    // leaving it sets the done event once more. Nothing else: the second threads only wait and
    // answer (a test context may replace the loop by one that fails).
    virtual void runLane(int slot, int lane);

public:
    // A thread of a chain slot, each on its own 64-byte boundary: entry 0 stands for the slot's
    // chain thread (it needs no thread or events here), entry 1 is its second thread, which only
    // answers its wake event.
    struct alignas(64) ThreadEntry {
        // The context, once the thread is started.
        ChainContext* owner = nullptr;
        int32_t entryIndex = 0;
        int32_t slotIndex = 0;
        CSimpleThread threadHandle;
        Event wakeEvent;
        Event doneEvent;
        std::atomic<bool> running{false};
        // The times (process clock, ms) of the thread's last ten failures, all ten starting at the
        // context's construction, with the failure count and the next index of the ring, kept by
        // the failing thread itself (a new thread of the lane starts only after the old one is
        // joined); and whether the thread ended through a failure.
        static constexpr int kFailureTimes = 10;
        int32_t failureCount = 0;
        int32_t failureIndex = 0;
        int32_t failureTimes[kFailureTimes] = {};
        std::atomic<bool> crashed{false};
    };
    // From a lane's tenth failure on, the failure is an error, not a counted message, when the
    // two oldest times its ring holds before the failure lie at most this far apart.
    static constexpr uint32_t kFailureSpanMs = 599999;

    // --- the record, in its order ---
    //
    // The slot count N is the context's construction parameter (slots(): 7 for framework B, 3 for
    // framework A; the stage ring has N + 1 entries, ringSize()). The arrays per slot have room for
    // framework B's 7 slots and those per ring entry for its 8 entries; framework A's context uses
    // the first 3 and 4, and every loop and index over them stops at slots() and ringSize(). Both
    // frameworks run one framework, chain step and chain body code, which take the context by
    // reference and index these arrays directly: arrays sized by N would make the context two
    // types, and each of those with it, or put every per-slot access of the chain threads behind
    // a call.

    // Framework B's middle stages (from the input captures up to ICN1) know the members they touch
    // by names of their own; the record keeps one name for each, its own, and they lie in the
    // order those stages list them: blockFrames is frameCount; rurezContext is the first context
    // of each slot's secondFftWork pair (no scratch area, a transform work buffer: all the RDS
    // sender uses; the pair's second context is the same kind and lies unused); bypass keeps its
    // name; blockGain is inputGain; rurezSender is the RDS sender (rdsSender()); captureNd is
    // ndTap; the pair captureA is inputTaps; the pairs captureB, captureC and captureD are
    // lowpassTaps[0], [1] and [2]; pools is slotPools; geometries is slotBlockDescriptors;
    // channels is channelCount; stageEvents keeps its name; workerSlot is ringPositions; and
    // slotStages is stages. Both frameworks' chain steps and bodies run over this one record,
    // and a second name for a member would leave two to keep apart. A slot's rurezContext is
    // filled by startSecondThread: slot 0's with the construction, the others' when the
    // framework prepares the slot, before its first block rather than on it, because it
    // allocates and the chain threads are audio threads.

    // The chain step's copies of each slot's stage-0 geometry (its order, hop, frame and two
    // overlap lengths), written before every block, and whether the second overlaps of stages 0
    // and 1 differ (one for all slots). Framework A's view of the record has them first, as
    // frameOrder, frameHop, frameLength and frameOverlap, with overlapChanged.
    int32_t slotShapeKey[kMaxSlots] = {};
    int32_t slotHopFrames[kMaxSlots] = {};
    int32_t slotBlockFrames[kMaxSlots] = {};
    int32_t slotOverlapFrames[kMaxSlots] = {};
    int32_t slotOverlapFrames2[kMaxSlots] = {};
    std::atomic<bool> overlapMismatch{false};
    // Frames per channel of the slot's current block and (below) the channels in its buffers:
    // the chain step sets them before every block.
    int32_t frameCount[kMaxSlots] = {};
    // The context's copy of the Hear and Difference switch, refreshed with every settings publish
    // (framework A's view of the record calls it diffMonitorOn).
    std::atomic<bool> hearAndDifferenceEnabled{true};

    // Per slot, the two FFT work pairs, null until startSecondThread fills them: the first pair
    // {the slot's scratch area, a work buffer} and {null, a work buffer}, which the chain body
    // hands to the low-pass passes (its first context); the second pair {null, a work buffer}
    // twice, which it hands to the RDS sender (its first context). They are the slot's three
    // transform records as laid out in memory: the first record, {scratch area, work buffer,
    // null, work buffer}, is the first pair whole; the two further records, {null, work buffer}
    // each, are the second pair's two contexts. They are kept as two pairs because the chain
    // bodies take them so, a pair each, and each context is the {scratch area, work buffer} pair
    // a transform takes. The buffers behind them are the slot's storage (slotStorage). Framework
    // B's body calls them fftContext and spareFftContext, framework A's view lowpassWorkContext
    // and fftWorkContext.
    FftContext firstFftWork[kMaxSlots][2] = {};
    FftContext secondFftWork[kMaxSlots][2] = {};
    // Per slot, the difference monitor (64-byte aligned; null before startSecondThread and when
    // its storage could not be had, and the chain then plays the filtered block); the chain step
    // gives it the slot's pool before every block.
    std::unique_ptr<DiffMonitor, BlockFree> diffMonitors[kMaxSlots];

    // The chain's settings members, as the snapshots store them for the next blocks (see
    // publishSettings; their start values are a block's settings before any store). Framework
    // A's view of the record names several of them apart: bypass is its bypassProcessing,
    // inputGain its preGain, biyfMode its biyfPlace, rollOffVariant its highpassCentredSetting,
    // midSideOutput its amSumDifference, cutoffSource1On its globalLowpassOn, clFinalLowpassOn its
    // finalEdgeOn, outputGain its finalGain, modeSixExtension its highRateMode, modeThreeSwitch
    // its distributeOutputs, processingMode its outputMode, modeSixActive its dualOutput and
    // cutoffSource2On and cutoffSource3On its FM and AM output switches (fmOutputOn, amOutputOn);
    // the record's own names are kept. Written and read on the thread that stores and launches.
    //
    // The bypass switch (mode 6 and the optional steps left out), where the input taps are written
    // (at the entry, after PR ETC, after LP2 ETC), PR ETC's linear gain and its low-pass switch.
    std::atomic<bool> bypass{false};
    std::atomic<bool> tapInputAtEntry{false};
    std::atomic<float> inputGain{1.0f};
    std::atomic<bool> tapInputAfterPrEtc{false};
    std::atomic<bool> prEtcLowpassOn{false};

private:
    std::unique_ptr<FftLowpass, BlockFree> prEtcLowpass_, lpEtcLowpass_;

public:
    // Per slot, the C/L stage's two low-pass blocks of the per-output pass, its cut block and its
    // edge block (order 0: no buffers of their own; framework A's view calls them outputLowpass
    // and outputEdgeLowpass); each null before startSecondThread and when its storage could not
    // be had, and the pass then runs without it.
    std::unique_ptr<FftLowpass, BlockFree> clLowpass1[kMaxSlots];
    std::unique_ptr<FftLowpass, BlockFree> clLowpass2[kMaxSlots];
    // The second link into processing setup B: its low-pass settings (null before initFrameworkB
    // and without a setup B). No stage reads the record through it: each block takes its copy of
    // the record from the settings the snapshot published for it (ChainBlockSettings::bandLimit),
    // so that a block in flight never sees an edit meant for a later block.
    LowpassSettings* lowpassSettings = nullptr;

private:
    std::unique_ptr<VazurAzeRovede, BlockFree> rdsSender_;

public:
    // The BIYF stage point (0 or 2), the second LP ETC low-pass (its switch, its permission, its
    // two edge options and its late place; the exact edge is the opposite of the first option)
    // and the roll-off variant of the LP ETC low-passes' half-bin rule.
    std::atomic<int32_t> biyfMode{0};
    std::atomic<bool> secondLowpassOn{false};
    std::atomic<bool> rollOffVariant{true};
    std::atomic<bool> secondLowpassAllowed{false};
    std::atomic<bool> secondLowpassOptionA{false};
    std::atomic<bool> secondLowpassOptionB{true};
    std::atomic<bool> secondLowpassLate{false};

private:
    std::unique_ptr<FftLowpass, BlockFree> lpEtcLowpass2_, lp2EtcLowpass_;

public:
    // The second low-pass's early place, the input taps after LP2 ETC, the mid/side output, cutoff
    // source 1 (the user's band limit), the second C/L low-pass, END's linear gain, the mode-six
    // extension of modes 4 and 5, the mode-three switch (END's distribution), END's second
    // routing switch (its copy into the second output), what the first pass gives up of its
    // level, and the processing mode (1..6).
    std::atomic<bool> secondLowpassEarly{false};
    std::atomic<bool> tapInputAfterLp2Etc{false};
    std::atomic<bool> midSideOutput{false};
    std::atomic<bool> cutoffSource1On{false};
    std::atomic<bool> clFinalLowpassOn{false};
    std::atomic<float> outputGain{1.0f};
    std::atomic<bool> modeSixExtension{false};
    std::atomic<bool> modeThreeSwitch{false};
    std::atomic<bool> endRoutingSwitch{true};
    std::atomic<float> passOneReduction{0.0f};
    std::atomic<int32_t> processingMode{6};

    // Values the chain publishes for the rest of the instance (written by the chain step, read
    // without a lock by the block set-up, the I/O exchange and the settings pages). Framework A's
    // context: the block that entered the chain last has the mode-six behaviour (two passes),
    // stored as it enters; framework B's body does not write it.
    std::atomic<bool> modeSixActive{false};

private:
    ThreadEntry threadEntries[kMaxSlots][2];
    // Set by the teardown: ends every second thread.
    std::atomic<bool> stopAll{false};

public:
    // twoPassActive: in framework B's context, the two-pass decision of the block that entered
    // the chain last, stored as it enters; in framework A's, the last block into C/L ran two
    // passes, stored there.
    // multiPass: the last block into C/L runs more than one output pass (two output copies),
    // stored there before its publish of 30; framework B's value is what the settings pages
    // enable their separate-processing read-out by.
    std::atomic<bool> twoPassActive{false};
    std::atomic<bool> multiPass{false};
    // The request that C/L's publication of stage 30 wait for the previous block to pass 30 (a
    // hand-off, waitThenPublish) instead of publishing plainly. The next block to reach that
    // publication takes it, and clears it whether it was set or not (ChainStageHost::
    // takeWaitRequest). Clear at construction, and nothing in the program sets it. It is
    // framework A's switch: framework B's body publishes 30 without waiting in every block and
    // never reads it (ZidudShared::clWaitsOnRequest).
    std::atomic<bool> clWaitRequest{false};
    // The level factor of the last block whose first C/L pass ran (1.0 until one has; a block
    // whose passes the stage selection refuses leaves it as it was), stored by that pass. Other
    // threads read it without a lock: framework B's value is entered, times 1/51200, into the
    // instance's level share history at every history recording (ProcessingState::
    // recordChainShare), a history beyond the recorder's own listed ones.
    std::atomic<float> passOneLevel{1.0f};
    // Cutoff sources 2 and 3 (the user's FM and AM cutoffs, each with its own switch in the
    // record) may come into force: chain settings members, as above.
    std::atomic<bool> cutoffSource2On{false};
    std::atomic<bool> cutoffSource3On{false};
    // Per slot, the results the slot's block leaves for C/L to publish (a 32-bit value and a pair
    // of them; no stage of this edition writes them, so they keep their start value 0), and the
    // last published ones, which start as slot 0's. Atomic 32-bit words: the output stages of
    // consecutive blocks store side by side, and nothing in this edition reads them.
    std::atomic<uint32_t> slotResultA[kMaxSlots];
    std::atomic<uint32_t> slotResultB[kMaxSlots][2];
    std::atomic<uint32_t> lastResultA{0};
    std::atomic<uint32_t> lastResultB{0};
    // The low-pass cutoff of the block that entered the chain last (100000: none), stored as it
    // enters.
    std::atomic<float> effectiveCutoff{100000.0f};
    // The capture taps the chain writes (null: no tap).
    CaptureBlock* ndTap = nullptr;
    CaptureBlock* outputTaps[2] = {};
    CaptureBlock* inputTaps[2] = {};
    CaptureBlock* lowpassTaps[3][2] = {};
    // The further blocks of the set (entries kFurtherSetSlots) and the spare link, as linked; the
    // chain uses none of them.
    CaptureBlock* furtherSetBlocks[12] = {};
    CaptureBlock* spareBlock = nullptr;

private:
    // initFrameworkB's capture links: the taps, the set's further blocks and the spare link,
    // read through the addresses the links give.
    void keepCaptureBlocks(const FrameworkBLinks& links);
    // The links, the low-pass blocks (the two second LP ETC ones only when asked), the sender and
    // the capture blocks, as both frameworks' contexts take them.
    void buildChainParts(const FrameworkBLinks& links, bool secondLowpasses);

    // What was last applied to each thread entry's placement (index slot, entry).
    CpuPlacementState affinityStates[kMaxSlots][2];
    // Each slot's second-thread stage text, stored by the thread as it starts.
    std::atomic<const char*> secondThreadText_[kMaxSlots] = {};
    // The pool of each slot's chain worker, set by the chain step at the start of every block.
    SampleSetPool* slotPools[kMaxSlots] = {};

public:
    // The slot's block geometry record (its chain format), set by the chain step before every
    // block. The channel count is one for all slots, which every chain thread stores.
    const FrameGeometry* slotBlockDescriptors[kMaxSlots] = {};
    std::atomic<int32_t> channelCount{2};

private:
    StageEvent stageEvents[kMaxRing];
    int ringPositions[kMaxSlots] = {};
    std::atomic<int32_t> stages[kMaxRing];
    // The instance's committed placement table (two entries per slot), may be null.
    const PlacementSource* threadPlacement;
    std::atomic<bool> slotStarted[kMaxSlots];

public:
    // Processing setup B, the record's last member (null before initFrameworkB and without a setup
    // B): the chain bodies ask its stage control which stages run (stageControl()).
    InstanceProcessingSetupB* setupB = nullptr;

    // --- beside the record ---

    // The stage selection of the chain bodies, setup B's (null without a setup B).
    ChainStageControl* stageControl() const;
    // Processing setup B's mode byte, which framework B's chain step sets from frameFlag with
    // every block (null without a setup B, and in framework A's context, whose chain step writes
    // no such byte).
    std::atomic<bool>* setupModeFlag() const;
    // The same stage control as the one whose limit switch framework B's chain step sets from
    // hearAndDifferenceEnabled with every block (null without a setup B, and in framework A's
    // context: framework A reads setup B's switches and writes nothing of the record).
    ChainStageControl* setupLimitSwitch() const;
    // Handed to each slot's frame block with every block.
    bool frameFlag = true;
    // Per thread entry: start the thread again at the slot's next block (restartLanes). Set by a
    // second thread that ended through a failure, as its last act.
    std::atomic<bool> laneRestart[kMaxSlots][2] = {};
    // Per slot: the input section's word, cleared by every block as it claims its "incoming"
    // set (runInputSection). Nothing in this edition reads it. The slot's chain thread.
    int32_t inputStageWord[kMaxSlots] = {};

private:
    // Per slot: the buffers behind the FFT work pairs and the slot's further buffers and blocks,
    // made by startSecondThread.
    SlotStorage storage_[kMaxSlots];
    // The rest of the settings of the next blocks, one whole record (see publishSettings).
    SeqlockValue<ChainSettings> settings_;

public:
    // Read by the chain and collect steps: either request keeps framework B's FM-rate rings (0
    // and 1) gathered while the FM output is off (they feed the FM histories, the meter and the
    // tilt displays). The block snapshot (InstanceProcessor::snapshotBlockConfig) writes both at
    // every set-up from its record's two composite flags: the first section on, the second
    // section on alone. The processing thread writes them; the chain step reads them at each
    // launch and the collect step once per slot.
    std::atomic<bool> fmRingRequests[2] = {};
    // The chain's auxiliary stage (the long-block stage) runs for the block, and the frames of
    // delay it adds. This edition's auxiliary stage adds no delay of its own, so nothing writes
    // the latency: the block latency, the display delays and the capture offsets that count it
    // add nothing.
    // The context holds the two stages' delays themselves (this one and delayStageLatency below)
    // rather than links to the long-block stage and the delay stage: a delay is all that anyone
    // reads of those stages, and no stage object of this edition's chain carries one, so a link
    // could only point at a stand-in holding 0, which is what these numbers hold.
    std::atomic<bool> auxStageActive{false};
    std::atomic<int32_t> auxStageLatency{0};
    // The frames of delay of the chain's delay stage, which the block latency counts while setup
    // B's delay-stage table is switched on. No stage of this edition's chain delays there, so
    // nothing writes it.
    std::atomic<int32_t> delayStageLatency{0};

private:
    const int ringSize_;
    const int slots_;
    std::atomic<bool> stageStop_{false};
    bool substituteNoted_ = false;
    // Framework B's context writes setup B's mode byte and limit switch; framework A's writes
    // neither.
    bool writesSetupB_ = false;
    // The stages runChainA and runChainB run (beside the record: the body's, given at its
    // launches).
    std::atomic<ChainStageRunner*> stageRunner_{nullptr};
    ZidudShared zidudShared_;
};
