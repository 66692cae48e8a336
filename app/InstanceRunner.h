#pragma once

// The process-wide runner, processing side: the block ring that carries input blocks from the
// sound-card engine to the processing, the runner's six events and processing mutex, the
// processing thread that takes one block per pass and runs the per-block step on it, and the
// scheduler thread, the start-up settings of the instance's model, which its first start
// loads, and the frame ticker: the runner's own thread ("GUI FrameTicker (vuThread)"), which
// posts the frame message to every window on its list once per frame interval. The GUI side of
// the runner (its window, the instance creation of its start) is built elsewhere: it has the
// processing thread started before it creates the instance (startProcessingThread), hands the
// runner the model (setModel), calls start() with the processor it made, and with the GUI gives
// the runner the steps on its window (setGuiSteps: the screen load, the window's opening, the
// title), which the start runs around its own start of the frame ticker.
//
// Threads: the producer (the engine's hand-over thread) writes blocks with writeBlock and may
// flush the ring with flushBlockRing; the processing thread is the only reader; start() and
// stop() run on the thread that starts and stops the instance. The ring's two indices have one
// writer each and are published with release and read with acquire ordering, so neither side
// takes a lock to read the other's index.

#include "app/FmAnalyserState.h"
#include "engine/framework/SchedulerThread.h"
#include "platform/CSimpleMutex.h"
#include "platform/CSimpleThread.h"
#include "platform/Event.h"
#include "platform/ThreadPlacement.h"
#include "platform/WorkerThread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DriftResampler;
class HostWindow;
class InstanceProcessor;
class Model;
class SettingsTree;
struct InstanceStartInfo;

// The runner is the frame ticker's WorkerThread: its thread is the ticker (run()), at the lowest
// priority, joined without limit.
//
// Owners: the runner holds no window and no model, though its start loads the window's screen
// and opens it (GuiSteps). Mend of a fault: the runner is built by a static initialiser before
// main and torn down after main has returned, when the video system has stopped and the fonts
// are gone: a window inside it would be made before the program knows whether it shows one (the
// console program runs without a window) and destroyed after what it draws with, its teardown
// reaching a video system and fonts already released. So the window belongs to the GUI
// host that the GUI program makes (GuiHost), which puts it on the ticker's list; the model lives
// as long as the instance that builds it from its settings file (ConsoleInstance), which may be
// stopped and built again while this one runner lives on to the program's exit, so the runner is
// only handed the model (setModel). Both are gone before the runner's teardown at exit.
//
// Teardown: the destructor is the runner's one teardown. The C++ destructor of the static
// runner is its exit-time destructor, and a runner made with new is released by delete after
// it, which frees what new allocated; there is no separate deleting entry with a flags word.
class InstanceRunner : public WorkerThread {
public:
    // The frame ticker thread's name.
    static constexpr const char* kFrameTickerName = "GUI FrameTicker (vuThread)";
    // Ring entries (samples); positions run modulo this.
    static constexpr int32_t kRingEntries = 0x40000;
    static constexpr int32_t kRingMask = kRingEntries - 1;
    // Samples of the block buffers: the largest block the ring carries.
    static constexpr int32_t kBlockBufferFloats = 32768;
    // The waits of the three parties.
    static constexpr int kAvailableWaitMs = 250;
    static constexpr int kConsumedWaitMs = 500;
    static constexpr int kMutexWaitMs = 1000;
    static constexpr int kPassDoneWaitMs = 250;
    static constexpr int kFlushTimeouts = 20;
    // The message the producer posts (kind 1) for every 500 ms it waits for room.
    static constexpr const char* kOverrunText =
        "A piece of audio was ignored due to a timeout. This may have caused an audio glitch.\n\n"
        "This may have been caused by a (momentary) spike in CPU usage on your pc.";
    // The per-block step's switch of the processor's own resampling of the input (its drift step
    // and resampling feed, in place of the direct feed): off. The sound-card engine corrects the
    // input's drift on its own side and reports into the same control block; the two together
    // would resample the input twice, so the switch goes on only with the engine's correction of
    // the input off.
    static constexpr bool kResampleInput = false;
    // The stage text of the per-block step's guard.
    static constexpr const char* kStepStageText = "Modify_samples call internal";

