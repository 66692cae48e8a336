#pragma once

#include "dsp/spectral/DftSetupCache.h"
#include "dsp/spectral/DftSetupPreparer.h"
#include "dsp/spectral/SelfTest.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/FrameworkBlockConfig.h"
#include "engine/framework/ChainThreadRecord.h"
#include "engine/framework/ChainWorker.h"
#include "engine/framework/CollectOutputs.h"
#include "engine/framework/TimingStats.h"
#include "platform/AlignedAlloc.h"
#include "platform/BinarySemaphore.h"
#include "platform/CSimpleMutex.h"
#include "platform/CSimpleThread.h"
#include "platform/Event.h"
#include "platform/ThreadPlacement.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

class BlockDelivery;
class ChainBody;
class DisplayCapture;
class InstanceProcessor;
class ProcessingState;
class TiltFilter;
class ChainContext;
class SelfTestAnalyser;
class SelfTestRunner;
class CollectOutputs;
class DelayBank;
class SelfTest;

// The block engine of a processing instance. Frames gathered into the two input rings are cut
// into overlapping blocks; each block goes, round robin, to one of the chain slots, each served
// by its own "ProcessingChain Thread" that runs the chain over it; the collect thread
// ("Framework<LQLL>::Collect thread") takes the processed blocks back in slot order, adds them
// into four output rings and hands them to the I/O hub. Framework B (7 slots, rings of 175,616
// frames) carries every block of an instance; framework A (3 slots, 3,072 frames) is the
// low-latency path, which this system never builds.
//
// Hand-off per slot (auto-reset events; every infinite wait is woken by stop()):
//   slotWork        launcher -> chain thread: the slot holds a block
//   slotIdle        chain step -> launcher: the slot's input is taken, it may be refilled
//   slotOutputReady chain step -> collect thread: the slot's outputs are complete
//   slotOutputFree  collect -> chain step: the slot's outputs were taken, they may be rewritten
//   slotTurn        collect -> block entry: the slot's block is collected
//   slotLock        chain step (geometry change) and collect step (output work), 1000 ms each;
//                   a lock that another thread releases, so a semaphore; the end of every
//                   collect pass of the slot frees it
// With one chain thread in use the block entry waits after every launch until that very block is
// collected; with three, three blocks are in flight before it waits. With none (threadsInUse 0)
// the submitting thread runs the chain step and the collect step itself.
//
// Threads: the submitting thread (the processing thread) runs the block entry and the launcher
// and owns their members; each chain thread owns its slot between slotWork and slotIdle /
// slotOutputReady; the collect thread owns the output rings and the delivery block; the
// sound-card engine side uses takeCollected, giveCollected and consumeFrames; the slot set-up
// thread (or a set-up caller of prepareSlots) builds the slots not in use yet and hands each over
// ready; the teardown runs stop().
//
// Built with new, a framework lives on 64-byte aligned storage (AlignedStorage64).
class Framework : public AlignedStorage64 {
public:
    // Static shape of a framework.
    struct Shape {
        int slots;        // chain slots N
        int ringFrames;   // ring length R in frames
        int sequences;    // sequence numbers (the chain context's stage ring size)
        bool smallTables; // framework A's slots: the small table sets (StftTableSet) and record capacities
        // The collect rings that the collect step assembles, bit k for ring k (rings 0 and 1 only
        // while the FM paths are collected); a ring without its bit keeps its construction
        // values, positions, hop and geometry included. Framework A assembles ring 3 alone.
        uint8_t collectedRings = 0x0F;
        // The collect step offers each ring it assembles to the self-test's sender first (framework
        // B's rings: framework A has no self-test).
        bool selfTestRings = true;
        // Where the chain step marks a block done once more: before the block's outputs, as soon
        // as the collect step has taken the slot's previous block (framework A), or after them
        // (framework B, whose body gives the block's own mark amid its outputs).
        bool doneAgainBeforeOutputs = false;
    };
    // What a framework is linked to. A null context is attached later (attachChainContext), before
    // the first block; a null body runs the pass-through chain, null outputs deliver ring 3 to
    // the normal output. The I/O hub is not among them: the framework starts without it
    // (ioHubLink) and its owner links it last.
    struct Links {
        ChainContext* context = nullptr;
        ChainBody* body = nullptr;
        CollectOutputs* outputs = nullptr;
    };

    static constexpr int kMaxSlots = 7;
    static constexpr int kRings = 4;
    static constexpr int kCrashHistory = 10;
    // A slot that failed ten times within this span makes the failure an error, not a warning.
    static constexpr uint32_t kCrashSpanMs = 599999;

    static constexpr const char* kChainThreadText = "ProcessingChain Thread";
    // The stage label of a block from its start until its input section.
    static constexpr const char* kFrameworkLabel = "Framework";
    static constexpr const char* kCollectThreadText = "Framework<LQLL>::Collect thread";
    // The stage a block publishes while the self-test checks it (the next one when done).
    static constexpr int kStageSelfTestCheck = 2;

    virtual ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // Ends the framework's threads: lets the blocks in flight finish (10 ms polls over every slot,
    // from slot 0 again after each busy one, for as long as they take: a block cut short would
    // reach the outputs half processed), raises the stop flags, wakes every slot's waits (not the
    // collect lock's two events, whose waits are bounded) and joins every chain thread and the
    // collect thread. Runs once; later calls return at once. Not from a thread of the framework.
    void stop();
    // The instance's part of the teardown (stop() first, when it has not run): for each prepared
    // slot in slot order, frees the slot's sample-set pool, then its table set (the table block,
    // then the set), each left null (ChainWorker::releasePoolAndTables). The instance processor
    // runs it for both frameworks once their chain contexts, which give sets back to the slots'
    // pools as they go, are gone; the rest of each slot goes with the framework. Not from a
    // thread of the framework.
    void releasePoolsAndTables();

    // --- block configuration (submitting thread) ---

    // The block set-up's configuration for the coming blocks. One that does not fit the
    // framework's buffers is refused (run-time check, false) and the previous one stays. One
    // whose transform lengths are not all set up yet is accepted but waits: the previous one
    // stays while the set-up thread prepares them, and the block set-up's next offer, once they
    // exist, takes it (so the calling thread never plans a transform). Becomes active at once
    // while no frame is gathered toward a block, else after the next launch.
    bool setRequestedConfig(const BlockConfiguration& config);
    // Whether the last configuration offered waits for its transform set-ups.
    bool configWaitsForTransforms() const { return configWaiting_; }
    const BlockConfiguration& requestedConfig() const { return requested_.values; }
    const BlockConfiguration& activeConfig() const { return active_; }

