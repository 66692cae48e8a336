#include "engine/framework/Framework.h"

#include "core/MessageChannel.h"
#include "core/RunTimeCheckLogger.h"
#include "core/StageGuard.h"
#include "core/TextOutbox.h"
#include "dsp/chain/DiffMonitor.h"
#include "dsp/chain/SimdKernelFlags.h"
#include "dsp/chain/StereoKernels.h"
#include "dsp/spectral/SelfTest.h"
#include "engine/framework/BlockDelivery.h"
#include "engine/framework/ChainBody.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainFrameBlock.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/CollectOutputs.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/NormalOutputCollect.h"
#include "engine/framework/PassThroughBody.h"
#include "engine/framework/SpectralGeometryWindows.h"
#include "dsp/spectral/SelfTestAnalyser.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kPlane = ChainWorker::kPlaneFloats;

int32_t wrapFrame(int64_t position, int32_t ringFrames)
{
    const int64_t r = position % ringFrames;
    return static_cast<int32_t>(r < 0 ? r + ringFrames : r);
}

// The calling thread's handle, asked of the system once per thread: the chain and collect steps
// apply their placement at every block.
const ThreadHandle& currentThread()
{
    thread_local const ThreadHandle self = ThreadHandle::current();
    return self;
}

// Ring frames to[2i], to[2i + 1] take (or, with Add, add) channel frames left[i], right[i] for
// i < n, bit for bit; four frames per step where the processor has SSE2. Each sum is the same
// single addition either way. The rings keep what the chain gave them, not-a-number and
// infinities included: their consumers guard themselves against such a value (the device
// deliveries make it silence or full scale, the one-minute meter counts a NaN as silence, the
// tilt filter resets a state it spoilt at the next block), so a bad block does not outlast the
// blocks that overlap it.
template <bool Add>
void stereoIntoRing(float* to, const float* left, const float* right, int32_t n)
{
    int32_t i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        __m128 lo = _mm_unpacklo_ps(l, r);
        __m128 hi = _mm_unpackhi_ps(l, r);
        if constexpr (Add) {
            lo = _mm_add_ps(_mm_loadu_ps(to + 2 * i), lo);
            hi = _mm_add_ps(_mm_loadu_ps(to + 2 * i + 4), hi);
        }
        _mm_storeu_ps(to + 2 * i, lo);
        _mm_storeu_ps(to + 2 * i + 4, hi);
    }
#endif
    for (; i < n; ++i) {
        if constexpr (Add) {
            to[2 * i] += left[i];
            to[2 * i + 1] += right[i];
        } else {
            to[2 * i] = left[i];
            to[2 * i + 1] = right[i];
        }
    }
}

// Asks for the line at p for writing (processors without the request take the instruction as a
// no-op).
inline void prefetchForWrite(const float* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*p));
#else
    __builtin_prefetch(p, 1, 3);
#endif
}

} // namespace

Framework::Framework(Shape shape, Links links) : shape_(shape), links_(links)
{
    if (shape_.slots < 1 || shape_.slots > kMaxSlots || shape_.ringFrames < 2 || shape_.sequences < 2
        || shape_.sequences > ChainContext::kMaxRing)
        throw std::invalid_argument("framework shape out of range");
    if (links_.body == nullptr) {
        ownBody_ = std::make_unique<PassThroughBody>();
        links_.body = ownBody_.get();
    }
    userOutputs_ = links_.outputs != nullptr;
    if (links_.outputs == nullptr) {
        ownOutputs_ = std::make_unique<NormalOutputCollect>();
        links_.outputs = ownOutputs_.get();
    }
    const std::size_t ringFloats = 2 * static_cast<std::size_t>(shape_.ringFrames);
    inputRing1_ = allocateFloats(ringFloats, true);
    inputRing2_ = allocateFloats(ringFloats, true);
    outputStorage_ = allocateFloats(kRings * ringFloats + ChainWorker::kTwoPlaneFloats, true);
    for (int k = 0; k < kRings; ++k)
        collectRing_[k] = outputStorage_.get() + k * ringFloats;
    deliveryBlock_ = outputStorage_.get() + kRings * ringFloats;

    // The crash history starts at the construction time, so the first ten failures of a slot
    // are measured from here.
    const auto now = static_cast<int32_t>(processClockMs());
    for (int i = 0; i < kMaxSlots; ++i)
        std::fill(std::begin(crashTimes_[i]), std::end(crashTimes_[i]), now);
    // No frame is gathered yet: the requested configuration is the active one.
    active_ = requested_.values;
    // The slots' events are made with their start states, but the turn, which slots 1 .. N - 1
    // have from the start: they hold no block yet, while slot 0's turn comes when the collect
    // step has taken slot 0's first block.
    for (int i = 1; i < kMaxSlots; ++i)
        slotTurn_[i].set();
}

Framework::~Framework()
{
    stop();
    releaseSelfTest();
}

void Framework::releaseSelfTest()
{
    releaseSelfTestCheck();
    selfTestRunner_.store(nullptr, std::memory_order_release);
    selfTestAnalyser_.store(nullptr, std::memory_order_release);
    selfTestSignal_.store(nullptr, std::memory_order_release);
    selfTestParts_ = SelfTest::Parts{};
}

void Framework::releaseSelfTestCheck()
{
    // The threads are gone; the self-test's writer may still look at the runner's run until it
    // is detached.
    if (SelfTest* selfTest = selfTestCheck_.exchange(nullptr, std::memory_order_acq_rel))
        selfTest->detachRunner(selfTestParts_.runner());
}

void Framework::releaseSlotsInOrder()
{
    stop();
    // The slots' FFT-domain blocks (the first of the worker's parts to go) work in their
    // transform pairs, which go last.
    for (int i = 0; i < shape_.slots; ++i) {
        if (!worker_[i])
            continue;
        if (links_.body != nullptr)
            links_.body->releaseSlot(i);
        worker_[i]->releaseSlotParts();
        for (int path = 0; path < kRings; ++path)
            pathSourceRow(path)[i].reset();
    }
    for (int i = 0; i < shape_.slots; ++i) {
        if (worker_[i])
            worker_[i]->releaseTransformPair();
    }
}

void Framework::releasePoolsAndTables()
{
    stop();
    for (int i = 0; i < shape_.slots; ++i) {
        if (worker_[i])
            worker_[i]->releasePoolAndTables();
    }
}

void Framework::releasePathSources()
{
    stop();
    for (int i = 0; i < shape_.slots; ++i)
        for (int path = 0; path < kRings; ++path)
            pathSourceRow(path)[i].reset();
}

void Framework::startCollectThread()
{
    if (!collectThread_.start([this] { collectThread(); }, "Framework<LQLL>", THREAD_PRIORITY_HIGHEST))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "collect thread");
}

// --- configuration ------------------------------------------------------------------------

bool Framework::setRequestedConfig(const BlockConfiguration& config)
{
    if (!config.fits(shape_.ringFrames)) {
        // Reported once per refused configuration: the block set-up offers it with every block.
        static thread_local BlockConfiguration lastRefused;
        if (std::memcmp(&lastRefused, &config, sizeof(config)) != 0) {
            lastRefused = config;
            assert_log(false, "block configuration does not fit the framework's buffers");
        }
        return false;
    }
    // The block set-up offers its configuration with every block: a new one whose transforms
    // are not set up yet is left for a later offer, and the blocks keep the previous one.
    configWaiting_ = std::memcmp(&requested_.values, &config, sizeof(config)) != 0 && !transformsReady(config);
    if (configWaiting_)
        return true;
    requested_.values = config;
    if (fillCount_.load(std::memory_order_relaxed) == 0)
        active_ = config;
    return true;
}