    // What the per-block step hands to the parts that are not built here (each may stay empty).
    // The instance (ConsoleInstance) sets the resampler read-outs and the capture offsets.
    struct StepHooks {
        // The two resampler read-outs of the settings tree (inside the guarded part).
        std::function<void(InstanceProcessor&)> updateResamplerReadouts;
        // The display capture's time offsets (Model::updateCaptureOffsets), after the guarded part.
        std::function<void(InstanceProcessor&)> updateCaptureOffsets;
    };

    InstanceRunner();
    // The teardown: stops a runner that still runs and joins its threads, then the frame ticker's
    // event, the scheduler thread's event, the processing mutex and the auxiliary record go, in
    // this order, and the rest of the object after them.
    ~InstanceRunner();
    InstanceRunner(const InstanceRunner&) = delete;
    InstanceRunner& operator=(const InstanceRunner&) = delete;

    // The runner's small auxiliary record: made zeroed by the constructor, released by the
    // teardown right after the processing mutex and before the rest of the runner. Nothing in
    // this system reads or writes it beyond that: no party of the runner, the instance or the
    // GUI has a use for it, and its contents are not given, so it is kept as small as a record
    // can be.
    struct AuxiliaryRecord {
        uint8_t bytes[8] = {};
    };
    // The record, from construction to teardown (never null meanwhile). Any thread.
    const AuxiliaryRecord* auxiliaryRecord() const { return auxiliaryRecord_.get(); }

    // The mutex the runner's stop takes (at most 1000 ms) around the detach from the engine.
    static CSimpleMutex& runnerStopMutex();
    // The process-wide runner: built by a static initialiser while the program starts (or by
    // an earlier static initialiser's first call), torn down at the program's exit (its teardown
    // stops it if it still runs).
    static InstanceRunner& process();

    // What the start and the stop do with the main window, which the runner does not hold (see
    // the class comment): the GUI program sets them before the instance starts with the GUI. A
    // start without the GUI calls none of them, so the console program leaves them empty.
    struct GuiSteps {
        // Resets the CPU placement records of the window's draw thread and of its timer thread
        // (TimedEvents), so that the next placement is applied afresh.
        std::function<void()> resetWindowPlacements;
        // Loads the screen description into the main window (its screen built from
        // "layout.json" or the built-in layout, and made the window's root). May throw.
        std::function<void()> loadScreen;
        // Applies the stored window placement and opens the main window (HostWindow::
        // loadWindowSizes); the window's handle, null when it could not be opened.
        std::function<const void*()> openWindow;
        // The window title and status text (the last step of a start with the GUI).
        std::function<void()> updateTitleText;
        // The stop's close of the window in GUI mode, after the frame ticker has stopped: the
        // screen goes, then the window (its placement stored). Harmless without a window.
        std::function<void()> closeWindow;
        // The stop's release of the host window's tray icon, once the instance has shut down
        // (before the window closes). Harmless without a window or an icon.
        std::function<void()> freeTrayIcon;
    };