    // Chain threads in use, 0..N (0: the submitting thread runs every block itself). Takes
    // effect when a rotation starts again at slot 0, with as many slots as are prepared: a slot
    // not prepared yet is asked of the slot set-up thread, and the rotation widens once it is
    // ready (the submitting thread never builds a slot).
    //
    // This mends a fault of the launch as first laid out: its first step built a slot's worker
    // when the rotation reached a slot without one, and its last step built the next slot's
    // worker right after a launch. Both ran on the submitting thread, the real-time processing
    // thread, and a worker is several megabytes of allocations, a transform set-up and a new
    // chain thread (with the chain context's storage and second thread for the slot): a block
    // would miss its deadline, and an allocation that fails there would stall the audio. So the
    // slot count asked for goes to the set-up thread here instead, and the rotation at slot 0
    // takes the smaller of the threads in use and the slots prepared, where the launch took the
    // threads in use alone (see launchBlock).
    void setThreadsInUse(int threads);
    int threadsInUse() const { return requested_.chainSlots; }

    // --- chain slots (set-up side) ---

    // Prepares slots 0 .. count - 1 in the calling thread, as far as they are not prepared yet:
    // each slot's worker (about 8 MB), the body's storage for it, its chain thread and the chain
    // context's storage and second thread for it; each is handed over ready, in slot order. The
    // worker start and the context's second-thread start run here, not in the launch and in the
    // slot's first chain step, so that no audio thread allocates or creates a thread (see
    // setThreadsInUse). False
    // when a slot could not be had (reported; the slots before it stay prepared) or the framework
    // is stopping. Not on the audio path.
    bool prepareSlots(int count);
    // Asks the slot set-up thread ("ChainSetup") to prepare slots 0 .. count - 1 and returns at
    // once. Any thread; never waits, never allocates. It stands where the launch built the
    // worker of a slot the rotation reached without one, and that of the next slot after a
    // launch, on the submitting thread (the allocation and thread creation on the audio thread
    // that setThreadsInUse names).
    void requestSlots(int count);
    // Slots prepared so far (slot 0 from construction on). Any thread.
    int slotsPrepared() const
    {
        int ready = 0;
        while (ready < kMaxSlots && slotReady_[ready].load(std::memory_order_acquire))
            ++ready;
        return ready;
    }

    // --- engine side (sound-card engine threads) ---

    // The device side's restart of the stream: the block entry's next frame goes in at ring
    // position 0 and counts as the first frame toward the next block, so the first launch after
    // it comes one hop later. The rings' contents, the block start, the slot that takes the next
    // block and the output read positions stay as they are. Any thread; one atomic store, which
    // the block entry takes with one exchange. Set by the engine's attach as it restarts the
    // stream (InstanceProcessor::requestStreamRestart), and by consumeFrames when a flush
    // overdraws the frame balance.
    void requestPositionReset() { positionResetRequested_.store(true, std::memory_order_release); }

    // Frames in flight between the sound-card side and the outputs.
    int32_t queuedFrames() const { return pipelineFrames_.load(std::memory_order_acquire); }
    void addQueuedFrames(int32_t frames) { pipelineFrames_.fetch_add(frames, std::memory_order_acq_rel); }
    // Lowers the frames in flight by n in one atomic step, never below 0.
    void lowerQueuedFrames(int32_t n);
    // The engine side's frame balance: takes frames off the frames in flight in one atomic add.
    // When that leaves the balance negative the outputs ran ahead of the input: the block entry
    // restarts its gathering at ring position 0 with its next frame (as requestPositionReset), and
    // the frames gathered toward the next block, which that restart drops, leave the balance too;
    // those of a reset asked for before and not yet taken come back first, as they are among the
    // gathered frames again. The balance may be left negative here: the flush's
    // resynchronisation runs settleGatheredFrames right after it on the same thread, whose
    // lowering never goes below 0, so the engine's reads (takeCollected, on that thread too) never
    // see it negative, and taken before that step the balance stays to account for the gathered
    // frames the step gives back. The sound-card engine's service thread only (it alone writes
    // resetFill).
    void consumeFrames(int32_t frames);
    // The resynchronisation after a flush of the runner's ring, once the dropped frames have been
    // taken off (consumeFrames): the frames gathered toward the next block leave the balance,
    // those taken off at the previous resynchronisation come back (never below 0). Returns the
    // gathered frames it saw. The sound-card engine's service thread only.
    int32_t settleGatheredFrames();
    // The gathered frames at the last position reset that consumeFrames asked for, and whether a
    // position reset is asked for and not yet taken by the block entry.
    int32_t resetFill() const { return resetFill_; }
    bool positionResetPending() const { return positionResetRequested_.load(std::memory_order_acquire); }
    // The engine's read of the frames in flight under the collect lock protocol: tries the collect
    // mutex without waiting. When it gets it, stores the count in frames, lets a waiting collect
    // step go on and returns true, keeping the mutex until giveCollected; when it does not, it
    // asks the collect step to give it a turn and returns false.
    bool takeCollected(int32_t& frames);
    // Ends the calling thread's hold from takeCollected: releases the collect mutex and wakes a
    // collect step waiting for it. A thread that holds nothing (its take failed) changes nothing.
    void giveCollected();

    // --- state for tests, read-outs and the collect step ---