namespace {

// The real-DFT lengths the FFT-domain blocks meet for a configuration: none while the chain frame
// spans as many frames as its block (only power-of-two transforms then); otherwise the span and
// the output lengths, where they are not powers of two.
int transformLengths(const BlockConfiguration& config, int32_t (&lengths)[FrameGeometry::kPerSlot])
{
    FrameGeometry geometry[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(config, geometry);
    if (geometry[0].frameSize == geometry[1].frameSize)
        return 0;
    int count = 0;
    for (const FrameGeometry& g : geometry) {
        if (g.frameSize > 0 && (g.frameSize & (g.frameSize - 1)) != 0)
            lengths[count++] = g.frameSize;
    }
    return count;
}

} // namespace

bool Framework::transformsReady(const BlockConfiguration& config)
{
    int32_t lengths[FrameGeometry::kPerSlot];
    const int count = transformLengths(config, lengths);
    bool ready = true;
    for (int i = 0; i < count; ++i)
        ready = transformPreparer_.request(lengths[i]) && ready;
    return ready;
}

void Framework::setOutputTargetValues(const CpuPlacement& placement)
{
    collectPlacement_.core.store(placement.core, std::memory_order_relaxed);
    collectPlacement_.mask.store(placement.mask, std::memory_order_relaxed);
    collectPlacement_.forced.store(placement.forced, std::memory_order_relaxed);
}

CpuPlacement Framework::outputTargetValues() const
{
    CpuPlacement placement;
    placement.core = collectPlacement_.core.load(std::memory_order_relaxed);
    placement.mask = collectPlacement_.mask.load(std::memory_order_relaxed);
    placement.forced = collectPlacement_.forced.load(std::memory_order_relaxed);
    return placement;
}

void Framework::setThreadsInUse(int threads)
{
    requested_.chainSlots = std::clamp(threads, 0, shape_.slots);
    if (requested_.chainSlots > slotsPrepared())
        requestSlots(requested_.chainSlots);
}

// --- chain slots (set-up side) ------------------------------------------------------------

void Framework::prepareFirstSlot()
{
    prepareSlot(0);
    slotReady_[0].store(true, std::memory_order_release);
    startSlotSetup();
}

void Framework::startSlotSetup()
{
    // Below the audio threads: a slot takes a few milliseconds to build, and the rotation goes on
    // with the slots it has meanwhile.
    if (!setupThread_.start([this] { slotSetupThread(); }, "ChainSetup", THREAD_PRIORITY_BELOW_NORMAL))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "slot set-up thread");
}

bool Framework::prepareSlots(int count)
{
    std::lock_guard<std::mutex> lock(prepareMutex_);
    count = std::clamp(count, 0, shape_.slots);
    for (int s = slotsPrepared(); s < count; ++s) {
        if (setupStop_.load(std::memory_order_acquire))
            return false;
        try {
            prepareSlot(s);
        } catch (...) {
            assert_log(false, "chain slot could not be prepared");
            return false;
        }
        slotReady_[s].store(true, std::memory_order_release);
    }
    return true;
}

void Framework::requestSlots(int count)
{
    count = std::clamp(count, 0, shape_.slots);
    // The block set-up asks with every block: only a count that differs from the last one asked
    // wakes the set-up thread (a failed count is tried again once another was asked meanwhile).
    if (slotsRequested_.exchange(count, std::memory_order_acq_rel) != count && count > slotsPrepared())
        setupWake_.set();
}

void Framework::slotSetupThread()
{
    for (;;) {
        setupWake_.wait();
        if (setupStop_.load(std::memory_order_acquire))
            return;
        if (selfTestRequested_.load(std::memory_order_acquire))
            buildSelfTestParts();
        const int asked = slotsRequested_.load(std::memory_order_acquire);
        if (asked > slotsPrepared())
            prepareSlots(asked);
    }
}

void Framework::prepareSlot(int slot)
{
    // Every slot's memory is made here, on the set-up thread, slot by slot as the thread count
    // first reaches it, rather than for all slots at once: a slot made on its first launch would
    // allocate on the audio path. Its worker comes first; the transform records, the C/L
    // low-passes and the difference monitor are the chain context's per-slot storage, which it
    // makes in startSecondThread with the slot's second thread, the only other thread that uses
    // them.
    startChainWorker(slot);
    // A framework whose context comes after it (framework B's) builds slot 0 without one: the
    // context's own construction readies that slot.
    if (chainContext() == nullptr)
        return;
    ChainContext& context = *chainContext();
    if (!context.slotReady(slot)) {
        context.startSecondThread(slot);
        context.markSlotReady(slot);
    }
}

void Framework::attachChainContext(ChainContext* context)
{
    // The slot set-up thread may have built slots meanwhile (the owner's first settings commit
    // asks for them) and may be building one now: under its lock, each slot it built without a
    // context gets the context's part of it here.
    std::lock_guard<std::mutex> lock(prepareMutex_);
    // Published for an inline collect pass that waits for the context (collectStepBody).
    std::atomic_ref<ChainContext*>(links_.context).store(context, std::memory_order_release);
    if (context == nullptr)
        return;
    for (int s = 0; s < slotsPrepared(); ++s) {
        if (!context->slotReady(s)) {
            context->startSecondThread(s);
            context->markSlotReady(s);
        }
    }
}

void Framework::useDefaultOutputs(CollectOutputs* outputs)
{
    if (userOutputs_ || outputs == nullptr)
        return;
    links_.outputs = outputs;
    ownOutputs_.reset();
}

void Framework::attachSelfTest(SelfTestAnalyser* analyser, float* buffer)
{
    if (analyser == nullptr || buffer == nullptr)
        return;
    selfTestSignal_.store(buffer, std::memory_order_release);
    selfTestAnalyser_.store(analyser, std::memory_order_release);
}

void Framework::buildSelfTestParts()
{
    SelfTest* selfTest = selfTestCheck_.load(std::memory_order_acquire);
    // Taken before the attempt: a block that finds no parts after a failed one asks again.
    selfTestRequested_.store(false, std::memory_order_release);
    if (selfTest == nullptr || selfTestParts_.analyser)
        return;
    SelfTest::Parts parts = selfTest->makeParts();
    if (!parts.analyser)
        return;
    selfTestParts_ = std::move(parts);
    // One object: the collect pass takes it as the analyser with its buffer (none without the
    // buffer); the chain step takes it as the runner last, once everything else is in place.
    attachSelfTest(selfTestParts_.analyser.get(), selfTestParts_.signal.get());
    selfTestRunner_.store(selfTestParts_.runner(), std::memory_order_release);
}

const FrameGeometry* Framework::slotGeometry(int slot) const
{
    return worker_[slot] ? worker_[slot]->geometry : nullptr;
}

// --- engine side --------------------------------------------------------------------------

