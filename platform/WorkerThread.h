#pragma once

#include "platform/CSimpleThread.h"

#include <atomic>
#include <string>

// Base of the system's named threads. A subclass supplies run(), which loops until it sees the
// stop flag; a subclass that waits on a wake event between passes keeps that event and its stop
// operation raises the flag, signals the event and joins. A subclass with members that run()
// uses must stop and join in its own destructor: the base destructor runs after those members
// are gone.
class WorkerThread {
public:
    // Text of the thread's guard and, cut to 15 characters, its system name.
    explicit WorkerThread(std::string threadName);
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Clears the stop flag, creates the thread running run(), sets its priority (a failure is
    // printed and ignored) and marks it running. False when a thread is held already or none
    // could be created.
    bool start(int priority = THREAD_PRIORITY_NORMAL);
    // Waits for the thread (join mode 0: without limit; mode 1: 10 ms, a warning when it has not
    // ended, 10 ms more), then closeHandle(). Returns at once on an object that never started.
    virtual void join();
    // The thread's body.
    virtual void run() = 0;
    // Runs on the thread after run() ended by an exception (reported first); base: marks the error.
    virtual void errorHook();
    // Releases the thread and clears the running flag. Linux cannot drop a thread that still runs
    // without leaving it on a dead object, so this waits for its end first.
    virtual void closeHandle();

    // Raises the stop flag; the owner then signals the thread's wake event and joins.
    void requestStop() { stopFlag.store(true, std::memory_order_release); }
    bool stopRequested() const { return stopFlag.load(std::memory_order_acquire); }
    bool isRunning() const { return running.load(std::memory_order_acquire); }
    bool hasHandle() const { return thread_.isStarted(); }
    ThreadHandle handle() const { return thread_.handle(); }
    const std::string& threadName() const { return threadName_; }
    // 0 (the default): join waits without limit; 1: join waits in two short steps.
    void setJoinMode(int joinMode) { mode = joinMode; }

protected:
    int mode = 0;
    std::atomic<bool> stopFlag{true};
    std::atomic<bool> running{false};

private:
    void guardedRun();
    void waitForEnd();

    std::string threadName_;
    CSimpleThread thread_;
};