    int slots() const { return shape_.slots; }
    int ringFrames() const { return shape_.ringFrames; }
    bool slotReady(int slot) const { return slotReady_[slot].load(std::memory_order_acquire); }
    bool threadNeedsStart(int slot) const { return threadNeedsStart_[slot].load(std::memory_order_acquire); }
    // The slot's exit request: set by stop(), cleared by the slot's chain step as it leaves.
    bool exitPending(int slot) const { return stopSlot_[slot].load(std::memory_order_acquire); }
    int32_t crashCount(int slot) const { return crashCount_[slot]; }
    // Entry i (0..9) of the slot's ring of failure times (ms; the construction's time at first).
    int32_t crashTime(int slot, int i) const { return crashTimes_[slot][i]; }
    int32_t slotSequence(int slot) const { return slotSequence_[slot]; }
    int32_t slotBlockStart(int slot) const { return slotBlockStart_[slot]; }
    int32_t slotInputPos(int slot) const { return slotInputPos_[slot]; }
    const BlockConfiguration& slotConfig(int slot) const { return slotConfig_[slot]; }
    const FrameGeometry* slotGeometry(int slot) const;
    // The slot's transform pair (empty before the slot is prepared).
    FftContext slotTransform(int slot) const
    {
        return slot < slotsPrepared() && worker_[slot] ? worker_[slot]->transform() : FftContext{};
    }
    // The slot's FFT-domain block k, its worker's: 0 the DFT block (the input conversion), 1 to 4
    // the further DFT blocks (the output conversions of rings 0 to 3); null before the slot is
    // prepared.
    const DftBlock* slotConversion(int slot, int k) const
    {
        if (slot >= slotsPrepared() || !worker_[slot])
            return nullptr;
        const ChainWorker& w = *worker_[slot];
        return k == 0 ? w.dftBlock.get() : w.mpxBlocks[k - 1].get();
    }
    // The slot's table set, its worker's, which its geometry 0's window object works on (null
    // before the slot is prepared, when it could not be had and once the teardown freed it).
    const StftTableSet* slotTableSet(int slot) const
    {
        return slot < slotsPrepared() && worker_[slot] ? worker_[slot]->tables.get() : nullptr;
    }
    const TimingStats& timing(int slot) const { return timing_[slot]; }
    // Slot s's hand-off events, for a look at their states (tests, read-outs): each kind is one
    // array of an event per slot.
    enum class SlotEvent { Idle, Work, OutputReady, OutputFree, Turn };
    const Event& slotEvent(SlotEvent which, int slot) const
    {
        switch (which) {
        case SlotEvent::Idle:
            return slotIdle_[slot];
        case SlotEvent::Work:
            return slotWork_[slot];
        case SlotEvent::OutputReady:
            return slotOutputReady_[slot];
        case SlotEvent::OutputFree:
            return slotOutputFree_[slot];
        default:
            return slotTurn_[slot];
        }
    }
    // The slot's records token: free unless the collect step or the chain slot keeps the slot's
    // records still.
    BinarySemaphore& slotRecordsEvent(int slot) { return slotLock_[slot]; }
    const ChainThreadRecord& threadRecord(int slot) const { return threadRecord_[slot]; }
    // A chain slot finished processing a block: its completion flag is set and it becomes the
    // slot that completed a block last. Any thread.
    void noteBlockCompleted(int slot)
    {
        if (slot < 0 || slot >= kMaxSlots)
            return;
        completionFlags_[slot].store(1, std::memory_order_relaxed);
        lastCompletedSlot_.store(slot, std::memory_order_release);
    }
    // Whether the slot that completed a block last has its completion flag set; the flag is
    // cleared by the look. Lock-free, for the submitting thread.
    bool takeBlockCompletion()
    {
        const int slot = lastCompletedSlot_.load(std::memory_order_acquire);
        return completionFlags_[slot].exchange(0, std::memory_order_acq_rel) != 0;
    }
    int lastCompletedSlot() const { return lastCompletedSlot_.load(std::memory_order_acquire); }
    bool completionFlag(int slot) const { return completionFlags_[slot].load(std::memory_order_acquire) != 0; }
    int nextSlot() const { return nextSlot_; }
    int slotsInUse() const { return slotsInUse_; }
    int32_t nextSequence() const { return nextSequence_; }
    int32_t ringWrite() const { return ringWrite_; }
    // Input-ring frame of the next block's first frame.
    int32_t blockStart() const { return blockStart_; }
    int32_t fillCount() const { return fillCount_.load(std::memory_order_relaxed); }
    int64_t launches() const { return launches_.load(std::memory_order_relaxed); }
    bool stopRequested() const { return stop_.load(std::memory_order_acquire); }
    // Whether the collect lock's wake event (the engine side gave the lock back) and its release
    // event (the engine side took it) are set and not yet taken by a collect step.
    bool collectWakePending() const { return collectWake_.isSet(); }
    bool collectReleasePending() const { return collectReleased_.isSet(); }
    bool collectStopped() const { return collectStopped_.load(std::memory_order_acquire); }
    // Read as an atomic load: the per-sample driver stores the same pointer with every sample
    // while the chain and collect threads read it.
    ChainContext* chainContext() const
    {
        return std::atomic_ref<ChainContext*>(const_cast<ChainContext*&>(links_.context)).load(std::memory_order_acquire);
    }
    // Gives a framework built without its chain context the context, once, on the constructing
    // thread while its threads still wait for their first block.
    void attachChainContext(ChainContext* context);
    // The per-sample driver's reference to the context, stored with every sample: a plain store
    // of the pointer, which takes no lock. It is the context attachChainContext linked (nothing
    // else gives framework B one), so no slot needs the context's part of it here.
    void setChainContextReference(ChainContext* context)
    {
        std::atomic_ref<ChainContext*>(links_.context).store(context, std::memory_order_release);
    }
    // One collect pass in its inline form, as chain slot 0 runs it in the launcher's thread after
    // its block when the framework runs without chain threads. Without a chain context it first
    // waits for one, or for a stop request, which ends it without a pass.
    void collectInlinePass();

    // --- the builds of the collect loop ---
    // The build for a processor with or without AVX2 and FMA: Wide only with both.
    static CollectBuild collectBuildFor(bool avx2, bool fma);
    // The build of this processor, read from its feature word on the first call and kept.
    static CollectBuild processorCollectBuild();
    // The build this framework's collect loop runs in: processorCollectBuild() from construction.
    CollectBuild collectBuild() const { return collectBuild_.load(std::memory_order_relaxed); }
    // Runs the collect loop in the other build (tests and benchmarks compare them), from the next
    // time the loop is entered: the next inline block; the collect thread enters it once and keeps
    // the build it started with. Wide must only be asked for where processorCollectBuild() gives it.
    void setCollectBuild(CollectBuild build) { collectBuild_.store(build, std::memory_order_relaxed); }

    // --- transform set-ups and the self-test's check (set-up threads) ---

    // The real-DFT set-ups of the frame lengths the chain's spectral blocks meet; their blocks
    // bind to it.
    DftSetupCache& transformSetups() { return transformSetups_; }
    // Whether every real-DFT length the chain's FFT-domain blocks meet with config (the chain
    // frame's span and the output lengths when the span is not the chain frame's length, those
    // that are not powers of two) has been set up or tried, so that no block meets a missing one;
    // asks the set-up thread ("DftSetup") for those that have not. Any thread; plans nothing
    // itself.
    bool transformsReady(const BlockConfiguration& config);
    // The self-test whose checking side the chain step runs over every block's input, in block
    // order, between stages 2 and 3 while its check switch is on (null: none). It must outlive
    // the framework. Any thread.
    //
    // The self-test object (an analyser: its checking half, the runner, and its sending half in
    // one) and its signal buffer are the framework's: made on the test's first need, as the chain
    // step asks for them, and freed with the framework. The chain step's first block with either
    // switch on finds none and asks for them: the slot set-up thread makes them (SelfTest::
    // makeParts) and hands them over for the blocks after it, since the chain thread never
    // allocates. A request whose parts could not be had is made again by the next block.
    void attachSelfTestCheck(SelfTest* selfTest) { selfTestCheck_.store(selfTest, std::memory_order_release); }
    // The self-test's parts once made (null before): the object as the chain step runs it (the
    // runner) and as the collect pass runs it (the analyser), one and the same, and the buffer.
    // Any thread.
    const SelfTestRunner* selfTestRunner() const { return selfTestRunner_.load(std::memory_order_acquire); }
    const SelfTestAnalyser* selfTestAnalyser() const { return selfTestAnalyser_.load(std::memory_order_acquire); }
    const float* selfTestSignal() const { return selfTestSignal_.load(std::memory_order_acquire); }
    // The self-test's part of the framework's teardown: detaches the runner from the attached
    // self-test, then deletes the runner and frees its buffer (the read-outs above are null
    // after it). The instance processor runs it before it destroys the display capture; the
    // framework's destructor runs it too (nothing is left then). After stop; not while a chain
    // step or collect pass runs.
    void releaseSelfTest();

