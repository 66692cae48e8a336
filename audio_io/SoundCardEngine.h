#pragma once

#include "audio_io/AsioIO.h"
#include "audio_io/AudioMutex.h"
#include "audio_io/AudioWakeEvent.h"
#include "audio_io/DeviceDirectory.h"
#include "audio_io/DropoutReport.h"
#include "audio_io/EngineInstance.h"
#include "audio_io/EngineLocks.h"
#include "audio_io/HandoverThreadRecord.h"
#include "audio_io/IoSettings.h"
#include "audio_io/PlacementSetting.h"
#include "audio_io/PortAudioApi.h"
#include "audio_io/RingSyncHost.h"
#include "audio_io/StreamDevice.h"
#include "audio_io/ThreadPlacementSlot.h"
#include "platform/AlignedAlloc.h"
#include "platform/CSimpleThread.h"
#include "platform/ThreadPlacement.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class AsioDevice;
class EngineRunner;

// The process-wide object of the device side: the table of device objects (its own ASIO device
// first, the PortAudio stream devices after it), the engine-side instance record, the engine's
// mutexes and its two threads: the overseer ("OverseerThread", normal priority), which initialises
// PortAudio and opens, watches, reopens and retires devices in cycles of at most 100 ms; and the
// hand-over thread ("SCProcessingThread", highest priority), which the input callbacks wake to move
// audio between the devices and the processing.
class SoundCardEngine : public RingSyncHost {
public:
    static constexpr int kMaxDevices = 1024;
    // How long the runner's stop waits for the instance to be disabled. The engine's threads
    // disable it within a pass or two; the bound is there for threads that died or hang, so that
    // a station's stop still ends (and saves its settings) instead of waiting for ever.
    static constexpr int kDetachWaitMs = 10000;

    // The first-use state: no threads, no events, no mutexes, no devices. The engine works on the
    // given PortAudio library and ASIO host, which must outlive it.
    SoundCardEngine(PortAudioApi& api, AsioIO& asio);
    ~SoundCardEngine() override;
    SoundCardEngine(const SoundCardEngine&) = delete;
    SoundCardEngine& operator=(const SoundCardEngine&) = delete;

    // The process's engine over the real PortAudio library and the process's ASIO host, created on
    // first use (thread-safe; the start-up calls it right before the set-up).
    static SoundCardEngine& instance();

    // The set-up: the instance record, the events and mutexes, the device table from nothing
    // with the engine's own ASIO device in entry 0, the overseer thread (which initialises
    // PortAudio) and the hand-over thread. It waits without a time limit for the overseer to have
    // initialised PortAudio before it starts the hand-over thread, so nothing uses the library
    // before that; only startAbandoned ends the wait early, and the hand-over thread is then not
    // started. False when a thread could not be started, the wait was abandoned or the engine's
    // threads run already. On the main thread, before any runner is attached.
    bool setUp(bool runningAsService);
    // Asked while the set-up waits for the overseer's start: true ends the wait. The set-up runs
    // on the thread that also has to answer a stop signal, and PortAudio's initialisation may
    // take long (a sound server that does not answer); the program sets it to its test for a
    // pending stop signal. Null: the wait ends only with the overseer's start.
    bool (*startAbandoned)() = nullptr;
    // Attaches the runner: waits up to 500 ms for the instance mutex (and does not attach when it
    // could not have it), then attaches the instance record and counts the runner. False when the
    // runner was not attached. withGui and the instance's start record (null: none) go on to
    // the runner's start.
    bool attachRunner(EngineRunner* runner, bool withGui, InstanceStartInfo* start = nullptr);
    // The runner's stop as far as the engine goes: the record leaves service (state 4 when it was
    // still 1, else 3) and this waits up to timeoutMs for it to be disabled; false on time-out.
    bool detachRunner(int timeoutMs = kDetachWaitMs);
    // Before the processing stops: every output that plays fades out over 0.1 s (an output ring
    // that nothing fills any more plays silence at once, a click on air), and this waits up to
    // waitMs for the fades to have played. Not on an audio thread.
    void fadeOutBeforeStop(int waitMs);
    // Waits up to 5000 ms for the instance to be disabled, stops both threads (PortAudio is
    // terminated by the overseer), releases the ASIO driver and deletes every device.
    void shutdown();
    // Where one of the engine's threads reads its CPU placement setting. No table: the thread is
    // placed no more and keeps what it applied last; the setting stored before stays stored.
    using PlacementSetting = ::PlacementSetting;
    // The CPU placement settings of the overseer and the hand-over thread, which each applies to
    // itself at the top of every pass (the system is called only when the placement changed); the
    // ASIO driver's thread follows the hand-over's setting at every buffer switch.
    // Returns whether the hand-over thread's was given. Not on the engine's threads: it waits
    // until neither thread reads the settings it replaces, so a table may go once it is no longer
    // named here.
    bool setThreadPlacements(const PlacementSetting& overseer, const PlacementSetting& handover);