    // Starts the runner (withGui: with the main window). The steps, in this order:
    // 1. withGui: guiMode and guiEnabled set, a new guiMutex, stopInProgress and settingsReady
    //    cleared.
    // 2. The floating-point mode of the calling thread (setFloatingPointMode).
    // 3. Without an instance (no processing-object copy), the first-time path: the ring indices
    //    and state bytes at 0, the six events and the ring mutex made on the runner's first start
    //    (made clear on a later one), and the processing thread started at
    //    above-normal priority (startProcessingThread, a refused priority printed; a thread that
    //    cannot be made ends the start); the frame ticker's placement record reset; the instance
    //    created with its processor (the instance creation, setInstanceCreation, with the start
    //    record, instanceNumber and the runner; none created ends the start); the FM analysers'
    //    state made (once) and, in the first start for the model handed over (setModel), its
    //    settings file and over it the GUI override file (in a guard of its own) loaded
    //    (loadStartupSettings); then the model's tree and the processor copied into the runner and
    //    stopped cleared;
    //    with the GUI the window's two placement records reset and the screen loaded
    //    (screenLoaded set); the scheduler thread updated; instanceEnabled set.
    // 4. With an instance already: without the GUI nothing more; with it the screen is loaded
    //    again only when the stop cleared screenLoaded.
    // 5. Without the GUI the start ends here.
    // 6.-10. The frame ticker started (startFrameTicker; a ticker that cannot be made leaves the
    //    start going on), guiAttached and the display record's guiShown set, the window opened while openWindowPending is set (its
    //    handle into the display capture's windowHandle), stopped and openWindowPending cleared,
    //    settingsReady and instanceEnabled set, and last the title text.
    // An exception anywhere after step 2 ends the start at once, without a word: the steps behind
    // it are skipped and the caller carries on (a throwing screen load leaves the ticker unstarted
    // and the window closed). There is no result: a caller that needs to know whether the start
    // left an instance asks attachedProcessor(), the processing-object copy.
    // start: the instance's start record as the engine's attach hands it on (null: none), passed
    // to the instance creation.
    void start(bool withGui = false, const InstanceStartInfo* start = nullptr);
    // The runner's instance creation, which the start runs when the runner has no instance:
    // Model::startInstance with the start record, the instance number and the runner (the
    // instance sets it before the start). It gives the processor it created, null when it created
    // none; a runner without one creates nothing.
    using InstanceCreation =
        std::function<InstanceProcessor*(const InstanceStartInfo* start, int32_t instanceNumber, InstanceRunner& runner)>;
    void setInstanceCreation(InstanceCreation creation) { createInstance_ = std::move(creation); }
    void setGuiSteps(GuiSteps steps) { guiSteps_ = std::move(steps); }
    // The processing-thread part of the start's first-time path: the floating-point mode, and
    // unless the processing thread runs already, the ring positions at 0, the stop flags cleared,
    // the events and the ring mutex made (the first time) or the events made clear, and the
    // processing thread started at above-normal priority with
    // nothing attached (it waits on its events and finds the ring empty). False when the thread
    // cannot be started.
    bool startProcessingThread();
    // The floating-point mode a start puts the calling thread in (that thread only):
    // the status flags cleared, every exception masked, round to nearest, denormals kept (no
    // flush to zero), and on x86 the x87 unit at 53-bit (double) precision.
    static void setFloatingPointMode();
    // The quit path's processing side: the stopping flag raised and the display capture's
    // guiShown cleared first; detachFromEngine runs under runnerStopMutex (taken for at
    // most 1000 ms; on a time-out it runs unlocked and nothing is released); then, unless already
    // stopped, the stop flags are raised, every event is signalled (waking the processing thread,
    // the producer and the flush), a resync is requested and the processing thread is joined; the
    // scheduler thread is stopped and joined (before the settings are saved), the frame ticker
    // stopped and the tray icon freed (GuiSteps::freeTrayIcon); the per-block step
    // is told the runner stops, and the processor is detached; once the processing thread has
    // ended the FM analysers' state is released. Around all of it stopInProgress is raised (and
    // lowered at the end); the runner's stopped flag is set with the stop flags, and screenLoaded
    // is cleared; in GUI mode the window is closed (GuiSteps::closeWindow), guiMutex closed and
    // openWindowPending set, so that a following start with the GUI loads the screen and opens the
    // window again. The settings are saved after the stop, by the instance's close.
    void stop(const std::function<void()>& detachFromEngine = {});