    // Collect rings: frame p of ring k is floats 2p, 2p + 1 (channel 0, 1).
    float* collectRing(int k) { return collectRing_[k]; }
    const float* collectRing(int k) const { return collectRing_[k]; }
    int32_t collectWritePos(int k) const { return collectWritePos_[k]; }
    // A block into an output ring of two floats a frame, from ring frame `start`: its first
    // `overlap` frames added to what the ring holds, the others stored (a block longer than the
    // ring wraps onto its own earlier frames), each value as it is, bit for bit. The source is
    // two planes ChainWorker::kPlaneFloats apart; one channel touches only the first float of
    // each frame, a count of 0 or less no float. An overlap beyond the block adds all its frames
    // and stores none.
    // Returns where the next block's overlap goes: start + frames - overlap, round the ring (also
    // when that goes back past frame 0).
    static int32_t assembleIntoRing(float* ring, int32_t ringFrames, int32_t start, const float* source,
                                    int32_t frames, int32_t overlap, int channels);
    // The self-test's block into an output ring of two floats a frame, in place of the slot's own,
    // from ring frame `start`: test frames 0 .. newFrames - 1 of `signal` (two planes
    // ChainWorker::kPlaneFloats apart) stored bit for bit, then `overlap` frames of silence, so
    // that the next block adds its leading frames onto silence; nothing is added to what the ring
    // held. One channel touches only the first float of each frame, a count of 0 or less no
    // float; frame by frame round the ring's end.
    static void substituteIntoRing(float* ring, int32_t ringFrames, int32_t start, const float* signal,
                                   int32_t newFrames, int32_t overlap, int channels);
    // Where slot i's new frames of its last collected block start in ring k, and how many there
    // are in ring k's last block.
    int32_t collectReadPos(int slot, int k) const { return collectReadPos_[slot][k]; }
    int32_t collectHop(int k) const { return collectHop_[k]; }
    // The geometry record of the last block gathered into ring k (the slot's own record, which
    // its next block rewrites); null before the first. Ring 0's is cleared at the start of every
    // slot's gather, so a null there after it says the FM rings were not gathered for the slot.
    // The collecting thread's.
    const FrameGeometry* collectGeometry(int k) const { return collectGeometry_[k]; }
    // The collect step's planar delivery block (two planes of 25,088 floats).
    float* deliveryBlock() { return deliveryBlock_; }
    // The I/O hub the collect step delivers to (ioHubLink, below).
    BlockDelivery* ioHub() const { return ioHubLink.load(std::memory_order_acquire); }
    // The first input ring (frame p at floats 2p, 2p + 1): the unprocessed input of the blocks.
    const float* inputRing() const { return inputRing1_.get(); }

    // pathSource of output path 0..3 and chain slot s (null before the slot's worker set-up and
    // after the teardown). The slot's chain step writes it, the gather reads it.
    float* pathSource(int path, int slot) const { return pathSourceRow(path)[slot].get(); }
    // The member entry itself, for a look at where it lies.
    const AlignedFloats& pathSourceEntry(int path, int slot) const { return pathSourceRow(path)[slot]; }

    // The self-test sender: once attached, every ring of every gathered block is offered to the
    // analyser, which may replace it by its test signal (written into buffer, two planes of
    // 25,088 floats). Both are published together, the buffer first, so the collect step never
    // sees the analyser without its buffer; a null buffer attaches nothing. The framework
    // attaches the parts it made; parts attached from outside must outlive it. Any thread.
    void attachSelfTest(SelfTestAnalyser* analyser, float* buffer);
    // outputTargetValues: the placement the collect thread applies to itself at every pass, its
    // three values (core, mask, forced) in order; framework B's block set-up and framework A's
    // feed copy it from the instance's table (the audio recombination thread's entry). Each field is one atomic value: a pass may see a change half
    // made and applies the whole of it at the next pass.
    void setOutputTargetValues(const CpuPlacement& placement);
    CpuPlacement outputTargetValues() const;
    // The block geometry's restart of the delivery: clears the delivery state (the delay bank,
    // the per-block control's, stays) and sets the collect mode to 2. Submitting thread.
    void restartDelivery()
    {
        deliveryFlag = false;
        deliveryValue = 0;
        deliveryTail = 0;
        collectMode.store(2, std::memory_order_relaxed);
    }

protected:
    Framework(Shape shape, Links links);

    // Forgets the attached self-test (detaching the runner from it first), for an owner of the
    // self-test that frees it before this base goes. After stop.
    void releaseSelfTestCheck();

    // Prepares slot 0 and starts the slot set-up thread; throws when either cannot be had. A
    // subclass constructor calls it (or startSlotSetup alone, when its slots come with its first
    // use) before its collect thread.
    void prepareFirstSlot();
    void startSlotSetup();
    // One launch: hands the block at blockStart to slot nextSlot (restarts a thread that ended on
    // a failure, waits for the slot's input to be free). While no slot is prepared the gathered
    // frames are dropped and slot 0 is asked of the set-up thread (false).
    // False, with nothing launched, when the framework is stopping or the active configuration
    // does not fit its buffers.
    bool launchBlock();
    // After a launch: waits for the block of the slot that receives the next block to be
    // collected (not when that is slot 0 without chain threads), then takes its output positions
    // and the requested configuration. False when stop ended the wait.
    bool awaitNextSlot();
    // Asks for the ring-3 frames the block entry hands back until the next launch.
    void prefetchHandBack(int32_t frames);
    // Asks, with write ownership, for the input-plane lines the slot's next launch writes.
    void prefetchLaunchPlanes(int slot);
    // Records the delay-line positions of the block with this sequence number.
    virtual void recordDelayPositions(int32_t sequence);
    // A slot's alternate composite flags, which the shared chain and collect steps reach here:
    // framework B keeps them (its fmAltPending and fmAltReady); framework A produces no FM rings,
    // keeps no such flag and its sub-blocks never carry a valid alternate, so the base does
    // nothing with them.
    //   setFmAltPending: the chain step's finding for the block it works on, while the FM rings
    //     are produced (chain step of the slot).
    //   publishFmAltReady: the finding handed to the collect step, at the end of every block
    //     before the slot's output is ready (chain step of the slot).
    //   fmAltReadyOf: what the collect step takes for the sub-block before it hands the slot back
    //     (collect thread, or inline the submitting thread).
    virtual void setFmAltPending(int /*slot*/, bool /*valid*/) {}
    virtual void publishFmAltReady(int /*slot*/) {}
    virtual bool fmAltReadyOf(int /*slot*/) const { return false; }
    // The time of a chain thread's failure (ms): the process clock, whose value at the
    // construction seeds every slot's ring (a test framework may give times of its own). The
    // failing thread.
    virtual int64_t failureClockMs() const;
    // The framework's own output work in place of the default one, when the links named none.
    // Only from a subclass constructor, before the first block.
    void useDefaultOutputs(CollectOutputs* outputs);