// Mend of a fault: lowering by an add, a re-read and an exchange to 0 when the re-read is
// negative loses every add the sound-card side makes between the re-read and the exchange, so
// frames that were handed over would vanish from the count and its read of the output would sit
// that many frames off. One compare-and-swap that clamps at 0 lowers and clamps in the same
// atomic step, so an add from the other side lands either before it (and is lowered with it) or
// after it (and is kept whole).
void Framework::lowerQueuedFrames(int32_t n)
{
    int32_t old = pipelineFrames_.load(std::memory_order_relaxed);
    int32_t next;
    do {
        next = old - n;
        if (next < 0)
            next = 0;
    } while (!pipelineFrames_.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
}

void Framework::consumeFrames(int32_t frames)
{
    const int32_t after = pipelineFrames_.fetch_add(-frames, std::memory_order_acq_rel) - frames;
    if (after >= 0)
        return;
    const int32_t fill = fillCount_.load(std::memory_order_relaxed);
    const int32_t pending = positionResetRequested_.load(std::memory_order_acquire) ? resetFill_ : 0;
    pipelineFrames_.fetch_add(pending - fill, std::memory_order_acq_rel);
    resetFill_ = fill;
    positionResetRequested_.store(true, std::memory_order_release);
}

int32_t Framework::settleGatheredFrames()
{
    const int32_t fill = fillCount_.load(std::memory_order_relaxed);
    const int32_t seen = resyncSeen_ ? resyncFill_ : 0;
    lowerQueuedFrames(fill - seen);
    // Mend of a fault: the frames seen here were counted as the gathering's while a position
    // reset is pending, but the reset drops them and the gathering starts again from nothing;
    // remembered, the next resynchronisation would give them back to the balance, frames that
    // no block will ever carry (the balance would stand that much too high).
    resyncFill_ = positionResetRequested_.load(std::memory_order_acquire) ? 0 : fill;
    resyncSeen_ = true;
    return fill;
}

bool Framework::takeCollected(int32_t& frames)
{
    if (collectMutex_.tryLock()) {
        frames = pipelineFrames_.load(std::memory_order_acquire);
        releasePending_.store(false, std::memory_order_release);
        collectReleased_.set();
        // Held on through the caller's work (an output ring re-seated from this count) until
        // giveCollected: no collect pass lowers the frames in flight or hands a block on before
        // the ring stands where the count placed it.
        return true;
    }
    collectReleased_.reset();
    releasePending_.store(true, std::memory_order_release);
    return false;
}

void Framework::giveCollected()
{
    // The engine gives back after a take that failed as well (its period reset settles every
    // pair it could not synchronise); the mutex is released only by a thread that holds it, so
    // that give-back leaves the lock, and the collect step's wait, to whoever holds it.
    if (collectMutex_.unlock())
        collectWake_.set();
}

// --- block entry and launcher (submitting thread) -----------------------------------------

void Framework::restartGathering()
{
    ringWrite_ = 0;
    fillCount_.store(0, std::memory_order_relaxed);
}

void Framework::markBlockStart()
{
    blockStart_ = wrapFrame(int64_t{ringWrite_} - active_.inputBlockFrames, shape_.ringFrames);
}

bool Framework::waitUnlessStopped(Event& event)
{
    if (stop_.load(std::memory_order_acquire))
        return false;
    event.wait();
    return !stop_.load(std::memory_order_acquire);
}

void Framework::startChainWorker(int slot)
{
    // The slot's path sources are the framework's; the worker allocates them right after its
    // input buffers.
    ChainWorker::OutputBuffers outputs;
    for (int path = 0; path < kRings; ++path)
        outputs[static_cast<std::size_t>(path)] = &pathSourceRow(path)[slot];
    // The worker makes the slot's five FFT-domain blocks and binds them to its transform pair,
    // with the framework's set-up cache.
    // The body's slot storage (geometry 0's banded window object among it) is made within the
    // worker's construction, right after the pool.
    auto worker = std::make_unique<ChainWorker>(shape_.smallTables, &outputs, &transformSetups_,
                                                [this, slot] { links_.body->prepareSlot(slot); });
    links_.body->equipSlot(slot, *worker, &transformSetups_);
    worker_[slot] = std::move(worker);
    threadRecord_[slot] = ChainThreadRecord{this, slot, false};
    threadNeedsStart_[slot].store(false, std::memory_order_release);
    createChainThread(slot);
}

void Framework::createChainThread(int slot)
{
    // The thread finds its framework and slot through its start record.
    const ChainThreadRecord* record = &threadRecord_[slot];
    // "ProcessingChain": Linux gives a thread's name 15 characters, so the longer name of the
    // chain thread keeps its first word.
    // A thread that cannot be made is not kept as an empty handle with only the priority
    // message to tell of it: the slot's blocks would then never run, and the launch, which waits
    // for the slot to be idle, would wait for ever. The error goes to the slot's preparation,
    // which reports it and leaves the slot unused.
    if (!chainThread_[slot].start([record] { record->framework->processingChainThread(record->slotIndex); },
                                  "ProcessingChain", THREAD_PRIORITY_ABOVE_NORMAL))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "chain thread");
}

// Both frameworks' delay banks take the write positions of every block at its launch, so that
// the collect step's read positions (DelayBank::updateReadPositions) find the block's own.
void Framework::recordDelayPositions(int32_t sequence)
{
    if (DelayBank* bank = delayBank.load(std::memory_order_acquire))
        bank->recordBlockPositions(sequence);
}

void Framework::waitForThreadedBlocks(int previousSlots)
{
    // Slot j's turn is set when its block has been collected; the wait takes it, so it is given
    // back at once for the rotation that later uses the slot again.
    for (int j = 1; j < previousSlots; ++j) {
        if (!waitUnlessStopped(slotTurn_[j]))
            return;
        slotTurn_[j].set();
    }
}

bool Framework::launchBlock()
{
    // Checked before anything else: the stop has joined every chain thread, and a thread
    // restarted for a failed slot after it would never be joined.
    if (stop_.load(std::memory_order_acquire))
        return false;
    // No block runs before the framework has its chain context.
    if (chainContext() == nullptr)
        return false;
    const int s = nextSlot_;
    if (!active_.fits(shape_.ringFrames)) {
        // Once per refusal spell: the block entry would report it at every hop.
        if (!launchRefused_)
            assert_log(false, "launchChains: the block does not fit the slot buffers");
        launchRefused_ = true;
        fillCount_.store(0, std::memory_order_relaxed);
        return false;
    }
    launchRefused_ = false;
    if (s >= slotsPrepared()) {
        // No slot is ready yet (a framework whose slots come with its first use): the gathered
        // frames are dropped while the set-up thread builds slot 0. The launch would build the
        // slot's worker here and go on with the block; that is megabytes of allocations, a
        // transform set-up and a new thread on the submitting thread, the real-time processing
        // thread (a missed deadline, and a stall where an allocation fails), so the slot is asked
        // of the set-up thread instead. The rotation (below) never reaches an unprepared slot
        // otherwise.
        requestSlots(std::max(requested_.chainSlots, 1));
        fillCount_.store(0, std::memory_order_relaxed);
        return false;
    }
    // Mend of a fault: the failed thread asks for its restart last, after it has handed its block
    // back, so the rotation can come back to the slot while the request is not yet there (the
    // thread still counting and marking its failure). Taken by the request alone, that launch
    // would wake a thread that is ending, and the slot's block, and with it the collect thread
    // and the submit waiting for the slot's turn, would wait for ever. The record's start flag,
    // which the failed thread sets before it hands the block back, says so as well.
    if (threadNeedsStart_[s].load(std::memory_order_acquire) || threadRecord_[s].startFlag) {
        // The failed thread has handed its block back and is ending: the join waits for its
        // last steps.
        chainThread_[s].join();
        threadNeedsStart_[s].store(false, std::memory_order_release);
        threadRecord_[s].startFlag = false;
        createChainThread(s);
    }
    const bool inlineRun = s == 0 && requested_.chainSlots == 0;
    if (!inlineRun && !waitUnlessStopped(slotIdle_[s]))
        return false;
    if (stop_.load(std::memory_order_acquire))
        return false;

    slotConfig_[s] = active_;
    links_.body->launched(s, *chainContext());
    if (s == 0) {
        if (requested_.chainSlots == 0 && slotsInUse_ > 1)
            waitForThreadedBlocks(slotsInUse_);
        // Only slots handed over ready join the rotation; the others follow once prepared. The
        // launch took the threads in use alone here and built each next slot's worker after the
        // launch; with the workers built off the audio path (setThreadsInUse) a slot the set-up
        // thread has not finished yet stays out of the rotation instead.
        slotsInUse_ = std::min(requested_.chainSlots, slotsPrepared());
    }

    // The block: the input block length of frames from both rings, from blockStart on.
    const int32_t frames = active_.inputBlockFrames;
    const bool stereo = active_.samplesPerFrame == 2;
    ChainWorker& w = *worker_[s];
    const float* rings[2] = {inputRing1_.get(), inputRing2_.get()};
    float* planes[2] = {w.input1.get(), w.input2.get()};
    for (int r = 0; r < 2; ++r) {
        int32_t position = blockStart_;
        for (int32_t d = 0; d < frames;) {
            const int32_t n = std::max(0, std::min(shape_.ringFrames - position, frames - d));
            const float* from = rings[r] + 2 * static_cast<std::size_t>(position);
            float* left = planes[r] + d;
            float* right = planes[r] + kPlane + d;
            if (stereo) {
                completeDeinterleave(selectedKernelFamily(), left, right, from, n);
            } else {
                for (int32_t f = 0; f < n; ++f)
                    left[f] = from[2 * f];
            }
            d += n;
            position += n;
            if (position >= shape_.ringFrames)
                position = 0;
        }
    }
    slotBlockStart_[s] = blockStart_;
    slotSequence_[s] = nextSequence_;
    slotLaunch_[s] = launches_.load(std::memory_order_relaxed);
    recordDelayPositions(nextSequence_);
    nextSequence_ = (nextSequence_ + 1) % shape_.sequences;
    inputPending_[s].store(true, std::memory_order_release);
    launches_.fetch_add(1, std::memory_order_relaxed);

    if (inlineRun)
        chainStep(0, false);
    else
        slotWork_[s].set();
    // Neither the chain step nor the collect step reads these; the hop counts as gathered until
    // its block has been handed over.
    fillCount_.store(0, std::memory_order_relaxed);
    nextSlot_ = s + 1 < slotsInUse_ ? s + 1 : 0;
    return true;
}

