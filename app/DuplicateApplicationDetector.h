#pragma once

#include "platform/LocalWakeSocket.h"
#include "platform/OsFiles.h"
#include "platform/WorkerThread.h"

#include <functional>
#include <string>

// Keeps a second copy of the program with the same data from running beside the first: the
// running program holds an exclusive lock on a lock file in its user data folder for as long
// as it runs (the system drops the lock when the process ends, however it ends). The first copy
// also listens on a wake-up socket next to the lock file; a second copy wakes it before it ends,
// and the first copy's detector thread asks its window to come to the front.
//
// The detector is the detector thread's WorkerThread: it starts with the stop flag raised and no
// thread, and startListening starts the thread through WorkerThread::start. The thread has no
// wake event: it waits on the socket in steps of 100 ms and looks at the stop flag between them,
// so its stop only raises the flag and joins.
class DuplicateApplicationDetector : public WorkerThread {
public:
    // Outcome of acquire.
    enum class Result {
        FirstInstance,  // the lock is ours
        AlreadyRunning, // another process holds it
        // The lock file cannot be used (a folder, a link or another user's file in its place;
        // reason() says which): a second copy could not be told from this one, so this copy
        // must end as a second copy does.
        Unavailable,
        // The folder takes no lock file (read-only or missing, reason() says why): nothing can
        // be saved there either, so the program may run without the guard.
        Unguarded,
    };

    // What the detector thread runs when a second copy starts while there is a window: it posts
    // the window the request to come to the front, false when the post was lost (which is told
    // with the error that lost it).
    using RaiseHandler = std::function<bool()>;

    // The text written to standard error when a second copy starts while there is no window to
    // raise (none yet, or it is going: no raise handler is set).
    static constexpr const char* kNoWindowText = "Duplicate detector doesn't have an application to maximize (yet)\n";

    // The thread's name in fault reports and, cut to 15 characters, in the system's thread list.
    static constexpr const char* kThreadName = "Duplicate detector";

    DuplicateApplicationDetector();
    ~DuplicateApplicationDetector() override;
    DuplicateApplicationDetector(const DuplicateApplicationDetector&) = delete;
    DuplicateApplicationDetector& operator=(const DuplicateApplicationDetector&) = delete;

    // Takes the lock of the lock file at path.
    Result acquire(const std::string& path);
    // Why the last acquire gave Unavailable or Unguarded.
    const std::string& reason() const { return lock_.reason(); }
    // Stops listening and lets the lock go.
    void release();

    // The first copy: listens at the wake-up path and starts the detector thread. False, with
    // the reason, when the socket cannot be bound (a second copy then cannot raise this one).
    bool startListening(const std::string& wakePath, std::string& error);
    // Stops the detector thread: raises the stop flag and joins it (the thread sees the flag
    // within one wait step, 100 ms), then closes the socket; harmless twice.
    void stopListening();
    // A second copy: wakes the first; false when it does not listen.
    static bool wakeRunningCopy(const std::string& wakePath);
    // Removes a wake-up socket an ended run left at wakePath, when no copy holds the folder's
    // lock at lockPath (a copy that does listens there itself). True when none is left.
    static bool removeLeftWakeSocket(const std::string& lockPath, const std::string& wakePath);

    // The process's raise handler (empty: none); any thread. The GUI sets it while its window
    // runs and clears it before the window goes.
    static void setRaiseHandler(RaiseHandler handler);

    // The lock file of a data name in a folder: "<folder>/<dataName>.lock" (the bare name
    // when the folder is empty).
    static std::string lockPath(const std::string& folder, const std::string& dataName);
    // The wake-up socket of a data name in a folder: "<folder>/<dataName>.raise".
    static std::string wakePath(const std::string& folder, const std::string& dataName);

    // The detector thread's body: until the stop flag is raised, waits for a wake-up and raises
    // the window.
    void run() override;

private:
    // One wake-up: the handler's post, or the no-window text.
    static void raise();

    OsFileLock lock_;
    LocalWakeSocket socket_;
};