    // --- start-up settings ---

    // The model of the instance the runner drives: its settings tree and its processing object
    // (null: none; a start then loads nothing). The instance hands it over before the start that
    // binds its processor (ConsoleInstance::start) and takes it back before the model goes (after
    // the stop). Handing over a model asks for its start-up settings once: the first start that
    // follows loads them (loadStartupSettings), a later start does not, whether the instance
    // stayed attached or was stopped in between. The runner serves the whole process, and a
    // closed instance is followed by a new model with a start of its own, so the first start is
    // counted per model rather than once for the runner's life.
    void setModel(Model* model);
    // The start-up settings of the model, run by the first start (on its thread) before the
    // processor is bound: the audio and FM settings take their preset values (the group
    // ID_SAVE_AUDIOFM, kind 4, read-outs refreshed first and the enabled and page states after),
    // the settings version takes its stored value, the instance's settings file is loaded over
    // them (Model::loadInstanceSettingsFile) and the GUI override file over that
    // (Model::applyGuiOverrideFile, in a guard of its own). When no settings file was applied,
    // the processor's I/O hub asks for the slow fade-in (IoHub::slowFadePending, its
    // settings-missing byte), and then, when the model has both its settings tree and its
    // processing object, the read-outs are refreshed from the defaults.
    // processor: the processor the start binds. Nothing without a model or a settings tree.
    void loadStartupSettings(InstanceProcessor& processor);

    // --- producer (the engine's hand-over thread) ---

    // Writes a block of `frames` stereo frames (2 x frames samples; input2 optional) at the write
    // position, with whether it holds audio a device captured, and signals the processing
    // thread. While the ring has no room it waits 500 ms at a time for a taken block; each
    // time-out posts kOverrunText to the message channel (kind 1) and the wait goes on until room
    // comes or the runner is stopped. A block larger than the block buffers (more than 16,384
    // frames) is refused with a run-time check. True when written.
    bool writeBlock(int32_t frames, int32_t rate, const float* input, const float* input2, bool fromDevice = true);
    // The producer's room test: a block of `entries` samples fits at `write` when it ends before
    // the read position (the ring is never filled completely, so a full ring never looks empty).
    static bool blockFits(int32_t write, int32_t read, int32_t entries);
    // The per-block step's choice of feed: the processor's resampling front end
    // (InstanceProcessor::feedProcessingRings) only when the resampling switch is on, the
    // processor's drift resampler is enabled for the block (its drift step, run just before,
    // decided so) and the block carries no tags (its second input, as the step feeds it);
    // otherwise the direct feed (InstanceProcessor::runSamples). Modify_samples passes
    // kResampleInput, so every block of this system is fed directly.
    static bool feedsThroughRings(bool resampleSwitch, const DriftResampler* resampler, const float* tags);
    // The engine service's ring flush: under the processing mutex (at most 1000 ms; on a time-out
    // nothing is flushed) every pending entry is dropped; then, unless the runner is stopped, it
    // waits for the processing thread's pass (250 ms at a time, at most 20 time-outs) and lowers
    // framework B's frames in flight by the dropped frames (unless lowerQueued is false: the
    // caller takes them off the balance itself). Returns the dropped frames, or kFlushRefused
    // when the mutex stayed busy: then nothing was dropped, and the flush is still to be done.
    // framesSinceMark, when given, receives the frames written since the previous flush (the
    // flush moves its mark to the write position).
    static constexpr int32_t kFlushRefused = -1;
    int32_t flushBlockRing(bool lowerQueued = true, int32_t* framesSinceMark = nullptr);

    // --- per-block step ---

