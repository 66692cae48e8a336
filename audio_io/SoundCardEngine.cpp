#include "audio_io/SoundCardEngine.h"

#include "core/MessageChannel.h"
#include "core/StageGuard.h"
#include "audio_io/AsioDevice.h"
#include "audio_io/DeviceOptionLists.h"
#include "audio_io/EngineInputList.h"
#include "audio_io/EngineRunner.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/HostAudioSystem.h"
#include "audio_io/JackStreams.h"
#include "audio_io/OutputDelivery.h"
#include "audio_io/PortAudioSystem.h"
#include "audio_io/ProcessorLink.h"
#include "audio_io/RunnerAttach.h"
#include "platform/AudioLibraryMessages.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int kAttachWaitMs = 500;
// How often the set-up's wait for the overseer's start looks whether the start was abandoned.
constexpr int kStartLookMs = 50;
constexpr int kOverseerCycleMs = 100;
constexpr int kHandoverWaitMs = 250;
constexpr int kShutdownWaitMs = 5000;
constexpr int kShutdownStepMs = 50;
// A restart the settings ask for ("Restart sound cards", a new rate) fades the outputs out over
// this time before the streams stop, rather than cutting the sound between two samples; a device
// that does not play the fade out within the wait is stopped all the same.
constexpr float kRestartFadeOutSeconds = OutputChannelBank::kFadeOutSeconds;
constexpr int kRestartFadeOutWaitMs = 1000;

bool isInputKind(int kind)
{
    return kind == kKindInput || kind == kKindInput2;
}

// The outputs of a running stream device that plays them begin their fade-out (a restart's or a
// stop's), unless they fade already.
void beginOutputFadeOut(SoundCardDevice& d)
{
    OutputChannelBank* bank = d.asStreamDevice() != nullptr ? d.streamTable() : nullptr;
    if (bank == nullptr || !d.runs() || !bank->hasRequestedOutputs() || bank->fadingOut())
        return;
    const int32_t rate = d.sampleRate.load(std::memory_order_acquire);
    bank->beginFadeOut(int32_t(float(rate > 0 ? rate : 48000) * kRestartFadeOutSeconds));
}

// Signals an event that may not exist (before the set-up, after the shutdown): nothing to wake then.
void setEvent(const std::unique_ptr<AudioWakeEvent>& event)
{
    if (event != nullptr)
        event->set();
}

bool disabled(int32_t state)
{
    return state == EngineInstance::kIdle || state == EngineInstance::kDisabled;
}

} // namespace

// The engine's own device, its instance record and its handles are made by setUp, not here: the
// shutdown frees them and a later setUp must make them again, and the engines that tests and the
// displays build without ever setting them up stay empty (no record, no device, no handle) as
// they expect.
SoundCardEngine::SoundCardEngine(PortAudioApi& api, AsioIO& asio)
    : msClock(&processClockMs), api_(api), asio_(asio), directory_(api, asio.catalog())
{
}

SoundCardEngine::~SoundCardEngine()
{
    if (overseerThread_.isStarted() || handoverThread_.handle.isStarted())
        shutdown();
    for (int i = 0; i < deviceCount(); ++i)
        deleteDevice(i);
    delete_aligned(instances_[0]);
}

// The first use is guarded by the statics' own thread-safe initialisation rather than a plain
// flag: it costs nothing on the later calls, and a stray first call from a second thread cannot
// build a second engine.
SoundCardEngine& SoundCardEngine::instance()
{
    static PortAudioSystem portAudio;
    static JackStreams jack(PortAudioSystem::kJackClientName);
    static HostAudioSystem library(portAudio, jack);
    static SoundCardEngine engine(library, AsioIO::instance());
    return engine;
}

EngineInstance* SoundCardEngine::ensureInstance()
{
    if (instances_[0] == nullptr) {
        // On a 64-byte boundary; storage that cannot be had is told with the record's size.
        instances_[0] = new_aligned<EngineInstance>(0);
        if (instances_[0] != nullptr)
            instances_[0]->asioHost = &asio_;
    }
    return instances_[0];
}

void SoundCardEngine::createHandles()
{
    processingEvent_ = std::make_unique<AudioWakeEvent>();
    overseerEvent_ = std::make_unique<AudioWakeEvent>();
    spareEvent_ = std::make_unique<AudioWakeEvent>();
    overseerRoundEvent_ = std::make_unique<AudioWakeEvent>();
    deviceMutex_ = std::make_unique<AudioMutex>();
    serviceMutex_ = std::make_unique<AudioMutex>();
    instanceMutex_ = std::make_unique<AudioMutex>();
}

SoundCardEngine::Handles SoundCardEngine::handles() const
{
    return {
        .deviceMutex = deviceMutex_ != nullptr,
        .serviceMutex = serviceMutex_ != nullptr,
        .instanceMutex = instanceMutex_ != nullptr,
        .processingEvent = processingEvent_ != nullptr,
        .overseerThread = overseerThread_.isStarted(),
        .overseerEvent = overseerEvent_ != nullptr,
        .spareEvent = spareEvent_ != nullptr,
        .overseerRoundEvent = overseerRoundEvent_ != nullptr,
        .handoverThread = handoverThread_.handle.isStarted(),
        .overseerStartEvent = overseerStartEvent_.has_value(),
    };
}

int SoundCardEngine::registerDevice(SoundCardDevice* added)
{
    // Devices are added only under the device mutex, so the count cannot change under this step;
    // the overseer's device pass reads the table without it, so the entry is published first and
    // the count after it.
    const int count = deviceCount_.load(std::memory_order_relaxed);
    int free = -1;
    for (int i = fixedDeviceCount_; i < count && free < 0; ++i)
        if (device(i) == nullptr)
            free = i;
    if (free < 0 && count >= kMaxDevices)
        return -1;
    const int at = free < 0 ? count : free;
    added->engineMutex = deviceMutex_.get();
    devices_[at].store(added, std::memory_order_release);
    if (free < 0)
        deviceCount_.store(count + 1, std::memory_order_release);
    return at;
}