    // One pass of the hand-over thread: the instance's start and stop states, the device step,
    // the summaries and the service step.
    void processingPass();
    // One round of the hand-over thread: its CPU placement, a wait for work unless some is
    // still pending, then the pass. False when the engine stops.
    bool handoverRound();
    // One cycle of the overseer's work, elapsedMs after the previous one: the instance's disable
    // states, opening and reopening of devices, the watchdog, the readers' drift resamplers that
    // the hand-over asked for and the release of unused devices.
    void overseerPass(int elapsedMs);

    // The device for a record's selection: the ASIO device for the ASIO kind, else a stream
    // device opened with the record's parameters (shared by every I/O that asks for the same).
    SoundCardDevice* deviceForSlot(const DeviceSlot& slot);
    // The table index of the device to use: mode 1 the engine's own device; mode 0 the stream
    // device opened with the parameters, created (and opened) when missing and allowed; -1 when
    // none.
    int acquireDevice(bool create, int mode, const StreamDevice::OpenParameters& parameters);
    // The settings side's pass: writes the six I/Os' requests into their first records and the
    // ASIO choices; carries out a restart request of the processing.
    //
    // The I/O settings step is split in two here. This pass takes the wanted configuration from
    // the settings side's copy of the choices (the audio road hands them over, on its own thread,
    // since finding a device by its label reads the device lists, which the engine threads must
    // not wait for); the comparison with what was applied and the acquireDevice calls run in the
    // device step of both engine threads ("OverseerThread" and "SCProcessingThread":
    // EngineInstance::deviceStep, serviceRecord, deviceForSlot), under the device mutex, as one
    // step would.
    void applyIoSettings(const IoSettings& settings);
    // The device an I/O kind's configuration chooses in the devices as last read (found by its
    // label once the devices were read again, as the configuration's apply finds it); -1 for
    // none. Any thread but the audio path.
    int32_t chosenDevice(int kind, const IoConfig& config);
    // The I/O hub's side of the delivery (the operations of its engine port): the device mutex,
    // waited for at most timeoutMs; its release; the engine-side instance number; and the
    // delivery into the eight targets of an output slot while the caller holds the device mutex
    // (blockFrames bound the provisional tail; reserved is not used). Result 1 when every target
    // with a device was ready, else 0 (also for a slot or instance the engine does not have); the
    // I/O hub does not use it.
    bool lockEngine(int timeoutMs) { return deviceMutex_ != nullptr && deviceMutex_->tryLockFor(timeoutMs); }
    void unlockEngine()
    {
        if (deviceMutex_ != nullptr)
            deviceMutex_->unlock();
    }
    int32_t instanceNumber() const { return instances_[0] != nullptr ? instances_[0]->instanceNumber : 0; }
    int32_t deliverToTargets(int32_t instanceNumber, int32_t slot, int32_t channels, const float* block,
                             int32_t frames, int32_t blockFrames, const float* gains, int32_t writeOffset,
                             int32_t reserved);
    // A delivery that could not have the device mutex in time lost its block. Any thread; never
    // waits.
    void countDroppedBlock() { droppedBlocks_.fetch_add(1, std::memory_order_relaxed); }
    // The blocks the road lost so far: deliveries without the device mutex, and one per target
    // whose ring had no room for a block. Only grows. Any thread.
    int64_t droppedBlocks() const { return droppedBlocks_.load(std::memory_order_relaxed); }
    // The text the user sees for an I/O kind (its first record's status text, else its device's
    // error text) copied into out (size bytes, at least 1; cut to size - 1 characters) without
    // taking memory; returns its length (0: no text).
    std::size_t copyIoStatusText(int kind, char* out, std::size_t size) const;
    // Whether an I/O kind is served: its device runs and carries its channels. Any thread.
    bool ioServed(int kind) const;

    // RingSyncHost.
    bool tryLockDevices() override { return deviceMutex_ != nullptr && deviceMutex_->tryLock(); }
    void unlockDevices() override { unlockEngine(); }
    bool tryTakeFramework(int instance, int slot, int& bufferedFrames) override;
    void giveFrameworkBack(int instance, int slot) override;
    int inputFramesReady(int instance, bool raw) override;

