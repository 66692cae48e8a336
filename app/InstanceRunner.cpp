#include "app/InstanceRunner.h"

#include "app/FmAnalyserStep.h"
#include "app/Model.h"
#include "audio_io/DriftResampler.h"
#include "core/MessageChannel.h"
#include "core/RunTimeCheckLogger.h"
#include "core/StageGuard.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/TargetSlots.h"
#include "gui/host/FrameTicker.h"
#include "gui/host/HostWindow.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/ValueItem.h"
#include "platform/RealFft.h"
#include "platform/ThreadControl.h"
#include "settings/SettingsTree.h"

#include <algorithm>
#include <cfenv>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

// The ring's six arrays, one entry per position, the two sample arrays first, as the processing
// thread's own table of the ring orders them (the ring writer's account lists the descriptor
// arrays first): the descriptor of a block sits at the position of its first sample. A seventh,
// after them, says whether a device captured the block's audio: the Rurez detector leaves a
// substitute input's blocks out of its measuring. The arrays are one allocation the runner owns,
// as they are far too large for the runner's own record.
struct InstanceRunner::Ring {
    float inputSamples[kRingEntries];
    float input2Samples[kRingEntries];
    int32_t blockFrames[kRingEntries];
    int32_t blockChannels[kRingEntries];
    int32_t blockRate[kRingEntries];
    int32_t blockHasInput2[kRingEntries];
    bool fromDevice[kRingEntries];
};

InstanceRunner::InstanceRunner()
    : WorkerThread(kFrameTickerName),
      ring_(std::make_unique<Ring>()),
      blockBuffer_(std::make_unique<float[]>(kBlockBufferFloats)),
      blockBuffer2_(std::make_unique<float[]>(kBlockBufferFloats))
{
    auxiliaryRecord_ = std::make_unique<AuxiliaryRecord>();
    sampleSetupRequest_ = true;
}

InstanceRunner::~InstanceRunner()
{
    // The window and the model are not the runner's (see the class comment): the GUI program
    // closes and destroys the window at its stop (the ticker stopped and the window taken off
    // its list first), and the instance destroys the model after it, both before the runner goes
    // at exit. The ticker is joined here, before the members go: its wake event, the scheduler
    // thread's event and the processing mutex are objects released with the runner, and an event
    // released while the ticker still waits on it would be used after its end. What is left of
    // the ticker goes last (destroyTickerPart). The members then go in the reverse order of their
    // declaration: the ticker's event, the scheduler thread's (with its record), the processing
    // mutex and the auxiliary record, then the rest.
    if (processingThreadHandle_.isStarted() || attachedProcessor_.load(std::memory_order_acquire) != nullptr)
        stop();
    stopSchedulerThread();
    destroyTickerPart();
}

InstanceRunner& InstanceRunner::process()
{
    // The stop mutex is made first, so that it outlives the runner, whose teardown may stop it.
    runnerStopMutex();
    static InstanceRunner runner;
    return runner;
}

namespace {

// The process-wide runner is built while the program starts, before main: it then waits,
// unstarted, for the program to start it, and the exit-time destructors tear it down after main
// has returned. A static initialiser in another file that asks for it first gets it built
// earlier, never twice (process() is the one place that builds it).
[[maybe_unused]] InstanceRunner& initProcessRunner = InstanceRunner::process();

} // namespace

CSimpleMutex& InstanceRunner::runnerStopMutex()
{
    static CSimpleMutex mutex;
    return mutex;
}