void SoundCardEngine::createAsioDevice()
{
    if (asioDevice_ != nullptr)
        return;
    AsioDevice* device = new (std::nothrow) AsioDevice(asio_);
    // A device that could not be built is not counted: the table holds only real devices.
    if (device == nullptr) {
        std::fprintf(stderr, "Memory allocation of size %d failed.\n", int(sizeof(AsioDevice)));
        return;
    }
    device->syncHost = this;
    device->wakeEvent = processingEvent_.get();
    device->engineMutex = deviceMutex_.get();
    asioDevice_ = device;
    const int count = deviceCount_.load(std::memory_order_relaxed);
    asioDeviceIndex_ = count;
    devices_[count].store(device, std::memory_order_release);
    deviceCount_.store(count + 1, std::memory_order_release);
    ++fixedDeviceCount_;
    device->resetState();
}

bool SoundCardEngine::setUp(bool runningAsService)
{
    // Mend of a second set-up: the start-up sets the engine up once, but a set-up over threads
    // that still run would start a second overseer and hand-over thread on the same table and
    // record, and one over what an earlier use left (devices, the record, handles) would lose
    // it. Threads that run refuse it; what an earlier use left is shut down first, so the set-up
    // always starts from the first-use state.
    if (overseerThread_.isStarted() || handoverThread_.handle.isStarted()) {
        std::fprintf(stderr, "The sound card engine is set up already\n");
        return false;
    }
    const Handles left = handles();
    if (instances_[0] != nullptr || deviceCount() > 0 || left.deviceMutex || left.processingEvent
        || left.overseerStartEvent)
        shutdown();

    instances_[0] = nullptr;
    instanceFlags_[0] = false;
    attachedRunners_.store(0, std::memory_order_release);
    closableDevices_ = 0;
    stopping_.store(false, std::memory_order_release);
    overseerExited_.store(false, std::memory_order_release);
    std::fill(std::begin(handoverFlags_), std::end(handoverFlags_), false);
    workPending_.store(false, std::memory_order_release);
    ensureInstance();
    runningAsService_ = runningAsService;
    createHandles();
    std::fill(std::begin(deviceFlags_), std::end(deviceFlags_), false);
    deviceCount_.store(0, std::memory_order_release);
    fixedDeviceCount_ = 0;
    createAsioDevice();

    overseerStartEvent_.emplace();
    // Once the overseer has ended, the stop it ended on is over: the engine no longer shows as
    // stopping.
    const auto overseer = [this] {
        overseerMain();
        stopping_.store(false, std::memory_order_release);
    };
    if (!overseerThread_.start(overseer, "OverseerThread", THREAD_PRIORITY_NORMAL)) {
        std::fprintf(stderr, "The sound card engine could not start its OverseerThread\n");
        return false;
    }
    // PortAudio is initialised on the overseer thread before anything else may use it: the
    // hand-over thread starts only once it is, however long that takes. The wait is cut into
    // slices only to look for a stop of the program meanwhile; a wait given up so keeps the
    // start event for the overseer's late signal (the shutdown closes it once the overseer ended).
    while (!overseerStartEvent_->wait(kStartLookMs))
        if (startAbandoned != nullptr && startAbandoned())
            return false;
    overseerStartEvent_.reset();

    handoverThread_.exited.store(false, std::memory_order_release);
    if (!handoverThread_.handle.start([this] { handoverMain(); }, "SCProcessingThread", THREAD_PRIORITY_HIGHEST)) {
        std::fprintf(stderr, "The sound card engine could not start its SCProcessingThread\n");
        return false;
    }
    return true;
}