    // One block of interleaved samples (32-bit floats, or integers: see width) through the
    // attached processor: the scheduler thread follows its settings; the processor's mpxDecodedBlock is
    // cleared, and on a block above 120,000 Hz with the processor's first FM analyser on the FM
    // analysers run over the input (FmAnalyserStep: they capture it for the displays and, set so,
    // write their demodulated audio into it), mpxDecodedBlock telling the per-sample step
    // whether they did; then, unless the runner stops, under the guard of
    // "Modify_samples call internal": the working copy, the resampler read-outs, every sample to
    // the per-sample step, the copy back into output, the scheduler thread's placement; last the
    // capture offsets. Without an attached processor the samples are only copied. A block larger
    // than the working buffer is refused with a run-time check (output is then left as it was).
    // Before the feed, the runner's restart flag: the processor's restart request (its
    // construction's, the engine attach's) is turned into it and cleared, and a block that comes
    // more than gapRestartSeconds after the previous one raises it while gapRestartEnabled is set
    // (the gap on the monotonic clock: a step of the wall clock is no gap of the audio). The flag
    // restarts the processing path: the block's set-up builds its plan afresh
    // (blockSetupPending). After the block, a rate or quality setting that differs from the
    // previous block's silences the next latencySamples output frames (the new plan's latency)
    // in what is copied back (the first block after the start has no previous one to differ
    // from).
    // fromDevice: the block holds audio a device captured (false while no input delivers any:
    // the tone detector then holds its decision). The pre-roll's silence counts as captured: the
    // start decides on it. Runs on the processing thread (and on the engine's attach for the
    // pre-roll). width: the caller's sample width in bits, which the step does not read: input,
    // output and secondInput are 32-bit floats whatever is passed (every caller passes 32), and
    // they go back without framework B's output scale.
    // flags: the caller's flag byte, which the step does not use (every caller passes 0).
    void Modify_samples(uint8_t flags, void* input, void* output, int32_t frames, int32_t width, int32_t channels,
                        int32_t rate, const float* secondInput, bool fromDevice = true);
    // Before start: the processing thread reads the hooks without a lock.
    void setStepHooks(StepHooks hooks) { hooks_ = std::move(hooks); }

    // --- scheduler thread ---

    // Gives the runner's scheduler thread the instance it serves, its host and clock (before
    // start, while no processing thread runs). The runner owns the thread's record, made by its
    // constructor: the running flag, the thread, its wake event, the last polled time and the
    // last scheduled file, which a new attach keeps. The start that creates the instance and
    // then the per-block step start and stop the thread as the settings ask; the per-block step
    // places it on the cores of the GUI thread's setting. The
    // instance attaches when it starts (ConsoleInstance::start).
    void attachScheduler(SchedulerHost& host, SchedulerClock& clock);
    // Stops the scheduler thread and lets its host go, for a host that is about to end (after
    // stop); the record stays the runner's.
    void detachScheduler();
    SchedulerThread* schedulerThread() { return &scheduler_; }
    // Follows the polling and scheduling settings without waiting (see SchedulerThread::update).
    void updateSchedulerThread();
    // Stops and joins the scheduler thread; not on the audio path.
    void stopSchedulerThread();
    // Applies a placement to the scheduler thread while it runs.
    void applyCpuPlacement(const CpuPlacement& placement);

    // --- state ---

    InstanceProcessor* attachedProcessor() const { return attachedProcessor_.load(std::memory_order_acquire); }
    // The instance's settings tree, which the block hand-over reaches through the runner (its two
    // input read-outs). The instance sets it once the model has built the tree, before the start,
    // and clears it before the tree goes (after the stop); null: no tree, nothing to show.
    void setSettingsTree(SettingsTree* tree) { settingsTree_.store(tree, std::memory_order_release); }
    SettingsTree* settingsTree() const { return settingsTree_.load(std::memory_order_acquire); }
    // The frame ticker's wait between frames in milliseconds: FrameTicker's interval for the
    // frames per second of the attached instance's display capture (a rate stored there counts at
    // once); FrameTicker::kNoInstanceIntervalMs without an attached instance. Any thread.
    int frameInterval() const;

