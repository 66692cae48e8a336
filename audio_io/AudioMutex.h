#pragma once

#include <atomic>
#include <cstdint>
#include <semaphore>
#include <thread>

// The engine's mutexes. A real-time thread only ever tries them (tryLock never waits and takes no
// other lock); the engine's own threads and the delivering side wait for them with a time-out.
// Not recursive: a thread that holds it must not take it again.
class AudioMutex {
public:
    AudioMutex() = default;
    AudioMutex(const AudioMutex&) = delete;
    AudioMutex& operator=(const AudioMutex&) = delete;

    // Takes the mutex when it is free; never waits. Any thread.
    [[nodiscard]] bool tryLock();
    // Takes the mutex, waiting at most timeoutMs (negative: without limit). Not for real-time
    // threads.
    [[nodiscard]] bool tryLockFor(int timeoutMs);
    // Releases the mutex (the holder only). Never waits.
    void unlock();
    // Whether some thread holds the mutex now (a snapshot, for tests and checks).
    bool isHeld() const { return held_.load(std::memory_order_acquire); }
    // Whether the calling thread holds the mutex. A step that its callers may run with the mutex
    // held or without it asks this instead of waiting for a mutex it holds itself, which would
    // only time out. Any thread; never waits.
    bool heldByCaller() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // How often the mutex was tried since it was built, whether the try took it or not (every
    // wait tries it at least once; for tests and checks).
    uint64_t timesTried() const { return tried_.load(std::memory_order_relaxed); }

private:
    // Only the holder writes its own id here, and clears it before it lets go, so a thread finds
    // its own id only while it holds the mutex.
    static_assert(std::atomic<std::thread::id>::is_always_lock_free, "the real-time threads try the mutex");
    std::atomic<bool> held_ {false};
    std::atomic<std::thread::id> owner_ {};
    std::atomic<uint64_t> tried_ {0};
    std::atomic<int> waiters_ {0};
    std::counting_semaphore<> released_ {0};
};

// Holds an AudioMutex for a scope when the wait for it succeeded.
class AudioMutexGuard {
public:
    // Waits up to timeoutMs for the mutex (0: only tries).
    AudioMutexGuard(AudioMutex& mutex, int timeoutMs) : AudioMutexGuard(&mutex, timeoutMs) {}
    // The same for a mutex that may not exist (null): a mutex that is not there is never held.
    AudioMutexGuard(AudioMutex* mutex, int timeoutMs)
        : mutex_(mutex),
          held_(mutex != nullptr && (timeoutMs == 0 ? mutex->tryLock() : mutex->tryLockFor(timeoutMs)))
    {
    }
    ~AudioMutexGuard()
    {
        if (held_)
            mutex_->unlock();
    }
    AudioMutexGuard(const AudioMutexGuard&) = delete;
    AudioMutexGuard& operator=(const AudioMutexGuard&) = delete;

    // Whether the mutex was taken.
    bool held() const { return held_; }
    explicit operator bool() const { return held_; }

private:
    AudioMutex* mutex_;
    bool held_;
};
