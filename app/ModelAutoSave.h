#pragma once

#include "platform/Event.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>

// How the autosave waits: for a signal or a time-out. The thread uses an event; tests use a wait
// on a fake clock.
class AutoSaveWait {
public:
    virtual ~AutoSaveWait() = default;
    // Waits until signalled or timeoutMs pass; true when signalled (the signal is consumed).
    virtual bool waitForSignal(int timeoutMs) = 0;
    // Ends the current wait, or the next one at once.
    virtual void signal() = 0;
};

// The "Model AutoSave" thread: it saves the settings once they have been changed and then left
// alone for a whole minute. Every change restarts the minute, and so does a save made elsewhere.
// The pending flag and the event it waits on are the Model's (Model::signalGui writes them, from
// any thread); this object only runs the thread that watches them.
class ModelAutoSave : public WorkerThread {
public:
    // The quiet time before a save.
    static constexpr int kQuietMs = 60000;

    // save writes the settings file; the thread waits on event and clears pending before a save.
    // Both belong to the caller and outlive this object. wait, when given, replaces the event
    // (tests).
    ModelAutoSave(std::function<bool()> save, Event& event, std::atomic<bool>& pending,
                  AutoSaveWait* wait = nullptr);
    ~ModelAutoSave() override;

    // Starts the thread at the lowest priority.
    bool startThread();
    // Wakes the thread and waits for its end; no save is made on the way out.
    void stop();

    // One wait: when it ends by time-out while a save is pending (and no stop was asked), clears
    // the pending flag and saves, as the stage "Model AutoSave": an exception out of the save is
    // reported, marks the message channel with an error and ends only this pass. True when it
    // saved.
    bool waitOnce();

    void run() override;

private:
    class EventWait : public AutoSaveWait {
    public:
        explicit EventWait(Event* event) : event_(event) {}
        bool waitForSignal(int timeoutMs) override { return event_->wait(timeoutMs); }
        void signal() override { event_->set(); }

    private:
        Event* event_;
    };

    std::function<bool()> save_;
    EventWait eventWait_;
    AutoSaveWait* wait_;
    std::atomic<bool>& pending_;
    std::atomic<bool> stopping_{false};
};