void InstanceRunner::setFloatingPointMode()
{
    // The default environment clears the status flags, masks every exception, rounds to nearest
    // and keeps denormals, in the SSE unit and in the x87 unit alike.
    std::fesetenv(FE_DFL_ENV);
#if defined(__i386__) || defined(__x86_64__)
    // SSE arithmetic is double precision already; the x87 unit (long double arithmetic) defaults
    // to 64-bit precision and is set to 53 bits, so that both units round alike.
    fpu_control_t control = 0;
    _FPU_GETCW(control);
    control = (control & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(control);
#endif
}

void InstanceRunner::makeRingEvents()
{
    if (ringEventsMade())
        return;
    // Each auto-reset and not signalled, in this order, then the ring's mutex.
    blockAvailableEvent_ = std::make_unique<Event>();
    spareEvent1_ = std::make_unique<Event>();
    blockConsumedEvent_ = std::make_unique<Event>();
    passDoneEvent_ = std::make_unique<Event>();
    spareEvent4_ = std::make_unique<Event>();
    resyncDoneEvent_ = std::make_unique<Event>();
    processingMutex_ = std::make_unique<CSimpleMutex>();
    ringEventsMade_.store(true, std::memory_order_release);
}

bool InstanceRunner::startProcessingThread()
{
    setFloatingPointMode();
    if (processingThreadHandle_.isStarted())
        return true;
    ringReadIndex_.store(0, std::memory_order_release);
    ringWriteIndex_.store(0, std::memory_order_release);
    flushMark_ = 0;
    // The processing thread's two stop flags, cleared before it starts: stopRequested_ ends its
    // loop, runnerStopped_ keeps the hand-over from writing to the ring and waiting on it.
    // runnerStopping_ is not one of them: it belongs to the per-block step (which ends after its
    // decoder stage while it is set) and to the window layer (which hands no event to a window
    // while it is set), and the start clears it only once the new instance is attached below. A
    // start after a stop whose instance cannot be made leaves it as the stop set it, so nothing
    // takes the runner for running.
    stopRequested_.store(false, std::memory_order_release);
    runnerStopped_.store(false, std::memory_order_release);
    // Mend of a fault: a quit asked before a stop stayed asked after it, and the block hand-over
    // returns at once while it is set (nothing else clears it), so a runner started again would
    // hand over no block for its whole run; the quit belongs to the run it ended, and a start
    // clears it.
    quitRequested_.store(false, std::memory_order_release);
    // The resync a stop asked for stays asked: the first pass with the new instance attached
    // drops what the ring holds by then and starts in step with the producer. The thread's own
    // start rule clears its two stop flags alone and leaves the resync to the pass that serves
    // it; the runner's start, which zeroes the ring's state bytes with its indices, would clear
    // it as well. The thread's rule is kept, since the pass is the one that must see the request.
    // Made by the first start; made clear by a later one (a stop signalled them all).
    makeRingEvents();
    for (Event* e : allEvents())
        e->reset();
    return processingThreadHandle_.start([this] { processingThread(); }, "Processing", THREAD_PRIORITY_ABOVE_NORMAL);
}

void InstanceRunner::start(bool withGui, const InstanceStartInfo* start)
{
    if (withGui) {
        guiMode_.store(true, std::memory_order_release);
        guiEnabled_.store(true, std::memory_order_release);
        guiMutex_ = std::make_unique<CSimpleMutex>();
        stopInProgress_.store(false, std::memory_order_release);
        settingsReady_.store(false, std::memory_order_release);
    }
    setFloatingPointMode();
    try {
        InstanceProcessor* current = attachedProcessor_.load(std::memory_order_acquire);
        if (current == nullptr) {
            // The processing thread exists and waits on its events before the instance is
            // created (it finds an empty ring). Mend of a fault: a thread that cannot be made
            // ends the start here, with no instance created, so that the caller finds none and
            // says so, instead of running an instance whose blocks nobody processes.
            if (!startProcessingThread())
                return;
            tickerPlacement_ = CpuPlacementState {};
            // The instance, created with its processor from the start record; none created: the
            // start ends, and the caller finds no processor (attachedProcessor()).
            InstanceProcessor* processor = createInstance_ ? createInstance_(start, instanceNumber_, *this) : nullptr;
            if (processor == nullptr)
                return;
            // The FM analysers (the display analysers' transform buffers and filters) are made
            // before the processor is copied into the runner, not after it: mend of a race, since
            // the processing thread's step reads their state without a lock as soon as it sees
            // the copy, and a block taken in between would run the analysers half made.
            fmAnalysers_.setup(maxFftWorkBytes);
            // The processor is bound only after this, not before it: the processing thread takes
            // a block as soon as it sees a processor, and the first blocks would run on the
            // defaults.
            if (startupSettingsPending_) {
                startupSettingsPending_ = false;
                loadStartupSettings(*processor);
            }
            restartFlag_ = false;
            blockSeen_ = false;
            lastBlockRate_ = -1;
            lastBlockQuality_ = -1.0f;
            outputSilence_ = 0;
            if (model_ != nullptr && model_->tree() != nullptr)
                settingsTree_.store(model_->tree(), std::memory_order_release);
            attachedProcessor_.store(processor, std::memory_order_release);
            runnerStopped_.store(false, std::memory_order_release);
            runnerStopping_.store(false, std::memory_order_release);
            current = processor;
            if (withGui) {
                if (guiSteps_.resetWindowPlacements)
                    guiSteps_.resetWindowPlacements();
                loadScreen();
            }
            // Every start that creates the instance brings the scheduler thread in step here, the
            // first as well: left to the first block's step, an instance that hears no audio (no
            // device yet, an idle input) would poll and schedule nothing. The start is where the
            // instance's threads are brought up, and its rule holds over the scheduler's own
            // account of its callers, which leaves the first start to the first block. The
            // per-block step's call after this finds the thread running and starts none.
            updateSchedulerThread();
            current->instanceEnabled.store(true, std::memory_order_release);
        } else {
            if (!withGui)
                return;
            if (!screenLoaded_.load(std::memory_order_acquire))
                loadScreen();
        }
        if (!withGui)
            return;
        // The frame ticker runs from here, before the window opens, and the screen is loaded
        // before it runs: the first frame message finds a loaded screen. A ticker that cannot be
        // made leaves the start going on.
        startFrameTicker();
        // The window counts as shown from here, before it opens, so the block set-ups take the
        // GUI as visible at once; the window's own reports (hidden, in the tray, shown again)
        // follow. guiAttached stays beside it: it only says that a ticker ran, and the window's
        // hide does not clear it.
        current->displayCapture().guiAttached.store(true, std::memory_order_release);
        current->displayCapture().guiShown.store(true, std::memory_order_relaxed);
        if (openWindowPending_.load(std::memory_order_acquire) && guiSteps_.openWindow)
            current->displayCapture().windowHandle.store(guiSteps_.openWindow(), std::memory_order_relaxed);
        runnerStopped_.store(false, std::memory_order_release);
        openWindowPending_.store(false, std::memory_order_release);
        settingsReady_.store(true, std::memory_order_release);
        current->instanceEnabled.store(true, std::memory_order_release);
        if (guiSteps_.updateTitleText)
            guiSteps_.updateTitleText();
    } catch (...) {
        // An exception after the floating-point set-up ends the start where it was thrown, without
        // a word; the caller goes on and finds what the start left (attachedProcessor()).
    }
}

void InstanceRunner::loadScreen()
{
    if (guiSteps_.loadScreen)
        guiSteps_.loadScreen();
    screenLoaded_.store(true, std::memory_order_release);
}

void InstanceRunner::setModel(Model* model)
{
    model_ = model;
    startupSettingsPending_ = model != nullptr;
}

void InstanceRunner::loadStartupSettings(InstanceProcessor& processor)
{
    Model* model = model_;
    SettingsTree* tree = model != nullptr ? model->tree() : nullptr;
    if (tree == nullptr)
        return;
    tree->applyGroupValues(ID_SAVE_AUDIOFM, KIND_PRESET_B, true, true, -1);
    if (SettingsItem* version = tree->itemById(PARAM_KSTR_Version))
        version->restoreStored(KIND_PRESET_B, false);
    const bool loaded = model->loadInstanceSettingsFile();
    // The override file is read over the settings just applied, once with them: what it hides or
    // locks stays so for the whole run, and the read-outs refreshed below already show it. No
    // failure of its read may stop the start. The start's first-time path runs this once per
    // model: the start after a stop that keeps the model reads neither again (the first-time path
    // runs again there only because the stop lets the processor go, see stop), and a new model,
    // whose new tree has every item shown and changeable, reads both for itself.
    try {
        model->applyGuiOverrideFile();
    } catch (...) {
    }
    if (loaded)
        return;
    // Nobody has set the output levels yet: the outputs fade in slowly. The hub's byte goes up
    // before the read-outs are refreshed from the defaults.
    processor.ioHub().slowFadePending.store(true, std::memory_order_release);
    if (model->tree() != nullptr && model->processingObject() != nullptr)
        model->tree()->refreshReadouts();
}

void InstanceRunner::stop(const std::function<void()>& detachFromEngine)
{
    // Stopping from the first step on, before the runner is taken from the engine and its
    // thread ends: the processing step runs no new block from here.
    runnerStopping_.store(true, std::memory_order_release);
    // The processing takes the window for hidden from here: no block of the shutdown fills the
    // display captures for a window that is going (the window's own report comes only as it
    // closes, after the processing thread has ended).
    if (InstanceProcessor* p = attachedProcessor_.load(std::memory_order_acquire))
        p->displayCapture().guiShown.store(false, std::memory_order_relaxed);
    stopInProgress_.store(true, std::memory_order_release);
    const bool locked = runnerStopMutex().tryLockFor(kMutexWaitMs);
    if (detachFromEngine)
        detachFromEngine();
    if (locked)
        runnerStopMutex().unlock();
    if (!runnerStopped_.load(std::memory_order_acquire)) {
        stopRequested_.store(true, std::memory_order_release);
        runnerStopped_.store(true, std::memory_order_release);
        // Before the first start there are no events to signal (and no thread to wake).
        for (Event* e : allEvents())
            if (e != nullptr)
                e->set();
        resyncRequested_.store(true, std::memory_order_release);
        processingThreadHandle_.join();
    }
    stopSchedulerThread();
    // No frame is asked for while the program goes down; the window closes after this.
    stopFrameTicker();
    // With the instance shut down the tray icon goes: none of its menu's requests can reach a
    // processing that has stopped.
    if (guiMode() && guiSteps_.freeTrayIcon)
        guiSteps_.freeTrayIcon();
    // The runner's stopped flag is set above; without the GUI the instance is no longer enabled.
    if (InstanceProcessor* p = attachedProcessor_.load(std::memory_order_acquire); p != nullptr && !guiMode())
        p->instanceEnabled.store(false, std::memory_order_release);
    // Mend of a fault: the stop lets go of the processing-object copy, and the processing thread
    // it has ended is not kept either, so that a start after a stop takes the first-time path
    // again (a new processing thread, the placement record reset, the instance created). The
    // processor belongs to the instance's model, which its close destroys after this stop and
    // which a new start builds again: a copy kept over the stop would point at a processor that
    // is gone, and a start that kept it would bind no new one, nor run a processing thread for it
    // (this one has ended).
    attachedProcessor_.store(nullptr, std::memory_order_release);
    // Only once no processing thread can run the step that uses it.
    if (!processingThreadHandle_.isStarted())
        fmAnalysers_.release();
    // The screen goes with the window: a following start with the GUI loads it again and opens
    // the window again. The settings are saved after this, by the instance's close: the window
    // stores its placement into them as it closes, and a save before would lose its last move.
    screenLoaded_.store(false, std::memory_order_release);
    if (guiMode()) {
        if (guiSteps_.closeWindow)
            guiSteps_.closeWindow();
        guiMutex_.reset();
        openWindowPending_.store(true, std::memory_order_release);
    }
    stopInProgress_.store(false, std::memory_order_release);
}

int InstanceRunner::frameInterval() const
{
    InstanceProcessor* p = attachedProcessor();
    if (p == nullptr)
        return FrameTicker::kNoInstanceIntervalMs;
    // The display capture's own rate, as the settings left it; it is an atomic, so the ticker's
    // read needs no lock and never meets half a value.
    return FrameTicker::intervalMs(p->displayCapture().frameRate.load(std::memory_order_relaxed));
}

// --- frame ticker -------------------------------------------------------------------------

bool InstanceRunner::startFrameTicker()
{
    if (hasHandle())
        return true;
    // A signal left by an earlier stop must not cut the first wait short.
    frameTickerEvent_.reset();
    return WorkerThread::start(THREAD_PRIORITY_LOWEST);
}

void InstanceRunner::stopFrameTicker()
{
    if (!hasHandle())
        return;
    requestStop();
    frameTickerEvent_.set();
    join();
}

bool InstanceRunner::registerFrameWindow(HostWindow* window)
{
    if (window == nullptr || !frameWindowsMutex_.tryLockFor(kMutexWaitMs))
        return false;
    if (std::find(frameWindows_.begin(), frameWindows_.end(), window) == frameWindows_.end())
        frameWindows_.push_back(window);
    frameWindowsMutex_.unlock();
    return true;
}

bool InstanceRunner::unregisterFrameWindow(HostWindow* window)
{
    if (!frameWindowsMutex_.tryLockFor(kMutexWaitMs))
        return false;
    frameWindows_.erase(std::remove(frameWindows_.begin(), frameWindows_.end(), window), frameWindows_.end());
    frameWindowsMutex_.unlock();
    return true;
}

void InstanceRunner::stopTickingFor(HostWindow& window)
{
    stopFrameTicker();
    unregisterFrameWindow(&window);
}

void InstanceRunner::run()
{
    // The ticker places itself through its own thread id: on Linux a thread reaches itself
    // without the handle its creator stores, so it need not wait for that handle first.
    const ThreadHandle self = ThreadHandle::current();
    while (!stopRequested()) {
        // The GUI threads' placement, as the attached instance's setting gives it (none attached:
        // the ticker stays where it is).
        CpuPlacement placement;
        if (const InstanceProcessor* p = attachedProcessor(); p != nullptr && p->placement(TargetSlots::kGuiEntry, placement))
            applyThreadCpuPlacement(&self, placement, tickerPlacement_);
        // The list is held while the messages go out, so that a window taken off it is never
        // posted to afterwards. A list kept busy skips this frame's messages.
        if (frameWindowsMutex_.tryLockFor(kMutexWaitMs)) {
            for (HostWindow* window : frameWindows_)
                if (window->postFrameMessage())
                    frameMessagesPosted_.fetch_add(1, std::memory_order_acq_rel);
            frameWindowsMutex_.unlock();
        }
        // A stop signals the event: the wait ends at once.
        frameTickerEvent_.wait(frameInterval());
    }
}

void InstanceRunner::destroyTickerPart()
{
    // Mend of a fault: freeing the list of windows first, while a ticker still in its cycle walks
    // it, would have the ticker read freed storage; the ticker is stopped and joined first, and
    // the list is freed after. No event is signalled: a ticker still running (the quit path stops
    // it first) ends with its current cycle. The model is not destroyed here: it is not the
    // runner's (see the class comment).
    if (hasHandle()) {
        requestStop();
        join();
    }
    if (frameWindowsMutex_.tryLockFor(kMutexWaitMs)) {
        std::vector<HostWindow*>().swap(frameWindows_);
        frameWindowsMutex_.unlock();
    }
}

// --- block ring ---------------------------------------------------------------------------

bool InstanceRunner::blockFits(int32_t write, int32_t read, int32_t entries)
{
    const int32_t limit = read <= write ? read + kRingEntries : read;
    return write + entries < limit;
}

bool InstanceRunner::feedsThroughRings(bool resampleSwitch, const DriftResampler* resampler, const float* tags)
{
    // The ring carries the samples alone, so a block with tags keeps to the direct feed, which
    // hands every sample its tag.
    return resampleSwitch && resampler != nullptr && resampler->enabled != 0 && tags == nullptr;
}

bool InstanceRunner::writeBlock(int32_t frames, int32_t rate, const float* input, const float* input2,
                                bool fromDevice)
{
    if (runnerStopped_.load(std::memory_order_acquire))
        return false;
    const bool sized = frames >= 1 && 2 * int64_t{frames} <= kBlockBufferFloats && input != nullptr;
    assert_log(sized, "hand_over_input_block: block larger than the processing block buffers");
    if (!sized)
        return false;
    const int32_t m = 2 * frames;
    int32_t w = ringWriteIndex_.load(std::memory_order_relaxed);
    int32_t r = ringReadIndex_.load(std::memory_order_acquire);
    while (!blockFits(w, r, m)) {
        // Before the first start no processing thread can make room, and there is no event to
        // wait on: the block is refused.
        if (!ringEventsMade())
            return false;
        if (blockConsumedEvent_->wait(kConsumedWaitMs)) {
            r = ringReadIndex_.load(std::memory_order_acquire);
            continue;
        }
        MessageChannel::process().postNotice(kOverrunText);
        if (runnerStopped_.load(std::memory_order_acquire))
            return false;
        w = ringWriteIndex_.load(std::memory_order_relaxed);
        r = ringReadIndex_.load(std::memory_order_acquire);
    }
    Ring& ring = *ring_;
    ring.blockHasInput2[w] = input2 != nullptr ? 1 : 0;
    ring.fromDevice[w] = fromDevice;
    ring.blockFrames[w] = frames;
    ring.blockRate[w] = rate;
    ring.blockChannels[w] = 2;
    for (int32_t k = 0; k < m; ++k)
        ring.inputSamples[(w + k) & kRingMask] = input[k];
    if (input2 != nullptr) {
        for (int32_t k = 0; k < m; ++k)
            ring.input2Samples[(w + k) & kRingMask] = input2[k];
    }
    // Published last: a reader that sees the new write index sees the whole block.
    ringWriteIndex_.store((w + m) & kRingMask, std::memory_order_release);
    // Before the first start the ring keeps the block and nobody waits for it.
    if (ringEventsMade())
        blockAvailableEvent_->set();
    return true;
}

int32_t InstanceRunner::flushBlockRing(bool lowerQueued, int32_t* framesSinceMark)
{
    // Before the first start there is no ring mutex to take: the flush is refused.
    if (!ringEventsMade() || !processingMutex_->tryLockFor(kMutexWaitMs))
        return kFlushRefused;
    const int32_t w = ringWriteIndex_.load(std::memory_order_acquire);
    const int32_t pending = (w - ringReadIndex_.load(std::memory_order_acquire)) & kRingMask;
    ringReadIndex_.store(w, std::memory_order_release);
    if (framesSinceMark != nullptr)
        *framesSinceMark = ((w - flushMark_) & kRingMask) / 2;
    flushMark_ = w;
    processingMutex_->unlock();
    if (!runnerStopped_.load(std::memory_order_acquire)) {
        for (int timeouts = 0; timeouts < kFlushTimeouts
             && ringReadIndex_.load(std::memory_order_acquire) != ringWriteIndex_.load(std::memory_order_acquire);) {
            if (!passDoneEvent_->wait(kPassDoneWaitMs))
                ++timeouts;
        }
    }
    if (InstanceProcessor* p = attachedProcessor_.load(std::memory_order_acquire);
        p != nullptr && lowerQueued && p->hasFrameworkB())
        p->frameworkB().lowerQueuedFrames(pending / 2);
    return pending / 2;
}

// --- processing thread --------------------------------------------------------------------

void InstanceRunner::processingThread()
{
    bool timedOut = false;
    while (!stopRequested_.load(std::memory_order_acquire)) {
        if (ringReadIndex_.load(std::memory_order_acquire) == ringWriteIndex_.load(std::memory_order_acquire))
            timedOut = !blockAvailableEvent_->wait(kAvailableWaitMs);
        InstanceProcessor* p = attachedProcessor_.load(std::memory_order_acquire);
        // Resync and block only with a processor attached: the resync lowers the queued frames of
        // its framework B and a block runs through it. The thread starts before start() attaches
        // the processor and is joined before stop() detaches it, and the engine feeds the ring only
        // once a processor is attached, so without one the ring is empty and the turn waits on the
        // event above; a resync asked meanwhile stays asked for the first turn with a processor.
        if (resyncRequested_.load(std::memory_order_acquire) && p != nullptr) {
            const int32_t w = ringWriteIndex_.load(std::memory_order_acquire);
            const int32_t pending = (w - ringReadIndex_.load(std::memory_order_relaxed)) & kRingMask;
            ringReadIndex_.store(w, std::memory_order_release);
            // One atomic step: the engine's own changes of the count are never lost.
            if (p->hasFrameworkB())
                p->frameworkB().lowerQueuedFrames(pending / 2);
            resyncRequested_.store(false, std::memory_order_release);
            resyncDoneEvent_->set();
        }
        if (!timedOut && !stopRequested_.load(std::memory_order_acquire) && p != nullptr) {
            CpuPlacement placement;
            if (p->placement(TargetSlots::kRecombinationEntry, placement)) {
                const ThreadHandle self = ThreadHandle::current();
                applyThreadCpuPlacement(&self, placement, processingPlacementState_);
            }
        }
        if (p == nullptr)
            continue;
        // A time-out leaves the pass without a block: the flush may hold the mutex, and nothing is
        // released that was not taken.
        if (!processingMutex_->tryLockFor(kMutexWaitMs))
            continue;
        if (!stopRequested_.load(std::memory_order_acquire)
            && ringReadIndex_.load(std::memory_order_acquire) != ringWriteIndex_.load(std::memory_order_acquire))
            takeBlock();
        processingMutex_->unlock();
        passDoneEvent_->set();
    }
    stopRequested_.store(false, std::memory_order_release);
}

void InstanceRunner::takeBlock()
{
    Ring& ring = *ring_;
    const int32_t i = ringReadIndex_.load(std::memory_order_acquire);
    const int32_t frames = ring.blockFrames[i];
    const int32_t channels = ring.blockChannels[i];
    const int32_t rate = ring.blockRate[i];
    const bool second = (ring.blockHasInput2[i] & 1) != 0;
    const int64_t count = int64_t{frames} * channels;
    if (frames < 0 || channels < 1 || count > kBlockBufferFloats) {
        // A descriptor the producer never writes: the ring cannot be trusted past it.
        assert_log(false, "processingThread: block larger than the block buffers");
        ringReadIndex_.store(ringWriteIndex_.load(std::memory_order_acquire), std::memory_order_release);
        blockConsumedEvent_->set();
        return;
    }
    for (int32_t k = 0; k < count; ++k)
        blockBuffer_[k] = ring.inputSamples[(i + k) & kRingMask];
    if (second) {
        for (int32_t k = 0; k < count; ++k)
            blockBuffer2_[k] = ring.input2Samples[(i + k) & kRingMask];
    }
    Modify_samples(0, blockBuffer_.get(), blockBuffer_.get(), frames, 32, channels, rate,
                   second ? blockBuffer2_.get() : nullptr, ring.fromDevice[i]);
    ringReadIndex_.store((ringReadIndex_.load(std::memory_order_acquire) + static_cast<int32_t>(count)) & kRingMask,
                std::memory_order_release);
    blocksTaken_.fetch_add(1, std::memory_order_acq_rel);
    blockConsumedEvent_->set();
}

// --- per-block step -----------------------------------------------------------------------

void InstanceRunner::Modify_samples(uint8_t flags, void* input, void* output, int32_t frames, int32_t width,
                                    int32_t channels, int32_t rate, const float* secondInput, bool fromDevice)
{
    (void)flags;
    // The step works with 32-bit float samples whatever width is passed: the width is not read.
    // Its own rule gives the width as the sample width in bits, always 32, input and output as
    // float buffers, and the output as the samples the per-sample step leaves, unscaled.
    // That rule holds here over its readers' account of the output scale, which has the
    // step convert 8-, 16- and 24-bit integer samples and scale them by it on the way out: every
    // stream of this program carries 32-bit floats and every caller (the processing thread, the
    // engine's pre-roll) passes 32, so no integer block ever comes, and floats go back unscaled.
    (void)width;
    InstanceProcessor* p = attachedProcessor_.load(std::memory_order_acquire);
    const int64_t samples = int64_t{frames} * channels;
    if (p == nullptr) {
        if (input != output && samples > 0)
            std::memmove(output, input, static_cast<std::size_t>(samples) * sizeof(float));
        return;
    }
    float* block = static_cast<float*>(input);
    updateSchedulerThread();
    p->mpxDecodedBlock = false;
    // The FM analysers (nothing for a block at or below 120,000 Hz or while the first is off).
    const bool decoded = FmAnalyserStep::run(fmAnalysers_, *p, block, secondInput, frames, channels, rate);
    // Audio is seen once a block has got past the decoder stage: also a block the runner's stop,
    // the working buffer's size or a fault of the per-sample step keeps from going further.
    audioSeen_.store(true, std::memory_order_release);
    // The high-rate input path's mark is set for a block that an analyser wrote its audio into,
    // and only then, as the step's own rule has it; the shorter account "set whenever the path
    // above 120,000 Hz ran" does not hold here. A block the analysers only captured keeps its
    // input unfiltered, and the per-sample step must still tilt and capture it: marked, it would
    // go on untilted.
    p->mpxDecodedBlock = decoded;
    if (runnerStopping_.load(std::memory_order_acquire))
        return;

    run_stage(MessageChannel::process(), kStepStageText, StageMark::Warning, [&] {
        p->inputChannels = channels;
        const bool sized = frames >= 0 && channels >= 1 && 2 * samples <= p->inputConversionCapacity();
        assert_log(sized, "Modify_samples: block larger than the working buffer");
        if (!sized)
            return;
        float* work = p->inputConversionBuffer();
        std::memcpy(work, block, static_cast<std::size_t>(samples) * sizeof(float));
        if (hooks_.updateResamplerReadouts)
            hooks_.updateResamplerReadouts(*p);
        if (p->restartRequested.exchange(false, std::memory_order_acq_rel))
            restartFlag_ = true;
        const auto now = std::chrono::steady_clock::now();
        if (blockSeen_ && p->gapRestartEnabled
            && std::chrono::duration<float>(now - lastBlockTime_).count() > p->gapRestartSeconds)
            restartFlag_ = true;
        blockSeen_ = true;
        lastBlockTime_ = now;
        // Every block asks for the set-up with its first sample (so that it takes the settings
        // committed since the last one); a restart also has it build the block plan afresh. The
        // request is not kept for a pending restart alone: the set-up is where the block takes
        // the settings changed since the last one (its mode flags, rates and snapshots), and a
        // block without it would run on the settings of the last restart.
        if (restartFlag_) {
            p->blockSetupPending.store(true, std::memory_order_release);
            restartFlag_ = false;
        }
        const float* second = secondInput != nullptr && !p->secondInputExcluded ? secondInput : nullptr;
        p->blockFromDevice = fromDevice;
        if (kResampleInput)
            (void)p->driftStep(static_cast<float>(rate), frames);
        if (feedsThroughRings(kResampleInput, p->driftResampler(), second))
            p->feedProcessingRings(work, static_cast<float>(rate), sampleSetupRequest_, frames);
        else
            p->runSamples(work, static_cast<float>(rate), sampleSetupRequest_, frames, second);
        // A new rate or quality setting gives a new plan: its latency's worth of output is silenced.
        const float quality = p->blockSettings().qualitySetting;
        if (rate != lastBlockRate_ || quality != lastBlockQuality_) {
            if (lastBlockRate_ >= 0)
                outputSilence_ = p->latencySamples;
            lastBlockRate_ = rate;
            lastBlockQuality_ = quality;
        }
        if (outputSilence_ > 0 && frames > 0) {
            const int64_t silenced = std::min<int64_t>(outputSilence_, frames);
            std::fill(work, work + silenced * channels, 0.0f);
            outputSilence_ -= silenced;
        }
        // The floats go back as they are, without framework B's output scale (see above).
        std::memcpy(output, work, static_cast<std::size_t>(samples) * sizeof(float));
        CpuPlacement placement;
        if (p->placement(TargetSlots::kGuiEntry, placement))
            applyCpuPlacement(placement);
    });
    if (hooks_.updateCaptureOffsets)
        hooks_.updateCaptureOffsets(*p);
}

// --- scheduler thread ---------------------------------------------------------------------

void InstanceRunner::attachScheduler(SchedulerHost& host, SchedulerClock& clock)
{
    detachScheduler();
    scheduler_.attach(host, clock);
}

void InstanceRunner::detachScheduler()
{
    scheduler_.detach();
    // A new thread has had no placement applied yet.
    schedulerPlacementState_ = CpuPlacementState{};
}

void InstanceRunner::updateSchedulerThread()
{
    scheduler_.update();
}

void InstanceRunner::stopSchedulerThread()
{
    scheduler_.stop();
}

void InstanceRunner::applyCpuPlacement(const CpuPlacement& placement)
{
    if (!scheduler_.runningFlag() || !scheduler_.threadAlive())
        return;
    const ThreadHandle handle = scheduler_.handle();
    applyThreadCpuPlacement(&handle, placement, schedulerPlacementState_);
}