    // Writes one frame into both input rings at the ring position (channels: 1 or 2, as every
    // configuration that fits has), honouring a position reset; true when a block is due. Inline:
    // the block entry runs it for every frame.
    bool queueFrame(const float* frame, const float* side, int channels)
    {
        // A plain read first: the exchange, a locked instruction, only when a reset is asked for.
        if (positionResetRequested_.load(std::memory_order_relaxed)
            && positionResetRequested_.exchange(false, std::memory_order_acq_rel))
            restartGathering();
        const std::size_t at = 2 * static_cast<std::size_t>(ringWrite_);
        float* r1 = inputRing1_.get() + at;
        float* r2 = inputRing2_.get() + at;
        r1[0] = frame[0];
        r2[0] = side[0];
        if (channels == 2) {
            r1[1] = frame[1];
            r2[1] = side[1];
        }
        const int32_t fill = fillCount_.load(std::memory_order_relaxed) + 1;
        fillCount_.store(fill, std::memory_order_relaxed);
        ringWrite_ = ringWrite_ + 1 == shape_.ringFrames ? 0 : ringWrite_ + 1;
        if (fill < active_.inputHop())
            return false;
        markBlockStart();
        return true;
    }

    // Starts the collect thread (highest priority); the subclass constructors call it last.
    void startCollectThread();
    // After stop(): frees what each prepared slot was given, slot by slot: what the body hung on
    // the slot, then the worker's parts (ChainWorker::releaseSlotParts: its FFT-domain blocks
    // first); then, in a pass of its own over the same slots, each worker's transform pair.
    // Framework A's teardown.
    // Each slot's path sources go right after its worker's parts, the output buffers after the
    // input buffers, as the slot's buffers were laid out.
    void releaseSlotsInOrder();
    // After stop(): frees every slot's path sources and leaves their pointers null (framework
    // B's teardown; framework A's frees them slot by slot in releaseSlotsInOrder).
    void releasePathSources();

    void setBlockStart(int32_t frame) { blockStart_ = frame; }
    float* inputRing1() { return inputRing1_.get(); }
    float* inputRing2() { return inputRing2_.get(); }
    int32_t currentOutputStart(int k) const { return currentOutputStart_[k]; }
    // Whether the frames from currentOutputStart(3) on are a collected block's, final and not
    // yet read: false until the first block of the rotation's next slot has been collected (the
    // start of the stream, a wider rotation, a collect thread that failed), and the block entry
    // hands back silence meanwhile.
    bool processedOutputReady() const { return outputReady_; }
    // Moves ring k's read position on by one frame.
    void advanceOutputStart(int k)
    {
        if (++currentOutputStart_[k] >= shape_.ringFrames)
            currentOutputStart_[k] = 0;
    }

private:
    // Builds slot s's worker, the body's and the chain context's storage and their threads;
    // throws when any part cannot be had.
    void prepareSlot(int slot);
    void startChainWorker(int slot);
    void slotSetupThread();

    void restartGathering();
    void markBlockStart();
    void createChainThread(int slot);
    // A slot's chain thread: the chain step, threaded. When the step fails: the report under the
    // thread's stage text, the record's start flag, the block handed back (releaseFailedBlock),
    // the failure counted and the channel marked (recordCrash), and the restart request last.
    void processingChainThread(int slot);
    // One block of slot s (threaded: loops, one block per slotWork, until stop). A pass without a
    // chain context does nothing and leaves the block queued.
    void chainStep(int slot, bool threaded);
    void runChainBlock(int slot, bool threaded, ChainContext& context);
    // The slot's publication of its block's input-ring start (slotInputPos), just before the
    // block is signalled ready (threaded) or collected inline.
    void publishInputPosition(int slot);
    // The self-test's step of the block when a self-test is attached: the request of its parts
    // on its first need, then the check of the block's input (stages 2 and 3).
    void checkSelfTest(int slot, const BlockConfiguration& config, const ChainWorker& worker);
    // Makes the self-test's parts the chain step asked for, on the slot set-up thread: making
    // them allocates, and the chain threads never do, so the chain step only asks and wakes that
    // thread, and its blocks run without a self-test until the parts are published.
    void buildSelfTestParts();
    // Keeps the stage ring, the launcher and the collect step going after a block failed.
    void releaseFailedBlock(int slot, bool threaded);
    // Records a failure of slot s; true when it is to count as an error: from the tenth failure
    // on, when the failure this one replaces in the ring, the tenth before it, lies at most
    // kCrashSpanMs back.
    bool recordCrash(int slot);

    void collectThread();
    // The collect loop in the framework's build (collectBuild): the same body compiled into each
    // of the two entries, with every step it calls in the framework compiled into it.
    void collectStep(bool threaded);
    void collectStepBody(bool threaded, CollectBuild build);
    void collectStepBaseline(bool threaded);
    void collectStepWide(bool threaded);
    // The inline pass's wait for the chain context: true once it is attached, false on a stop.
    bool waitForChainContext();
    void collectSlot(int slot, bool threaded, CollectBuild build);
    void ringInput(int slot, int ring, const FrameGeometry& g, const float* source, int channels);
    // The self-test's replacement of ring k's block (test frames, then overlap silent frames);
    // false when the analyser keeps the ring's own block.
    bool substituteSelfTest(int ring, const FrameGeometry& g, int channels, int32_t start);
    // Before the submitting thread collects inline: lets the collect thread finish the output work
    // of a block it collected before the switch.
    void waitForCollectThreadIdle();
    // After the collect thread failed: hands every slot back without delivering, until stop.
    void releaseSlotsAfterCollectFailure();
    // Before the submitting thread runs a block itself after chain threads were in use: waits
    // until the collect thread has taken every block still in flight.
    void waitForThreadedBlocks(int previousSlots);

    // Waits for an event unless the framework is stopping; false when stopping.
    bool waitUnlessStopped(Event& event);

    // The slots' six events, each with its start state and the waits of the hand-offs.
    static std::array<Event, kMaxSlots> slotEvents(bool set)
    {
        return slotArray<Event>(std::make_index_sequence<kMaxSlots>{}, Event::Reset::Auto, set,
                                Event::Wait::SpinThenSleep);
    }
    static std::array<BinarySemaphore, kMaxSlots> slotTokens()
    {
        return slotArray<BinarySemaphore>(std::make_index_sequence<kMaxSlots>{}, true);
    }
    template <class T, std::size_t... I, class... A>
    static std::array<T, sizeof...(I)> slotArray(std::index_sequence<I...>, const A&... args)
    {
        return {{((void)I, T(args...))...}};
    }