    // --- frame ticker (the GUI thread starts and stops it; the ticker thread reads the list) ---

    // Starts the frame ticker thread: its CPU placement record is reset (the next placement is
    // applied afresh), its stop flag cleared, and it is made at the lowest priority (a refused
    // priority is printed, and the ticker runs anyway). True when it runs (also when it ran
    // already); false when no thread could be made (the window then gets no frame messages).
    bool startFrameTicker();
    // Stops the frame ticker: raises its stop flag, signals its wake event (a wait between frames
    // ends at once) and joins it. Harmless when it does not run.
    void stopFrameTicker();
    // Puts a window on the list of windows that receive the frame message, or takes it off; a
    // window taken off gets no message once this returns. The window is not owned. False when
    // the list stayed busy for kMutexWaitMs (nothing changed then).
    bool registerFrameWindow(HostWindow* window);
    bool unregisterFrameWindow(HostWindow* window);
    // The ticker stops and the window leaves the list (before the window closes): the host's
    // stopFrameTicker hook.
    void stopTickingFor(HostWindow& window);
    // The frame ticker thread's body: until its stop flag is set, it places itself as the GUI
    // threads are placed (the attached instance's setting), posts the frame message to every
    // window on the list that has its OS window and is not inside a frame
    // (HostWindow::postFrameMessage), then waits frameInterval() ms on its wake event.
    void run() override;
    // The ticker's part of the runner's teardown: raises the ticker's stop flag and joins it
    // (without signalling its event: a ticker still running ends with its current cycle), then
    // frees the list of windows (the windows themselves are not touched).
    void destroyTickerPart();
    // The frame messages the ticker posted since the runner was built.
    int64_t frameMessagesPosted() const { return frameMessagesPosted_.load(std::memory_order_acquire); }
    // The first entry of the next block to take, and one past the last entry written.
    int32_t ringReadIndex() const { return ringReadIndex_.load(std::memory_order_acquire); }
    int32_t ringWriteIndex() const { return ringWriteIndex_.load(std::memory_order_acquire); }
    bool audioSeen() const { return audioSeen_.load(std::memory_order_acquire); }
    bool runnerStopping() const { return runnerStopping_.load(std::memory_order_acquire); }
    // The application's quit paths ask the runner to quit; the main loop then stops the instance.
    // From the request on the block hand-over does nothing. A start after a full stop clears it.
    void requestQuit() { quitRequested_.store(true, std::memory_order_release); }
    bool quitRequested() const { return quitRequested_.load(std::memory_order_acquire); }
    bool runnerStopped() const { return runnerStopped_.load(std::memory_order_acquire); }
    // The runner runs with the GUI: set by a start with withGui, read by the stop. A start without
    // the GUI leaves it as it was.
    bool guiMode() const { return guiMode_.load(std::memory_order_acquire); }
    // The second GUI flag: set by a start with withGui (the constructor leaves it clear: this
    // runner is made before the program knows whether it shows a window).
    bool guiEnabled() const { return guiEnabled_.load(std::memory_order_acquire); }
    // The screen description is loaded into the main window; the stop clears it.
    bool screenLoaded() const { return screenLoaded_.load(std::memory_order_acquire); }
    // Lowered when a start with the GUI begins, raised when it has finished.
    bool settingsReady() const { return settingsReady_.load(std::memory_order_acquire); }
    // The next start with the GUI opens the main window: set as constructed and by the stop.
    bool openWindowPending() const { return openWindowPending_.load(std::memory_order_acquire); }
    // Raised by the stop while it runs; cleared by a start with the GUI.
    bool stopInProgress() const { return stopInProgress_.load(std::memory_order_acquire); }
    int32_t instanceNumber() const { return instanceNumber_; }
    // The GUI mutex: made by every start with the GUI, closed by the stop (null meanwhile).
    CSimpleMutex* guiMutex() { return guiMutex_.get(); }
    bool processingThreadRunning() const { return processingThreadHandle_.isStarted(); }
    // Asks the processing thread to drop every pending entry at its next pass with an instance
    // attached. The stop asks for it, and the next start leaves it asked for its first such pass.
    void requestResync() { resyncRequested_.store(true, std::memory_order_release); }
    bool resyncRequested() const { return resyncRequested_.load(std::memory_order_acquire); }
    // The set-up request the per-block step passes with every block to the sample step: set by
    // the constructor and never cleared, so every block asks for the set-up with its first sample.
    bool sampleSetupRequest() const { return sampleSetupRequest_; }
    // The ring's six events and its mutex exist from the runner's first start on (made before
    // its processing thread, kept for the runner's life); the accessors below are for callers
    // after that start.
    bool ringEventsMade() const { return ringEventsMade_.load(std::memory_order_acquire); }
    // Producer -> processing thread, after each block.
    Event& blockAvailableEvent() { return *blockAvailableEvent_; }
    // Processing thread -> producer, after each block.
    Event& blockConsumedEvent() { return *blockConsumedEvent_; }
    // Processing thread -> flush, after each pass that took the processing mutex.
    Event& passDoneEvent() { return *passDoneEvent_; }
    // Processing thread, after it dropped every pending entry of a resync.
    Event& resyncDoneEvent() { return *resyncDoneEvent_; }
    CSimpleMutex& processingMutex() { return *processingMutex_; }
    // Waits up to timeoutMs for the processing thread's next finished pass; false at once before
    // the first start (there is no event to wait on yet).
    bool waitPassDone(int timeoutMs) { return ringEventsMade() && passDoneEvent_->wait(timeoutMs); }
    // Blocks the processing thread took since the runner was built.
    int64_t blocksTaken() const { return blocksTaken_.load(std::memory_order_acquire); }
    // The FM analysers' demodulator state: the per-block step's, from the start on (see
    // FmAnalyserState for who may touch it when).
    FmAnalyserState& fmAnalysers() { return fmAnalysers_; }
    const FmAnalyserState& fmAnalysers() const { return fmAnalysers_; }
    // The block buffer of the block being processed (valid on the processing thread).
    const float* blockBuffer() const { return blockBuffer_.get(); }

private:
    struct Ring;

