#pragma once

#include <atomic>
#include <semaphore>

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

private:
    std::atomic<bool> held_ {false};
    std::atomic<int> waiters_ {0};
    std::counting_semaphore<> released_ {0};
};

// Holds an AudioMutex for a scope when the wait for it succeeded.
class AudioMutexGuard {
public:
    // Waits up to timeoutMs for the mutex (0: only tries).
    AudioMutexGuard(AudioMutex& mutex, int timeoutMs)
        : mutex_(mutex), held_(timeoutMs == 0 ? mutex.tryLock() : mutex.tryLockFor(timeoutMs))
    {
    }
    ~AudioMutexGuard()
    {
        if (held_)
            mutex_.unlock();
    }
    AudioMutexGuard(const AudioMutexGuard&) = delete;
    AudioMutexGuard& operator=(const AudioMutexGuard&) = delete;

    // Whether the mutex was taken.
    bool held() const { return held_; }
    explicit operator bool() const { return held_; }

private:
    AudioMutex& mutex_;
    bool held_;
};