    // The framework's fields follow the order of framework B's record, the per-slot ones as
    // arrays of one entry per slot: the output scale, the chain context, the slots' timing, the
    // geometry flags, outputActive and the output gain, the chain options and the processor
    // reference, the two placements, the stage texts, the configurations, the rotation counters
    // and positions, the rings, the chain threads, the six events and three flags of each slot,
    // the collect stop flag, the output starts and collect positions, the collect thread and the
    // stop flag, the position slots, the slots' worker resources and output blocks, the chain
    // step's flags, the thread records, the crash histories, the block starts and the chain
    // step's values, the links, the collect hooks among the delivery state with the normal
    // source after them, the collect mode, the slot sequences, the sequence and placement
    // states, the self-test's references, the ready flags, the position reset and stopping
    // flags, the settings values, and the collect lock's balance, mutex, events and flags. The
    // per-block driver's fields (the collect hooks, the geometry state, the output gain,
    // outputActive, the collect placement, the chain options and the processor reference) are
    // spread over that order, not kept as one group in the order the driver fills them. Members
    // of this implementation's own (owned defaults, the set-up thread, the transform set-ups)
    // stand next to the fields they serve, and the objects the slots' workers use are declared
    // before the workers, so that the workers go first at destruction. A slot's worker
    // resources are one ChainWorker per slot, which owns them and frees them together: the
    // slot's transform blocks, buffers and geometries lie in it, so its position slot comes
    // before all of them rather than among them.
    //
    // Framework B's record also holds members that framework A's has none of: the composite
    // processor and its two level objects, the composite gain, the alternate switch-over's flags
    // (the finished block's copy, then the block's test result) and their run count, setup B's
    // link and the self-test control. One base serves both frameworks, so they are declared in
    // FrameworkB, after every field here, rather than between the shared fields they follow in
    // framework B's record (among the chain options, after the position slots, after the I/O
    // hub link and after the collect placement's state); among themselves they keep that
    // record's order. C++ lays a derived class's own fields after all of its base's, so with the
    // one base the two frameworks share (framework A's record has none of these members, and
    // both run the same launch, chain and collect code on the base's fields) they cannot stand
    // between the shared ones.
public:
    // Output scale, the framework's first field: 1.0, or 0.99 when the last sub-block's input and
    // output geometries differ in length (framework B's output stage sets it per sub-block). It is
    // headroom for a conversion of the processed block to 8-, 16- or 24-bit integer samples, where
    // a resampler's overshoot would clip; 32-bit float samples go back unscaled. The per-block
    // step (Modify_samples) works every block as 32-bit floats, the only samples of this
    // program's streams (JACK, PortAudio), so the scale reaches no sample: it is an output-side
    // figure, not a gain on the block. The level history's range peak reads it.
    std::atomic<float> returnGain{1.0f};

private:
    const Shape shape_;
    // The chain context (links_.context), with the body and the output work the framework runs.
    Links links_;
    // timing: the step timing of each chain slot, seven records built with the framework (each
    // with its own constructor) and gone with it. Framework B's record keeps them right after
    // its chain context (links_.context), ahead of the per-block fields, which is where they
    // stand here; nothing reads them by their place in the record.
    TimingStats timing_[kMaxSlots];
    std::unique_ptr<ChainBody> ownBody_;
    std::unique_ptr<CollectOutputs> ownOutputs_;
    DftSetupCache transformSetups_;
    DftSetupPreparer transformPreparer_{transformSetups_};
    bool configWaiting_ = false;

public:
    // The fields the per-block driver fills in. Both frameworks carry them. Those the collect
    // step reads while the block set-up writes them are one atomic value each, taken once per
    // block or sub-block.

    // The block geometry's state from the processor's settings: the six block options and the
    // heavy processing block, then two flags, the last of which is the collect step's. All clear
    // until a block geometry writes them. Framework A's feed fixes the first seven at every series
    // (all options clear, block 4); framework B's block set-up has no step that writes them, so
    // framework B's keep their start values.
    static constexpr int kBlockOptions = 6;
    uint8_t blockOptionFlags[kBlockOptions] = {};
    int32_t heavyProcessingBlock = 0;
    bool geometryLateFlags[2] = {};
    // outputActive, 1: the outputs also take the not yet final overlap tail of each block
    // (framework B's FM and normal feeds, framework A's low-latency output). The block set-up
    // (framework A: its feed) writes it, the collect step reads it.
    std::atomic<bool> outputActive{false};
    // Gain of the normal output's feed (and of the processed frames the block entry hands back).
    // The block preparation writes it once per block: 1.0 for the processed signal, whose chain
    // applied the post amplifier already; the post amplifier for the dry input (1.0 while
    // bypassed). Until then it is 0.0: a framework delivers silence before its first block set-up.
    // (The gain of 1.0 that a new framework B starts with is the output scale's, returnGain above:
    // the 1.0 or 0.99 of the output stage, which one account of the framework calls its output
    // gain. This feed gain has no start value of its own before the block preparation writes it.)
    std::atomic<float> outputGain{0.0f};
    // Framework B's chain options, in their order: chainOptionFlag switches the band shaper of
    // the composite block, chainOptionActive the emphasis curves (one of their time constants is
    // above 0), and chainOptionValueA and chainOptionValueB are those two time constants
    // (microseconds, 0: off), written into the curves just before the composite call. While the
    // FM rings are produced and the block keeps its length through the chain, the chain step's
    // composite call shapes the block's FM frames with them into ring 1, the alternate composite
    // output. Written once per block by framework B's block set-up. They sit in the part both
    // frameworks share because the chain step that reads them is that part's; framework A's
    // feed never writes them, so framework A's stay 0 and its chain step takes no option.
    std::atomic<bool> chainOptionFlag{false};
    std::atomic<bool> chainOptionActive{false};
    std::atomic<float> chainOptionValueA{0.0f};
    std::atomic<float> chainOptionValueB{0.0f};
    // The composite call runs in composite mode (written once per block by the block set-up).
    std::atomic<bool> compositeMode{false};
    // The processor reference: the instance processor whose blocks the framework runs, written
    // by framework B's block set-up with every block (null before the first). Nothing of the
    // framework reads it yet.
    std::atomic<InstanceProcessor*> processor{nullptr};

private:
    // collectPlacement (outputTargetValues): the collect thread's placement, the three fields of
    // a CpuPlacement in their order and with its start values, each field one atomic value. The
    // block set-up writes it on the processing thread while the collect thread reads it at every
    // pass: a plain record written and read so would be a data race, whose read may take a core
    // from one write and a mask from another. A pass may see a change half made and applies the
    // whole of it at the next pass.
    struct AtomicPlacement {
        std::atomic<int32_t> core{kCpuCoreAny};
        std::atomic<uint64_t> mask{0xFFFFFFFF};
        std::atomic<bool> forced{false};
    };
    AtomicPlacement collectPlacement_;

public:
    // The neighbouring placement the block set-up copies with it.
    CpuPlacement entryPlacement;

private:
    // stageText: the stage text of each chain slot's thread (set by the thread, read by its
    // failure report), then the collect thread's.
    const char* stageText_[kMaxSlots] = {};
    const char* collectStageText_ = nullptr;
    // The pending configuration (the chain slots in use and the 14 values) and the active copy
    // of its 14 values.
    FrameworkBlockConfig requested_;
    BlockConfiguration active_;
    // slotConfig: the configuration each slot's current block was launched with; all zero
    // until the slot's first launch.
    static constexpr BlockConfiguration kZeroConfig{0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0};
    BlockConfiguration slotConfig_[kMaxSlots] = {kZeroConfig, kZeroConfig, kZeroConfig, kZeroConfig,
                                                 kZeroConfig, kZeroConfig, kZeroConfig};
    int slotsInUse_ = 0;
    std::atomic<int> chainSlotsInUse_{0};
    int collectSlotsInUse_ = 0;

