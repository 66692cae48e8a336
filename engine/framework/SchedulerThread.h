#pragma once

#include "platform/Event.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class Scheduler;

// What the scheduler thread reads of the instance and how it loads a file.
class SchedulerHost {
public:
    virtual ~SchedulerHost() = default;
    // Polling of one settings file: enabled, its path, and whether it brings configuration too.
    virtual bool pollEnabled() = 0;
    virtual std::string pollFilePath() = 0;
    virtual bool pollIncludesConfiguration() = 0;
    // The instance's weekly schedule (its processing object's); null while the instance has
    // none, and the thread then schedules nothing.
    virtual Scheduler* schedule() = 0;
    // Loads a settings file on top of the current settings (built-in 0, spare 0, no display
    // slot); true when it was read and applied.
    virtual bool loadSettingsFile(const std::string& path, int32_t group) = 0;
    // Loads a scheduled settings file, which must be whole settings text; false when it was not
    // applied, with why in failure ("it does not exist", "it cannot be read", what damages it).
    virtual bool loadScheduledFile(const std::string& path, int32_t group, std::string& failure) = 0;
    // The schedule row whose file the thread has just loaded, and whether it loaded: the
    // instance keeps them beside its schedule (the model hands them to its processing object).
    virtual void noteScheduledLoad(int32_t row, bool loaded) = 0;
};

// The time sources of the scheduler thread; tests replace them.
class SchedulerClock {
public:
    virtual ~SchedulerClock() = default;
    // Seconds since Monday 00:00:00 of the local time now.
    virtual int32_t timeOfWeekNow() = 0;
    // The modification time of a file in whole seconds; false when it cannot be queried.
    virtual bool fileModificationTime(const std::string& path, int64_t& seconds) = 0;
};

// The system clock and file status.
class SystemSchedulerClock : public SchedulerClock {
public:
    int32_t timeOfWeekNow() override;
    bool fileModificationTime(const std::string& path, int64_t& seconds) override;
};

// The "Scheduler thread" of a runner: once a second it loads the polled settings file when its
// modification time changed and the scheduled file of the row in force when that file differs
// from the one it loaded last. It runs at the lowest priority and only while polling or
// scheduling is enabled. The runner holds this record for its whole life (it is made by the
// runner's constructor, with its wake event, and goes with the runner): what it last polled and
// loaded survives a stop and restart of the thread, and the next instance attached to the runner
// finds it too; nothing clears the last scheduled file.
class SchedulerThread : public WorkerThread {
public:
    // Settings groups handed to the loader.
    static constexpr int32_t kGroupAudioFm = 10385;
    static constexpr int32_t kGroupWholeConfiguration = 10387;
    // Wait between cycles.
    static constexpr int kCycleMs = 1000;

    // Without an instance to serve: nothing is polled or scheduled until attach().
    SchedulerThread();
    ~SchedulerThread() override;

    // The instance whose settings the thread follows and loads into, and its time sources: a
    // thread that still runs for an earlier one is stopped first. Not on the audio path.
    void attach(SchedulerHost& host, SchedulerClock& clock);
    // Stops the thread and lets the instance go (before it ends). Not on the audio path.
    void detach();

    // Starts the thread when polling or scheduling is enabled and none runs; asks it to end when
    // both are disabled. The per-block step calls it on the real-time processing thread, so it
    // never waits (mend of a fault: waiting for the thread's end there would stall the block
    // thread for the rest of the scheduler's cycle, up to its 1000 ms wait or a settings load
    // that holds the settings lock for seconds, and the outputs would underrun): a thread asked
    // to end finishes its cycle on its own and is joined by the next start or by stop(); while
    // it still runs a start waits for a later call, and a call that finds another start or stop
    // under way does nothing this time. Cheap when nothing changes.
    void update();
    // Stops the thread: ends its wait, lets the cycle under way (or the one whose wait it ended)
    // finish with any load it starts, and waits for its end, also for a thread that update() only
    // asked to end. Not on the audio path. Nothing happens when no thread is held.
    void stop();
    // Whether a thread is held that has not yet ended (one asked to end may still finish a load).
    bool threadAlive() const { return hasHandle() && !ended_.load(std::memory_order_acquire); }
    // One cycle's work after its wait: the polled file, then the schedule.
    void runCycle();

    // The running flag: set from the start until a stop, also when the thread ended early.
    bool runningFlag() const { return running_.load(std::memory_order_acquire); }
    // Modification time seen last of the polled file (-1: unknown).
    int64_t lastPolledTime() const { return lastPolledTime_.load(std::memory_order_relaxed); }

    void run() override;

private:
    bool anyFeatureEnabled(SchedulerHost& host);
    // stop() with control_ held.
    void stopHeld();

    std::atomic<SchedulerHost*> host_{nullptr};
    std::atomic<SchedulerClock*> clock_{nullptr};
    Event wake_;
    std::mutex control_;
    std::atomic<bool> running_{false};
    std::atomic<bool> ended_{true};
    std::atomic<int64_t> lastPolledTime_{-1};
    mutable std::mutex fileMutex_;
    std::string lastScheduledFile_;
    // The row whose scheduled load failed last, until it loads (-1: none); the scheduler
    // thread's own.
    int32_t failedRow_ = -1;
    bool startFailureReported_ = false;
};