bool Framework::awaitNextSlot()
{
    if (!(requested_.chainSlots == 0 && nextSlot_ == 0) && !waitUnlessStopped(slotTurn_[nextSlot_]))
        return false;
    if (stop_.load(std::memory_order_acquire))
        return false;
    // Mend of a fault: the turn alone does not say the slot's block is the one to read. Until a
    // rotation has gone round once the slot holds no block (or an old one from before the
    // rotation grew), while the collect thread may be adding the first blocks into the very
    // frames its stale position names, so the hand-back read frames half written or already
    // played. Only a newer block than the last read one, and one the collect step has finished,
    // is read; until then the entry hands back silence.
    const int64_t launch = slotLaunch_[nextSlot_];
    outputReady_ = launch > readLaunch_ && collectedLaunch_[nextSlot_].load(std::memory_order_acquire) == launch;
    if (outputReady_) {
        readLaunch_ = launch;
        for (int k = 0; k < kRings; ++k)
            currentOutputStart_[k] = slotOutputStart_[nextSlot_][k];
    }
    // The requested configuration is taken over after the launch and the wait, never before: the
    // block just launched was cut with the one in force, and an offer made while its hop was
    // gathered governs the cutting from the next hop on. The submission's own order holds here
    // over the collect side's account of a copy before the launch; the block set-up's offer while
    // no frame is gathered takes effect at once (setRequestedConfig), so a first block is never
    // cut with a stale one.
    active_ = requested_.values;
    if (outputReady_)
        prefetchHandBack(active_.inputHop());
    prefetchLaunchPlanes(nextSlot_);
    return true;
}

void Framework::prefetchLaunchPlanes(int slot)
{
    // The launch writes the slot's input planes, which its chain thread read last on another
    // core: their lines are asked for with write ownership a whole hop ahead, while the block
    // entry queues the hop. The slot's previous block has been collected by now, so its chain
    // thread no longer reads them.
    if (!worker_[slot] || (slot == 0 && requested_.chainSlots == 0))
        return;
    const int32_t frames = std::clamp(active_.inputBlockFrames, 0, static_cast<int32_t>(kPlane));
    const int channels = active_.samplesPerFrame == 2 ? 2 : 1;
    constexpr int32_t kLineFloats = 16;
    float* planes[2] = {worker_[slot]->input1.get(), worker_[slot]->input2.get()};
    for (float* plane : planes) {
        for (int c = 0; c < channels; ++c) {
            const float* from = plane + static_cast<std::size_t>(c) * kPlane;
            for (int32_t f = 0; f < frames; f += kLineFloats)
                prefetchForWrite(from + f);
        }
    }
}

void Framework::prefetchHandBack(int32_t frames)
{
    // The block entry reads ring 3 frame by frame, a cache line every eight frames, lines the
    // collect thread has just written on another core: asked for all at once here, they come in
    // together instead of one after the other.
    const float* ring = collectRing_[3];
    int32_t position = currentOutputStart_[3];
    const int32_t n = std::clamp(frames, 0, shape_.ringFrames);
    constexpr int32_t kLineFrames = 8;
    for (int32_t f = 0; f < n; f += kLineFrames) {
        __builtin_prefetch(ring + 2 * static_cast<std::size_t>(position));
        position += kLineFrames;
        if (position >= shape_.ringFrames)
            position -= shape_.ringFrames;
    }
}

// --- chain threads ------------------------------------------------------------------------