    void processingThread();
    // The start's screen load through the GUI steps, then screenLoaded set.
    void loadScreen();
    // Takes the block at the read position into the block buffers and runs the per-block step.
    void takeBlock();

    // The fields the start reads or writes, in their order (the ticker's thread handle and its
    // stop and running flags are the WorkerThread base's, so the ticker's placement record stands
    // first after them): the placement last applied to the ticker thread; the copy of the
    // model's settings tree; the two GUI flags, screenLoaded, stopped (runnerStopped_, set by the
    // stop with the processing thread's stop flags), guiMode, settingsReady; the processing-object
    // copy (null: no instance yet); guiMutex, openWindowPending, stopInProgress, the instance's
    // number; then the block ring's three indices (read, the flush mark in the middle, write),
    // its three state bytes, the six events, the processing mutex and the processing thread (the
    // mutex is declared first, so that the thread's handle, which is joined, goes first at the
    // teardown while the mutex the thread may hold still lives).
    CpuPlacementState tickerPlacement_{};
    std::atomic<SettingsTree*> settingsTree_{nullptr};
    std::atomic<bool> guiEnabled_{false};
    std::atomic<bool> screenLoaded_{false};
    std::atomic<bool> runnerStopped_{false};
    std::atomic<bool> guiMode_{false};
    std::atomic<bool> settingsReady_{false};
    std::atomic<InstanceProcessor*> attachedProcessor_{nullptr};
    std::unique_ptr<CSimpleMutex> guiMutex_;
    std::atomic<bool> openWindowPending_{true};
    std::atomic<bool> stopInProgress_{false};
    int32_t instanceNumber_ = 0;
    std::atomic<int32_t> ringReadIndex_{0};
    int32_t flushMark_ = 0;
    std::atomic<int32_t> ringWriteIndex_{0};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> resyncRequested_{false};
    std::atomic<bool> quitRequested_{false};