    // The engine's threads are being stopped.
    bool isStopping() const { return stopping_.load(std::memory_order_acquire); }
    // The two mutexes of the service step and the work-pending flag, as the step receives them.
    // Only while the engine's handles exist (from createHandles or the set-up to the shutdown).
    EngineLocks locks() { return {*deviceMutex_, *serviceMutex_, workPending_}; }
    // Guards the instance record while a runner attaches or detaches. Only while the handles exist.
    AudioMutex& instanceMutex() { return *instanceMutex_; }
    EngineInstance* engineInstance() const { return instances_[0]; }
    AsioDevice* asioDevice() const { return asioDevice_; }
    AsioIO& asio() { return asio_; }
    PortAudioApi& portAudio() { return api_; }
    const DeviceDirectory& directory() const { return directory_; }
    SoundCardDevice* device(int index) const
    {
        return index >= 0 && index < kMaxDevices ? devices_[index].load(std::memory_order_acquire) : nullptr;
    }
    int deviceCount() const { return deviceCount_.load(std::memory_order_acquire); }
    int fixedDeviceCount() const { return fixedDeviceCount_; }
    // The table index of the engine's own ASIO device (0 once set up).
    int asioDeviceIndex() const { return asioDeviceIndex_; }
    // The runners attached to the engine; the program's main loop runs while it is above 0.
    int attachedRunners() const { return attachedRunners_.load(std::memory_order_acquire); }
    int closableDevices() const { return closableDevices_; }
    int32_t overseerCounter() const { return overseerCounter_.load(std::memory_order_acquire); }
    // Wakes the hand-over thread (set by the input callbacks). Only while the handles exist.
    AudioWakeEvent& processingEvent() { return *processingEvent_; }
    // How many of the processing event's sets the hand-over thread had seen when it began its
    // last finished pass: what the inputs had captured before those sets has been handed on (or
    // waits for the next pass, when that pass could not have the engine's locks).
    uint64_t processingSetsServed() const { return processingSetsServed_.load(std::memory_order_acquire); }
    // Signalled at the end of every overseer cycle. Only while the handles exist.
    AudioWakeEvent& overseerRoundEvent() { return *overseerRoundEvent_; }
    // Which of the engine's handles exist now: none at first use; after the set-up all but the
    // start event, which the set-up closes once the overseer has signalled it. For checks.
    struct Handles {
        bool deviceMutex, serviceMutex, instanceMutex, processingEvent, overseerThread, overseerEvent, spareEvent,
            overseerRoundEvent, handoverThread, overseerStartEvent;
    };
    Handles handles() const;
    // The CPU placements of the overseer and of the hand-over thread. The applied values belong
    // to the thread that owns the slot: read them only while it does not run.
    const ThreadPlacementSlot& overseerPlacement() const { return overseerPlacement_; }
    const HandoverThreadRecord& handoverThread() const { return handoverThread_; }
    // Whether PortAudio is initialised (by the overseer).
    bool portAudioReady() const { return api_.initialized(); }

    // The clock of the device recovery's throttle (milliseconds); tests put their own in place.
    int64_t (*msClock)() = nullptr;

    // The instance record, created when missing (the set-up and the attach use it).
    EngineInstance* ensureInstance();
    // The set-up's making of its handles: the four events (processing, overseer, spare, overseer
    // round), then the three mutexes (device, service, instance). Also for an engine that tests
    // drive pass by pass without its threads. Not while the engine's threads run.
    void createHandles();
    // Registers a device in the first free table entry from the fixed devices on, giving it the
    // engine's device mutex for its channel sync; its index, or -1 when the table is full. While
    // the engine's threads run, only under the device mutex.
    int registerDevice(SoundCardDevice* device);
    // Creates the engine's own ASIO device in table entry 0 (once).
    void createAsioDevice();

private:
    // Applies a thread's CPU placement setting, when there is one, to the calling thread. Never
    // waits: a pass that finds the settings being replaced applies them at its next pass.
    void applyPlacement(ThreadPlacementSlot& slot);
    void overseerMain();
    void handoverMain();
    // The hand-over thread is to end: a stop was asked for, or the overseer has ended already.
    bool handoverStopped() const;
    void devicePass(int elapsedMs);
    // Whether the device's stop waits for the fade-out its restart began (at most a second of
    // the overseer's passes; elapsedMs counts toward it).
    static bool fadesOutBeforeStop(SoundCardDevice& device, int elapsedMs);
    // The open pass's step for one device: its open (the attempt throttle first), then its
    // channel set-up; both done, the device is open and is to run (its committed running flag).
    void openDevice(SoundCardDevice& device);
    // A device whose open or start failed: not running (both values), to be restarted and not
    // open (current values), its error text shown, its streams stopped.
    static void markFailedSetUp(SoundCardDevice& device);
    // Starts a device that the open pass opened; it then runs (the running flag in effect).
    void startDevice(SoundCardDevice& device);
    void releaseUnusedDevices();
    void recoverPortAudio();
    // Tells the beginning and the end of each episode of lost audio (the message channel, where
    // the buffer warnings go).
    void reportDropouts();
    // After the devices were read again: every device and choice found again by its name.
    void takeNewDeviceReading();
    // After a scan of the devices: one line when it found none (AudioLibraryMessages).
    void reportDeviceScan() const;
    // The device chosen for an I/O kind, found by its label on the devices as last read; -1 none.
    int32_t resolveChoice(int kind, const IoConfig& config);
    // Whether an enabled I/O's chosen device is not among the devices as last read.
    bool choiceMissing() const;
    // After the devices were read again: every choice found again, its slot pointed at it.
    void reResolveChoices();
    bool deviceInUse(const SoundCardDevice* device) const;
    void deleteDevice(int index);