    int nextSlot_ = 0;
    int32_t ringWrite_ = 0;
    int32_t blockStart_ = 0;
    std::atomic<int32_t> fillCount_{0};
    std::atomic<int64_t> launches_{0};
    bool launchRefused_ = false;
    bool userOutputs_ = false;
    int32_t collectWritePos_[kRings] = {};
    int32_t currentOutputStart_[kRings] = {};
    // The launch number of the block whose frames the block entry reads (or read last).
    int64_t readLaunch_ = -1;
    bool outputReady_ = false;

    // The rings and the delivery block are the framework's own 64-byte aligned storage, made with
    // it (never on the audio path) rather than arrays inside the object: the two frameworks share
    // one class whose ring length is a construction value. The four collect rings lie in one
    // block, in ring order, directly followed by the delivery block (with both frameworks' ring
    // lengths each of them begins on a 64-byte boundary).
    AlignedFloats inputRing1_;
    AlignedFloats inputRing2_;
    AlignedFloats outputStorage_;
    float* collectRing_[kRings] = {};
    float* deliveryBlock_ = nullptr;

    // chainThread: the slots' ProcessingChain threads.
    CSimpleThread chainThread_[kMaxSlots];
    // The six hand-off events of each slot, with their start states (see the class comment).
    // The hand-offs follow each other within microseconds when the blocks are short: their
    // waits watch the signal briefly before they sleep.
    std::array<Event, kMaxSlots> slotIdle_ = slotEvents(true);
    std::array<Event, kMaxSlots> slotWork_ = slotEvents(false);
    std::array<Event, kMaxSlots> slotOutputReady_ = slotEvents(false);
    std::array<Event, kMaxSlots> slotOutputFree_ = slotEvents(true);
    // Clear here; the constructor sets those of slots 1 .. N - 1.
    std::array<Event, kMaxSlots> slotTurn_ = slotEvents(false);
    std::array<BinarySemaphore, kMaxSlots> slotLock_ = slotTokens();
    // Per slot: its block is given and not yet taken, the chain step works on it, its thread is
    // to leave.
    std::atomic<bool> inputPending_[kMaxSlots] = {};
    std::atomic<bool> processing_[kMaxSlots] = {};
    std::atomic<bool> stopSlot_[kMaxSlots] = {};
    std::atomic<bool> collectStopped_{false};
    // slotOutputStart: where each slot's output starts in the four output rings.
    int32_t slotOutputStart_[kMaxSlots][kRings] = {};
    // The collect positions: where each slot's new frames of its last collected block start in
    // each ring, and the hop and the geometry of each ring's last block.
    int32_t collectReadPos_[kMaxSlots][kRings] = {};
    int32_t collectHop_[kRings] = {};
    const FrameGeometry* collectGeometry_[kRings] = {};
    CSimpleThread collectThread_;
    std::atomic<bool> stop_{false};
    // positionSlot: the stage-ring entry of the block each slot's chain step runs, its copy of
    // the slot's sequence taken when the block starts (the launcher's own is slotSequence).
    // The output stage reads it as the sub-block's position slot, under which the delay buffers
    // record their write positions; the slot's output-ready hand-off publishes it.
    int32_t positionSlot_[kMaxSlots] = {};

    // Each slot's worker resources, made by its worker start: its DFT blocks, work buffers,
    // input buffers, sample-set pool, spectral records and transform pair, in one ChainWorker
    // that owns and frees them together (null until the slot is prepared). One object a slot,
    // not one array a resource: the set-up thread builds it whole, off the audio path, and hands
    // it over ready with the slot's ready flag, and a part that cannot be had frees those made
    // before it with it.
    std::unique_ptr<ChainWorker> worker_[kMaxSlots];
    // pathSource: per output path and chain slot, the buffer the slot's chain step writes its
    // block's output of the path into and the gather reads it from, two planes of 25,088 floats
    // (plane 1 right after plane 0) on a 64-byte boundary. One member per path, declared in the
    // order path 0, path 1, path 3, path 2. They are the framework's, not the slot worker's: the
    // worker set-up of a slot allocates the slot's four (startChainWorker: the worker allocates
    // them right after its two input buffers, those the slot does not hold yet, so a slot whose
    // earlier set-up failed keeps what it had), for slot 0 with the framework and for any other
    // slot before its first launch, and nothing frees them before the teardown
    // (releasePathSources). Framework A keeps its slots' output buffers
    // with the framework too, so they sit in the part both frameworks share, beside the chain and
    // collect steps that use them.
    //
    // They are allocated cleared, where the first layout left them as the allocation gave them.
    // That mends a read of indeterminate memory: the chain step writes paths 0 and 1 only while
    // the FM output is active as it looks at the block's start, and the gather looks again, so
    // the first gather after the FM output came on can take a slot's paths 0 and 1 that were
    // never written; uncleared, whatever the heap held there would reach the FM output's rings.
    AlignedFloats pathSource0_[kMaxSlots];
    AlignedFloats pathSource1_[kMaxSlots];
    AlignedFloats pathSource3_[kMaxSlots];
    AlignedFloats pathSource2_[kMaxSlots];
    const AlignedFloats* pathSourceRow(int path) const
    {
        switch (path) {
        case 0:
            return pathSource0_;
        case 1:
            return pathSource1_;
        case 2:
            return pathSource2_;
        default:
            return pathSource3_;
        }
    }
    AlignedFloats* pathSourceRow(int path)
    {
        return const_cast<AlignedFloats*>(static_cast<const Framework*>(this)->pathSourceRow(path));
    }