    std::atomic<bool> runnerStopping_{false};
    std::atomic<bool> audioSeen_{false};
    std::atomic<int64_t> blocksTaken_{0};
    // The start-up settings' model and whether its first start is still to come (the starting
    // thread only).
    Model* model_ = nullptr;
    bool startupSettingsPending_ = false;
    // The per-sample step's set-up request (see sampleSetupRequest()); set by the constructor.
    bool sampleSetupRequest_ = false;
    GuiSteps guiSteps_;
    InstanceCreation createInstance_;

    // The runner's events, in the order of creation, and the ring's mutex: made by the first
    // start (makeRingEvents), before the processing thread, and kept for the runner's life; null
    // before it. The second and the fifth event have no party in this system; they are kept so
    // that the order holds, and a stop signals them like the others. ringEventsMade_ publishes
    // them to the producer's and the flush's threads, which may come before the first start.
    std::unique_ptr<Event> blockAvailableEvent_;
    std::unique_ptr<Event> spareEvent1_;
    std::unique_ptr<Event> blockConsumedEvent_;
    std::unique_ptr<Event> passDoneEvent_;
    std::unique_ptr<Event> spareEvent4_;
    std::unique_ptr<Event> resyncDoneEvent_;
    // Declared before the processing mutex so that the teardown releases it right after that
    // mutex (members go in the reverse order of their declaration): the frame ticker's event,
    // the scheduler thread's event, the processing mutex, then this record, then the rest.
    std::unique_ptr<AuxiliaryRecord> auxiliaryRecord_;
    std::unique_ptr<CSimpleMutex> processingMutex_;
    std::atomic<bool> ringEventsMade_{false};
    void makeRingEvents();
    // The six events (null before the first start).
    std::array<Event*, 6> allEvents()
    {
        if (!ringEventsMade())
            return {};
        return {blockAvailableEvent_.get(), spareEvent1_.get(), blockConsumedEvent_.get(),
                passDoneEvent_.get(), spareEvent4_.get(), resyncDoneEvent_.get()};
    }
    CSimpleThread processingThreadHandle_;
    // The ring's arrays and the block buffers behind the ring's fields.
    std::unique_ptr<Ring> ring_;
    std::unique_ptr<float[]> blockBuffer_;
    std::unique_ptr<float[]> blockBuffer2_;
    CpuPlacementState processingPlacementState_;
    StepHooks hooks_;
    FmAnalyserState fmAnalysers_;
    // The per-block step's own state (processing thread; start() resets it before it attaches an
    // instance): the runner's restart flag, which the processor's restart request and a gap
    // between two blocks raise; the time the previous block came (none before the first); the
    // rate and quality setting of the previous block (-1: none yet) and the output samples still
    // to be silenced after one of them changed.
    bool restartFlag_ = false;
    bool blockSeen_ = false;
    std::chrono::steady_clock::time_point lastBlockTime_{};
    int32_t lastBlockRate_ = -1;
    float lastBlockQuality_ = -1.0f;
    int64_t outputSilence_ = 0;

    // The scheduler thread's record, for the runner's life (see attachScheduler).
    SchedulerThread scheduler_;
    CpuPlacementState schedulerPlacementState_{0xFFFFFFFF, -1, false};

    // The frame ticker's wake event (auto-reset, made with the runner), its list of windows with
    // the list's lock, the placement last applied to the ticker thread, and its count of posts.
    Event frameTickerEvent_;
    CSimpleMutex frameWindowsMutex_;
    std::vector<HostWindow*> frameWindows_;
    std::atomic<int64_t> frameMessagesPosted_{0};
};