    // The engine's record, in the order its parts are set up and shut down. The mutexes and the
    // events are made by the set-up and closed by the shutdown: none exists at first use, so an
    // engine that is never set up holds no handle. The engine's threads and the devices use them
    // only between the two; a step that finds one missing takes it as a wait that failed.
    std::unique_ptr<AudioMutex> deviceMutex_;
    std::unique_ptr<AudioMutex> serviceMutex_;
    // Cleared by the overseer when it starts; 0 before that too.
    std::atomic<int32_t> overseerCounter_ {0};
    std::unique_ptr<AudioMutex> instanceMutex_;
    ThreadPlacementSlot overseerPlacement_;
    std::unique_ptr<AudioWakeEvent> processingEvent_;
    CSimpleThread overseerThread_;
    std::unique_ptr<AudioWakeEvent> overseerEvent_;
    // Made with the other events; nothing here signals or waits on it.
    std::unique_ptr<AudioWakeEvent> spareEvent_;
    std::unique_ptr<AudioWakeEvent> overseerRoundEvent_;
    std::atomic<bool> stopping_ {false};
    std::atomic<bool> overseerExited_ {false};
    AsioDevice* asioDevice_ = nullptr;
    int asioDeviceIndex_ = 0;
    int fixedDeviceCount_ = 0;
    // The device table. Devices are added under the device mutex while the overseer's device
    // pass walks the table without it, so an entry is stored, then the count raised, both
    // with release: the overseer, reading them with acquire, meets only whole devices. Only the
    // overseer (and the teardown, after it) removes devices, so an entry it read stays alive for
    // its pass.
    std::atomic<int> deviceCount_ {0};
    std::atomic<SoundCardDevice*> devices_[kMaxDevices] = {};
    // Flags of the device table, of the instance and of the hand-over: cleared by the set-up,
    // read by nothing.
    bool deviceFlags_[4] = {};
    // The one instance the engine serves, on a 64-byte boundary (new_aligned; freed with
    // delete_aligned by the shutdown and by the engine's destruction).
    EngineInstance* instances_[1] = {nullptr};
    bool instanceFlags_[1] = {};
    std::atomic<int> attachedRunners_ {0};
    int closableDevices_ = 0;
    HandoverThreadRecord handoverThread_;
    bool handoverFlags_[4] = {};
    // Set by the service step while audio is waiting: the hand-over thread then runs its next
    // pass without waiting for the processing event.
    std::atomic<bool> workPending_ {false};
    // The service flag of the process; kept, read by nothing here.
    bool runningAsService_ = false;
    // Signalled once by the overseer after it has initialised PortAudio; made by the set-up for
    // its wait and closed right after it. Kept in place rather than on the heap: the set-up closes
    // it as soon as its wait returns, possibly while the overseer's signal is still leaving it,
    // and that must not touch freed memory.
    std::optional<AudioWakeEvent> overseerStartEvent_;

    // What the engine keeps besides its record.
    PortAudioApi& api_;
    AsioIO& asio_;
    DeviceDirectory directory_;
    std::atomic<uint64_t> processingSetsServed_ {0};
    // The device choices of the six I/O kinds as the settings made them, and where they were found.
    struct DeviceChoice {
        IoConfig config;
        int32_t resolved = -1;
        int generation = -1;
    };
    mutable std::mutex choicesMutex_;
    DeviceChoice choices_[6];
    // Counts the readings of the devices since the set-up (the settings' lists are of reading 0).
    std::atomic<int> enumeration_ {0};
    // Re-reading PortAudio's devices to find a device again that went away.
    int recoveryAttempts_ = 0;
    int64_t lastRecoveryMs_ = 0;
    // Looking for a JACK server that went away, every kHostLookMs.
    static constexpr int64_t kHostLookMs = 1000;
    int64_t lastHostLookMs_ = INT64_MIN / 2;
    // What the road lost, told by the overseer.
    DropoutReport dropouts_;
    std::atomic<int64_t> droppedBlocks_{0};
    // Guards the `enabled` and `settings` of both placement slots: written under it, read by the
    // threads while they hold it (they only try it).
    AudioMutex placementMutex_;
};
