#include "engine/framework/SchedulerThread.h"

#include "core/MessageChannel.h"
#include "platform/FileSync.h"
#include "settings/Scheduler.h"

#include <cstdio>
#include <ctime>

int32_t SystemSchedulerClock::timeOfWeekNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return timeOfWeekSeconds(local.tm_wday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool SystemSchedulerClock::fileModificationTime(const std::string& path, int64_t& seconds)
{
    return file_modificationTime(path, seconds);
}

SchedulerThread::SchedulerThread() : WorkerThread("Scheduler thread") {}

void SchedulerThread::attach(SchedulerHost& host, SchedulerClock& clock)
{
    std::lock_guard<std::mutex> guard(control_);
    stopHeld();
    host_.store(&host, std::memory_order_release);
    clock_.store(&clock, std::memory_order_release);
}

void SchedulerThread::detach()
{
    std::lock_guard<std::mutex> guard(control_);
    stopHeld();
    host_.store(nullptr, std::memory_order_release);
    clock_.store(nullptr, std::memory_order_release);
}

SchedulerThread::~SchedulerThread()
{
    stop();
    // A thread that ended by an exception leaves the running flag set; it still has to be joined.
    join();
}

bool SchedulerThread::anyFeatureEnabled(SchedulerHost& host)
{
    const Scheduler* schedule = host.schedule();
    return host.pollEnabled() || (schedule != nullptr && schedule->enabled());
}

void SchedulerThread::update()
{
    // Without an instance there are no settings to follow (and no thread: detach stopped it).
    SchedulerHost* host = host_.load(std::memory_order_acquire);
    if (host == nullptr)
        return;
    const bool wanted = anyFeatureEnabled(*host);
    if (wanted == running_.load(std::memory_order_acquire))
        return;
    std::unique_lock<std::mutex> guard(control_, std::try_to_lock);
    // A detach or a new attach that came in between has stopped the thread for another host.
    if (!guard.owns_lock() || host_.load(std::memory_order_acquire) != host)
        return;
    if (!wanted) {
        // Mend of a fault: waiting here for the thread to end would stall the real-time
        // processing thread until the scheduler's cycle under way is over (its 1000 ms wait, or
        // a settings load that waits up to 10 s for the settings lock), and the outputs would
        // underrun meanwhile. This only asks the thread to end and wakes it; it finishes its
        // cycle on its own, and the next start or stop() joins it.
        running_.store(false, std::memory_order_release);
        requestStop();
        wake_.set();
        return;
    }
    if (running_.load(std::memory_order_acquire))
        return;
    if (hasHandle()) {
        // A thread asked to end (or ended by a fault) is joined only once it has ended: joining
        // it earlier would be the same wait on the processing thread, and starting a second one
        // beside it would let two cycles load settings at once. A later call starts the new one.
        if (!ended_.load(std::memory_order_acquire))
            return;
        join();
    }
    running_.store(true, std::memory_order_release);
    ended_.store(false, std::memory_order_release);
    // A stop signal the previous thread left unread must not cut the new thread's first wait.
    wake_.reset();
    if (!start(THREAD_PRIORITY_LOWEST)) {
        running_.store(false, std::memory_order_release);
        ended_.store(true, std::memory_order_release);
        if (!startFailureReported_)
            std::fprintf(stderr, "Could not start the scheduler thread\n");
        startFailureReported_ = true;
        return;
    }
    startFailureReported_ = false;
}

void SchedulerThread::stop()
{
    std::lock_guard<std::mutex> guard(control_);
    stopHeld();
}

void SchedulerThread::stopHeld()
{
    running_.store(false, std::memory_order_release);
    if (!hasHandle())
        return;
    requestStop();
    wake_.set();
    join();
}

void SchedulerThread::run()
{
    struct EndMark {
        std::atomic<bool>& ended;
        ~EndMark() { ended.store(true, std::memory_order_release); }
    } endMark{ended_};
    // Every cycle that began runs to its end: a stop ends the cycle's wait early, and the polled
    // file and the schedule are still looked at (and loaded) before the thread ends.
    do {
        wake_.wait(kCycleMs);
        runCycle();
    } while (running_.load(std::memory_order_acquire) && !stopRequested());
}

void SchedulerThread::runCycle()
{
    // The instance stays attached while a thread runs (attach and detach stop it first).
    SchedulerHost* attachedHost = host_.load(std::memory_order_acquire);
    SchedulerClock* attachedClock = clock_.load(std::memory_order_acquire);
    if (attachedHost == nullptr || attachedClock == nullptr)
        return;
    SchedulerHost& host = *attachedHost;
    SchedulerClock& clock = *attachedClock;
    if (host.pollEnabled()) {
        const std::string path = host.pollFilePath();
        if (!path.empty()) {
            int64_t seconds = 0;
            if (!clock.fileModificationTime(path, seconds)) {
                lastPolledTime_.store(-1, std::memory_order_relaxed);
            } else if (seconds != lastPolledTime_.load(std::memory_order_relaxed)) {
                lastPolledTime_.store(seconds, std::memory_order_relaxed);
                host.loadSettingsFile(path, host.pollIncludesConfiguration() ? kGroupWholeConfiguration
                                                                                : kGroupAudioFm);
            }
        }
    }

    Scheduler* table = host.schedule();
    if (table == nullptr || !table->enabled())
        return;
    Scheduler& schedule = *table;
    int32_t row = schedule.testRow();
    if (row < 0) {
        if (schedule.eventCount() <= 0) {
            schedule.setCurrentRow(-1);
            return;
        }
        row = schedule.rowAt(clock.timeOfWeekNow());
        if (row < 0) {
            schedule.setCurrentRow(-1);
            return;
        }
    }
    schedule.setCurrentRow(row);
    const std::string file = schedule.rowFile(row).substr(0, Scheduler::kFileChars);
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        if (file == lastScheduledFile_)
            return;
        lastScheduledFile_ = file;
    }
    std::string failure;
    const bool result =
        host.loadScheduledFile(file, schedule.loadAll() ? kGroupWholeConfiguration : kGroupAudioFm, failure);
    schedule.setLastLoad(row, result);
    host.noteScheduledLoad(row, result);
    if (!result) {
        // Said once (the file is not tried again while the rows in force name it), through the
        // message channel: the console, the window and the exceptions log.
        const std::string text = "The settings file scheduled for \"" + schedule.rowTime(row)
                               + "\" could not be loaded because " + (failure.empty() ? "of a fault" : failure)
                               + ": \"" + file + "\".";
        post_warning_message(text.c_str());
        failedRow_ = row;
    } else if (row == failedRow_) {
        // The row whose file failed loads now: its file name was mended while it is in force, or
        // the row comes round again after another file ran (a file that turns up later under the
        // same name is not tried before that). The failure still on the window's notice line is
        // no longer true.
        failedRow_ = -1;
        const std::string text = "The settings file scheduled for \"" + schedule.rowTime(row) + "\" was loaded: \""
                               + file + "\".";
        post_notice_message(text.c_str());
    }
}