bool SoundCardEngine::attachRunner(EngineRunner* runner, bool withGui, InstanceStartInfo* start)
{
    AudioMutexGuard guard(instanceMutex_.get(), kAttachWaitMs);
    if (!guard) {
        // Attaching while another thread works on the record would race it.
        std::fprintf(stderr, "Could not attach to the sound card engine: it stayed busy for %d ms\n", kAttachWaitMs);
        return false;
    }
    EngineInstance* record = ensureInstance();
    if (record == nullptr)
        return false;
    // The runner and the start record take the engine's record before the runner counts as
    // attached.
    runner->takeEngineRecord(start);
    attachedRunners_.fetch_add(1, std::memory_order_acq_rel);
    // Mend of a fault: with the instance's answer ignored, a runner whose start failed would
    // count as attached and the main loop would wait on an instance that never runs (a failure
    // reported as success); the count is taken back and the caller told instead.
    if (!record->attachRunner(runner, withGui, start)) {
        attachedRunners_.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    return true;
}

bool SoundCardEngine::detachRunner(int timeoutMs)
{
    EngineInstance* record = instances_[0];
    {
        AudioMutexGuard guard(instanceMutex_.get(), kAttachWaitMs);
        if (attachedRunners_.load(std::memory_order_acquire) > 0)
            attachedRunners_.fetch_sub(1, std::memory_order_acq_rel);
        if (record == nullptr)
            return true;
        // A record waiting for its start (1) goes straight to 4; any other is asked to stop (3),
        // except a record that never started (0) or is disabled already (6). Mend of a stop that
        // would hang: asked to stop, such a record would need the engine's threads to take it
        // through 4, 5 and 6 once more, but it has nothing in service to disable, and after a
        // failed set-up or a second stop no engine thread runs at all, so the stop would wait its
        // whole bound and report the instance as not disabled. It returns at once instead.
        int32_t expected = EngineInstance::kStartRequested;
        if (!record->state.compare_exchange_strong(expected, EngineInstance::kStopAcknowledged))
            if (!disabled(expected))
                record->state.store(EngineInstance::kStopRequested, std::memory_order_release);
    }
    // The stop sleeps 10 ms at a time until the engine's threads have disabled the record. The
    // wait is bounded: an engine thread that died or hangs would otherwise hold the station's
    // stop for ever, with its settings unsaved; past the bound the stop goes on and says so.
    for (int waited = 0; record->state.load(std::memory_order_acquire) != EngineInstance::kDisabled; waited += 10) {
        if (disabled(record->state.load(std::memory_order_acquire)))
            return true;
        if (waited >= timeoutMs) {
            std::fprintf(stderr, "Instance %d did not enter Disabled state after %d seconds, aborting wait.\n",
                         record->instanceNumber + 1, waited / 1000);
            return false;
        }
        setEvent(processingEvent_);
        setEvent(overseerEvent_);
        Sleep(10);
    }
    return true;
}

void SoundCardEngine::fadeOutBeforeStop(int waitMs)
{
    auto playingBank = [](SoundCardDevice* d) -> OutputChannelBank* {
        OutputChannelBank* bank = d != nullptr && d->asStreamDevice() != nullptr ? d->streamTable() : nullptr;
        return bank != nullptr && d->runs() && bank->hasRequestedOutputs()
                       && bank->callbackActive.load(std::memory_order_acquire)
                   ? bank
                   : nullptr;
    };
    {
        AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
        if (!devices)
            return;
        for (int i = 0; i < deviceCount(); ++i)
            if (SoundCardDevice* d = device(i); playingBank(d) != nullptr)
                beginOutputFadeOut(*d);
    }
    // The processing goes on filling the rings meanwhile, so the fade plays the audio out. A
    // device with outputs in use is never released, so each bank is still its device's.
    for (int waited = 0; waited < waitMs; waited += 10) {
        bool playing = false;
        for (int i = 0; i < deviceCount() && !playing; ++i)
            if (const OutputChannelBank* bank = playingBank(device(i)); bank != nullptr && !bank->fadedOut())
                playing = true;
        if (!playing)
            return;
        Sleep(10);
    }
}

void SoundCardEngine::shutdown()
{
    if (EngineInstance* record = instances_[0]; record != nullptr) {
        bool announced = false;
        int waited = 0;
        while (!disabled(record->state.load(std::memory_order_acquire)) && waited < kShutdownWaitMs) {
            if (waited >= 1000 && !announced) {
                std::printf("Waining for instance %d to enter Disabled state...\n", record->instanceNumber + 1);
                std::fflush(stdout);
                announced = true;
            }
            Sleep(kShutdownStepMs);
            waited += kShutdownStepMs;
        }
        if (!disabled(record->state.load(std::memory_order_acquire)))
            std::fprintf(stderr, "Instance %d did not enter Disabled state after %d seconds, aborting wait.\n",
                         record->instanceNumber + 1, waited / 1000);
    }
    stopping_.store(true, std::memory_order_release);
    if (handoverThread_.handle.isStarted()) {
        while (!handoverThread_.exited.load(std::memory_order_acquire)) {
            setEvent(processingEvent_);
            Sleep(1);
        }
        handoverThread_.handle.join();
    }
    if (overseerThread_.isStarted()) {
        while (!overseerExited_.load(std::memory_order_acquire)) {
            setEvent(overseerEvent_);
            Sleep(1);
        }
        overseerThread_.join();
    }
    for (int i = 0; i < deviceCount(); ++i)
        deleteDevice(i);
    asioDevice_ = nullptr;
    deviceCount_.store(0, std::memory_order_release);
    fixedDeviceCount_ = 0;
    delete_aligned(instances_[0]);
    instances_[0] = nullptr;
    // Nothing uses the handles once both threads have ended and the devices are gone. The
    // overseer's round event and the spare event stay until the next set-up makes them anew;
    // the start event is still here only when the set-up gave its wait up.
    processingEvent_.reset();
    overseerEvent_.reset();
    instanceMutex_.reset();
    deviceMutex_.reset();
    serviceMutex_.reset();
    overseerStartEvent_.reset();
}

bool SoundCardEngine::setThreadPlacements(const PlacementSetting& overseer, const PlacementSetting& handover)
{
    // Taken by the audio road's start and stop, on the thread that starts and stops the instance,
    // so this wait has no limit. The overseer and the hand-over thread only try the mutex (no
    // wait) and hold it for one table read and one placement, so the wait is short.
    if (!placementMutex_.tryLockFor(-1))
        return false;
    // A setting without a table only switches its thread's placement off: the setting stored
    // stays, and the threads, which read the flag with it under this mutex, no longer look at it
    // (so its table may go once this returns).
    overseerPlacement_.enabled = overseer.table != nullptr;
    if (overseer.table != nullptr)
        overseerPlacement_.settings = overseer;
    handoverThread_.placement.enabled = handover.table != nullptr;
    if (handover.table != nullptr)
        handoverThread_.placement.settings = handover;
    placementMutex_.unlock();
    // While ASIO runs, the driver's thread brings the input in: it follows the input entry too.
    // Its buffer switch applies the placement it was handed at every call, and nothing else hands
    // it one, so without this the driver's thread would have no placement to follow.
    asio_.setThreadPlacement(handover);
    return handover.table != nullptr;
}

// The placement is applied to the running thread itself. A system that could place the audio input
// thread only while the input device's stream starts it would have to open the input device again
// after every change of the input placement; on Linux a thread's placement changes while it runs,
// so the hand-over thread follows the input entry here, at the top of its pass, and the input
// device stays open (the hub's own copy of that entry is not compared).
void SoundCardEngine::applyPlacement(ThreadPlacementSlot& slot)
{
    AudioMutexGuard guard(placementMutex_, 0);
    CpuPlacement placement;
    const PlacementSetting& setting = slot.settings;
    if (!guard || !slot.enabled || setting.table == nullptr || !setting.table->placement(setting.record, placement))
        return;
    // The slot keeps what was applied in the engine's terms; the placement layer compares with
    // its own state, which is the same three values.
    CpuPlacementState state {uint32_t(slot.appliedMask), slot.appliedIdealProcessor, slot.active};
    const ThreadHandle self = ThreadHandle::current();
    applyThreadCpuPlacement(&self, placement, state);
    slot.appliedMask = int32_t(state.appliedMask);
    slot.appliedIdealProcessor = state.appliedIdealProcessor;
    slot.active = state.active;
}

void SoundCardEngine::overseerMain()
{
    overseerCounter_.store(0, std::memory_order_release);
    const int error = api_.initialize();
    if (error != PortAudioApi::kNoError)
        std::fprintf(stderr, "PortAudio could not be initialised: %s\n", api_.errorText(error).c_str());
    reportDeviceScan();
    overseerStartEvent_->set();
    int64_t last = processClockMs();
    while (!stopping_.load(std::memory_order_acquire)) {
        applyPlacement(overseerPlacement_);
        overseerEvent_->wait(kOverseerCycleMs);
        if (stopping_.load(std::memory_order_acquire))
            break;
        const int64_t now = processClockMs();
        const int elapsed = int(std::clamp<int64_t>(now - last, 0, 1000));
        last = now;
        run_stage("OverseerThread", [&] { overseerPass(elapsed); });
        setEvent(overseerRoundEvent_);
    }
    // At its stop the overseer stops every device rather than running a last recovery pass: the
    // library is terminated right after, and a recovery pass leaves the devices in use running,
    // so their callbacks would go on during the termination and their streams would be closed
    // only when the shutdown deletes the devices, on a library that has already freed them.
    {
        AudioMutexGuard guard(instanceMutex_.get(), kEngineMutexWaitMs);
        for (int i = 0; i < deviceCount(); ++i)
            if (SoundCardDevice* d = device(i); d != nullptr)
                d->stop();
    }
    api_.terminate();
    overseerExited_.store(true, std::memory_order_release);
}

void SoundCardEngine::reportDeviceScan() const
{
    // The libraries' own page about what is not there is kept back; this is the line instead.
    if (api_.deviceCount() > 0)
        AudioLibraryMessages::deviceFound();
    else
        AudioLibraryMessages::noDeviceFound();
}

bool SoundCardEngine::handoverStopped() const
{
    // The overseer takes the stop flag back once it has ended, possibly before this thread has
    // seen the flag: an ended overseer means a stop as well.
    return stopping_.load(std::memory_order_acquire) || overseerExited_.load(std::memory_order_acquire);
}

void SoundCardEngine::handoverMain()
{
    while (!handoverStopped() && handoverRound()) {
    }
    handoverThread_.exited.store(true, std::memory_order_release);
}

bool SoundCardEngine::handoverRound()
{
    // The placement is taken at the top of every round, also of a round that finds work still
    // pending: under steady audio no round waits, and a changed placement must not wait for a
    // pause in the audio.
    applyPlacement(handoverThread_.placement);
    if (!workPending_.load(std::memory_order_acquire))
        processingEvent_->wait(kHandoverWaitMs);
    if (handoverStopped())
        return false;
    workPending_.store(false, std::memory_order_release);
    const uint64_t sets = processingEvent_->setCount();
    run_stage("SCProcessingThread", [&] { processingPass(); });
    processingSetsServed_.store(sets, std::memory_order_release);
    return true;
}

void SoundCardEngine::processingPass()
{
    EngineInstance* record = instances_[0];
    if (record == nullptr)
        return;
    const int32_t state = record->state.load(std::memory_order_acquire);
    if (state == EngineInstance::kStartRequested) {
        AudioMutexGuard guard(deviceMutex_.get(), kEngineMutexWaitMs);
        if (!guard)
            return;
        record->beginRunning();
        record->inputRestartPending.store(false, std::memory_order_release);
        record->flushPending = false;
        record->flushNow = false;
        // No ASIO choice is in effect yet; the device step hands the requested ones to the
        // engine's ASIO device.
        record->asioSettings.driver.setCurrent(-1);
        record->asioSettings.blockSize.setCurrent(0);
        record->serviceFlags[2] = false;
        record->serviceValue = 0;
        record->startedAt = perfCounter();
        record->serviceCount = 0;
        record->state.store(EngineInstance::kRunning, std::memory_order_release);
    } else if (state == EngineInstance::kStopRequested) {
        // The runner is forgotten as the stop is taken: the overseer's disable step that follows
        // must not reach into a processor that is going away. The device mutex is held for it,
        // as the overseer reads the processor under it when a device changes state.
        AudioMutexGuard guard(deviceMutex_.get(), kEngineMutexWaitMs);
        if (!guard)
            return;
        record->setRunner(nullptr);
        record->state.store(EngineInstance::kStopAcknowledged, std::memory_order_release);
        setEvent(overseerEvent_);
        return;
    }
    const int32_t now = record->state.load(std::memory_order_acquire);
    if (now != EngineInstance::kRunning && now != EngineInstance::kStopRequested)
        return;
    {
        AudioMutexGuard service(serviceMutex_.get(), kEngineMutexWaitMs);
        if (!service)
            return;
        AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
        if (!devices)
            return;
        record->deviceStep(*this);
    }
    record->refreshSlotSummaries();
    record->serviceStep(locks());
}

void SoundCardEngine::overseerPass(int elapsedMs)
{
    // A stopped instance is disabled over two passes: the pass that finds the stop acknowledged
    // takes it out of service (its device step and the disable step); the device work of that
    // pass closes what the disable step let go, and the next pass runs one more device step and
    // only then says disabled. The stop waits for that, so once it goes on no device is left
    // open for the instance.
    if (EngineInstance* record = instances_[0]; record != nullptr) {
        const int32_t state = record->state.load(std::memory_order_acquire);
        if (state == EngineInstance::kStopAcknowledged || state == EngineInstance::kDisabling) {
            AudioMutexGuard service(serviceMutex_.get(), kEngineMutexWaitMs);
            AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
            if (service && devices) {
                if (state == EngineInstance::kStopAcknowledged) {
                    record->state.store(EngineInstance::kDisabling, std::memory_order_release);
                    record->takeOutOfService(*this);
                } else {
                    record->deviceStep(*this);
                    record->state.store(EngineInstance::kDisabled, std::memory_order_release);
                }
            }
        }
    }
    recoverPortAudio();
    devicePass(elapsedMs);
    // The drift resamplers that the hand-over asked for: the audio path never allocates.
    for (int i = 0; i < deviceCount(); ++i)
        if (SoundCardDevice* d = device(i); d != nullptr && deviceMutex_ != nullptr && serviceMutex_ != nullptr)
            d->createWantedResamplers(locks(), kEngineMutexWaitMs);
    releaseUnusedDevices();
    reportDropouts();
}

void SoundCardEngine::reportDropouts()
{
    const int64_t now = msClock != nullptr ? msClock() : processClockMs();
    switch (dropouts_.update(api_.lostPeriods(), droppedBlocks(), now)) {
    case DropoutReport::Tell::Began:
        MessageChannel::process().postWarning(DropoutReport::beganText(dropouts_.lost(), dropouts_.lostBlocks()).c_str());
        break;
    case DropoutReport::Tell::Ended:
        MessageChannel::process().postNotice(
            DropoutReport::endedText(dropouts_.lost(), dropouts_.lostMicros(), dropouts_.lostBlocks(),
                                     dropouts_.lastedMs())
                .c_str());
        break;
    case DropoutReport::Tell::Nothing:
        break;
    }
}

void SoundCardEngine::devicePass(int elapsedMs)
{
    EngineInstance* record = instances_[0];
    for (int i = 0; i < deviceCount(); ++i) {
        SoundCardDevice* d = device(i);
        if (d == nullptr)
            continue;
        // A stream whose host went away (a JACK server that stopped) is closed at once rather
        // than after the watchdog's time-out, so that the device recovery starts looking for it;
        // outputs silenced by a rate that moved and came back are opened again to be heard.
        const bool reopen = d->openFlag.current() && (d->streamsLost() || d->silentAtItsOwnRate());
        if (d->watchdogTick(elapsedMs) || reopen)
            d->restartFlag.setCommitted(true);
        if (d->restartFlag.committed() && fadesOutBeforeStop(*d, elapsedMs))
            continue;
        const bool unused = !d->hasRequestedChannels();
        if (d->restartFlag.committed() || (unused && d->openFlag.current())) {
            // A restart starts the device afresh: what it failed with before stays in its
            // last-error text, and its current error text is what the reopen finds. A text left
            // standing would keep the device looking failed while the attempt throttle holds its
            // reopen back, and the device recovery would read the devices again for it and reopen
            // it at once. A device let go because nothing uses it any more has nothing left to
            // explain: its last error goes with it.
            // What the device failed with is kept as its last error as the restart runs, for
            // every restart request: those made on the audio path (the buffer watch) cannot read
            // the text, which takes a lock, and the overseer's own (a silent device, a lost
            // stream) make it here.
            if (d->restartFlag.committed() && !d->errorText.empty())
                d->lastErrorText.set(d->errorText.get());
            d->errorText.clear();
            if (!d->restartFlag.committed())
                d->lastErrorText.clear();
            if (d->openFlag.current() || d->startedFlag.current()) {
                d->stop();
                d->openFlag.setCurrent(false);
                d->runningFlag.set(false);
                d->stoppedSinceRun = true;
                AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
                if (devices && record != nullptr)
                    record->flagUsers(d);
            }
            d->restartFlag.setCommitted(false);
        }
        if (unused)
            d->openFlag.setCommitted(false);
        if (!d->openFlag.current() && d->openFlag.committed() && !d->restartFlag.committed() && !unused)
            openDevice(*d);
    }
    // The devices that the open pass opened and set up start after it, each once it is to run.
    for (int i = 0; i < deviceCount(); ++i) {
        SoundCardDevice* d = device(i);
        if (d != nullptr && d->openFlag.current() && d->runningFlag.committed() && !d->runningFlag.current())
            startDevice(*d);
    }
}

bool SoundCardEngine::fadesOutBeforeStop(SoundCardDevice& d, int elapsedMs)
{
    const OutputChannelBank* bank = d.streamTable();
    const bool playing = bank != nullptr && bank->fadingOut() && !bank->fadedOut() && d.runs()
                         && bank->callbackActive.load(std::memory_order_acquire);
    if (playing && d.fadeOutWaitedMs < kRestartFadeOutWaitMs) {
        d.fadeOutWaitedMs += elapsedMs;
        return true;
    }
    d.fadeOutWaitedMs = 0;
    return false;
}

void SoundCardEngine::openDevice(SoundCardDevice& d)
{
    if (!portAudioReady() && d.asStreamDevice() != nullptr)
        return;
    // The settings may ask for another rate (and a restart) while the streams open: the device
    // is set up at the rate it opened with, and that restart stays asked for.
    const int32_t rate = d.requestedRate.load(std::memory_order_acquire);
    if (!d.open())
        return;
    bool ok;
    {
        // The set-up lays the capture rings out anew; the service step reads them while it
        // gathers its block and moves its readers, holding the service mutex (without the device
        // mutex while it hands the block over), so both are taken, in the service step's order.
        AudioMutexGuard service(serviceMutex_.get(), kEngineMutexWaitMs);
        AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
        ok = service && devices && d.setupChannels(rate);
    }
    if (ok) {
        // The restart flag's committed value is left as it is: a restart asked for while the
        // streams opened (a new rate) stays asked for, and the device opens again for it.
        d.restartFlag.setCurrent(false);
        d.openFlag.setCurrent(true);
        d.runningFlag.setCommitted(true);
        d.errorText.clear();
        d.msSinceCallback.store(0, std::memory_order_release);
        return;
    }
    markFailedSetUp(d);
}

void SoundCardEngine::markFailedSetUp(SoundCardDevice& d)
{
    d.runningFlag.set(false);
    d.restartFlag.setCurrent(true);
    d.openFlag.setCurrent(false);
    d.updateStatusText();
    d.stop();
}

void SoundCardEngine::startDevice(SoundCardDevice& d)
{
    if (!d.start()) {
        // A device that cannot start is marked as after a failed set-up, and the open pass opens
        // it again as its attempt throttle allows.
        markFailedSetUp(d);
        return;
    }
    d.runningFlag.setCurrent(true);
    // Only a device that runs ends its run of attempts: one whose start keeps failing is opened
    // again ever more slowly.
    d.openAttempts = 0;
    recoveryAttempts_ = 0;
    if (d.stoppedSinceRun) {
        // Streams that run again after a stop (a server's return, a reopen for new channels)
        // start as after a restart: what the inputs queued meanwhile is dropped and every
        // output the device serves fades in from silence.
        AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
        if (devices && instances_[0] != nullptr) {
            instances_[0]->flagUsers(&d);
            d.stoppedSinceRun = false;
        }
    }
}

bool SoundCardEngine::deviceInUse(const SoundCardDevice* device) const
{
    const EngineInstance* record = instances_[0];
    if (record == nullptr)
        return false;
    for (const EngineSlot& slot : record->slots) {
        if (slot.list == nullptr)
            continue;
        for (int i = 0; i < kRecordsPerSlot; ++i)
            if (slot.list->recordAt(i).deviceSlot.deviceNow() == device)
                return true;
    }
    return false;
}

void SoundCardEngine::deleteDevice(int index)
{
    SoundCardDevice* d = device(index);
    if (d == nullptr)
        return;
    d->stop();
    devices_[index].store(nullptr, std::memory_order_release);
    if (d == asioDevice_)
        asioDevice_ = nullptr;
    delete d;
}

void SoundCardEngine::releaseUnusedDevices()
{
    AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
    if (!devices)
        return;
    // The passes take turns: a pass after one that found unused devices releases every device
    // unused by then (in use ones stay) and counts none; otherwise the pass counts them.
    const bool release = closableDevices_ > 0;
    int counted = 0;
    for (int i = fixedDeviceCount_; i < deviceCount(); ++i) {
        SoundCardDevice* d = device(i);
        if (d == nullptr || d->hasRequestedChannels() || d->openFlag.current() || deviceInUse(d))
            continue;
        if (release)
            deleteDevice(i);
        else
            ++counted;
    }
    closableDevices_ = counted;
}

void SoundCardEngine::recoverPortAudio()
{
    bool anyOpen = false;
    bool wanting = false;
    for (int i = fixedDeviceCount_; i < deviceCount(); ++i) {
        SoundCardDevice* d = device(i);
        if (d == nullptr)
            continue;
        if (d->hostLost())
            return; // the library cannot be re-read while it holds abandoned streams
        anyOpen = anyOpen || d->openFlag.current();
        wanting = wanting || (d->openFlag.committed() && d->hasRequestedChannels() && !d->errorText.empty());
    }
    const bool missing = choiceMissing();
    if (!missing && !wanting)
        return;
    const int64_t now = msClock != nullptr ? msClock() : processClockMs();
    // A JACK server that went away (or has not started yet) is looked for every second: a look
    // costs one attempt to reach it, and the road runs again within a second of its return.
    if (now - lastHostLookMs_ >= kHostLookMs || now < lastHostLookMs_) {
        lastHostLookMs_ = now;
        if (api_.lookForReturnedHost()) {
            recoveryAttempts_ = 0;
            takeNewDeviceReading();
            return;
        }
    }
    if (!missing && anyOpen)
        return;
    // A device that went away (a sound server that stopped) or that was not there yet is found
    // only after the devices were read again. PortAudio re-reads its devices only while no
    // stream is open, and a reading of them is slow: it is tried after 5, 6, 7 ... seconds.
    if (recoveryAttempts_ > 0
        && now - lastRecoveryMs_ < std::min<int64_t>(1000 * int64_t(recoveryAttempts_) + 4000, 30000))
        return;
    ++recoveryAttempts_;
    lastRecoveryMs_ = now;
    if (anyOpen) {
        if (!api_.refreshIdleDevices())
            return;
    } else {
        // The start's line about a machine without devices is not said again: the I/Os tell
        // what they wait for.
        api_.terminate();
        if (api_.initialize() != PortAudioApi::kNoError)
            return;
    }
    takeNewDeviceReading();
}

void SoundCardEngine::takeNewDeviceReading()
{
    enumeration_.fetch_add(1, std::memory_order_acq_rel);
    // The devices are looked up first (that reads the library); the hand-over thread matches
    // device parameters under the device mutex, so they change only under it.
    std::vector<std::pair<StreamDevice*, int>> moves;
    for (int i = fixedDeviceCount_; i < deviceCount(); ++i) {
        SoundCardDevice* d = device(i);
        StreamDevice* stream = d != nullptr ? d->asStreamDevice() : nullptr;
        if (stream == nullptr)
            continue;
        const bool input = stream->hasRequestedInputs();
        const std::string identity = stream->identity(input);
        if (identity.empty())
            continue;
        // A device that is not listed any more is left without an index, so that no other device
        // that took its place is opened in its stead.
        const int found = directory_.findByIdentity(identity, input);
        if (found != stream->deviceIndex())
            moves.emplace_back(stream, found);
        // A device that is listed (again) is tried at once, not after the wait its failed
        // attempts while it was away have grown to.
        if (found >= 0 && !stream->openFlag.current())
            stream->openAttempts = 0;
    }
    if (!moves.empty()) {
        AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
        if (devices)
            for (const auto& [stream, found] : moves)
                stream->moveToIndex(found);
    }
    reResolveChoices();
}

int32_t SoundCardEngine::resolveChoice(int kind, const IoConfig& config)
{
    DeviceChoice& choice = choices_[kind];
    const int generation = enumeration_.load(std::memory_order_acquire);
    if (choice.generation == generation && choice.config.device == config.device
        && choice.config.deviceLabel == config.deviceLabel) {
        choice.config.enabled = config.enabled;
        return choice.resolved;
    }
    choice.config = config;
    choice.generation = generation;
    const bool input = isInputKind(kind);
    if (config.device == IoConfig::kAsioDevice) {
        choice.resolved = config.device;
    } else if (generation == 0) {
        // The settings' lists were made from this reading of the devices: their value holds.
        choice.resolved = config.device;
    } else if (config.device == DeviceOptionLists::kNoDeviceValue && !config.deviceLabel.empty()) {
        // The settings had no device to offer ("No sound cards found"): the system's default
        // device, once there is one.
        choice.resolved = DeviceOptionLists::systemDefaultDevice(directory_, input, -1);
    } else if (!config.deviceLabel.empty()) {
        choice.resolved = DeviceOptionLists::findByLabel(directory_, input, config.deviceLabel);
    } else {
        choice.resolved = config.device < directory_.deviceCount(input ? DeviceDirectory::kInput
                                                                       : DeviceDirectory::kOutput)
                              ? config.device
                              : -1;
    }
    return choice.resolved;
}

bool SoundCardEngine::choiceMissing() const
{
    std::lock_guard<std::mutex> lock(choicesMutex_);
    for (int kind = 0; kind < 6; ++kind) {
        const DeviceChoice& choice = choices_[kind];
        if (choice.generation < 0 || !choice.config.enabled || choice.resolved >= 0
            || choice.config.device == IoConfig::kAsioDevice)
            continue;
        if (!choice.config.deviceLabel.empty())
            return true;
    }
    return false;
}

void SoundCardEngine::reResolveChoices()
{
    int32_t chosen[6];
    bool changed[6] = {};
    {
        std::lock_guard<std::mutex> lock(choicesMutex_);
        for (int kind = 0; kind < 6; ++kind) {
            if (choices_[kind].generation < 0)
                continue;
            const int32_t before = choices_[kind].resolved;
            const IoConfig config = choices_[kind].config;
            chosen[kind] = resolveChoice(kind, config);
            changed[kind] = chosen[kind] != before;
        }
    }
    EngineInstance* record = instances_[0];
    if (record == nullptr)
        return;
    AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
    if (!devices)
        return;
    for (int kind = 0; kind < 6; ++kind) {
        // A chosen device that is missing keeps its device object, which shows why it does not
        // run and is pointed at the device again once the devices list it.
        EngineRecordList* list = changed[kind] && chosen[kind] >= 0 ? record->slotForKind(kind)->list.get() : nullptr;
        if (list != nullptr)
            list->recordAt(0).deviceSlot.deviceNumber.setCommitted(chosen[kind]);
    }
}

SoundCardDevice* SoundCardEngine::deviceForSlot(const DeviceSlot& slot)
{
    if (slot.kindCode.current() == DeviceSlot::kKindAsio) {
        const int index = acquireDevice(false, 1, {});
        return device(index);
    }
    StreamDevice::OpenParameters parameters;
    parameters.deviceIndex = slot.deviceNumber.current();
    parameters.latencyMode = slot.latencyMode.current();
    parameters.framesPerBuffer = slot.framesPerBuffer.current();
    parameters.latencyFactor = slot.latencyFactor.current();
    return device(acquireDevice(true, 0, parameters));
}

int SoundCardEngine::acquireDevice(bool create, int mode, const StreamDevice::OpenParameters& parameters)
{
    // Mode 1 is the engine's own ASIO device. Before it is made, or when it could not be made,
    // there is none to give: the first entry may then hold a stream device, and handing that to
    // an ASIO I/O would run it on the wrong device.
    if (mode == 1)
        return asioDevice_ != nullptr ? asioDeviceIndex_ : -1;
    if (mode != 0)
        return -1;
    for (int i = fixedDeviceCount_; i < deviceCount(); ++i) {
        SoundCardDevice* d = device(i);
        StreamDevice* stream = d != nullptr ? d->asStreamDevice() : nullptr;
        if (stream != nullptr && stream->isOpenedWith(parameters))
            return i;
    }
    if (!create)
        return -1;
    int free = -1;
    for (int i = fixedDeviceCount_; i < deviceCount() && free < 0; ++i)
        if (device(i) == nullptr)
            free = i;
    if (free < 0 && deviceCount() >= kMaxDevices)
        return -1;
    std::unique_ptr<StreamDevice> stream(new StreamDevice(api_, directory_));
    stream->syncHost = this;
    stream->wakeEvent = processingEvent_.get();
    // The new device is entered in the table once it is open, not before: the overseer's device
    // pass reads the table without the device mutex, and would otherwise work on a device whose
    // stream areas, channel values and error text this open is still building (a data race on
    // every one of them).
    stream->open(parameters);
    return registerDevice(stream.release());
}

void SoundCardEngine::applyIoSettings(const IoSettings& settings)
{
    EngineInstance* record = instances_[0];
    if (record == nullptr)
        return;
    // Finding a device by its label reads the devices: done before the device mutex is taken.
    int32_t chosen[6];
    {
        std::lock_guard<std::mutex> lock(choicesMutex_);
        for (int kind = 0; kind < 6; ++kind)
            chosen[kind] = resolveChoice(kind, settings.io[kind]);
    }
    AudioMutexGuard devices(deviceMutex_.get(), kEngineMutexWaitMs);
    if (!devices)
        return;
    ProcessorLink* processor = record->processor();
    // The hub's connections were reset to their defaults: what it remembers as applied is
    // unknown, so every connection goes to the devices again, and every open device shows anew
    // what its streams say. The request is taken only with the mutex held, so that a pass that
    // cannot run leaves it for the next one.
    const bool refresh = processor != nullptr && processor->takeDeviceRefreshRequest();
    if (refresh) {
        for (int i = 0; i < deviceCount(); ++i)
            if (SoundCardDevice* d = device(i); d != nullptr && d->openFlag.current())
                d->updateStatusText();
    }
    for (int kind = 0; kind < 6; ++kind) {
        EngineRecordList* list = record->slotForKind(kind)->list.get();
        if (list == nullptr)
            continue;
        const IoConfig& config = settings.io[kind];
        RouteRecord& first = list->recordAt(0);
        DeviceSlot& slot = first.deviceSlot;
        if (refresh)
            slot.pushRequested.store(true, std::memory_order_release);
        const bool asio = config.device == IoConfig::kAsioDevice;
        slot.enabled.setCommitted(config.enabled);
        slot.kindCode.setCommitted(asio ? DeviceSlot::kKindAsio : DeviceSlot::kKindStream);
        // A chosen device that is not listed now (a JACK server that stopped) keeps the slot's
        // device, which says why it does not run and is pointed at the device again once the
        // devices list it; only a choice of no device is "No sound cards found".
        const bool away = !asio && chosen[kind] < 0 && config.device >= 0 && slot.deviceNumber.committed() >= 0;
        if (!away)
            slot.deviceNumber.setCommitted(asio ? -1 : chosen[kind]);
        slot.sampleRate.setCommitted(config.sampleRate);
        slot.leftChannel.setCommitted(config.leftChannel);
        slot.rightChannel.setCommitted(config.rightChannel);
        slot.latencyMode.setCommitted(config.latencyMode);
        slot.framesPerBuffer.setCommitted(config.framesPerBuffer);
        slot.latencyFactor.setCommitted(config.latencyFactor);
        if (EngineTargetList* targets = list->asTargetList(); targets != nullptr) {
            EngineTargetRecord& target = targets->target(0);
            target.streamStatus.setCommitted(config.bufferSeconds);
            target.requestedRate = config.requestedRate;
            target.waitForDevice = config.waitForDevice;
        }
    }
    record->asioSettings.driver.setCommitted(settings.asioDriver);
    record->asioSettings.blockSize.setCommitted(settings.asioBlockSize);

    // Settings that differ from those in effect wait for the next device step; until it has taken
    // them over the hub delivers no block.
    bool changed = false;
    for (const EngineSlot& io : record->slots)
        changed = changed || (io.list != nullptr && io.list->recordAt(0).deviceSlot.requestChanged());
    if (const AsioDevice* asio = asioDevice(); asio != nullptr)
        changed = changed || asio->driverSelection.committed() != record->asioSettings.driver.committed()
                  || asio->blockSizeChoice.committed() != record->asioSettings.blockSize.committed();
    if (changed && processor != nullptr)
        processor->ioReconfigurationPushed();
    if (processor != nullptr && processor->takeRestartRequest()) {
        for (const EngineSlot& io : record->slots) {
            if (io.list == nullptr)
                continue;
            for (int i = 0; i < kRecordsPerSlot; ++i) {
                const DeviceSlot& slot = io.list->recordAt(i).deviceSlot;
                SoundCardDevice* d = slot.deviceNow();
                if (d == nullptr)
                    continue;
                // The overseer stops the streams once the fade-out has played (a device that
                // plays nothing now is stopped at once).
                if (!d->restartFlag.committed())
                    beginOutputFadeOut(*d);
                d->restartFlag.setCommitted(true);
                // The device opens again at the rate its I/O now asks for (a changed sample rate
                // needs the restart: an open device keeps the rate it was opened with).
                if (const int32_t rate = slot.enabled.committed() ? slot.sampleRate.committed() : 0; rate > 0)
                    d->requestedRate.store(rate, std::memory_order_release);
                if (!d->errorText.empty())
                    d->lastErrorText.set(d->errorText.get());
            }
        }
    }
}

int32_t SoundCardEngine::deliverToTargets(int32_t instanceNumber, int32_t slot, int32_t channels, const float* block,
                                          int32_t frames, int32_t blockFrames, const float* gains,
                                          int32_t writeOffset, int32_t)
{
    EngineInstance* record = instances_[0];
    if (record == nullptr || instanceNumber != record->instanceNumber || slot < kSlotNormalOutput
        || slot >= kIoSlotCount)
        return 0;
    EngineTargetList* list = record->targetList(slot);
    if (list == nullptr)
        return 0;
    // Each target that lost the block lost it on its own device: one block per target.
    int dropped = 0;
    const int ready = OutputDelivery::deliverToTargets(*list, instanceNumber, slot, channels, block, frames,
                                                       blockFrames, gains, writeOffset, &dropped);
    if (dropped > 0)
        droppedBlocks_.fetch_add(dropped, std::memory_order_relaxed);
    return ready;
}

int32_t SoundCardEngine::chosenDevice(int kind, const IoConfig& config)
{
    if (kind < 0 || kind >= 6)
        return -1;
    std::lock_guard<std::mutex> lock(choicesMutex_);
    return resolveChoice(kind, config);
}

std::size_t SoundCardEngine::copyIoStatusText(int kind, char* out, std::size_t size) const
{
    const EngineInstance* record = instances_[0];
    if (record == nullptr) {
        out[0] = '\0';
        return 0;
    }
    return record->copyIoStatusText(kind, out, size);
}

bool SoundCardEngine::ioServed(int kind) const
{
    const EngineInstance* record = instances_[0];
    return record != nullptr && record->ioServed(kind);
}

bool SoundCardEngine::tryTakeFramework(int instance, int slot, int& bufferedFrames)
{
    EngineInstance* record = instances_[0];
    if (record == nullptr || instance != record->instanceNumber || record->processor() == nullptr)
        return false;
    return record->processor()->tryTakeFramework(slot == kSlotLowLatencyOutput, bufferedFrames);
}

void SoundCardEngine::giveFrameworkBack(int instance, int slot)
{
    EngineInstance* record = instances_[0];
    if (record != nullptr && instance == record->instanceNumber && record->processor() != nullptr)
        record->processor()->giveFrameworkBack(slot == kSlotLowLatencyOutput);
}

int SoundCardEngine::inputFramesReady(int instance, bool raw)
{
    EngineInstance* record = instances_[0];
    if (record == nullptr || instance != record->instanceNumber)
        return 0;
    return record->inputFramesReady(raw);
}