namespace {

// The report of a chain thread's failure, under the stage the thread was in; the address reported
// is where the failure was caught. The mark comes later, once the failure is counted.
__attribute__((noinline)) void reportChainFailure(const char* stageText)
{
    format_stage_exception(MessageChannel::process(), stageText, kCppExceptionCode,
                           reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

} // namespace

void Framework::processingChainThread(int slot)
{
    stageText_[slot] = kChainThreadText;
    StageScope scope(kChainThreadText);
    try {
        chainStep(slot, true);
    } catch (...) {
        reportChainFailure(stageText_[slot]);
        // A failure costs the slot its block, never the process: the block is handed back first,
        // so that the blocks after it and the collect thread go on, then the failure is counted
        // and marked, and the restart is asked for last. The launcher also restarts a slot whose
        // record shows the failure before the request stands (launchBlock).
        threadRecord_[slot].startFlag = true;
        releaseFailedBlock(slot, true);
        const bool error = recordCrash(slot);
        MessageChannel& channel = MessageChannel::process();
        if (error)
            channel.markError();
        else
            channel.markWarning();
        threadNeedsStart_[slot].store(true, std::memory_order_release);
    }
}

void Framework::chainStep(int slot, bool threaded)
{
    // However the step leaves (a stop, the end of an inline pass, a failure), the slot's exit
    // request has been answered.
    struct ExitAnswered {
        std::atomic<bool>& request;
        ~ExitAnswered() { request.store(false, std::memory_order_release); }
    } exitAnswered{stopSlot_[slot]};
    for (;;) {
        if (threaded) {
            if (!waitUnlessStopped(slotWork_[slot]) || stopSlot_[slot].load(std::memory_order_acquire))
                return;
        } else if (stop_.load(std::memory_order_acquire)) {
            return;
        }
        // Without a chain context the pass does nothing: the wake is consumed and the block stays
        // queued (inputPending set, slotIdle not set), for a pass that finds the context. On a
        // chain thread the step waits for the next wake; inline it comes straight back to the
        // launcher, without a collect pass, which would only wait for the context in its turn.
        // The launcher queues no block before the context is attached (launchBlock), so in the
        // running program the context is there at every pass.
        ChainContext* context = chainContext();
        if (context == nullptr) {
            if (!threaded)
                return;
            continue;
        }
        processing_[slot].store(true, std::memory_order_release);
        positionSlot_[slot] = slotSequence_[slot];
        inputTaken_[slot] = false;
        outputHeld_[slot] = false;
        donePublished_[slot] = false;
        try {
            runChainBlock(slot, threaded, *context);
        } catch (const ChainStopped&) {
            processing_[slot].store(false, std::memory_order_release);
            inputPending_[slot].store(false, std::memory_order_release);
            return;
        } catch (...) {
            if (!threaded)
                releaseFailedBlock(slot, false);
            throw;
        }
        if (!threaded)
            return;
    }
}

void Framework::runChainBlock(int slot, bool threaded, ChainContext& context)
{
    ChainWorker& w = *worker_[slot];
    // The launcher may refill the slot's configuration once the input is free: keep a copy.
    const BlockConfiguration config = slotConfig_[slot];
    if (slot == 0)
        chainSlotsInUse_.store(slotsInUse_, std::memory_order_release);
    // The slot's second thread is not started here on the slot's first block: starting it
    // allocates its record and creates a thread, neither of which the audio path may do. It was
    // started, and the slot's storage marked ready, when the slot was prepared off the audio path
    // (prepareSlot, attachChainContext), before the slot could take a block.

    // The block, in this order: the geometry, stage 1, the self-test's check, the input
    // transform; then the busy time starts, and stage 0's geometry, the placements, the restart of
    // a failed second thread and the slot's pool and frame block go to the chain context; only
    // then is the slot's input free for the launcher, and the input section and the chain body
    // run. The geometry comes first because the self-test's check and the input transform both
    // read the slot's geometry records; the input stays queued until everything the step takes
    // from the slot (its input planes, configuration and sequence) has been read.
    //
    // Geometry: rewritten only when it changed, under the slot's lock, which the collect step
    // holds while its output work reads the records (and the window tables behind them) of the
    // slot's previous block. Any change counts, not only one of the transform order: every change
    // rebuilds the window tables. The wait is made in bounded steps of 1000 ms and ends only on a
    // stop. This mends a torn read: a single timed wait that went on after its time-out would
    // rebuild the windows and tail gains while the collect step multiplies the previous block's
    // tail by them, so a slow collect pass would deliver a block weighted half by the old tables
    // and half by the new. An unchanged geometry is not written again: the same values written
    // beside the collect step's lock-free reads would be a data race for nothing, since the
    // window set-ups return at once on an unchanged geometry.
    FrameGeometry next[FrameGeometry::kPerSlot];
    FrameGeometry::fromConfiguration(config, next);
    if (FrameGeometry::differ(w.geometry, next)) {
        bool locked = false;
        while (threaded && !(locked = slotLock_[slot].acquire(1000)) && !stop_.load(std::memory_order_acquire)) {
        }
        FrameGeometry::assign(w.geometry, next);
        if (locked)
            slotLock_[slot].release();
    }

    context.setBlockSlot(slot, positionSlot_[slot]);
    // The slot's stage label says which section the thread is in. It takes the framework's name
    // again just before the input section; set here as well, a fault of the self-test step or
    // the input transform is told under the framework's name instead of the previous block's
    // last stage, which was not running. The name comes first, then stage 1.
    stageLabel_[slot] = kFrameworkLabel;
    // Stage 1 is published here, before the pool's reset and the rest of the slot's hand-over,
    // and not as the last thing before the chain body: the self-test's check (stages 2 and 3)
    // and the input section (4 to 12) publish above it before the body starts, and a block's
    // published stage never falls. Published after them, stage 1 would take the block back
    // below hand-offs it has already passed and hold the next block's thread at its own
    // hand-offs 2 to 12 until this block reached stage 14.
    context.publishStage(slot, 1);
    checkSelfTest(slot, config, w);

    ChainBlock block;
    block.framework = this;
    block.context = &context;
    block.slot = slot;
    block.sequence = positionSlot_[slot];
    block.config = &config;
    block.geometry = w.geometry;
    block.input1 = w.input1.get();
    block.input2 = w.input2.get();
    for (int k = 0; k < kRings; ++k)
        block.outputs[k] = pathSource(k, slot);
    for (int k = 0; k < 4; ++k)
        block.scratch[k] = w.scratch[k].get();
    block.pool = w.pool.get();
    block.transform = w.transform();
    block.dftBlock = w.dftBlock.get();
    for (int k = 0; k < 4; ++k)
        block.mpxBlocks[k] = w.mpxBlocks[k].get();
    block.fmRingsWanted = links_.outputs->collectsFmRings(*this);
    block.label = &stageLabel_[slot];
    block.doneFlag = &donePublished_[slot];

    // The input transform: the block out of the slot's input planes. It is not the chain's work:
    // the slot's busy time starts after it, and runs to the end of the chain body, so the slot's
    // timing measures the chain alone, whatever the conversion costs.
    links_.body->takeInput(block);
    block.input1 = nullptr;
    block.input2 = nullptr;
    timing_[slot].start();

    // Stage 0's geometry as the chain context's copy, for the chain body's stages.
    const FrameGeometry& g0 = w.geometry[0];
    context.slotShapeKey[slot] = g0.order;
    context.slotHopFrames[slot] = g0.hop;
    context.slotBlockFrames[slot] = g0.frameSize;
    context.slotOverlapFrames[slot] = g0.overlap;
    context.slotOverlapFrames2[slot] = g0.overlap2;
    context.overlapMismatch.store(g0.overlap2 != w.geometry[1].overlap2, std::memory_order_relaxed);
    // The placements, every block: the slot's main one to this thread (inline: the launcher's),
    // the secondary one to the slot's second thread.
    CpuPlacement placement;
    if (context.mainPlacement(slot, placement)) {
        applyThreadCpuPlacement(&currentThread(), placement, context.mainPlacementState(slot));
    }
    if (context.secondaryPlacement(slot, placement)) {
        const ThreadHandle second = context.secondThreadHandle(slot);
        applyThreadCpuPlacement(&second, placement, context.secondaryPlacementState(slot));
    }
    // A second thread of the slot that ended through a failure is started again, once, here.
    context.restartLanes(slot, config.samplesPerFrame);

    // The slot's resources to the chain context: stage 0's geometry, the channel count, and the
    // worker's pool as the thread's pool, reset: the block starts with every set free.
    context.frameCount[slot] = g0.frameSize;
    context.slotBlockDescriptors[slot] = &w.geometry[0];
    context.channelCount.store(config.samplesPerFrame, std::memory_order_relaxed);
    context.setThreadPool(slot, w.pool.get());
    w.pool->reset();
    if (ChainFrameBlock* frameBlock = context.slotStorage(slot).frameBlock.get()) {
        frameBlock->pool = w.pool.get();
        frameBlock->channelCount = config.samplesPerFrame;
        frameBlock->modeFlag = context.frameFlag;
        frameBlock->frameSize = w.geometry[0].frameSize;
    }
    if (std::atomic<bool>* modeFlag = context.setupModeFlag())
        modeFlag->store(context.frameFlag, std::memory_order_relaxed);
    // The stage limit is on exactly while Hear and Difference is: the context's copy of that
    // switch, as the last settings publish left it. The chain's own stage queries go by the
    // block's settings; this shared switch shows the block that started last of framework B,
    // whose chain step alone writes it (framework A's only reads setup B).
    if (ChainStageControl* stages = context.setupLimitSwitch())
        stages->setLimitActive(context.hearAndDifferenceEnabled.load(std::memory_order_relaxed));
    // The pool's reset has given back whatever the monitor held; the chain body sets the block's
    // frames, channels and switch as it starts, from the block's own settings snapshot: a value
    // set here would be the one the shared settings hold now, which a later block may have
    // rewritten.
    if (DiffMonitor* monitor = context.diffMonitors[slot].get()) {
        monitor->pool = w.pool.get();
        monitor->drop();
    }

    // The slot's input is free: the launcher may queue the slot's next block from here on. It
    // touches the slot's input planes, configuration and sequence and the body's launch copy
    // only, none of which the step reads again.
    inputTaken_[slot] = true;
    inputPending_[slot].store(false, std::memory_order_release);
    slotIdle_[slot].set();

    stageLabel_[slot] = kFrameworkLabel;
    context.runInputSection(slot, stageLabel_[slot]);
    links_.body->process(block);
    noteBlockCompleted(slot);
    timing_[slot].stop();
    processing_[slot].store(false, std::memory_order_release);
    // The composite call of the body (every block) takes its composite mode and its two spectral
    // options from the settings, the options only while the block keeps its length through the
    // chain. While the FM rings are produced, the block's alternate composite output is valid
    // when one of them is on; other blocks leave that finding as it was.
    block.timeConstants[0] = chainOptionValueA.load(std::memory_order_relaxed);
    block.timeConstants[1] = chainOptionValueB.load(std::memory_order_relaxed);
    block.composite = compositeMode.load(std::memory_order_relaxed);
    const bool same = w.geometry[1].frameSize == w.geometry[0].frameSize;
    block.bandShape = same && chainOptionFlag.load(std::memory_order_relaxed);
    block.emphasis = same && chainOptionActive.load(std::memory_order_relaxed);
    if (block.fmRingsWanted)
        setFmAltPending(slot, block.bandShape || block.emphasis);

    if (threaded) {
        if (!waitUnlessStopped(slotOutputFree_[slot]))
            return;
        outputHeld_[slot] = true;
        // An output step that begins with what every slot shares (framework B's band shaper and
        // emphasis curves) may start only once the previous block, which gives them up as it
        // marks itself done, has done so: the block waits for that mark here, whatever its
        // chain's stages waited for, so that two chain threads never use them at once.
        if (links_.body->outputsShareState() && !donePublished_[slot])
            context.waitForPrevious(slot, ChainContext::kStageDone - 1);
    }
    // The block is marked done once more, also when the body marked it (a body that did not gets
    // its only mark here): framework A once the collect step has taken the slot's previous block,
    // before its outputs; framework B after them (its body marks the block done between its
    // composite output and the other two). The mark rewrites this block's ring position and
    // clears its predecessor's, which no block in flight holds now: the blocks that take them
    // next are launched only after this block has been collected, and the next block, which may
    // be waiting on this position, finds the 99 it may have seen already. A next block that is
    // done already has freed this position, and it stays free: the mark put back would still
    // stand when a later block comes to the next position, which would then run ahead of the
    // block that takes this one before that block has announced itself.
    if (shape_.doneAgainBeforeOutputs) {
        context.publishDoneAgain(slot);
        donePublished_[slot] = true;
    }
    links_.body->writeOutputs(block);
    publishFmAltReady(slot);
    if (!shape_.doneAgainBeforeOutputs) {
        context.publishDoneAgain(slot);
        donePublished_[slot] = true;
    }
    outputHeld_[slot] = false;
    publishInputPosition(slot);
    if (threaded)
        slotOutputReady_[slot].set();
    else
        collectInlinePass();
}

void Framework::publishInputPosition(int slot)
{
    // The launcher's record of where the block begins in the input rings stays the block's until
    // the collect step hands the slot back: the launcher launches the slot again only after the
    // slot's turn, which that hand-back gives.
    slotInputPos_[slot] = slotBlockStart_[slot];
}

// The self-test's parts are made on the first block with either switch on, after the block is
// announced (stage 1) and before its FFT-domain step. Made on the chain thread they would
// allocate on the audio path (the self-test object, its checking half's history and scratch,
// the signal planes), which no audio thread may do: the block asks the slot set-up thread for
// them instead (an atomic flag and an event, no heap call, no lock) and goes on as a block
// without a runner does, without the check; the blocks after the hand-over find them. So the check starts a few
// blocks after the switch, and the sending side with it, where the parts would have been made
// in the very block; the first block of an identification tone comes a second after its
// entry's start, and the check listens for the sequence from a run's start anyway.
//
// The check is handed the slot's FFT context, geometry 2 (the input block), a stage geometry of
// the input block's order (the scaled output stage as the analysis geometry, else the output
// stage as the chain geometry, else the input stage itself as the analysis geometry), the channel
// count and the slot's first input buffer. The runner takes its stage frame (length and window)
// from the analysis geometry when there is one, else from the chain geometry. Its measurement
// proper runs in windows of its own over the frames each block adds (see SelfTestRunner).
namespace {

// A geometry record as the FFT-domain steps read it: its window set's own copy, which carries the
// window tables, when the record has one, else the record's values without tables.
StftGeometry stageGeometry(const FrameGeometry& g)
{
    if (const auto* windows = dynamic_cast<const SpectralGeometryWindows*>(g.windowObject))
        return windows->format();
    StftGeometry s;
    s.frameLength = g.frameSize;
    s.overlapLength = g.overlap;
    s.tailLength = g.overlap2;
    s.overlapFactor = g.overlapFactor;
    s.fftOrder = g.order;
    s.sampleRate = g.rate;
    s.wideOverlap = g.overlapAboveHalf;
    s.hopLength = g.hop;
    return s;
}

} // namespace

void Framework::checkSelfTest(int slot, const BlockConfiguration& config, const ChainWorker& worker)
{
    SelfTest* selfTest = selfTestCheck_.load(std::memory_order_acquire);
    if (selfTest == nullptr)
        return;
    const SelfTestSettings& settings = selfTest->settings();
    const bool check = settings.check.load(std::memory_order_relaxed);
    SelfTestRunner* runner = selfTestRunner_.load(std::memory_order_acquire);
    if (runner == nullptr) {
        // The first need of the self-test: the object is made on the slot set-up thread, since
        // making it allocates and this chain thread must not (buildSelfTestParts).
        if ((check || settings.send.load(std::memory_order_relaxed))
            && !selfTestRequested_.exchange(true, std::memory_order_acq_rel))
            setupWake_.set();
        return;
    }
    const StftGeometry input = stageGeometry(worker.geometry[2]);
    const FftContext fft = worker.transform();
    if (!check) {
        // Clears the runner's testRunning, so that the check's next run starts a new report.
        selfTest->checkBlock(*runner, fft, input, nullptr, nullptr, 0, nullptr);
        return;
    }
    // The stage geometry of the input block's order.
    const FrameGeometry* g = worker.geometry;
    StftGeometry stage;
    const StftGeometry* analysis = nullptr;
    const StftGeometry* chain = nullptr;
    if (g[2].order == g[3].order) {
        stage = stageGeometry(g[3]);
        analysis = &stage;
    } else if (g[2].order == g[0].order) {
        stage = stageGeometry(g[0]);
        chain = &stage;
    } else {
        stage = input;
        analysis = &stage;
    }
    // The check follows the test sequence from block to block: the blocks pass it in order.
    ChainContext& context = *chainContext();
    context.waitThenPublish(slot, kStageSelfTestCheck);
    selfTest->checkBlock(*runner, fft, input, analysis, chain, config.samplesPerFrame, worker.input1.get());
    context.publishStage(slot, kStageSelfTestCheck + 1);
}

void Framework::releaseFailedBlock(int slot, bool threaded)
{
    ChainContext& context = *chainContext();
    // The block's stage-ring slot must end at 99, or every later block waits for ever.
    //
    // Mend of a fault: the 99 is published only once the predecessor is done. Published at once,
    // it would let the next block past stages the predecessor has not left yet: the stages'
    // shared blocks (the LP ETC low-pass, the RDS sender, the band shaper) are used by one block
    // at a time only because each block waits for the one before it, and two chain threads
    // would then work in them at once, each spoiling the other's block.
    if (!donePublished_[slot]) {
        context.setBlockSlot(slot, positionSlot_[slot]);
        try {
            context.waitThenPublish(slot, ChainContext::kStageDone - 1);
        } catch (const ChainStopped&) {
        }
        context.publishStage(slot, ChainContext::kStageDone);
        donePublished_[slot] = true;
    }
    inputPending_[slot].store(false, std::memory_order_release);
    processing_[slot].store(false, std::memory_order_release);
    // A block that failed before it took its input has not opened the slot's input to the
    // launcher, which waits for that without a time-out: the slot would take no block again.
    if (!inputTaken_[slot]) {
        inputTaken_[slot] = true;
        slotIdle_[slot].set();
    }
    if (!threaded)
        return;
    // Mend of a fault: the collect step adds the slot's path sources into the rings for the
    // failed block as for any other. Left as they stand, they hold the slot's previous block (or
    // this one's half-written output), which would be heard a second time at this block's place;
    // the block that was lost is silence instead. They are cleared only once the collect step has
    // taken the previous block out of them (slotOutputFree), as the chain step writes them.
    if (!outputHeld_[slot])
        outputHeld_[slot] = waitUnlessStopped(slotOutputFree_[slot]);
    if (outputHeld_[slot]) {
        for (int path = 0; path < kRings; ++path)
            if (float* source = pathSource(path, slot))
                std::memset(source, 0, ChainWorker::kTwoPlaneFloats * sizeof(float));
    }
    outputHeld_[slot] = false;
    // Mend of a fault: the failed block is published with its own input start as well. Left at
    // the slot's previous block, the pass of the failed block would deliver, with the dry input
    // selected, the input that went out with the slot's previous block a second time in place
    // of the block's own.
    publishInputPosition(slot);
    slotOutputReady_[slot].set();
}

int64_t Framework::failureClockMs() const
{
    return processClockMs();
}

bool Framework::recordCrash(int slot)
{
    const auto now = static_cast<int32_t>(failureClockMs());
    const int32_t replaced = crashTimes_[slot][crashIndex_[slot]];
    crashTimes_[slot][crashIndex_[slot]] = now;
    crashIndex_[slot] = (crashIndex_[slot] + 1) % kCrashHistory;
    ++crashCount_[slot];
    // The span of the slot's last ten failures (for the first ten: since construction), from
    // the replaced time to this failure's. Framework A's chain threads run this same routine and
    // keep this rule; the rule of the chain context's lane threads, which looks at the two oldest
    // held times alone (ChainContext::laneFailed), is theirs and does not judge a chain thread.
    const uint32_t span = static_cast<uint32_t>(now) - static_cast<uint32_t>(replaced);
    return span <= kCrashSpanMs && crashCount_[slot] >= kCrashHistory;
}

// --- collect thread -----------------------------------------------------------------------

void Framework::collectThread()
{
    collectStageText_ = kCollectThreadText;
    StageScope scope(kCollectThreadText);
    try {
        collectStep(true);
        return;
    } catch (...) {
        report_stage_failure(MessageChannel::process(), collectStageText_, StageMark::Error);
    }
    releaseSlotsAfterCollectFailure();
}

void Framework::releaseSlotsAfterCollectFailure()
{
    // Nothing is delivered any more, but the chain threads and the block entry must not wait for
    // ever: every finished block is handed back as if collected, until the framework stops.
    while (!stop_.load(std::memory_order_acquire)) {
        for (int i = 0; i < shape_.slots && !stop_.load(std::memory_order_acquire); ++i) {
            if (slotOutputReady_[i].wait(10)) {
                slotOutputFree_[i].set();
                slotTurn_[i].set();
            }
        }
    }
    collectStopped_.store(true, std::memory_order_release);
}

CollectBuild Framework::collectBuildFor(bool avx2, bool fma)
{
    return avx2 && fma ? CollectBuild::Wide : CollectBuild::Baseline;
}

CollectBuild Framework::processorCollectBuild()
{
#if defined(__x86_64__) || defined(__i386__)
    // The run time's feature word counts AVX2 and FMA only where the system saves the wide
    // registers. Read once, by the first framework's construction (not an audio thread).
    static const CollectBuild build = [] {
        __builtin_cpu_init();
        return collectBuildFor(__builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("fma") != 0);
    }();
    return build;
#else
    return CollectBuild::Baseline;
#endif
}

void Framework::collectStep(bool threaded)
{
    if (collectBuild_.load(std::memory_order_relaxed) == CollectBuild::Wide)
        collectStepWide(threaded);
    else
        collectStepBaseline(threaded);
}

// The two builds of the loop. The build changes the instructions only: contraction stays off here
// as everywhere, so both add the same products in the same order into the rings.
__attribute__((flatten)) void Framework::collectStepBaseline(bool threaded)
{
    collectStepBody(threaded, CollectBuild::Baseline);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void Framework::collectStepWide(bool threaded)
{
    collectStepBody(threaded, CollectBuild::Wide);
}
#else
// No wide build on this processor family: the baseline stands in.
void Framework::collectStepWide(bool threaded)
{
    collectStepBaseline(threaded);
}
#endif

inline void Framework::collectStepBody(bool threaded, CollectBuild build)
{
    // The step marks its own end only where it stops between passes (on entry and at the end of a
    // pass); a stop seen after the placement or after a wait for a later slot just returns. The
    // stop sequence marks the end itself, so nothing waiting for the stop depends on the mark.
    if (stop_.load(std::memory_order_acquire)) {
        if (threaded)
            collectStopped_.store(true, std::memory_order_release);
        return;
    }
    if (threaded)
        (void)waitUnlessStopped(slotOutputReady_[0]);
    else if (!waitForChainContext())
        return;
    for (;;) {
        // Before the framework has its chain context no pass runs (no block is launched without
        // one either): on its own thread the step goes on to the end-of-pass check and waits for
        // the next signal; inline it has waited for the context above.
        if (chainContext() != nullptr) {
            applyThreadCpuPlacement(&currentThread(), outputTargetValues(), placementState_[1]);
            if (stop_.load(std::memory_order_acquire))
                return;
            collectSlotsInUse_ = chainSlotsInUse_.load(std::memory_order_acquire);
            const int n = std::max(1, collectSlotsInUse_);
            for (int i = 0; i < n; ++i) {
                if (i > 0 && !waitUnlessStopped(slotOutputReady_[i]))
                    return;
                if (threaded)
                    collectThreadBusy_.store(true, std::memory_order_release);
                collectSlot(i, threaded, build);
                if (threaded) {
                    collectThreadBusy_.store(false, std::memory_order_release);
                    collectThreadIdle_.set();
                }
            }
        }
        if (stop_.load(std::memory_order_acquire)) {
            if (threaded)
                collectStopped_.store(true, std::memory_order_release);
            return;
        }
        if (!threaded)
            return;
        (void)waitUnlessStopped(slotOutputReady_[0]);
    }
}

bool Framework::waitForChainContext()
{
    // The inline pass runs no pass without the chain context: it tests again until the context
    // is attached or a stop is requested, sleeping a millisecond between the tests so that the
    // wait never spins. The chain step that runs the pass has used the context already, so in
    // the running program the context is there at the first test.
    for (;;) {
        if (stop_.load(std::memory_order_acquire))
            return false;
        if (chainContext() != nullptr)
            return true;
        Sleep(1);
    }
}

void Framework::collectInlinePass()
{
    collectStep(false);
}

void Framework::waitForCollectThreadIdle()
{
    while (collectThreadBusy_.load(std::memory_order_acquire) && !stop_.load(std::memory_order_acquire))
        collectThreadIdle_.wait(10);
}

inline void Framework::collectSlot(int slot, bool threaded, CollectBuild build)
{
    ChainWorker& w = *worker_[slot];
    // The collect thread hands a slot back before its output work: after a switch to inline
    // collection that work may still run for the last block it took.
    if (!threaded)
        waitForCollectThreadIdle();

    // What the output work needs of the block and that the launcher or the chain slot may
    // rewrite once the slot is handed back.
    CollectedSubBlock& sb = subBlock_;
    sb.slot = slot;
    sb.build = build;
    sb.ownThread = threaded;
    // One or two channels: a configuration with more is refused before it is launched
    // (BlockConfiguration::fits), since its later channel pairs would be written over the ring
    // frames of later time steps; the clamp keeps a count that slipped past from doing so.
    sb.subChannels = std::clamp(slotConfig_[slot].samplesPerFrame, 0, 2);
    sb.slotIndex = positionSlot_[slot];
    sb.fmAltReady = fmAltReadyOf(slot);

    // Lock protocol with the sound-card side: when it found the mutex taken, it gets up to
    // 100 ms to take it first.
    if (releasePending_.load(std::memory_order_acquire)) {
        // The notes go to the console through the outbox: no stdio call on the collect thread.
        if (!collectReleased_.wait(100))
            TextOutbox::process().post(TextOutbox::Kind::Console, "Timed out on BLOCK_COLLECT_RELEASED_EVENT\n");
        if (releasePending_.load(std::memory_order_acquire))
            TextOutbox::process().post(TextOutbox::Kind::Console, "Block collect thread lock was not yet released\n");
        releasePending_.store(false, std::memory_order_release);
    }
    // Every wait is followed by a try, one that timed out too: a mutex that came free without its
    // signal reaching the wait in time is still taken. Only then does a stop or a time-out end it.
    bool held = collectMutex_.tryLock();
    while (!held && !stop_.load(std::memory_order_acquire)) {
        const bool woken = collectWake_.wait(1000);
        held = collectMutex_.tryLock();
        if (!woken)
            break;
    }

    const int channels = sb.subChannels;
    collectGeometry_[0] = nullptr;
    // The FM output's switch is read once for the slot, before the frames in flight drop by the
    // slot's new frames.
    const bool fmRings = links_.outputs->collectsFmRings(*this);
    // The frames in flight drop by the slot's new frames before the rings are fed, while the
    // collect mutex is held: the engine side reads the count only under that mutex, so a take
    // sees the count and the rings of the same slots. Lowered only after the release instead, a
    // take landing between the release and the lowering would read a count that still holds the
    // slot just delivered and re-seat its output ring a hop off. The hop is read before the
    // hand-back below lets the chain slot rewrite its record for its next block.
    lowerQueuedFrames(w.geometry[2].hop);
    for (int k = fmRings ? 0 : 2; k < kRings; ++k) {
        if ((shape_.collectedRings >> k) & 1u)
            ringInput(slot, k, k < 2 ? w.geometry[4] : w.geometry[2], pathSource(k, slot), channels);
    }
    // The output work takes the FM paths when ring 0 received the slot's block.
    sb.fmRingsActive = collectGeometry_[0] != nullptr;
    for (int k = 0; k < kRings; ++k)
        slotOutputStart_[slot][k] = collectReadPos_[slot][k];
    collectedLaunch_[slot].store(slotLaunch_[slot], std::memory_order_release);
    for (int g = 0; g < FrameGeometry::kPerSlot; ++g)
        sb.geometry[g] = w.geometry[g];

    // The hand-back, in both modes first: the slot's input start is the position the chain slot
    // published with the block (slotInputPos), read once the paths are gathered; the dry read-out
    // of the output work starts there.
    sb.dryStart = slotInputPos_[slot];
    // The slot's lock keeps its geometry records still while the output work reads them. A wait
    // that timed out is ridden out: the output work goes on without the lock. The end of the
    // pass gives the lock back in every case and in both modes. That cannot cut a rebuild of the
    // chain slot short: the slot rebuilds only at the start of a block, the rebuild of the block
    // just collected ended before that block was published, and the next block's cannot begin
    // before this hand-back sets the slot's turn; the next pass of the slot waits for that next
    // block, so it never meets half-rewritten records. A lock that was lost so comes back.
    if (threaded) {
        (void)slotLock_[slot].acquire(1000);
        slotOutputFree_[slot].set();
        slotTurn_[slot].set();
    }
    links_.outputs->deliverSlot(*this, sb);
    slotLock_[slot].release();
    if (held)
        collectMutex_.unlock();
    links_.outputs->afterSlot(*this, sb);
}

// The slot's output into ring `ring` (see assembleIntoRing); then the slot's read position, where
// the frames this block made final begin, and the hop that goes with them.
void Framework::ringInput(int slot, int ring, const FrameGeometry& g, const float* source, int channels)
{
    const int32_t start = collectWritePos_[ring];
    int32_t write = start;
    if (shape_.selfTestRings && substituteSelfTest(ring, g, channels, start))
        write = wrapFrame(int64_t{start} + g.frameSize - g.overlap, shape_.ringFrames);
    else
        write = assembleIntoRing(collectRing_[ring], shape_.ringFrames, start, source, g.frameSize, g.overlap,
                                 channels);
    collectWritePos_[ring] = write;
    // A hop longer than the ring (a block longer than the ring) still gives a frame inside it.
    collectReadPos_[slot][ring] = wrapFrame(int64_t{write} - g.hop, shape_.ringFrames);
    collectHop_[ring] = g.hop;
    collectGeometry_[ring] = &g;
}

int32_t Framework::assembleIntoRing(float* ring, int32_t ringFrames, int32_t start, const float* source,
                                    int32_t frames, int32_t overlap, int channels)
{
    // A geometry that would read outside the slot's planes changes nothing.
    if (ringFrames < 1 || frames < 0 || frames > static_cast<int32_t>(kPlane) || overlap < 0
        || overlap > static_cast<int32_t>(kPlane))
        return start;
    // The write position moves on by the block's new frames, whatever the ring writes did. An
    // overlap beyond the block has no new frames and moves it back, round the ring's end when it
    // must: a position below 0 would index before the ring.
    const int32_t next = wrapFrame(int64_t{start} + frames - overlap, ringFrames);
    // A block without channels changes no float; its frames still count for the write position.
    if (channels < 1)
        return next;
    const float* left = source;
    const float* right = source + kPlane;
    int32_t position = start;
    // All `overlap` leading frames are added, the block's own frames beyond them stored.
    const int32_t written = std::max(frames, overlap);
    for (int32_t f = 0; f < written;) {
        // One run up to the ring's end or the end of the overlap, whichever comes first; a block
        // longer than the ring goes round it again onto its own earlier frames.
        const int32_t runEnd = f < overlap ? overlap : frames;
        const int32_t n = std::min(runEnd - f, ringFrames - position);
        float* to = ring + 2 * static_cast<std::size_t>(position);
        if (channels == 2) {
            if (f < overlap)
                stereoIntoRing<true>(to, left + f, right + f, n);
            else
                stereoIntoRing<false>(to, left + f, right + f, n);
        } else if (f < overlap) {
            for (int32_t i = 0; i < n; ++i)
                to[2 * i] += left[f + i];
        } else {
            for (int32_t i = 0; i < n; ++i)
                to[2 * i] = left[f + i];
        }
        f += n;
        position += n;
        if (position == ringFrames)
            position = 0;
    }
    return next;
}

bool Framework::substituteSelfTest(int ring, const FrameGeometry& g, int channels, int32_t start)
{
    SelfTestAnalyser* analyser = selfTestAnalyser_.load(std::memory_order_acquire);
    if (analyser == nullptr)
        return false;
    float* signal = selfTestSignal_.load(std::memory_order_acquire);
    SelfTestAnalyser::PathRecord record;
    record.frameCount = g.frameSize;
    record.sampleRate = g.rate;
    record.frameOrder = g.order;
    const int32_t newFrames = g.frameSize - g.overlap;
    if (!analyser->processBlock(record, ring, channels, newFrames, signal))
        return false;
    substituteIntoRing(collectRing_[ring], shape_.ringFrames, start, signal, newFrames, g.overlap, channels);
    return true;
}

void Framework::substituteIntoRing(float* ring, int32_t ringFrames, int32_t start, const float* signal,
                                   int32_t newFrames, int32_t overlap, int channels)
{
    // An overlap beyond the block gives no test frame and still its full run of silence: the
    // silence is the ring's tail for the next block, whatever the block's own length.
    const int32_t tests = std::max(newFrames, 0);
    const int32_t frames = tests + std::max(overlap, 0);
    int32_t position = start;
    for (int32_t i = 0; i < frames; ++i) {
        const bool test = i < tests;
        if (channels >= 1)
            ring[2 * position] = test ? signal[i] : 0.0f;
        if (channels >= 2)
            ring[2 * position + 1] = test ? signal[kPlane + i] : 0.0f;
        if (++position == ringFrames)
            position = 0;
    }
}

// --- stop ---------------------------------------------------------------------------------

void Framework::stop()
{
    if (stopDone_)
        return;
    stopDone_ = true;
    // No slot is built from here on: the set-up thread ends (finishing a slot it is building)
    // before the threads of the slots are stopped and joined.
    setupStop_.store(true, std::memory_order_release);
    setupWake_.set();
    setupThread_.join();
    stopping_.store(true, std::memory_order_release);
    // Let the blocks in flight finish, however long they take: raising the stop flags while a
    // block runs would cut it short. The chain threads are joined without a time-out below anyway.
    // Every busy slot found starts the check again from slot 0: a slot passed as idle may have
    // been launched again meanwhile.
    for (int i = 0; i < shape_.slots; ++i) {
        if (inputPending_[i].load(std::memory_order_acquire)
            || processing_[i].load(std::memory_order_acquire)) {
            Sleep(10);
            i = -1;
        }
    }
    for (int i = 0; i < shape_.slots; ++i)
        stopSlot_[i].store(true, std::memory_order_release);
    collectStopped_.store(true, std::memory_order_release);
    stop_.store(true, std::memory_order_release);
    if (ChainContext* context = chainContext(); context != nullptr)
        context->requestStageStop();
    for (int i = 0; i < shape_.slots; ++i) {
        slotTurn_[i].set();
        slotIdle_[i].set();
        slotWork_[i].set();
        slotOutputFree_[i].set();
        slotOutputReady_[i].set();
        slotLock_[i].release();
    }
    // The collect lock's two events are not set: the collect step waits on them at most 1000 ms
    // and 100 ms and looks at the stop flag after each wait, so it ends soon enough without them.
    // Every slot's thread is joined, not only those of the ready slots: a slot whose preparation
    // failed after its thread was started is not ready, and its thread must end too.
    for (int i = 0; i < shape_.slots; ++i)
        chainThread_[i].join();
    collectThread_.join();
}
