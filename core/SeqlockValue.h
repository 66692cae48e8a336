#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

// A value of a trivially copyable type that one thread writes and other threads read without a
// lock: readers copy it word by word and keep the copy only when no write ran meanwhile, so they
// never see a half-written value, and the writer never waits for them. A reader that keeps losing
// the race gets a "no" instead of waiting (tryLoad), so the audio path can keep its last copy.
// Only one thread may write at a time.
template <class T>
class SeqlockValue {
    static_assert(std::is_trivially_copyable_v<T>, "the value is copied as raw words");

public:
    // Holds a value-initialised T.
    SeqlockValue() : SeqlockValue(T{}) {}
    // Holds the given value. No other thread can read the object before it is built, so the
    // words are set without the sequence, and the zero words (all of them for most start values)
    // keep the zero they were initialised with: a large table of values starts without an atomic
    // operation per word.
    explicit SeqlockValue(const T& initial)
    {
        Words buffer{};
        std::memcpy(buffer.data(), &initial, sizeof(T));
        for (size_t i = 0; i < kWords; ++i)
            if (buffer[i] != 0)
                words_[i].store(buffer[i], std::memory_order_relaxed);
    }
    SeqlockValue(const SeqlockValue&) = delete;
    SeqlockValue& operator=(const SeqlockValue&) = delete;

    // Replaces the value. Never waits; one writer at a time.
    void store(const T& value)
    {
        Words buffer{};
        std::memcpy(buffer.data(), &value, sizeof(T));
        const uint64_t seq = sequence_.load(std::memory_order_relaxed);
        sequence_.store(seq + 1, std::memory_order_relaxed);
        // Release stores: a reader that sees any new word also sees the odd sequence number.
        for (size_t i = 0; i < kWords; ++i)
            words_[i].store(buffer[i], std::memory_order_release);
        sequence_.store(seq + 2, std::memory_order_release);
    }

    // Copies a consistent value into out and returns true; after `attempts` reads that all ran
    // into a write, returns false and leaves out unchanged. Never waits, never allocates.
    bool tryLoad(T& out, int attempts = 4) const
    {
        Words buffer;
        for (int a = 0; a < attempts; ++a) {
            const uint64_t before = sequence_.load(std::memory_order_acquire);
            if ((before & 1u) != 0)
                continue;
            // Acquire loads: the sequence number read after them is at least as new as any word.
            for (size_t i = 0; i < kWords; ++i)
                buffer[i] = words_[i].load(std::memory_order_acquire);
            if (sequence_.load(std::memory_order_relaxed) == before) {
                std::memcpy(static_cast<void*>(&out), buffer.data(), sizeof(T));
                return true;
            }
        }
        return false;
    }

    // A consistent copy, yielding while a write is in progress. Not for the audio path.
    T load() const
    {
        T value;
        while (!tryLoad(value, 1))
            std::this_thread::yield();
        return value;
    }

private:
    static constexpr size_t kWords = (sizeof(T) + sizeof(uint64_t) - 1) / sizeof(uint64_t);
    using Words = std::array<uint64_t, kWords>;

    std::atomic<uint64_t> sequence_{0};
    std::array<std::atomic<uint64_t>, kWords> words_{};
};
