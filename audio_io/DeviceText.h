#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

// A text of the device path shown to the user (a device's error text, a record's status text):
// at most 127 characters. Written and read in full on the engine's and the user interface's
// threads; whether it is empty is a lock-free read, which is all the audio path ever asks.
class DeviceText {
public:
    static constexpr std::size_t kCapacity = 128;

    DeviceText() = default;
    DeviceText(const DeviceText&) = delete;
    DeviceText& operator=(const DeviceText&) = delete;

    // Replaces the text (cut to 127 characters); true when it changed. Not for real-time threads.
    bool set(std::string_view text)
    {
        const std::string_view cut = text.substr(0, kCapacity - 1);
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::string_view(text_, length_) == cut)
            return false;
        cut.copy(text_, cut.size());
        length_ = cut.size();
        text_[length_] = '\0';
        nonEmpty_.store(length_ > 0, std::memory_order_release);
        return true;
    }
    // Empties the text; true when it was not empty.
    bool clear() { return set({}); }
    // The text. Not for real-time threads.
    std::string get() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::string(text_, length_);
    }
    // Copies the text into out (size bytes, at least 1), cut to size - 1 characters and ended with
    // a zero; returns the characters copied. Takes no memory, so a caller that polls the text
    // every frame can keep it in a buffer of its own. Not for real-time threads.
    std::size_t copy(char* out, std::size_t size) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t n = length_ < size ? length_ : size - 1;
        std::memcpy(out, text_, n);
        out[n] = '\0';
        return n;
    }
    // Whether the text is empty. Any thread; never waits.
    bool empty() const { return !nonEmpty_.load(std::memory_order_acquire); }

private:
    mutable std::mutex mutex_;
    char text_[kCapacity] = {};
    std::size_t length_ = 0;
    std::atomic<bool> nonEmpty_ {false};
};
