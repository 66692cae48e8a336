#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>

// Guards a library that is not thread-safe and whose stream stop and close calls can block far
// longer than any engine thread may wait (PortAudio's JACK host API waits up to ten minutes for a
// server that has gone). Every call holds the library for its duration. Calls that may block run
// on the gate's own thread and are waited for at most a time-out; a call that does not return in
// time leaves the library wedged until it does, and while the library is wedged or held longer
// than the wait, every further call fails at once with kBusy instead of blocking its caller.
class LibraryGate {
public:
    // What a call returns when it could not run (or did not finish in time).
    static constexpr int kBusy = -9987;

    // Calls wait up to acquireMs for the library and bounded calls up to callMs for their result.
    LibraryGate(int acquireMs, int callMs);
    ~LibraryGate();
    LibraryGate(const LibraryGate&) = delete;
    LibraryGate& operator=(const LibraryGate&) = delete;

    // Runs fn on the calling thread while holding the library; its result, or kBusy.
    int call(const std::function<int()>& fn);
    // Runs fn on the gate's thread; its result, or kBusy when the library could not be had or fn
    // did not return in time (the library stays held, and wedged, until it does).
    int callBounded(std::function<int()> fn);
    // Whether a bounded call is still running after its caller gave up on it.
    bool wedged() const { return wedged_.load(std::memory_order_acquire); }

private:
    void workerMain();

    const int acquireMs_;
    const int callMs_;
    std::binary_semaphore free_ {1};
    std::atomic<bool> wedged_ {false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<int()> job_;
    bool hasJob_ = false;
    bool jobDone_ = false;
    int jobResult_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};