    // The chain step's working flags of each slot: its input taken, its output held. (The
    // alternate composite flags are framework B's: see setFmAltPending.)
    bool inputTaken_[kMaxSlots] = {};
    bool outputHeld_[kMaxSlots] = {};
    // threadRecord: the start parameter of each slot's chain thread. Its start flag is set by a
    // failure before the failed block is handed back, so the launcher, which comes back to the
    // slot only after the slot's turn that the hand-back leads to, always sees it.
    ChainThreadRecord threadRecord_[kMaxSlots] = {};
    // The crash history of each slot: the times of its ten latest failures (the construction
    // time until then), the next entry, the restart request of its thread and its failures.
    int32_t crashTimes_[kMaxSlots][kCrashHistory] = {};
    int32_t crashIndex_[kMaxSlots] = {};
    std::atomic<bool> threadNeedsStart_[kMaxSlots] = {};
    int32_t crashCount_[kMaxSlots] = {};
    // slotBlockStart: the input-ring frame at which each slot's current block starts, as the
    // launcher records it when it launches the block.
    int32_t slotBlockStart_[kMaxSlots] = {};
    // slotInputPos: the input-ring frame at which the block a slot published last begins. The
    // slot's chain step copies the launcher's record (slotBlockStart) into it as it publishes the
    // block, after it has written the block's output; the collect step's hand-back reads it as
    // the slot's input start.
    int32_t slotInputPos_[kMaxSlots] = {};
    // The chain step's working values of each slot: whether it published the block's stage, and the block's stage label; the launch number of
    // the slot's last block (-1: none yet) and that of its last block the collect step finished
    // adding into the output rings, stored with release after the rings are written so that the
    // block entry reads the block's frames only once they are; and the slot completion marks.
    bool donePublished_[kMaxSlots] = {};
    const char* stageLabel_[kMaxSlots] = {};
    int64_t slotLaunch_[kMaxSlots] = {-1, -1, -1, -1, -1, -1, -1};
    std::atomic<int64_t> collectedLaunch_[kMaxSlots] = {-1, -1, -1, -1, -1, -1, -1};
    std::atomic<uint8_t> completionFlags_[kMaxSlots] = {};
    std::atomic<int> lastCompletedSlot_{0};

public:
    // The I/O hub the collect step delivers to: null from the construction on, until the owner
    // links it (the instance does so last, with setup B); a block collected before has no
    // delivery. Any thread reads it; link it before the first block.
    std::atomic<BlockDelivery*> ioHubLink{nullptr};
    // Two further links of the framework, null while it is built (their use is not settled).
    void* link1 = nullptr;
    void* link2 = nullptr;
    // The delivery state: a flag and a number the block geometry clears, the delay bank the
    // output stage writes and aligns (null: no history rings; set by the per-block control before
    // each block and read by the launcher and the collect step) and a second number it clears.
    bool deliveryFlag = false;
    int32_t deliveryValue = 0;
    // collectHooks, among the delivery state: the switch of the collect step's output tilt
    // stage, then its three references: the tilt filter (null: no tilt stage), the display
    // capture and the processing state, whose table of thirteen buffers (captureBuffers) the
    // output stage refreshes after every sub-block (null: no display alignment; nor without the
    // delay bank). Framework B's block set-up sets them (OutputStageFeed); framework A's feed
    // clears them. The filter must outlive the framework; only the collect thread runs it. The
    // collect step reaches the display captures' buffers through the delay bank: it reads the
    // display capture reference for nothing yet. The delay bank lies between the display
    // capture and the processing state.
    std::atomic<bool> tiltEnabled{false};
    std::atomic<TiltFilter*> tiltFilter{nullptr};
    std::atomic<DisplayCapture*> displayCapture{nullptr};
    std::atomic<DelayBank*> delayBank{nullptr};
    std::atomic<ProcessingState*> processingState{nullptr};
    // normalSource, framework B's: 2 (kSourceProcessed), the normal and streaming outputs carry
    // the processed signal (ring 3); any other value: the dry input. Also what framework B's
    // block entry hands back (FrameworkB::submitFrames). Framework B's block set-up gives it
    // (BlockDriver::returnModeFor). It lies here, after the collect hooks, in the part both
    // frameworks share; framework A has nothing that writes or reads it, so its stays 2.
    static constexpr int32_t kSourceDry = 0;
    static constexpr int32_t kSourceSilence = 1;
    static constexpr int32_t kSourceProcessed = 2;
    std::atomic<int32_t> normalSource{kSourceProcessed};
    int32_t deliveryTail = 0;
    // Mode of the collect step: 2, which every block geometry sets again.
    std::atomic<int32_t> collectMode{2};

private:
    // slotSequence: the sequence number of the block each slot holds.
    int32_t slotSequence_[kMaxSlots] = {};
    int32_t nextSequence_ = 0;
    // placementState: the applied state of entryPlacement, then of collectPlacement. The collect
    // step applies its placement, with entry 1, to the thread that runs it (the collect thread,
    // or inline the submitting thread). The entry placement is the audio input thread's, which
    // that thread applies with a state of its own; the framework only carries the copy, so entry
    // 0 keeps its start values.
    CpuPlacementState placementState_[2];
    // The self-test's references, after the collect placement's state: the control it answers
    // to (see attachSelfTestCheck), its parts, owned here and published to the chain and collect
    // steps through the atomics below (the object twice, once for each of the two steps, so
    // that the collect pass gets it with its buffer before the chain step gets it), asked for by
    // the chain step.
    std::atomic<SelfTest*> selfTestCheck_{nullptr};
    SelfTest::Parts selfTestParts_;
    std::atomic<SelfTestRunner*> selfTestRunner_{nullptr};
    std::atomic<bool> selfTestRequested_{false};
    std::atomic<SelfTestAnalyser*> selfTestAnalyser_{nullptr};
    std::atomic<float*> selfTestSignal_{nullptr};
    // slotReady: the slot's chain worker exists. Set with release after a slot's last part, so
    // the submitting thread that reads it sees the whole slot; slots are made ready in slot
    // order, so the ready ones are always 0 .. slotsPrepared() - 1. The set-up side alone writes
    // the slots not ready yet.
    std::atomic<bool> slotReady_[kMaxSlots] = {};
    // The slot set-up thread ("ChainSetup"): the slot count last asked of it, the lock of
    // prepareSlots, its wake and stop. It is this system's own: it builds the slots the launch
    // built on the submitting thread, the mend that setThreadsInUse describes, and stop() ends it
    // first, so that no slot is built while the slots' threads are stopped and joined.
    std::atomic<int> slotsRequested_{0};
    std::mutex prepareMutex_;
    Event setupWake_;
    std::atomic<bool> setupStop_{false};
    CSimpleThread setupThread_;
    // The device side's position reset of the block entry (requestPositionReset, consumeFrames),
    // and the stop sequence's start.
    std::atomic<bool> positionResetRequested_{false};
    std::atomic<bool> stopping_{false};
    bool stopDone_ = false;

public:
    // Values of the settings application: a text of at most 259 characters, an int, a float and
    // two flags, copied in whenever settings are applied from the five consecutive self-test
    // items of the I/O page (the report folder, the test type, the glitch threshold, the send and
    // check switches), without a lock. Nothing here reads them: the self-test keeps the values it
    // works with in its own record, whose fields are atomic as its steps read them every block.
    char settingsText[260] = {};
    int32_t settingsValue = 0;
    float settingsLevel = 0.005f;
    bool settingsFlagA = false;
    bool settingsFlagB = false;

private:
    std::atomic<int32_t> pipelineFrames_{0};
    CSimpleMutex collectMutex_;
    Event collectWake_;
    // fillCount at the time consumeFrames asked for a position reset (the engine side's alone).
    int32_t resetFill_ = 0;
    // A flush of the runner's ring that leaves the balance at 0 or above restarts no gathering:
    // the engine side settles the gathered frames in the balance (settleGatheredFrames) and lets
    // the gathering go on, since those frames are still processed. One that overdraws it resets
    // the position (consumeFrames), as a restart of the stream does (requestPositionReset).
    // The gathered frames the last resynchronisation took off the balance, and whether there was one.
    int32_t resyncFill_ = 0;
    bool resyncSeen_ = false;
    std::atomic<bool> releasePending_{false};
    Event collectReleased_;
    // The sub-block being collected (the collecting thread's alone), and the collect thread's
    // idle state.
    CollectedSubBlock subBlock_;
    std::atomic<bool> collectThreadBusy_{false};
    Event collectThreadIdle_;
    // The build the collect loop runs in, taken at every pass.
    std::atomic<CollectBuild> collectBuild_{processorCollectBuild()};
};
